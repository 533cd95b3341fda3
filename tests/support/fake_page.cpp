// Pages for the sink tests.
#include "tests/support/fake_page.h"

namespace solmek::testing {

// Builds a page from a header count and a string of letters, labelling each row with its one-based
// place: "LR" gives line B1 and rule B2.
std::string Numbered(const char* prefix, size_t n) {
  std::string text = prefix;
  text += std::to_string(n);
  return text;
}

Page FakePage(int headerRows, const std::string& body) {
  Page page;
  for (int i = 1; i <= headerRows; ++i) page.AddHeader(Numbered("H", static_cast<size_t>(i)));
  for (size_t i = 0; i < body.size(); ++i) {
    std::string text = Numbered("B", i + 1);
    // Letters other than R and O give plain lines.
    if (body[i] == 'R') {
      page.AddRule(text);
    } else {
      page.AddLine(text, body[i] == 'O' ? LineEnd::kOverprint : LineEnd::kNewLine);
    }
  }
  return page;
}

}  // namespace solmek::testing
