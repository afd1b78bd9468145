/*
 * Checks how outside data is refused: JSON by size and nesting depth, files by kind and length,
 * and odd bytes by escaping them before they reach a message. The JSON and excerpt tests work on
 * strings in memory, while the file test builds a small directory with a named pipe in it. Tables
 * of cases pair each input with the exact result or the start of the error text.
 */
#include "platform/resource/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/resource/FileReader.h"
#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

// Builds an array nested to the given depth around a single 1: depth 2 gives "[[1]]".
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + "1" +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReaderTest, DepthAndSizeLimitsRefuseBeforeParsing) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    bool parses;
    const char* error;
  };
  // The limits are inclusive: 64 levels parse and 65 do not, and "[1, 2, 3]" is 9 bytes against a
  // limit of 8. The very deep text has 200001 bytes, below its limit of 1048576, so depth alone
  // refuses it. In the string case all the inner brackets, including the one after the escaped
  // quote, are text, so the depth is 1.
  const Case cases[] = {
      {"at the depth limit", Nested(64), 1000, true, ""},
      {"one past it", Nested(65), 1000, false, "src: nested deeper than 64 levels, refused"},
      {"very deep", Nested(100000), 1 << 20, false, "src: nested deeper than 64 levels, refused"},
      {"brackets in strings do not count", "[\"" + std::string(200, '[') + "\\\"[\"]", 1000, true,
       ""},
      {"too large", "[1, 2, 3]", 8, false, "src: 9 bytes, above the limit of 8, refused"},
      {"not JSON", "{\"a\":", 1000, false, "src: not JSON: "},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = JsonReader::Parse(c.text, "src", {c.maxBytes}, &error);
    EXPECT_EQ(parsed.has_value(), c.parses) << c.name << ": " << error;
    // Compares only the start, since the parser's own wording follows "not JSON: ". For cases that
    // parse the expected start is empty and matches any message; the check above decides those.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.name;
  }
}

TEST(JsonReaderTest, ParseErrorsQuoteTheBadBytesEscapedAndShort) {
  std::string error;
  // An escape sequence, a byte that is never valid UTF-8 and 100000 control characters. The
  // message must stay under 300 bytes and contain none of the raw bytes, so that printing it
  // cannot disturb a terminal or a log.
  const std::string text = "\x1b[2J\xff" + std::string(100000, '\x01');
  EXPECT_FALSE(JsonReader::Parse(text, "f", {1 << 20}, &error));
  EXPECT_LT(error.size(), 300U) << error;
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_EQ(error.find('\xff'), std::string::npos) << error;
}

TEST(TextExcerptTest, EscapesControlAndBrokenBytesKeepsUtf8AndCuts) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string excerpt;
  };
  // The second number is the longest excerpt in source bytes: 100 letters with a limit of 10 keep
  // 10 and add the full length. In "\xff\xc3" the second byte starts a two-byte character that
  // never ends, so it is escaped as well.
  const Case cases[] = {
      {"0-5", 80, "0-5"},
      {"\xe5\x85\xb3\xe5\x8d\xa1", 80, "\xe5\x85\xb3\xe5\x8d\xa1"},  // 关卡 stays readable
      {"a\nb\x1b", 80, "a\\x0Ab\\x1B"},
      {"\xff\xc3", 80, "\\xFF\\xC3"},
      {"\xed\xa0\x80", 80, "\\xED\\xA0\\x80"},  // a surrogate is no UTF-8
      {std::string(100, 'z'), 10, std::string(10, 'z') + "... (100 bytes)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextExcerpt::Of(c.text, c.max), c.excerpt);
}

TEST(FileReaderTest, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("file-reader-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, as mkfifo fails on an
  // existing name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "small") << "abc";
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    FileReader::Fault fault;
  };
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never ends. A
  // reader that did not check the kind of file first could hang on the one or read up to its limit
  // from the other.
  const Case cases[] = {
      {dir / "small", FileReader::Fault::None},     {dir / "missing", FileReader::Fault::Missing},
      {dir, FileReader::Fault::NotRegular},         {dir / "fifo", FileReader::Fault::NotRegular},
      {"/dev/zero", FileReader::Fault::NotRegular},
  };
  for (const Case& c : cases) {
    const FileReader::Result r = FileReader::Read(c.file, 1000);
    EXPECT_EQ(r.fault, c.fault) << c.file << ": " << r.error;
    EXPECT_EQ(r.text.has_value(), c.fault == FileReader::Fault::None) << c.file;
  }
  // The file holds 3 bytes, one more than this limit allows.
  EXPECT_EQ(FileReader::Read(dir / "small", 2).fault, FileReader::Fault::TooLarge);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tobbel
