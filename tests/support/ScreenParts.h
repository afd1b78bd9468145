#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/SViewInfo.h"
#include "screens/SViewUpdate.h"
#include "screens/ViewPrivacyProtocol.h"

// The parts and state that screens keep to themselves, for a test to look at (and, where a case
// needs it, to set up). Each is a friend of its screen and valid while the screen is.
namespace tobbel::test {

// The consent screen's parts and scroll state, which the screen keeps to itself, for a test to
// look at and to set up a case (a document of another length, say). Valid while the screen is.
struct PrivacyScreenParts {
  explicit PrivacyScreenParts(ViewPrivacyProtocol& s)
      : Hand(s.Hand),
        Item0Tog(s.Item0Tog),
        Item1Tog(s.Item1Tog),
        AgreeTog(s.AgreeTog),
        NotAgreeTog(s.NotAgreeTog),
        Item0Label(s.Item0Label),
        Item1Label(s.Item1Label),
        OKTog(s.OKTog),
        QuitTog(s.QuitTog),
        ItemTitle(s.ItemTitle),
        ContentTrans(s.ContentTrans),
        Bar(s.Bar),
        Thumb(s.Thumb),
        TarY(s.TarY),
        StepY(s.StepY),
        PerStepY(s.PerStepY),
        Item1Hight(s.Item1Hight),
        Item0MaxY(s.Item0MaxY),
        Item1MaxY(s.Item1MaxY) {}

  const Handle<Node>& Hand;
  const Handle<Toggle>& Item0Tog;
  const Handle<Toggle>& Item1Tog;
  const Handle<Toggle>& AgreeTog;
  const Handle<Toggle>& NotAgreeTog;
  const Handle<Text>& Item0Label;
  const Handle<Text>& Item1Label;
  const Handle<Toggle>& OKTog;
  const Handle<Toggle>& QuitTog;
  const Handle<Text>& ItemTitle;
  const Handle<Node>& ContentTrans;
  const Handle<Node>& Bar;
  const Handle<Node>& Thumb;
  const float& TarY;
  const float& StepY;
  const float& PerStepY;
  float& Item1Hight;
  const float& Item0MaxY;
  float& Item1MaxY;
};

// The HUD's parts, its heart pool and count, and whether its timer runs.
struct HudParts {
  explicit HudParts(SViewInfo& s)
      : heartPref(s.heartPref),
        heartTrans(s.heartTrans),
        heartGap(s.heartGap),
        txtTime(s.txtTime),
        isAddTime(s.isAddTime),
        CurHeartIndex(s.CurHeartIndex),
        listHeart(s.listHeart) {}

  const std::string& heartPref;
  const Handle<Node>& heartTrans;
  const float& heartGap;
  const Handle<Text>& txtTime;
  const bool& isAddTime;
  const int& CurHeartIndex;
  const std::vector<Handle<AnimationPlayer>>& listHeart;
};

// The update prompt's forms and choices, and the continuation it holds.
struct UpdatePromptParts {
  explicit UpdatePromptParts(SViewUpdate& s)
      : low(s.low),
        update(s.update),
        btn_go(s.btn_go),
        btn_quit(s.btn_quit),
        Callback(s.Callback) {}

  const Handle<Node>& low;
  const Handle<Node>& update;
  const Handle<Toggle>& btn_go;
  const Handle<Toggle>& btn_quit;
  std::function<void()>& Callback;
};

}  // namespace tobbel::test
