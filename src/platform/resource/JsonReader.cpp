/*
 * Guards the JSON parser with two cheap tests, first the byte count and then a scan of the nesting
 * depth. Text that passes goes to the parser, whose exceptions become an error line and an empty
 * result.
 */
#include "platform/resource/JsonReader.h"

#include "platform/resource/FileReader.h"
#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

// A caller that passes no error pointer just loses the message.
void Set(std::string* error, std::string line) {
  if (error != nullptr) *error = std::move(line);
}

}  // namespace

int JsonReader::Depth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // One level too many settles the answer: with limit 2, "[[[" returns 3 and the rest is not
      // scanned.
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closing bracket without an opener is ignored here, and the kinds are not matched;
      // malformed text is left for the parser to reject.
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text, std::string_view source,
                                                Limits limits, std::string* error) {
  const std::string name(source);
  if (text.size() > limits.maxBytes) {
    Set(error, name + ": " + std::to_string(text.size()) + " bytes, above the limit of " +
                   std::to_string(limits.maxBytes) + ", refused");
    return std::nullopt;
  }
  if (Depth(text, limits.maxDepth) > limits.maxDepth) {
    Set(error,
        name + ": nested deeper than " + std::to_string(limits.maxDepth) + " levels, refused");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // The parser's message quotes the token it stopped at: raw bytes of any length.
    Set(error, name + ": not JSON: " + TextExcerpt::Of(e.what(), 160));
    return std::nullopt;
  }
}

std::optional<nlohmann::json> JsonReader::ParseFile(const std::filesystem::path& file,
                                                    Limits limits, std::string* error) {
  FileReader::Result read = FileReader::Read(file, limits.maxBytes);
  if (!read.text) {
    Set(error, read.error);
    return std::nullopt;
  }
  return Parse(*read.text, file.string(), limits, error);
}

}  // namespace tobbel
