// The paper the system prints on, as libpaper names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solmek {

/// A sheet of paper in PDF points (1/72 inch), portrait.
struct PaperSize {
  std::string name;
  double width = 0;
  double height = 0;
};

/// The size of a paper name ("a4", "Letter", ...), case ignored; nothing for an unknown name.
std::optional<PaperSize> PaperSizeByName(std::string_view name);

/// The paper named by a papersize file: the first word of its first line that is not blank or
/// a comment. Nothing when the file cannot be read or names no known size.
std::optional<PaperSize> PaperSizeFromFile(const std::string& path);

/// A4, the paper when the system names none.
PaperSize DefaultPaperSize();

/// The system's paper, looked for the way libpaper does: the PAPERSIZE variable, then the file
/// named by PAPERCONF, then /etc/papersize; A4 when none of them names a known size.
PaperSize SystemPaperSize();

}  // namespace solmek
