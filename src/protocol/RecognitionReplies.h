#pragma once

#include <cstdint>
#include <vector>

#include "protocol/ActionCode.h"
#include "protocol/SocketValue.h"

namespace tobbel {

// The three replies of the recognition service as records, read from and written to the value
// lists of their schemas, so that neither the game nor the stand-in service reads values by
// position. Reading is lenient, as the link has always been: a missing or mistyped value reads
// as 0 (an action as none), a missing box list as no boxes.

// A body's box: fractions of the picture from its top left.
struct BodyBox {
  float x1 = 0.0F;
  float y1 = 0.0F;
  float x2 = 0.0F;
  float y2 = 0.0F;

  [[nodiscard]] float CentreX() const { return (x1 + x2) * 0.5F; }
  [[nodiscard]] static BodyBox From(const SocketValueList& values);
  [[nodiscard]] SocketValueList Values() const;
  bool operator==(const BodyBox&) const = default;
};

using BodyBoxes = std::vector<BodyBox>;

// The find phase's reply: every body seen.
struct FindReply {
  BodyBoxes boxes;

  [[nodiscard]] static FindReply From(const SocketValueList& values);
  [[nodiscard]] SocketValueList Values() const;
};

// The lock phase's reply: whether the main player is locked, with the bodies (the locked one
// first).
struct LockReply {
  static constexpr std::int32_t kLocked = 1;

  bool locked = false;
  BodyBoxes boxes;

  // The hero column of the locked child, from the first box's centre: the left third of the
  // picture is 1, the middle third (both edges included) 0, the right third -1.
  [[nodiscard]] static std::int32_t SideOf(float centre);
  [[nodiscard]] static LockReply From(const SocketValueList& values);
  [[nodiscard]] SocketValueList Values() const;
};

// The action phase's reply: the locked body's box and its action; all four box values -1 when
// the body is lost.
struct ActionReply {
  static constexpr BodyBox kLostBox{-1.0F, -1.0F, -1.0F, -1.0F};

  BodyBox box;
  std::int32_t code = static_cast<std::int32_t>(ActionCode::None);  // as sent, known or not

  [[nodiscard]] bool Lost() const { return box == kLostBox; }
  // The action, none for a code the link does not know.
  [[nodiscard]] ActionCode Action() const { return ActionCodeOf(code).value_or(ActionCode::None); }
  [[nodiscard]] static ActionReply From(const SocketValueList& values);
  [[nodiscard]] SocketValueList Values() const;
};

// What keeps the service from seeing the child, while it finds and locks. Clear: nothing any more
// (sent once when a problem has gone).
enum class RoomProblem : std::int32_t {
  Clear = 0,
  NoOne = 1,          // nobody in the picture
  TooDark = 2,        // the picture too dark to read a body in
  TooClose = 3,       // waving with the head or the feet out of the picture
  TooFar = 4,         // everyone smaller than a player could be
  SeveralWaving = 5,  // more than one waving at once: nobody is locked
};

// The room check: the service's finding. A code the game does not know reads as clear.
struct RoomCheckReply {
  RoomProblem problem = RoomProblem::Clear;

  [[nodiscard]] static RoomCheckReply From(const SocketValueList& values);
  [[nodiscard]] SocketValueList Values() const;
};

}  // namespace tobbel
