// The notes-and-tasks box that closes every page of a disk file or printer report: its lines.
#include "report/pages/notes_and_tasks.h"

#include <algorithm>

#include "common/messages.h"
#include "platform/columns.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/pages/page_frame.h"
#include "report/table/asciiz.h"

namespace solmek {
namespace {

constexpr char kCarriageReturn = 13;
// Date and time (or 13 blanks) before the text of a note line.
constexpr size_t kNoteLead = 13;
static_assert(kInnerWidth - kNoteLead == 64);

// The bytes of a block that can be read: its size field, never more than it holds.
size_t ReadableSize(const NotesBlock& block) {
  return std::min<size_t>(block.Size(), block.bytes.size());
}

void PutBound(std::vector<uint16_t>& bounds, int k, size_t value) {
  if (k >= 0 && static_cast<size_t>(k) < bounds.size())
    bounds[static_cast<size_t>(k)] = static_cast<uint16_t>(value);
}

}  // namespace

NotesAndTasks::NotesAndTasks(const RunSettings& settings, int noteLimit,
                             const AppointmentTable& table, std::string timePicture)
    : table_(table),
      timePicture_(std::move(timePicture)),
      geometry_(settings),
      noteLimit_(noteLimit),
      noteBounds_(static_cast<size_t>(std::max<int>(noteLimit, 0)) + 1, 0) {}

void NotesAndTasks::AddLine(std::string_view content) {
  lines_.push_back(FitTo(content, kInnerWidth));
  ++lineCounter_;
}

int NotesAndTasks::SplitNote(int index) {
  const NotesBlock& block = *table_.At(index).notes;
  std::vector<uint16_t>& e = noteBounds_;
  const size_t s = ReadableSize(block);
  int k = 0;
  PutBound(e, 0, 0);
  if (s < 4) {
    // No room for a line and its end: the note shows as one empty line.
    k = 1;
    PutBound(e, 1, 2);
  } else {
    const uint8_t* body = block.bytes.data() + 2;
    for (size_t q = 0; q + 3 <= s; ++q) {
      if (body[q] == kCarriageReturn) PutBound(e, ++k, q + 2);
    }
    if (body[s - 4] != kCarriageReturn) PutBound(e, ++k, s);
  }
  k = std::min<int>(k, noteLimit_);
  return std::max(k, 0);
}

void NotesAndTasks::AddNoteLines(const PageItem& item, int first, int last) {
  const NotesBlock& block = *table_.At(item.entryIndex).notes;
  const size_t s = ReadableSize(block);
  const uint8_t* body = s > 2 ? block.bytes.data() + 2 : nullptr;
  const size_t bodySize = s > 2 ? s - 2 : 0;
  std::string lead =
      FormatDate(item.date, "mm/dd ") +
      (item.time < 0 ? std::string(msg::kBannerTime) : FormatTime(item.time, timePicture_));
  for (int i = first; i <= last; ++i) {
    if (geometry_.OnlyRemainderLeft(lineCounter_)) {
      AddLine(msg::kNoteRemainder);
      return;
    }
    std::string content = i == first ? lead : std::string(kNoteLead, ' ');
    const auto& e = noteBounds_;
    if (body != nullptr && static_cast<size_t>(i) < e.size()) {
      size_t start = e[static_cast<size_t>(i - 1)];
      // Two carriage returns in a row would give a negative length; such a line is empty.
      size_t end = e[static_cast<size_t>(i)] >= 2 ? e[static_cast<size_t>(i)] - 2u : 0;
      size_t count = end > start ? end - start : 0;
      // Bounds are 16-bit note offsets; the copy is cut to a string's 255 characters.
      uint8_t part[kAsciizStringCapacity + 1];
      size_t n = AsciizCopy(body, bodySize, static_cast<uint16_t>(start),
                            static_cast<uint16_t>(count), part, sizeof part);
      // The copy holds at most a string's bytes: a character cut there is left out.
      content += BlankLayoutControls(
          DropCutSequence(std::string_view(reinterpret_cast<const char*>(part), n)));
    }
    AddLine(content);
  }
}

void NotesAndTasks::AddTaskLine(const PageItem& item) {
  if (geometry_.OnlyRemainderLeft(lineCounter_)) {
    AddLine(msg::kTaskRemainder);
    return;
  }
  std::string content = FormatDate(item.date, "mm/dd ") +
                        std::string(item.time < 0 ? msg::kPastDue : msg::kTaskDue) +
                        table_.At(item.entryIndex).text;
  AddLine(content);
}

const std::vector<std::string>& NotesAndTasks::Lines(const PageItemList& items, int lineCounter) {
  lines_.clear();
  lineCounter_ = lineCounter;
  bool stopped = false;
  for (int i = items[0].entryIndex != 0 ? 0 : 1; i <= items.Count(); ++i) {
    const PageItem& item = items[i];
    const int x = item.entryIndex;
    if (x >= 1 && x <= table_.Count()) {
      const Appointment& entry = table_.At(x);
      if (entry.Has(KindTask)) {
        AddTaskLine(item);
      } else if (entry.notes != nullptr) {
        const int k = SplitNote(x);
        // Lines left before the note, taken as an unsigned 16-bit count: a page already
        // past its length leaves no limit here, and the first line becomes the remainder
        // line.
        const auto left = static_cast<uint16_t>(geometry_.LinesLeft(lineCounter_));
        AddNoteLines(item, 1, std::min<int>(k, left));
      }
    }
    if (geometry_.Full(lineCounter_)) {
      stopped = true;
      break;
    }
  }
  // Items that did not fit in the page's list are not listed; say so when one of them would
  // have shown.
  if (!stopped && items.DroppedWouldShow() && !geometry_.Full(lineCounter_)) {
    AddLine(msg::kTaskRemainder);
  }
  return lines_;
}

}  // namespace solmek
