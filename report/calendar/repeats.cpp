// Repeating appointments: the modes, the occurrence step, the notes and the expansion.
#include "report/calendar/repeats.h"

#include <algorithm>

#include "common/messages.h"
#include "platform/cp437.h"
#include "platform/little_endian.h"
#include "platform/text.h"
#include "report/table/asciiz.h"
#include "report/table/entry_format.h"

namespace solmek {
namespace {

// Repeat block and record geometry.
constexpr size_t kListLengthAt = 10;
constexpr size_t kRecordCountAt = 12;
constexpr size_t kRecordsAt = 14;
constexpr size_t kRecordTextAt = 17;
constexpr size_t kExceptionSize = 4;
constexpr uint8_t kHasExceptions = 0x40;

// The Nth `weekday` of a month (N = 5, or any N beyond the month's last such weekday, falls
// back by one week). For N up to 5 the day lies in that month; larger N run past it.
DayNumber NthWeekdayIn(int month, int year, int week, int weekday) {
  DayNumber f = DayFromDate(1, month, year);
  if (!f.Valid()) return kInvalidDay;
  int s = (week - 1) * 7 + WeekdayDistance(Weekday(f), weekday);
  if (s >= DaysInMonth(month, year)) s -= 7;
  return s > 0 ? AddDays(f, s) : f;
}

// `d` moved within its month to the Nth `weekday` of it.
DayNumber NthWeekdayOfMonth(DayNumber d, int week, int weekday) {
  if (!d.Valid()) return kInvalidDay;
  CivilDate c = DateOf(d);
  return NthWeekdayIn(c.month, c.year, week, weekday);
}

// Months counted from January 1900.
int MonthIndex(const CivilDate& c) { return (c.year - 1900) * 12 + c.month - 1; }

bool Before(const CivilDate& a, const CivilDate& b) {
  return a.month < b.month || (a.month == b.month && a.day < b.day);
}

// The week numbers whose Nth weekday stays inside its month.
constexpr int kLastInMonthWeek = 5;

bool NthWeekdayMode(RepeatMode mode) {
  return mode == RepeatMode::kMonthlyNthWeekday || mode == RepeatMode::kYearlyNthWeekday;
}

}  // namespace

RepeatRule RuleOf(uint8_t monthRule, uint8_t dayRule, uint8_t weekdayRule) {
  bool month = monthRule != RuleAbsent;
  bool day = dayRule != RuleAbsent;
  bool weekday = weekdayRule != RuleAbsent;
  RepeatRule rule;
  rule.weekday = weekdayRule;
  rule.week = dayRule;
  if (month) {
    rule.mode = weekday && day ? RepeatMode::kYearlyNthWeekday : RepeatMode::kYearly;
  } else if (day) {
    rule.mode = weekday ? RepeatMode::kMonthlyNthWeekday : RepeatMode::kMonthly;
  } else {
    rule.mode = weekday ? RepeatMode::kWeekly : RepeatMode::kDaily;
  }
  return rule;
}

DayNumber NextOccurrence(const RepeatRule& rule, DayNumber cur) {
  switch (rule.mode) {
    // Without months or years the calendar step is a plain addition of days.
    case RepeatMode::kDaily:
      return AddDays(cur, 1);
    case RepeatMode::kWeekly:
      return AddDays(cur, 7);
    case RepeatMode::kMonthly:
      return AddDate(cur, 0, 1, 0);
    case RepeatMode::kYearly:
      return AddDate(cur, 0, 0, 1);
    case RepeatMode::kMonthlyNthWeekday:
      return NthWeekdayOfMonth(AddDate(cur, 0, 1, 0), rule.week, rule.weekday);
    case RepeatMode::kYearlyNthWeekday:
      return NthWeekdayOfMonth(AddDate(cur, 0, 0, 1), rule.week, rule.weekday);
  }
  return kInvalidDay;
}

DayNumber FirstCandidate(const RepeatRule& rule, DayNumber first) {
  if (!first.Valid()) return kInvalidDay;
  if (rule.mode == RepeatMode::kWeekly) {
    return AddDays(first, WeekdayDistance(Weekday(first), rule.weekday));
  }
  if (NthWeekdayMode(rule.mode)) return NthWeekdayOfMonth(first, rule.week, rule.weekday);
  return first;
}

DayNumber SteppedToBegin(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  while (cur < begin) cur = NextOccurrence(rule, cur);
  return cur;
}

namespace {

// Monthly: a day up to the 28th comes back every month, so the answer is that day in the
// begin date's month or the next. A day above the 28th moves once, at the first month too
// short for it, to the 1st to 3rd of the month after; it is stepped until then (at most
// two years of steps).
DayNumber MonthlyOnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  CivilDate c = DateOf(cur);
  while (c.day > 28) {
    cur = NextOccurrence(rule, cur);
    if (!(cur < begin)) return cur;
    c = DateOf(cur);
  }
  CivilDate b = DateOf(begin);
  int month = MonthIndex(b) + (c.day < b.day ? 1 : 0);
  return DayFromDate(c.day, month % 12 + 1, 1900 + month / 12);
}

// Yearly: every date comes back on the same day of its month, except 29 February, whose next
// step lands on 1 March (the year after a leap year never is one), which then stays.
DayNumber YearlyOnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  CivilDate c = DateOf(cur);
  if (c.month == 2 && c.day == 29) {
    cur = NextOccurrence(rule, cur);
    if (!(cur < begin)) return cur;
    c = DateOf(cur);
  }
  CivilDate b = DateOf(begin);
  int year = b.year + (Before(c, b) ? 1 : 0);
  return DayFromDate(c.day, c.month, year);
}

