// What the tests of the rule walks share: days on the machine's clock, a walk of a range, the
// walk from a rule's start that every walk is checked against, and a Berlin clock.
#pragma once

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <compare>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "report/ics/rule_walk.h"

namespace solmek::rule_walk_test {

struct Day {
  int year, month, day;
  auto operator<=>(const Day&) const = default;
};

// The day of an occurrence on the machine's clock: zoned times through TZ, others as they stand.
inline Day LocalDay(const icaltimetype& t) {
  if (t.is_date || t.zone == nullptr) return Day{t.year, t.month, t.day};
  std::time_t moment = icaltime_as_timet_with_zone(t, t.zone);
  std::tm local{};
  localtime_r(&moment, &local);
  return Day{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// A walk of the range `first`..`last` for an occurrence of one day.
inline RuleWalk WalkOf(const icaltimetype& start, Day first, Day last, size_t keep) {
  std::tm firstDay{};
  firstDay.tm_year = first.year - 1900;
  firstDay.tm_mon = first.month - 1;
  firstDay.tm_mday = first.day;
  RuleWalk walk;
  walk.from = WalkStart(start, firstDay, 1);
  walk.reaches = [first, last](const icaltimetype& t) {
    Day d = LocalDay(t);
    return first <= d && d <= last;
  };
  walk.pastRange = [last](const icaltimetype& t) { return last < LocalDay(t); };
  walk.keep = keep;
  return walk;
}

// How the reader walked every rule before: from its start, every occurrence looked at (a
// start that libical hands out twice counted once).
inline std::vector<icaltimetype> WalkFromTheStart(const icalrecurrencetype& rule,
                                                  const icaltimetype& start, const RuleWalk& walk) {
  std::vector<icaltimetype> found;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
  icaltimetype previous = icaltime_null_time();
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it)) {
    t.zone = start.zone;
    if (walk.pastRange(t)) break;
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) < 0) break;
    if (!icaltime_is_null_time(previous) && icaltime_compare(t, previous) == 0) continue;
    previous = t;
    if (walk.reaches(t)) found.push_back(t);
    if (found.size() >= walk.keep) break;
  }
  icalrecur_iterator_free(it);
  return found;
}

inline std::string Text(const std::vector<icaltimetype>& times) {
  std::string text;
  for (const icaltimetype& t : times) {
    text += icaltime_as_ical_string(t);
    text += ' ';
  }
  return text;
}

// The tests of the walks run on a machine clock in Berlin.
class RuleWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

}  // namespace solmek::rule_walk_test
