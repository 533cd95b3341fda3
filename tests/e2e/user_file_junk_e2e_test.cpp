// Junk in the per-user file read by solmek: a few warnings and one key wait, a bound on the
// size, no FIFO or device opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "tests/support/program_runner.h"
#include "tests/support/pty_session.h"
#include "tests/support/user_home.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;
const std::string kAnyKey = "Press any key to continue...";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The UTF-8 characters of a text.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// ": and N more lines not taken", N a number.
bool CountsTheRest(const std::string& warning) {
  const std::string head = ": and ";
  const std::string tail = " more lines not taken";
  if (warning.size() <= head.size() + tail.size() || warning.rfind(head, 0) != 0 ||
      warning.compare(warning.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string n = warning.substr(head.size(), warning.size() - head.size() - tail.size());
  return n.find_first_not_of("0123456789") == std::string::npos;
}

std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string Repeated(const std::string& line, size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (size_t i = 0; i < count; ++i) text += line;
  return text;
}

// Junk in the per-user file: at most the first five bad lines and one line that counts the
// rest, or one warning for a file above 64 KB; either way a single key wait, and the report.
TEST(UserFileJunk, AFewWarningsAndOneKeyWait) {
  const std::string tooLarge = ": larger than 65536 bytes, no file of defaults; not read";
  struct Case {
    const char* name;
    std::string text;
    // The warnings after "<file>"; empty: five bad lines and a count of the rest.
    std::vector<std::string> warnings;
  } cases[] = {
      {"1 MB of random bytes", RandomBytes(1 << 20, 1), {tooLarge}},
      {"200,000 bad lines", Repeated("Colour = Blue\n", 200000), {tooLarge}},
      {"one byte above the bound",
       "Report Type = Daily\n" + Repeated("#", 65536 - 20) + "\n",
       {tooLarge}},
      {"20,000 bad lines under the bound",
       Repeated("x\n", 20000),
       {":1: no \"=\" in \"x\"", ":2: no \"=\" in \"x\"", ":3: no \"=\" in \"x\"",
        ":4: no \"=\" in \"x\"", ":5: no \"=\" in \"x\"", ": and 19995 more lines not taken"}},
      {"six bad lines around good ones",
       "Page Length = 40\n" + Repeated("Bogus = 1\n", 6),
       {":2: unknown name \"Bogus\"", ":3: unknown name \"Bogus\"", ":4: unknown name \"Bogus\"",
        ":5: unknown name \"Bogus\"", ":6: unknown name \"Bogus\"", ": and 1 more line not taken"}},
      {"60 KB of random bytes", RandomBytes(60 * 1024, 2), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserHome home;
    WriteFile(home.File(), c.text);
    const std::string prefix = "  *** Warning: - " + home.File();
    // Standard input no terminal: each key wait shows its prompt on standard error.
    ProgramRun r = RunProgram(kSolmek, {"/F", "out.rpt"}, home.Options());
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(Count(r.err, kAnyKey), 1u) << r.err.substr(0, 2000);
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = Lines(r.err);
    size_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) != 0) continue;
      warnings.push_back(lines[i].substr(prefix.size()));
      last = i;
    }
    ASSERT_LT(last + 1, lines.size());
    EXPECT_EQ(lines[last + 1].rfind(kAnyKey, 0), 0u) << "the wait comes after the warnings";
    if (!c.warnings.empty()) {
      EXPECT_EQ(warnings, c.warnings);
    } else {
      ASSERT_EQ(warnings.size(), 6u) << r.err.substr(0, 2000);
      EXPECT_TRUE(CountsTheRest(warnings[5])) << warnings[5];
      for (size_t i = 0; i < 5; ++i) {
        EXPECT_LE(Characters(warnings[i]), 100u) << "a bad line is quoted short: " << warnings[i];
      }
    }
    EXPECT_TRUE(Has(ReadFile(home.dir.File("out.rpt")), "Staff meeting"));
  }
}

// On a terminal: one key typed goes past the warnings, and the run ends with the report.
TEST(UserFileJunk, OneKeyGoesOnOnATerminal) {
  for (const std::string& text : {RandomBytes(1 << 20, 3), Repeated("x\n", 20000)}) {
    UserHome home;
    WriteFile(home.File(), text);
    PtyRun r = RunOnPty({"/usr/bin/env", "HOME=" + home.dir.Path(),
                         "XDG_CONFIG_HOME=" + home.dir.File("config"), kSolmek, "/F", "out.rpt"},
                        {.workingDirectory = home.dir.Path(), .replies = {{kAnyKey, " "}}});
    EXPECT_EQ(r.exitCode, 0) << "more than one key wait: " << Count(r.output, kAnyKey);
    EXPECT_EQ(Count(r.output, kAnyKey), 1u);
    EXPECT_TRUE(Has(ReadFile(home.dir.File("out.rpt")), "Staff meeting"));
  }
}

// A FIFO or a device as the per-user file is never opened (a read would wait or never
// end): one warning, the program's defaults.
TEST(UserFileJunk, NoRegularFileIsNotOpened) {
  UserHome home;
  ASSERT_EQ(mkfifo(home.File().c_str(), 0600), 0);
  ProgramRun r = RunProgram(kSolmek, {"/F", "out.rpt"}, home.Options());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.err, "  *** Warning: - " + home.File() + ": not a regular file\n" + kAnyKey))
      << r.err;
  std::filesystem::remove(home.File());
  std::filesystem::create_symlink("/dev/zero", home.File());
  r = RunProgram(kSolmek, {"/F", "out.rpt"}, home.Options());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.err, home.File() + ": not a regular file\n")) << r.err;
}

}  // namespace
}  // namespace solmek::testing
