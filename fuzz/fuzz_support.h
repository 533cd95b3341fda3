// What the fuzz targets share: the checks every report must pass whatever its input. Their
// terminal is the tests' fake (tests/support/fake_terminal.h), which answers every prompt with
// Enter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/columns.h"

namespace solmek::fuzz {

/// Stops the run with a message; libFuzzer records the input that led here.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
  std::abort();
}

/// Checks what must always hold; a miss stops the run.
#define FUZZ_CHECK(...) ::solmek::fuzz::Check(__LINE__, __VA_ARGS__)
inline void Check(int line, bool cond, const std::string& detail = {}) {
  if (!cond) Fail(("at line " + std::to_string(line) + ":").c_str(), detail);
}

/// The byte that parts an input into several (the net target's multistatus, names, objects).
inline constexpr char kPartSeparator = '\x1e';

/// The parts of an input, split at every kPartSeparator: n separators give n + 1 parts, empty
/// ones included.
inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<char>(data[i]) == kPartSeparator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  return parts;
}

/// The lines of a report text, split at CR LF.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

/// A report line is 79 characters; a monthly printer line holds an overprinted line and its
/// rule, each 79 (the parts are separated by a lone CR). The two lines before the notes box
/// are empty.
inline void CheckLineWidth(std::string_view line, size_t page, size_t index) {
  if (line.empty()) return;
  size_t start = 0;
  while (true) {
    size_t at = line.find('\r', start);
    std::string_view part = line.substr(start, at == std::string_view::npos ? at : at - start);
    FUZZ_CHECK(part.size() == 79, "page " + std::to_string(page) + " line " +
                                      std::to_string(index) + ": [" + std::string(line) + "]");
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
}

/// The pages of a disk file or printer report: every page ends with its bottom border, a line
/// end and a form feed; every line between the page's first and last is 79 characters or one
/// of the two empty lines before the box; a page has PageLength lines, more only when its
/// body left no room for the box (then the box lists at most its remainder line and no blank
/// framed line). `setup`: the printer set-up string that comes first, with its line end (it
/// may hold any bytes); empty when none is sent.
inline void CheckPagedReport(std::string_view report, int pageLength, std::string_view setup) {
  // SOLMEK_FUZZ_DUMP=file keeps the report of the input run, to look at a finding.
  if (const char* dump = std::getenv("SOLMEK_FUZZ_DUMP")) {
    if (FILE* f = std::fopen(dump, "wb")) {
      std::fwrite(report.data(), 1, report.size(), f);
      std::fclose(f);
    }
  }
  if (!setup.empty()) {
    FUZZ_CHECK(report.substr(0, setup.size()) == setup && report.substr(setup.size(), 2) == "\r\n",
               "the report does not begin with the set-up string");
    report.remove_prefix(setup.size() + 2);
  }
  FUZZ_CHECK(report.empty() || report.back() == '\f', "report does not end with a form feed");
  size_t pageNumber = 0;
  while (!report.empty()) {
    ++pageNumber;
    size_t ff = report.find('\f');
    FUZZ_CHECK(ff != std::string_view::npos);
    std::string_view page = report.substr(0, ff);
    report.remove_prefix(ff + 1);
    FUZZ_CHECK(page.size() >= 2 && page.substr(page.size() - 2) == "\r\n",
               "page " + std::to_string(pageNumber) + " does not end with a line end");
    std::vector<std::string_view> lines = SplitLines(page);
    FUZZ_CHECK(lines.size() >= 4);
    for (size_t i = 1; i + 1 < lines.size(); ++i) CheckLineWidth(lines[i], pageNumber, i);
    // Find the box: the header line after the two empty lines.
    size_t header = lines.size();
    for (size_t i = lines.size(); i-- > 2;) {
      if (lines[i].find(" N O T E S ") != std::string_view::npos && lines[i - 1].empty() &&
          lines[i - 2].empty()) {
        header = i;
        break;
      }
    }
    FUZZ_CHECK(header < lines.size(), "page " + std::to_string(pageNumber) + " has no box");
    const size_t inBox = lines.size() - 1 - header - 1;  // between header and bottom border
    if (lines.size() > static_cast<size_t>(std::max(pageLength, 0))) {
      FUZZ_CHECK(inBox <= 1, "page " + std::to_string(pageNumber) + " of " +
                                 std::to_string(lines.size()) + " lines, PageLength " +
                                 std::to_string(pageLength));
      if (inBox == 1) {
        FUZZ_CHECK(lines[header + 1].find("Remainder") != std::string_view::npos,
                   std::string(lines[header + 1]));
      }
    }
  }
}

/// A screen report: no line wider than the screen.
// Screen lines are UTF-8: their width is counted in display columns, not bytes.
inline void CheckScreenReport(std::string_view report) {
  for (std::string_view line : SplitLines(report)) {
    FUZZ_CHECK(Columns(line) <= 79, std::string(line));
  }
}

/// The characters of a UTF-8 text: one for each byte that does not continue a sequence.
inline size_t Characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace solmek::fuzz
