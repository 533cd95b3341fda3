#include "report/net/calendar_document.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(CalendarDocument, RecognisedByItsFirstLine) {
  struct Case {
    const char* body;
    bool expected;
  };
  // The marked literal is split because B is a hex digit: joined, \xBF would swallow the start of
  // BEGIN.
  const Case cases[] = {
      {"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", true},
      {"\xEF\xBB\xBF"
       "BEGIN:VCALENDAR\r\n",
       true},
      {"\r\n\r\nbegin:vcalendar\n", true},
      {"<html><body>Login</body></html>", false},
      {"", false},
      {"BEGIN:VCARD\r\n", false},
      {"X BEGIN:VCALENDAR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeICalendarDocument(c.body), c.expected) << c.body;
}

TEST(CalendarDocument, NameIsTheCalendarsOwnUnfoldedAndUnescaped) {
  // A fold is a line break and one blank. The second blank after it is text and stays between
  // Berlin and office.
  EXPECT_EQ(CalendarNameOf("BEGIN:VCALENDAR\r\nX-WR-CALNAME:Team\\, Berlin\r\n  office\r\n"
                           "END:VCALENDAR\r\n"),
            "Team, Berlin office");
  // An event's property of that name is not the calendar's.
  EXPECT_EQ(CalendarNameOf("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nX-WR-CALNAME:Event\r\n"
                           "END:VEVENT\r\nEND:VCALENDAR\r\n"),
            "");
  EXPECT_EQ(CalendarNameOf("BEGIN:VCALENDAR\nx-wr-calname;VALUE=TEXT:Home\\nWork\nEND:VCALENDAR\n"),
            "Home Work");
}

TEST(CalendarDocument, CleanNameHasNoControlCharacters) {
  // Tab and escape each become a blank, while the printable rest of the escape sequence stays.
  EXPECT_EQ(CleanName("  A\tB\x1B[2J  "), "A B [2J");
  EXPECT_EQ(CleanName("\r\n"), "");
}

// A name of any length from a server is kept by its end (the end the header shows) within
// 256 columns and 1,024 bytes, of whole characters.
TEST(CalendarDocument, LongNamesAreKeptByTheirEnd) {
  std::string letters;
  for (size_t i = 0; i < 5'000'000; ++i) letters += static_cast<char>('a' + i % 26);
  const std::string name = letters + " - Team planning";
  std::string document = "BEGIN:VCALENDAR\r\nX-WR-CALNAME:" + name + "\r\nEND:VCALENDAR\r\n";
  EXPECT_EQ(CalendarNameOf(document), name.substr(name.size() - kNameColumnLimit));

  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "日";
  std::string kept;
  for (int i = 0; i < 128; ++i) kept += "日";
  EXPECT_EQ(CleanName(wide), kept);
  // Letters of seven bytes each (three combining marks): the byte bound holds first.
  const std::string marked = "e\u0301\u0301\u0301";
  std::string many;
  for (int i = 0; i < 300; ++i) many += marked;
  EXPECT_EQ(CleanName(many), many.substr(many.size() - 146 * marked.size()));
  // Blanks left at the front by the cut are removed as at any front.
  EXPECT_EQ(CleanName(std::string(300, 'x') + std::string(250, ' ') + "Home"),
            std::string(2, 'x') + std::string(250, ' ') + "Home");
  EXPECT_EQ(CleanName(std::string(300, 'x') + std::string(253, ' ') + "Home"), "Home");
  // A name that fits is kept whole.
  EXPECT_EQ(CleanName(std::string(256, 'n')), std::string(256, 'n'));
}

TEST(CalendarDocument, JoinedObjectsKeepEveryComponentAndEachZoneOnce) {
  const std::string zone =
      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
      "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  const std::string a = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:a\r\nX-WR-CALNAME:x\r\n" + zone +
                        "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:A long\r\n  folded text\r\n"
                        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                        "END:VCALENDAR\r\n";
  // LF line ends, as an XML parser gives calendar data back.
  const std::string b =
      "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:b\nBEGIN:VTIMEZONE\n"
      "TZID:Europe/Berlin\nEND:VTIMEZONE\nBEGIN:VTODO\nUID:b\nEND:VTODO\n"
      "END:VCALENDAR\n";
  // The zone of a is kept and the one of b, with the same TZID, is dropped. Both headers give way
  // to a new one, and b's LF ends become CRLF.
  const std::string expected =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek//calendar collection//EN\r\n" + zone +
      "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:A long\r\n  folded text\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:b\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  EXPECT_EQ(JoinCalendarObjects({a, b}), expected);
}

// A component whose END lines do not name what they close is left out: copied, it would end
// the joined calendar early (an END:VCALENDAR inside an event) or leave a component open.
TEST(CalendarDocument, JoinedObjectsLeaveOutAComponentWhoseEndNamesAnother) {
  const std::string kept = "BEGIN:VEVENT\r\nUID:k\r\nEND:VEVENT\r\n";
  const std::string next =
      "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:n\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  struct Case {
    const char* what;
    std::string object;
    std::string components;  // joined with `next`
  };
  const Case cases[] = {
      {"an END of another component",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:w\r\nEND:VTODO\r\n" + kept + "END:VCALENDAR\r\n",
       kept},
      {"the calendar's END inside an event",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:w\r\nEND:VCALENDAR\r\n", ""},
      {"an alarm closed by the event's END",
       "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:w\nBEGIN:VALARM\nEND:VEVENT\nEND:VALARM\n" + kept +
           "END:VCALENDAR\n",
       kept},
      {"a bare END",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:w\r\nBEGIN:VALARM\r\nEND:\r\nEND:VEVENT\r\n" + kept +
           "END:VCALENDAR\r\n",
       kept},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinCalendarObjects({c.object, next}),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek//calendar collection//EN\r\n" +
                  c.components + "BEGIN:VTODO\r\nUID:n\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
        << c.what;
  }
  // Names are compared without regard to case.
  EXPECT_EQ(JoinCalendarObjects({"BEGIN:VCALENDAR\r\nbegin:vevent\r\nUID:k\r\nEnd:VEvent\r\n"
                                 "END:VCALENDAR\r\n"}),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek//calendar collection//EN\r\n"
            "begin:vevent\r\nUID:k\r\nEnd:VEvent\r\nEND:VCALENDAR\r\n");
}

}  // namespace
}  // namespace solmek
