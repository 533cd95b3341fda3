// Paper names and the system's paper setting.
#include "report/pdf/paper_size.h"

#include <cstdlib>
#include <fstream>

#include "platform/text.h"

namespace solmek {
namespace {

// Turns a paper name into a sheet measured in points by searching a fixed table, and finds the
// system's paper by trying environment variables and files in turn. Names from every source are
// resolved by PaperSizeByName, so trimming and case folding are done in one place. A source that
// yields no known size gives an empty optional, which lets the next be tried.
constexpr double kPointsPerMm = 72.0 / 25.4;

struct NamedSize {
  std::string_view name;
  double width;  // points
  double height;
};

// The common sizes of libpaper's table; ISO sizes from their millimetres.
constexpr NamedSize kSizes[] = {
    {"a3", 297 * kPointsPerMm, 420 * kPointsPerMm},
    {"a4", 210 * kPointsPerMm, 297 * kPointsPerMm},
    {"a5", 148 * kPointsPerMm, 210 * kPointsPerMm},
    {"b5", 176 * kPointsPerMm, 250 * kPointsPerMm},
    {"letter", 612, 792},
    {"legal", 612, 1008},
    {"executive", 522, 756},
    {"halfletter", 396, 612},
    {"tabloid", 792, 1224},
    {"ledger", 1224, 792},
};

// The view returned points into the text behind `s` and must not outlive it.
std::string_view Trim(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

std::optional<PaperSize> PaperSizeByName(std::string_view name) {
  std::string wanted = UpperCase(std::string(Trim(name)));
  for (const NamedSize& s : kSizes) {
    if (UpperCase(std::string(s.name)) == wanted) {
      return PaperSize{std::string(s.name), s.width, s.height};
    }
  }
  return std::nullopt;
}

std::optional<PaperSize> PaperSizeFromFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view word = Trim(line);
    if (word.empty() || word.front() == '#') continue;
    // With a single word on the line the search gives npos, and substr then keeps the whole word.
    word = word.substr(0, word.find_first_of(" \t"));
    // The first word settles the result: when it is unknown, later lines are not tried.
    return PaperSizeByName(word);
  }
  return std::nullopt;
}

// Dereferenced unchecked, so "a4" must stay in kSizes.
PaperSize DefaultPaperSize() { return *PaperSizeByName("a4"); }

PaperSize SystemPaperSize() {
  const char* name = std::getenv("PAPERSIZE");
  if (name != nullptr && *name != '\0') {
    if (auto size = PaperSizeByName(name)) return *size;
  }
  const char* conf = std::getenv("PAPERCONF");
  if (conf != nullptr && *conf != '\0') {
    if (auto size = PaperSizeFromFile(conf)) return *size;
  }
  if (auto size = PaperSizeFromFile("/etc/papersize")) return *size;
  return DefaultPaperSize();
}

}  // namespace solmek
