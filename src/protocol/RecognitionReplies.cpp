/*
 * Converts replies between typed structs and the positional value lists of the message schemas.
 * Each From reads by index through helpers that replace a missing or wrongly typed value with a
 * default, so a short list still gives a complete reply. Each Values writes the same order back,
 * so the two must change together.
 */
#include "protocol/RecognitionReplies.h"

namespace tobbel {
namespace {

float FloatAt(const SocketValueList& values, std::size_t i) {
  const float* f = i < values.size() ? values[i].Float() : nullptr;
  return f != nullptr ? *f : 0.0F;
}

std::int32_t IntAt(const SocketValueList& values, std::size_t i, std::int32_t fallback) {
  const std::int32_t* v = i < values.size() ? values[i].Int() : nullptr;
  return v != nullptr ? *v : fallback;
}

// A missing list and an empty one both give no boxes.
BodyBoxes BoxesAt(const SocketValueList& values, std::size_t i) {
  BodyBoxes boxes;
  const SocketValue::Records* records = i < values.size() ? values[i].List() : nullptr;
  if (records == nullptr) return boxes;
  boxes.reserve(records->size());
  for (const SocketValueList& record : *records)
    boxes.push_back(BodyBox::From(record));
  return boxes;
}

// Wraps all boxes in a single value, one record per box, matching the one group item in the
// schema.
SocketValue Records(const BodyBoxes& boxes) {
  SocketValue::Records records;
  records.reserve(boxes.size());
  for (const BodyBox& box : boxes)
    records.push_back(box.Values());
  return {std::move(records)};
}

}  // namespace

BodyBox BodyBox::From(const SocketValueList& values) {
  return {FloatAt(values, 0), FloatAt(values, 1), FloatAt(values, 2), FloatAt(values, 3)};
}

SocketValueList BodyBox::Values() const {
  return {SocketValue(x1), SocketValue(y1), SocketValue(x2), SocketValue(y2)};
}

FindReply FindReply::From(const SocketValueList& values) {
  return {BoxesAt(values, 0)};
}

SocketValueList FindReply::Values() const {
  return {Records(boxes)};
}

// Splits the picture's width into thirds: 0.2 gives 1, 0.5 gives 0 and 0.8 gives -1.
std::int32_t LockReply::SideOf(float centre) {
  // Compared in single precision, as the centre is made, so a box centred on an edge stays in
  // the middle.
  if (centre < 1.0F / 3.0F) return 1;
  if (centre > 2.0F / 3.0F) return -1;
  return 0;
}

LockReply LockReply::From(const SocketValueList& values) {
  return {IntAt(values, 0, 0) == kLocked, BoxesAt(values, 1)};
}

SocketValueList LockReply::Values() const {
  return {SocketValue(locked ? kLocked : 0), Records(boxes)};
}

// The box's four floats and the code share one flat list, hence index 4. The code stays a plain
// integer, so a value outside ActionCode is kept as received.
ActionReply ActionReply::From(const SocketValueList& values) {
  return {BodyBox::From(values), IntAt(values, 4, static_cast<std::int32_t>(ActionCode::None))};
}

SocketValueList ActionReply::Values() const {
  SocketValueList values = box.Values();
  values.emplace_back(code);
  return values;
}

// The range is checked before the cast, so a code outside Clear to SeveralWaving yields a default
// reply instead of an unnamed enum value. An absent code is read as 0.
RoomCheckReply RoomCheckReply::From(const SocketValueList& values) {
  const std::int32_t code = IntAt(values, 0, 0);
  if (code < static_cast<std::int32_t>(RoomProblem::Clear) ||
      code > static_cast<std::int32_t>(RoomProblem::SeveralWaving))
    return {};
  return {static_cast<RoomProblem>(code)};
}

SocketValueList RoomCheckReply::Values() const {
  return {SocketValue(static_cast<std::int32_t>(problem))};
}

}  // namespace tobbel
