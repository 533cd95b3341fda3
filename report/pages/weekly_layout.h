// The weekly report: one page for every week of the range, Monday to Sunday.
#pragma once

#include "report/pages/layout_input.h"
#include "report/pages/page_sink.h"

namespace solmek {

/// Lays out the weekly pages of the range and hands each to `sink`, stopping early when the
/// sink says so.
void PrintWeeklyReport(const LayoutInput& in, PageSink& sink);

}  // namespace solmek
