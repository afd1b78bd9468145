/*
 * Breaks UTF-8 text into lines that fit a width given by the caller's measure function. Break
 * splits at newlines, and Tokens cuts each paragraph into pieces that should stay whole, with
 * spaces as separate pieces. BreakParagraph then fills lines greedily, and Cut splits a piece that
 * is too wide even alone. Finished lines go into one shared list, while the line being filled is
 * passed along until its paragraph ends.
 */
#include "platform/scene/LineBreaker.h"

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

struct Token {
  std::string text;
  bool space = false;
};

// The pieces a line may break between.
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::string opening;  // opening punctuation waiting for what it opens
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    const char32_t c = Decode(text, at, length);
    if (c == U' ') {
      // Leading spaces are dropped and a run of spaces becomes one piece.
      if (!tokens.empty() && !tokens.back().space) tokens.push_back({" ", true});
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
          // The bracket takes three bytes in UTF-8, hence the 3. A title with a space inside skips
          // this branch and can break there.
          piece += std::string(text.substr(at, close + 3 - at));
          at = close + 3;
          tokens.push_back({opening + piece, false});
          opening.clear();
          continue;
        }
      }
      opening += piece;
      continue;
    }
    if (IsWordByte(c) && !IsClosing(c)) {
      // The run also takes in ASCII punctuation, so "don't," and "f(x)" are each one piece.
      while (at < text.size()) {
        std::size_t n = 0;
        const char32_t next = Decode(text, at, n);
        if (!IsWordByte(next)) break;
        piece += std::string(text.substr(at, n));
        at += n;
      }
    } else if (IsClosing(c) && opening.empty() && !tokens.empty() && !tokens.back().space) {
      // Reached when a piece stands directly before the mark; after a space or at the start, the
      // mark becomes its own piece.
      tokens.back().text += piece;
      continue;
    }
    // Other characters, such as Chinese ones, arrive here singly, so a line can break between
    // them.
    tokens.push_back({opening + piece, false});
    opening.clear();
  }
  // An opening mark with nothing after it is still kept as text.
  if (!opening.empty()) tokens.push_back({opening, false});
  // A list number goes with the next piece (and the space between).
  std::vector<Token> joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token token = tokens[i];
    while (!token.space && IsListNumber(token.text) && i + 1 < tokens.size()) {
      if (tokens[i + 1].space && i + 2 < tokens.size()) {
        // "1.", a space and "苹" become "1. 苹"; the index skips both joined pieces so they aren't
        // added twice.
        token.text += " " + tokens[i + 2].text;
        i += 2;
      } else if (!tokens[i + 1].space) {
        token.text += tokens[i + 1].text;
        i += 1;
      } else {
        break;
      }
    }
    joined.push_back(std::move(token));
  }
  return joined;
}

// A piece wider than the width, cut between characters.
void Cut(const std::string& piece, int width, const LineBreaker::Measure& measure,
         std::vector<std::string>& lines, std::string& line) {
  std::size_t at = 0;
  while (at < piece.size()) {
    std::size_t length = 0;
    (void)Decode(piece, at, length);
    const std::string next = line + piece.substr(at, length);
    // A line takes at least one character even if that alone is too wide, so the cutting always
    // moves forward.
    if (!line.empty() && measure(next) > width) {
      lines.push_back(line);
      line = piece.substr(at, length);
    } else {
      line = next;
    }
    at += length;
  }
}

void BreakParagraph(std::string_view paragraph, int width, const LineBreaker::Measure& measure,
                    std::vector<std::string>& lines) {
  std::string line;
  bool space = false;
  for (const Token& token : Tokens(paragraph)) {
    if (token.space) {
      // The space is just remembered: it is written if the next piece fits on the same line, and
      // vanishes at a break.
      space = !line.empty();
      continue;
    }
    const std::string candidate = line + (space ? " " : "") + token.text;
    space = false;
    // At one unit per character and a width of 5, "ab cd ef" fills "ab cd" exactly; adding " ef"
    // would make 8, so "ef" starts the next line.
    if (line.empty() ? measure(token.text) <= width : measure(candidate) <= width) {
      line = line.empty() ? token.text : candidate;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    if (measure(token.text) <= width) {
      line = token.text;
    } else {
      // The line is empty at this point; Cut leaves its last part there, and later pieces may join
      // it.
      Cut(token.text, width, measure, lines, line);
    }
  }
  // Added even when empty, so a blank paragraph keeps its line.
  lines.push_back(line);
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
