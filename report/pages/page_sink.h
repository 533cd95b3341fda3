// Where a layout hands its finished pages: the screen, a disk file or printer, or a test.
#pragma once

#include "report/pages/page.h"

namespace solmek {

/// Whether the layout goes on with its next page.
enum class SinkAnswer { kMore, kStop };

/// The destination of a pass as the layouts see it: one call per finished page. The sink
/// decides everything about where the page goes (windows, pauses, the notes-and-tasks box,
/// the form feed); the layout only stops when told to.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual SinkAnswer TakePage(const Page& page) = 0;
};

}  // namespace solmek
