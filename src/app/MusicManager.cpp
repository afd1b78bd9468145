/*
 * Sends every play call through MusicNode, which returns the live node or builds it with its
 * sources, then gives a channel its clip and plays it. The chosen volumes are kept here and not
 * only in the sources, so a rebuilt node gets them again through ApplyVolumes.
 */
#include "app/MusicManager.h"

#include "app/Singletons.h"
#include "platform/audio/AudioClipLookup.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

MusicManager& MusicManager::Ins() {
  return Singletons::Of<MusicManager>();
}

// Tries to build the node at once; without an engine, a later call does it.
MusicManager::MusicManager() {
  (void)MusicNode();
}

Node* MusicManager::MusicNode() {
  if (node_) return node_.Get();
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  Scene& scene = engine->GetScene();
  Node* camera = scene.Find("Main Camera");
  Node* node =
      camera != nullptr ? camera->CreateChild("Music") : scene.Add(std::make_unique<Node>("Music"));
  // Must be set before ApplyVolumes, which returns early while node_ is empty.
  node_ = node;
  AudioSource* bgm = node->AddComponent<AudioSource>();
  bgm->SetLoop(true);
  ASBgm = bgm;
  for (Handle<AudioSource>& effect : ASEffect)
    effect = node->AddComponent<AudioSource>();
  ASDialog = node->AddComponent<AudioSource>();
  CurEffectIndex = 0;
  ApplyVolumes();
  return node;
}

void MusicManager::SetVolumes(const SoundVolumes& volumes) {
  volumes_ = volumes;
  ApplyVolumes();
}

float MusicManager::VoiceVolume() const {
  // With effects at 50 this gives 0.6 * 50 / 100 = 0.3.
  return kVoiceGain * static_cast<float>(volumes_.effects) / SoundVolumes::kFull;
}

void MusicManager::ApplyVolumes() {
  if (!node_) return;
  const float music = static_cast<float>(volumes_.music) / SoundVolumes::kFull;
  const float effects = static_cast<float>(volumes_.effects) / SoundVolumes::kFull;
  if (AudioSource* bgm = ASBgm.Get()) bgm->SetVolume(kMusicGain * music);
  for (const Handle<AudioSource>& effect : ASEffect) {
    if (AudioSource* source = effect.Get()) source->SetVolume(kEffectGain * effects);
  }
  if (AudioSource* dialog = ASDialog.Get()) dialog->SetVolume(VoiceVolume());
}

AudioSource* MusicManager::Source(const Handle<AudioSource>& source) {
  // The handle is read only after MusicNode has run, since a rebuild refills it; taking it by
  // reference makes the new source visible here.
  return MusicNode() != nullptr ? source.Get() : nullptr;
}

void MusicManager::PlayBgm(const std::string& name) {
  AudioSource* bgm = Source(ASBgm);
  if (bgm == nullptr) return;
  // Asking again for the name that is playing does not restart it; a stopped one starts over.
  if (bgm->IsPlaying() && bgm->ClipName() == name) return;
  bgm->SetClip(AudioClipLookup::Shared().Load(kBgmFolder + name));
  bgm->SetLoop(true);
  bgm->Play();
}

void MusicManager::PlayEffect(const std::string& name) {
  PlayEffect(AudioClipLookup::Shared().Load(kEffectFolder + name));
}

void MusicManager::PlayEffect(const AudioClip& clip) {
  // Comes before the index is read, because a rebuild sets CurEffectIndex back to 0.
  if (MusicNode() == nullptr) return;
  // A public field: a value out of range starts the turn again rather than overrunning.
  if (CurEffectIndex < 0 || CurEffectIndex >= kEffectChannels) CurEffectIndex = 0;
  AudioSource* source = Source(ASEffect[static_cast<size_t>(CurEffectIndex)]);
  if (source == nullptr) return;
  source->SetClip(clip);
  source->Play();
  // The turn runs from 0 to 9, then 0 again; a call that returned early does not use it up.
  CurEffectIndex = (CurEffectIndex + 1) % kEffectChannels;
}

void MusicManager::PlayDialog(const std::string& name) {
  PlayDialog(AudioClipLookup::Shared().Load(kDialogFolder + name));
}

void MusicManager::PlayDialog(const AudioClip& clip) {
  AudioSource* dialog = Source(ASDialog);
  if (dialog == nullptr) return;
  dialog->SetClip(clip);
  dialog->Play();
}

void MusicManager::StopDialog() {
  if (AudioSource* dialog = Source(ASDialog)) dialog->Stop();
}

}  // namespace tobbel
