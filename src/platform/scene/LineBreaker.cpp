#include "platform/scene/LineBreaker.h"

#include "platform/scene/ChineseWords.h"

#include <cstdint>

namespace tobbel {
namespace {

// The code point that starts at text[at] and its length in bytes (a bad byte counts as one).
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  // Made unsigned because plain char may be negative, which would spoil the comparisons and
  // shifts.
  const auto b = static_cast<unsigned char>(text[at]);
  std::size_t n = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 1;
  // A sequence cut off by the end of the text counts as one byte, so nothing is read past the end.
  if (at + n > text.size()) n = 1;
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  // Each further byte adds six bits: E3 80 81 goes from 3 to 0xC0 to 0x3001, which is "、".
  for (std::size_t i = 1; i < n; ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  length = n;
  return c;
}

// Marks that Tokens attaches to the piece before them, to keep them from starting a line.
bool IsClosing(char32_t c) {
  switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'；':
    case U'：':
    case U'？':
    case U'！':
    case U'）':
    case U'》':
    case U'」':
    case U'』':
    case U'】':
    case U'〉':
    case U'”':
    case U'’':
    case U'…':
    case U'·':
    case U'—':
    case U'～':
    case U'%':
    case U',':
    case U'.':
    case U';':
    case U':':
    case U'?':
    case U'!':
    case U')':
    case U']':
      return true;
    default:
      return false;
  }
}

// Marks that Tokens holds back for the following piece, to keep them from ending a line.
bool IsOpening(char32_t c) {
  switch (c) {
    case U'（':
    case U'《':
    case U'「':
    case U'『':
    case U'【':
    case U'〈':
    case U'“':
    case U'‘':
    case U'(':
    case U'[':
      return true;
    default:
      return false;
  }
}

// A run of ASCII without spaces: one word.
bool IsWordByte(char32_t c) {
  return c > 0x20 && c < 0x7F;
}

bool IsHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Where a sentence or a clause ends: a line broken there reads best.
bool EndsClause(char32_t c) {
  switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'；':
    case U'：':
    case U'？':
    case U'！':
      return true;
    default:
      return false;
  }
}

// "1." or "12、": a list number, kept with what follows it.
bool IsListNumber(std::string_view token) {
  if (token.size() < 2) return false;
  std::size_t digits = 0;
  while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9')
    ++digits;
  if (digits == 0) return false;
  const std::string_view rest = token.substr(digits);
  // Nothing may follow the mark, so "12.5" is not a list number.
  return rest == "." || rest == "、";
}

// A piece a line may break before: its text, whether a blank stood before it, whether it ends a
// clause, and how many of its characters are not punctuation.
struct Token {
  std::string text;
  bool space = false;
  bool clauseEnd = false;
  int letters = 0;
  bool cut = false;  // a piece of a word cut for being wider than the line: never moved
};

int Letters(std::string_view text) {
  int letters = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    const char32_t c = Decode(text, at, length);
    if (c != U' ' && !IsClosing(c) && !IsOpening(c)) ++letters;
    at += length;
  }
  return letters;
}

void Finish(Token& token) {
  token.letters = Letters(token.text);
  std::size_t at = 0;
  char32_t last = 0;
  while (at < token.text.size()) {
    std::size_t length = 0;
    last = Decode(token.text, at, length);
    at += length;
  }
  token.clauseEnd = EndsClause(last);
}

// The pieces a line may break between.
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::string opening;  // opening punctuation waiting for what it opens
  bool space = false;   // a blank before the next piece
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    const char32_t c = Decode(text, at, length);
    if (c == U' ') {
      if (!tokens.empty() || !opening.empty()) space = true;
      at += length;
      continue;
    }
    std::string piece(text.substr(at, length));
    at += length;
    if (IsOpening(c)) {
      if (c == U'《') {
        // A name in book-title brackets is one piece, closing bracket included.
        const std::size_t close = text.find("》", at);
        if (close != std::string_view::npos &&
            text.substr(at, close - at).find(' ') == std::string_view::npos) {
          piece += std::string(text.substr(at, close + 3 - at));
          at = close + 3;
          tokens.push_back({opening + piece, space});
          opening.clear();
          space = false;
          continue;
        }
      }
      opening += piece;
      continue;
    }
    if (IsWordByte(c) && !IsClosing(c)) {
      while (at < text.size()) {
        std::size_t n = 0;
        const char32_t next = Decode(text, at, n);
        if (!IsWordByte(next)) break;
        piece += std::string(text.substr(at, n));
        at += n;
      }
    } else if (IsHan(c)) {
      // A word stays whole: the longest known word from here.
      std::u32string ahead(1, c);
      std::vector<std::size_t> ends{at};
      for (std::size_t look = at; ahead.size() < ChineseWords::kLongest && look < text.size();) {
        std::size_t n = 0;
        const char32_t next = Decode(text, look, n);
        if (!IsHan(next)) break;
        ahead.push_back(next);
        look += n;
        ends.push_back(look);
      }
      const std::size_t word = ChineseWords::LongestAt(ahead);
      piece = std::string(text.substr(at - length, ends[word - 1] - (at - length)));
      at = ends[word - 1];
    } else if (IsClosing(c) && opening.empty() && !tokens.empty() && !space) {
      tokens.back().text += piece;
      continue;
    }
    tokens.push_back({opening + piece, space});
    opening.clear();
    space = false;
  }
  if (!opening.empty()) tokens.push_back({opening, space});
  // A list number goes with the next piece (and the blank between).
  std::vector<Token> joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token token = tokens[i];
    while (IsListNumber(token.text) && i + 1 < tokens.size()) {
      token.text += (tokens[i + 1].space ? " " : "") + tokens[i + 1].text;
      i += 1;
    }
    Finish(token);
    joined.push_back(std::move(token));
  }
  return joined;
}