// Monthly on the Nth weekday: a step from an occurrence lands in the next month, except when
// the occurrence's day (29th to 31st) is beyond the next month's length: then that month is
// passed over. Month K is therefore reached by every walk that passes month K - 1 once the
// occurrence of month K - 1 fits into month K; the walk goes on from the latest such K up to
// the begin date's month. (Passed-over months never come two in a row, so K is found at
// once.) The step from the candidate itself follows its own day, so K - 1 lies after it.
DayNumber MonthlyNthOnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  int from = MonthIndex(DateOf(cur));
  int to = MonthIndex(DateOf(begin));
  for (int k = to; k >= from + 2; --k) {
    int m = k % 12 + 1, y = 1900 + k / 12;
    int pm = (k - 1) % 12 + 1, py = 1900 + (k - 1) / 12;
    CivilDate previous = DateOf(NthWeekdayIn(pm, py, rule.week, rule.weekday));
    if (previous.day <= DaysInMonth(m, y)) {
      cur = NthWeekdayIn(m, y, rule.week, rule.weekday);
      break;
    }
  }
  return SteppedToBegin(rule, cur, begin);
}

// Yearly on the Nth weekday: after the first step every occurrence lies in one month, year
// after year; only an occurrence on 29 February moves the walk to March (the step gives
// 1 March of the next year) for good. The walk goes on from the year before the begin date's.
DayNumber YearlyNthOnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  cur = NextOccurrence(rule, cur);
  if (!(cur < begin)) return cur;
  CivilDate c = DateOf(cur);
  int year = DateOf(begin).year - 1;
  if (year <= c.year) return SteppedToBegin(rule, cur, begin);
  int month = c.month;
  if (month == 2) {
    for (int y = c.year; y < year; ++y) {
      if (DateOf(NthWeekdayIn(2, y, rule.week, rule.weekday)).day == 29) {
        month = 3;
        break;
      }
    }
  }
  return SteppedToBegin(rule, NthWeekdayIn(month, year, rule.week, rule.weekday), begin);
}

}  // namespace

