/*
 * Turns the schema texts into nested item lists, once, and looks them up by message code. The
 * first GetForm parses every text through SubParse, which calls itself for each bracketed group;
 * later calls only search the filled map.
 */
#include "protocol/ProtocolForm.h"

#include <mutex>

#include "protocol/ProtocolEnum.h"

namespace tobbel {

const std::map<std::uint16_t, std::string> ProtocolForm::DicRaw = {
    {CodeOf(ProtocolEnum::CS_FIND_PLAYER), "IMG"},
    {CodeOf(ProtocolEnum::SC_FIND_PLAYER), "[F-F-F-F]"},
    {CodeOf(ProtocolEnum::CS_LOCK_PLAYER), "IMG"},
    {CodeOf(ProtocolEnum::SC_LOCK_PLAYER), "I-[F-F-F-F]"},
    {CodeOf(ProtocolEnum::CS_ACTION_PLAYER), "IMG"},
    {CodeOf(ProtocolEnum::SC_ACTION_PLAYER), "F-F-F-F-I"},
    {CodeOf(ProtocolEnum::CS_ACTION_PLAYER_TEST), "IMG"},
    {CodeOf(ProtocolEnum::SC_ACTION_PLAYER_TEST), "F-F-F-F-I"},
    {CodeOf(ProtocolEnum::SC_ROOM_CHECK), "I"},
};
std::map<std::uint16_t, ProtocolSchema> ProtocolForm::Dic;
bool ProtocolForm::IsParsed = false;

const ProtocolSchema* ProtocolForm::GetForm(std::uint16_t code) {
  static std::once_flag parsed;
  // Threads arriving during the first parse wait here until it is done, so none searches a
  // half-filled Dic.
  std::call_once(parsed, [] {
    for (const auto& [key, text] : DicRaw)
      Dic[key] = SubParse(text);
    IsParsed = true;
  });
  const auto found = Dic.find(code);
  return found == Dic.end() ? nullptr : &found->second;
}

ProtocolSchema ProtocolForm::SubParse(std::string_view text) {
  ProtocolSchema items;
  std::string token;
  // Empty tokens are skipped because a group leaves none behind: the end of "I-[F-F-F-F]" adds no
  // further item.
  const auto endToken = [&] {
    if (!token.empty()) items.push_back(ProtocolItem::Named(std::move(token)));
    token.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '-') {
      endToken();
      ++i;
    } else if (c == '[') {
      std::size_t depth = 1;
      std::size_t j = i + 1;
      // Depth counting finds the bracket that matches this one, past nested groups. In
      // "I-[F-F-F-F]" i is 2 and j stops at 10, so the seven characters between go to the
      // recursive call and i becomes 12, past the end.
      for (; j < text.size(); ++j) {
        if (text[j] == '[') ++depth;
        if (text[j] == ']' && --depth == 0) break;
      }
      // An unclosed group takes the rest of the text.
      items.push_back(ProtocolItem::Group(SubParse(text.substr(i + 1, j - i - 1))));
      // The character after the closing bracket is passed over: "-" or the end in a valid text.
      i = j + 2;
    } else if (c == ']') {
      ++i;
    } else {
      token.push_back(c);
      ++i;
    }
  }
  endToken();
  return items;
}

}  // namespace tobbel