using Line = std::vector<Token>;

std::string Join(const Line& line) {
  std::string text;
  for (const Token& token : line) {
    if (!text.empty() && token.space) text += ' ';
    text += token.text;
  }
  return text;
}

int LettersOf(const Line& line) {
  int letters = 0;
  for (const Token& token : line)
    letters += token.letters;
  return letters;
}

// A piece wider than the width, cut between characters into lines; the last piece is left in
// `line` for what follows.
void Cut(const Token& piece, int width, const LineBreaker::Measure& measure,
         std::vector<Line>& lines, Line& line) {
  std::string part;
  std::size_t at = 0;
  while (at < piece.text.size()) {
    std::size_t length = 0;
    (void)Decode(piece.text, at, length);
    const std::string next = part + piece.text.substr(at, length);
    if (!part.empty() && measure(next) > width) {
      lines.push_back({Token{part, false, false, Letters(part), true}});
      part = piece.text.substr(at, length);
    } else {
      part = next;
    }
    at += length;
  }
  Token rest{part, false, false, Letters(part), true};
  Finish(rest);
  rest.cut = true;
  line = {rest};
}

// Moves the pieces after the last clause's end down to the next line when they are few (a
// line broken there reads best): no more than a fifth of the width, and only when they still
// fit there with the piece that comes next.
void BreakAtClause(Line& line, Line& moved, const Token& next, int width,
                   const LineBreaker::Measure& measure) {
  for (std::size_t k = line.size() - 1; k-- > 0;) {
    if (!line[k].clauseEnd) continue;
    Line tail(line.begin() + static_cast<std::ptrdiff_t>(k) + 1, line.end());
    if (measure(Join(tail)) * 5 > width) return;
    tail.push_back(next);
    if (measure(Join(tail)) > width) return;
    tail.pop_back();
    moved = std::move(tail);
    line.resize(k + 1);
    return;
  }
}

void BreakParagraph(std::string_view paragraph, int width, const LineBreaker::Measure& measure,
                    std::vector<std::string>& out) {
  std::vector<Line> lines;
  Line line;
  for (const Token& token : Tokens(paragraph)) {
    Line candidate = line;
    candidate.push_back(token);
    if (measure(Join(candidate)) <= width) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) {
      Line moved;
      if (!line.back().cut) BreakAtClause(line, moved, token, width, measure);
      lines.push_back(std::move(line));
      line = std::move(moved);
      candidate = line;
      candidate.push_back(token);
      if (!line.empty() && measure(Join(candidate)) <= width) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
    }
    if (measure(token.text) <= width) {
      line = {token};
    } else {
      Cut(token, width, measure, lines, line);
    }
  }
  lines.push_back(std::move(line));
  // The paragraph's last line never holds one or two characters alone: pieces come down from
  // the line before while they fit, the line before keeping one at least.
  if (lines.size() >= 2) {
    Line& last = lines.back();
    Line& before = lines[lines.size() - 2];
    while (LettersOf(last) <= 2 && before.size() > 1 && !before.back().cut && !last.empty() &&
           !last.front().cut) {
      Line joined{before.back()};
      joined.insert(joined.end(), last.begin(), last.end());
      if (measure(Join(joined)) > width) break;
      last = std::move(joined);
      before.pop_back();
    }
  }
  for (const Line& l : lines)
    out.push_back(Join(l));
}

}  // namespace

std::vector<std::string> LineBreaker::Break(std::string_view text, int width,
                                            const Measure& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // With no newline left, npos as the count takes the rest. "a\n" gives "a" and an empty line.
    BreakParagraph(text.substr(start, end == std::string_view::npos ? end : end - start), width,
                   measure, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace tobbel
