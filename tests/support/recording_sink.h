// A page sink for the tests of the layouts: it keeps a copy of every page handed to it, as
// data, and answers kStop after a given number of pages.
#pragma once

#include <vector>

#include "report/pages/page.h"
#include "report/pages/page_sink.h"

namespace solmek::testing {

class RecordingSink final : public PageSink {
 public:
  /// `stopAfter`: the page whose answer is kStop (1 = the first); 0 never stops.
  explicit RecordingSink(int stopAfter = 0) : stopAfter_(stopAfter) {}

  SinkAnswer TakePage(const Page& page) override {
    pages.push_back(page);
    return stopAfter_ > 0 && static_cast<int>(pages.size()) >= stopAfter_ ? SinkAnswer::kStop
                                                                          : SinkAnswer::kMore;
  }

  std::vector<Page> pages;

 private:
  int stopAfter_;
};

}  // namespace solmek::testing
