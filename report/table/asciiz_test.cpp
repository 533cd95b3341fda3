/*
 * Checks the three functions on texts with and without a NUL, and on counts and buffers that force
 * a cut. Expected texts are written out by hand, and marker bytes of 0xEE show which parts of a
 * buffer were written.
 */
#include "report/table/asciiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solmek {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(AsciizToStr, EndsAtTheNulOrTheBytesGiven) {
  struct Case {
    std::string bytes;
    size_t available;
    std::string expected;
  } cases[] = {
      {std::string("Dentist\0rest", 12), 12, "Dentist"},
      {std::string("\0abc", 4), 4, ""},
      {"no nul here", 11, "no nul here"},
      {"no nul here", 5, "no nu"},  // never past the bytes given
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = Bytes(c.bytes);
    EXPECT_EQ(AsciizToStr(b.data(), c.available), c.expected) << c.bytes;
  }
}

TEST(AsciizToStr, KeepsAtMost255Characters) {
  std::vector<uint8_t> b(300, 'x');
  b.push_back(0);
  EXPECT_EQ(AsciizToStr(b.data(), b.size()), std::string(255, 'x'));
  // The 255 limit belongs to AsciizToStr alone; the length still reports all 300 characters.
  EXPECT_EQ(AsciizLength(b.data(), b.size()), 300u);
}

TEST(AsciizCopy, CutsAPartOfTheText) {
  // The text's length is 11, though 16 bytes are given. Start 10 with count 65535 must give just
  // "d": added in 16 bits the two would wrap to 9.
  std::vector<uint8_t> text = Bytes(std::string("Hello world\0tail", 16));
  struct Case {
    uint16_t start, count;
    std::string expected;
  } cases[] = {
      {0, 5, "Hello"}, {6, 5, "world"},    {6, 100, "world"}, {11, 3, ""},
      {12, 3, ""},     {65535, 65535, ""}, {0, 0, ""},        {10, 65535, "d"},
  };
  for (const Case& c : cases) {
    uint8_t out[80];
    std::fill(std::begin(out), std::end(out), 0xEE);
    size_t n = AsciizCopy(text.data(), text.size(), c.start, c.count, out, sizeof out);
    EXPECT_EQ(n, c.expected.size()) << c.start << " " << c.count;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.expected);
    EXPECT_EQ(out[n], 0);  // ended with a NUL
  }
}

TEST(AsciizCopy, NeverWritesPastTheBuffer) {
  std::vector<uint8_t> text(100, 'a');  // no NUL at all
  uint8_t out[10];
  out[9] = 0xEE;
  std::vector<uint8_t> guard(4, 0xEE);
  EXPECT_EQ(AsciizCopy(text.data(), text.size(), 0, 50, out, 8), 7u);
  EXPECT_EQ(out[7], 0);
  EXPECT_EQ(out[9], 0xEE);
  EXPECT_EQ(AsciizCopy(text.data(), text.size(), 0, 50, out, 0), 0u);
  // 40 bytes from offset 30 leave 10 characters, but a buffer of 10 holds 9 and the NUL.
  EXPECT_EQ(AsciizCopy(text.data(), 40, 30, 50, out, sizeof out), 9u);  // cut to the buffer
}

}  // namespace
}  // namespace solmek
