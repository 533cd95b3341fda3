// Pages for the sink tests, spelt as a short string of line kinds.
#pragma once

#include <string>

#include "report/pages/page.h"

namespace solmek::testing {

/// A page of `headerRows` rows "H1".. and a body from `body`, one letter per line: L a line of
/// the grid, R a rule, O a line that the next one overprints. Body lines are "B1", "B2", ...
/// by their place in the body.
Page FakePage(int headerRows, const std::string& body);

/// `prefix` followed by the number `n` ("B19").
std::string Numbered(const char* prefix, size_t n);

}  // namespace solmek::testing
