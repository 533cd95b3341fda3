// The daily report: one page for every day of the range.
#pragma once

#include "report/pages/layout_input.h"
#include "report/pages/page_sink.h"

namespace solmek {

/// Lays out a page for every day from the begin date to the end date and hands each to
/// `sink`, stopping early when the sink says so.
void PrintDailyReport(const LayoutInput& in, PageSink& sink);

}  // namespace solmek
