// Whether a report file is a PDF, apart from the renderer: the solmek program asks it before
// it loads the renderer.
#include <string_view>

#include "platform/text.h"
#include "report/pdf/pdf_output.h"

namespace solmek {

bool IsPdfFileName(std::string_view path) {
  constexpr std::string_view kExtension = ".PDF";
  return path.size() >= kExtension.size() &&
         UpperCase(path.substr(path.size() - kExtension.size())) == kExtension;
}

}  // namespace solmek
