#include "platform/camera/CameraService.h"

#include <algorithm>

#include "platform/camera/CameraSource.h"
#include "platform/camera/CameraTexture.h"
#include "platform/core/GameTime.h"

namespace tobbel {

CameraService& CameraService::Shared() {
  static CameraService service;
  return service;
}

CameraService::~CameraService() {
  for (CameraTexture* texture : textures_)
    texture->Detach();
}

void CameraService::SetSource(std::unique_ptr<CameraSource> source) {
  // A detached texture forgets this service and no longer takes itself off the list at its end,
  // so the list lets it go here: nothing keeps a pointer to a texture that may be freed.
  for (CameraTexture* texture : textures_)
    texture->Detach();
  textures_.clear();
  source_ = std::move(source);
}

std::vector<CameraDevice> CameraService::Devices() const {
  return source_ ? source_->Devices() : std::vector<CameraDevice>{};
}

bool CameraService::HasPermission() const {
  return !source_ || source_->CheckPermission() == CameraPermission::Granted;
}

void CameraService::RequestPermission(PermissionAnswer answer) {
  pendingAnswers_.push_back(std::move(answer));
}

void CameraService::Pump() {
  if (!pendingAnswers_.empty()) {
    // An answer may ask again: that one waits for the next pump.
    std::vector<PermissionAnswer> answers;
    answers.swap(pendingAnswers_);
    const CameraPermission permission =
        source_ ? source_->CheckPermission() : CameraPermission::Granted;
    for (const PermissionAnswer& answer : answers)
      if (answer) answer(permission);
  }
  const GameTime* clock = GameTime::CurrentOrNull();
  const double time = clock != nullptr ? clock->Time() : 0.0;
  for (CameraTexture* texture : textures_)
    texture->Advance(time);
}

void CameraService::Add(CameraTexture* texture) {
  textures_.push_back(texture);
}

void CameraService::Remove(CameraTexture* texture) {
  std::erase(textures_, texture);
}

}  // namespace tobbel
