// The paged destinations: each page with its notes-and-tasks box, its fill and its form feed.
#include "report/output/paged_sink.h"

namespace solmek {

// The characters, frame and output are kept by reference, so they must outlive the sink.
PagedSink::PagedSink(const RunSettings& settings, int noteLimit, const AppointmentTable& table,
                     const FrameChars& chars, const PageFrame& frame, std::string timePicture,
                     ReportOutput& output)
    : chars_(chars),
      frame_(frame),
      geometry_(settings),
      output_(output),
      box_(settings, noteLimit, table, std::move(timePicture)) {}

void PagedSink::Write(const PageLine& line) {
  output_.WriteText(line.text);
  output_.Write(LineEndBytes(line.end));
}

void PagedSink::WriteLine(std::string_view text) {
  output_.WriteText(text);
  output_.Write(LineEndBytes(LineEnd::kNewLine));
}

SinkAnswer PagedSink::TakePage(const Page& page) {
  for (const PageLine& line : page.header) Write(line);
  for (const PageLine& line : page.body) Write(line);

  // Two empty lines and the box header.
  output_.Write("\r\n\r\n");
  WriteLine(frame_.notesHeaderLine);
  // Counts paper lines used so far; the 3 are the two empty lines and the box header.
  int lines = page.CountedLines() + 3;
  const std::string bar(chars_.vertical);
  for (const std::string& content : box_.Lines(page.items, lines)) {
    WriteLine(bar + content + bar);
    ++lines;
  }
  for (; !geometry_.Full(lines); ++lines) WriteLine(frame_.blankFramedLine);
  WriteLine(frame_.bottomBorder);
  // No line end follows, so the next page's first line starts right after the form feed.
  output_.Write("\f");
  output_.Flush();
  return SinkAnswer::kMore;
}

}  // namespace solmek
