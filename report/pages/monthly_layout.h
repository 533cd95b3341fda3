// The monthly report: one page for every calendar month of the range.
#pragma once

#include "report/pages/layout_input.h"
#include "report/pages/page_sink.h"

namespace solmek {

/// Lays out the monthly pages of the range and hands each to `sink`, stopping early when the
/// sink says so.
void PrintMonthlyReport(const LayoutInput& in, PageSink& sink);

}  // namespace solmek
