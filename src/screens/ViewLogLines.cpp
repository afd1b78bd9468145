#include "screens/ViewLogLines.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/LogHistory.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace tobbel {
namespace {

// The start of a UTF-8 text holding at most `chars` characters, and whether it was cut.
std::string_view FirstCharacters(std::string_view text, int chars, bool& cut) {
  std::size_t at = 0;
  for (int n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U)
      ++at;
  }
  cut = at < text.size();
  return text.substr(0, at);
}

}  // namespace

void ViewLogLines::Configure(const nlohmann::json& settings) {
  textPath_ = settings.value("text", textPath_);
  lines_ = std::max(1, settings.value("lines", lines_));
  lineChars_ = std::max(1, settings.value("lineChars", lineChars_));
  Resolve(true);
}

void ViewLogLines::Start() {
  // A tree built in code may have added the text's node after Configure (which logged it).
  if (!text) Resolve(false);
}

void ViewLogLines::Resolve(bool logMissing) {
  Node* holder = textPath_.empty() ? &GetNode() : GetNode().Find(textPath_);
  text = holder != nullptr ? holder->GetComponent<Text>() : nullptr;
  if (!text && logMissing) {
    Log::Error("ViewLogLines: no text at " + GetNode().Path() + "/" + textPath_);
  }
}

void ViewLogLines::OnEnable() {
  shownOnce_ = false;  // lines may have come while hidden
  Refresh();
}

void ViewLogLines::LateUpdate() {
  Refresh();
}

void ViewLogLines::Refresh() {
  Text* t = text.Get();
  if (t == nullptr) return;
  const LogHistory& history = LogHistory::Shared();
  const std::uint64_t changes = history.Changes();
  if (shownOnce_ && changes == shownChanges_) return;
  shownOnce_ = true;
  shownChanges_ = changes;
  std::string shown;
  for (const LogHistory::Line& line : history.Latest(static_cast<std::size_t>(lines_))) {
    if (!shown.empty()) shown += '\n';
    if (line.isError) shown += "E ";
    bool cut = false;
    shown += FirstCharacters(line.text, lineChars_, cut);
    if (cut) shown += "...";
  }
  t->SetValue(std::move(shown));
}

}  // namespace tobbel
