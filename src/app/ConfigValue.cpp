/*
 * Turns configuration strings into typed values in two steps: the text is cut or its shape is
 * checked, then each piece is converted, and one bad piece refuses the whole value. Number readers
 * test for plain digits before calling from_chars. List readers share ReadList and differ in
 * separator, entry test and whether "0" stands for an empty list. Nothing is logged or kept
 * between calls.
 */
#include "app/ConfigValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tobbel {
namespace {

// Yields at least one part: empty text gives one empty part, and "a--b" gives "a", "" and "b", so
// doubled or trailing separators reach the caller's test as empty parts. The parts are views into
// the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsPlainName(std::string_view text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

// Splits and keeps the parts only when every one passes the test.
template <class Test>
std::optional<std::vector<std::string>> ReadList(std::string_view text, char separator,
                                                 bool zeroIsEmpty, Test test) {
  // This must come before the loop, because "0" on its own also passes the plain-name test and
  // would become a one-entry list. A longer text such as "0-1" still yields the entries "0" and
  // "1".
  if (zeroIsEmpty && text == "0") return std::vector<std::string>{};
  std::vector<std::string> list;
  for (const std::string_view part : Split(text, separator)) {
    if (!test(part)) return std::nullopt;
    list.emplace_back(part);
  }
  return list;
}

}  // namespace

std::optional<std::int32_t> ConfigValue::ReadWhole(std::string_view text) {
  // from_chars alone would take a leading '-' and stop at junk; digits-only rules out both.
  if (!IsDigits(text)) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone do not guarantee a fit: "2147483648" is one past the 32-bit limit and is reported
  // as an error here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<ConfigValue::Pair> ConfigValue::ReadCount(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '-');
  if (parts.size() > 2) return std::nullopt;
  // With a single part, front and back are the same element, which is how "3" becomes (3, 3). A
  // leading minus is refused too: "-3" splits into "" and "3", and the empty part is no number.
  const auto first = ReadWhole(parts.front());
  const auto second = ReadWhole(parts.back());
  if (!first || !second) return std::nullopt;
  return Pair{*first, *second};
}

std::optional<ConfigValue::Pair> ConfigValue::ReadRange(std::string_view text) {
  return ReadCount(text);
}

std::optional<std::vector<std::string>> ConfigValue::ReadKeyList(std::string_view text) {
  return ReadList(text, '-', true, IsPlainName);
}

std::optional<std::vector<std::string>> ConfigValue::ReadOperatorList(std::string_view text) {
  return ReadList(text, ',', true,
                  [](std::string_view part) { return IsOperator(part) || IsOperatorPair(part); });
}

std::optional<std::vector<std::string>> ConfigValue::ReadNameList(std::string_view text) {
  return ReadList(text, '|', false, IsPlainName);
}

std::optional<float> ConfigValue::ReadDecimal(std::string_view text) {
  // Shape first: [-]digits[.digits]. from_chars would also take exponents, "inf" and "nan".
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
  const size_t point = rest.find('.');
  // Without a point, substr takes the whole rest. Both sides of a point need digits, so ".5" and
  // "2." are refused, and "1.2.3" fails because "2.3" is not all digits.
  if (!IsDigits(rest.substr(0, point))) return std::nullopt;
  if (point != std::string_view::npos && !IsDigits(rest.substr(point + 1))) return std::nullopt;

  float value = 0;
  // Converts the original text rather than rest, so that the minus sign stays part of the number.
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool ConfigValue::IsOperator(std::string_view text) {
  return text == "+" || text == "-" || text == "*" || text == "/";
}

bool ConfigValue::IsOperatorPair(std::string_view text) {
  return text.size() == 3 && text[1] == '|' && IsOperator(text.substr(0, 1)) &&
         IsOperator(text.substr(2, 1));
}

}  // namespace tobbel