DayNumber OnOrAfter(const RepeatRule& rule, DayNumber cur, DayNumber begin) {
  if (!(cur < begin) || !begin.Valid()) return SteppedToBegin(rule, cur, begin);
  // Every mode's walk is regular enough that the first occurrence on or after `begin` is
  // found by arithmetic; each answer is the day stepping gives, invalid beyond 2078 exactly
  // as the steps would make it.
  switch (rule.mode) {
    case RepeatMode::kDaily:
      return begin;
    case RepeatMode::kWeekly: {
      int gap = begin.value - cur.value;
      return AddDays(cur, (gap + 6) / 7 * 7);
    }
    case RepeatMode::kMonthly:
      return MonthlyOnOrAfter(rule, cur, begin);
    case RepeatMode::kYearly:
      return YearlyOnOrAfter(rule, cur, begin);
    case RepeatMode::kMonthlyNthWeekday:
    case RepeatMode::kYearlyNthWeekday:
      // Week numbers beyond 5 run out of the month: those walks are stepped.
      if (rule.week > kLastInMonthWeek) return SteppedToBegin(rule, cur, begin);
      return rule.mode == RepeatMode::kMonthlyNthWeekday ? MonthlyNthOnOrAfter(rule, cur, begin)
                                                         : YearlyNthOnOrAfter(rule, cur, begin);
  }
  return SteppedToBegin(rule, cur, begin);
}

RepeatNote LoadRepeatNote(std::span<const uint8_t> block, size_t notesStart, int number,
                          AppointmentTable& table, const NoteKeeper& keepNotes) {
  RepeatNote note;
  size_t at = notesStart;
  int steps = std::max(number, 2) - 2;
  for (int i = 0;; ++i) {
    if (at > block.size() || block.size() - at < 2) return note;
    uint16_t length = ReadU16(block.data() + at);
    if (length < 2 || block.size() - at < length) return note;
    if (i == steps) break;
    at += length;
  }
  uint16_t length = ReadU16(block.data() + at);
  if (length < 8) return note;  // no body
  const NotesBlock* kept =
      KeepNote(table, NoteText(NoteBody(block.data() + at, length)), keepNotes);
  note.notes = kept;
  note.outOfMemory = kept == nullptr;
  return note;
}

namespace {

// One repeat record and the state of its expansion.
class RepeatExpansion {
 public:
  RepeatExpansion(std::span<const uint8_t> block, const CalendarReadSettings& settings,
                  AppointmentTable& table, const NoteKeeper& keepNotes, RepeatsResult& result)
      : block_(block),
        settings_(settings),
        table_(table),
        keepNotes_(keepNotes),
        warnings_(result.warnings),
        notesMemoryShort_(result.notesMemoryShort) {}

  void Run() {
    if (block_.size() < kRecordsAt) return;
    size_t notesStart = kListLengthAt + ReadU16(block_.data() + kListLengthAt);
    int16_t records = static_cast<int16_t>(ReadU16(block_.data() + kRecordCountAt));
    size_t at = kRecordsAt;
    for (int i = 0; i < records; ++i) {
      size_t size = RecordSize(at);
      if (size == 0) return;  // runs past the block: this record and the rest are left
      Expand(block_.data() + at, size, notesStart);
      at += size;
    }
  }

 private:
  // The bytes of the record at block offset `at`, or 0 when it does not lie whole in the
  // block.
  size_t RecordSize(size_t at) const {
    if (at > block_.size() || block_.size() - at <= kRecordTextAt) return 0;
    size_t left = block_.size() - at;
    const uint8_t* r = block_.data() + at;
    size_t text = AsciizLength(r + kRecordTextAt, left - kRecordTextAt);
    size_t size = kRecordTextAt + text + 1;
    if (size > left) return 0;  // no NUL in the block
    if (r[0] & kHasExceptions) {
      if (size + 1 > left) return 0;
      size += 1 + kExceptionSize * r[size];
      if (size > left) return 0;
    }
    return size;
  }

