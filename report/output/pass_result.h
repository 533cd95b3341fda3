// How a report pass ended, as the driver acts on it.
#pragma once

namespace solmek {

/// How a pass ended: all pages shown or written, Esc at an end-of-page pause (the run ends
/// there), or all pages shown with a printed copy asked for with Alt-P (a printing pass
/// follows).
enum class PassResult { kDone, kEscape, kCopyAsked };

}  // namespace solmek