  void Expand(const uint8_t* r, size_t size, size_t notesStart) {
    int startHour = r[3], startMinute = r[4];
    bool endTime = r[5] != r[3] || r[6] != r[4];
    int noteNumber = r[1];
    RepeatRule rule = RuleOf(r[8], r[9], r[10]);
    int firstMonth = r[8] != RuleAbsent ? r[8] : r[12];
    int firstDay = r[9] != RuleAbsent ? r[9] : r[13];
    DayNumber first = DayFromDate(firstDay, firstMonth, 1900 + r[11]);
    DayNumber last = DayFromDate(r[16], r[15], 1900 + r[14]);
    size_t textLength = AsciizLength(r + kRecordTextAt, size - kRecordTextAt);
    std::string text =
        Cp437TextToUtf8(BlankLayoutControls(AsciizToStr(r + kRecordTextAt, textLength)));

    std::vector<DayNumber> exceptions;
    if (r[0] & kHasExceptions) {
      const uint8_t* list = r + kRecordTextAt + textLength + 1;
      int count = list[0];
      for (int k = 0; k < count; ++k) {
        const uint8_t* x = list + 1 + kExceptionSize * static_cast<size_t>(k);
        DayNumber d = DayFromDate(x[2], x[1], 1900 + x[0]);
        if (!d.Valid() || d < settings_.beginDate || settings_.endDate < d) continue;
        if (static_cast<int>(exceptions.size()) < ExceptionLimit) {
          exceptions.push_back(d);
        } else {
          warnings_.emplace_back(msg::kMaxExceptions);
        }
      }
    }

    if (!(settings_.beginDate <= last && first <= settings_.endDate)) return;

    const NotesBlock* notes = nullptr;
    if (settings_.printNotes && noteNumber != 0) {
      RepeatNote note = LoadRepeatNote(block_, notesStart, noteNumber, table_, keepNotes_);
      if (note.outOfMemory) {
        warnings_.emplace_back(msg::kNoMemoryRepeatNotes);
        settings_.printNotes = false;
        notesMemoryShort_ = true;
      }
      notes = note.notes;
    }

    auto skipExceptions = [&](DayNumber cur) {
      bool changed = true;
      while (changed) {
        changed = false;
        for (DayNumber x : exceptions) {
          if (cur == x) {
            cur = NextOccurrence(rule, cur);
            changed = true;
          }
        }
      }
      return cur;
    };

    DayNumber cur = OnOrAfter(rule, FirstCandidate(rule, first), settings_.beginDate);
    cur = skipExceptions(cur);
    if (last < cur) return;
    uint16_t marks = FlagRepeat;
    if (noteNumber != 0) marks |= FlagNotes;
    if (endTime) marks |= FlagEndTime;
    while (cur <= settings_.endDate) {
      if (Appointment* e = table_.NewEntry()) {
        *e = MakeTimedEntry(cur, startHour, startMinute, marks, text, notes);
      } else {
        ++table_.skipped;
      }
      cur = skipExceptions(NextOccurrence(rule, cur));
      if (last < cur) break;
    }
  }

  std::span<const uint8_t> block_;
  CalendarReadSettings settings_;  // a copy: its printNotes goes off when memory runs out
  AppointmentTable& table_;
  const NoteKeeper& keepNotes_;
  std::vector<std::string>& warnings_;
  bool& notesMemoryShort_;
};

}  // namespace

RepeatsResult ExpandRepeats(std::span<const uint8_t> window, size_t repeatPosition,
                            const CalendarReadSettings& settings, AppointmentTable& table,
                            const NoteKeeper& keepNotes) {
  RepeatsResult result;
  if (repeatPosition < 4 || repeatPosition > window.size()) return result;
  size_t start = repeatPosition - 4;
  if (window.size() - start < 4) return result;
  int64_t length = static_cast<int32_t>(ReadU32(window.data() + start));
  if (length < 4 || static_cast<uint64_t>(length) > window.size() - start) return result;
  RepeatExpansion expansion(window.subspan(start, static_cast<size_t>(length)), settings, table,
                            keepNotes, result);
  expansion.Run();
  return result;
}

}  // namespace solmek
