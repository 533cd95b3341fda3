/*
 * Feeds small hand-written answers to ParseMultistatus and checks the fields it fills, from the
 * PROPFIND form with property sets to the REPORT form with calendar data. Further cases cover
 * input that must be refused, with its reason, and status lines taken alone by StatusCode. One
 * test redirects the process's standard error to a temporary file while the parser runs, to show
 * that libxml2 writes nothing there. No server is needed, as each document is a string in the
 * test.
 */
#include "report/net/dav_multistatus.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace solmek {
namespace {

// DAV: is the default namespace here and CalDAV has a prefix. The name carries outer blanks and an
// escaped ampersand, so both the trimming and the decoding are checked.
TEST(Multistatus, PropfindOfACalendarCollection) {
  Multistatus ms = ParseMultistatus(
      "<?xml version='1.0' encoding='utf-8'?>\n"
      "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
      "<href>/alice/work/</href><propstat><prop><resourcetype><collection/><C:calendar/>"
      "</resourcetype><displayname> Work &amp; Home </displayname></prop>"
      "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
  ASSERT_TRUE(ms.ok) << ms.error;
  ASSERT_EQ(ms.responses.size(), 1u);
  EXPECT_EQ(ms.responses[0].href, "/alice/work/");
  EXPECT_TRUE(ms.responses[0].calendarCollection);
  EXPECT_EQ(ms.responses[0].displayName, "Work & Home");
  EXPECT_TRUE(ms.responses[0].failures.empty());
}

// The same vocabulary with a D prefix, which must read alike. The two property sets have different
// statuses: the 200 one is taken without setting the calendar flag, and the 404 one becomes a
// failure that names displayname.
TEST(Multistatus, APlainCollectionAndAMissingNameAreNoCalendar) {
  Multistatus ms = ParseMultistatus(
      "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/alice/</D:href>"
      "<D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop>"
      "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
      "<D:propstat><D:prop><D:displayname/></D:prop>"
      "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response></D:multistatus>");
  ASSERT_TRUE(ms.ok);
  ASSERT_EQ(ms.responses.size(), 1u);
  EXPECT_FALSE(ms.responses[0].calendarCollection);
  ASSERT_EQ(ms.responses[0].failures.size(), 1u);
  EXPECT_EQ(ms.responses[0].failures[0].status, 404);
  EXPECT_EQ(ms.responses[0].failures[0].properties, std::vector<std::string>{"displayname"});
}

TEST(Multistatus, ReportWithDataAndWithErrors) {
  Multistatus ms = ParseMultistatus(
      "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
      "<response><href>/a/1.ics</href><propstat><prop><getetag>\"1\"</getetag>"
      "<C:calendar-data>BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n</C:calendar-data></prop>"
      "<status>HTTP/1.1 200 OK</status></propstat></response>"
      "<response><href>/a/2.ics</href><status>HTTP/1.1 403 Forbidden</status></response>"
      "</multistatus>");
  ASSERT_TRUE(ms.ok);
  ASSERT_EQ(ms.responses.size(), 2u);
  EXPECT_TRUE(ms.responses[0].hasCalendarData);
  // XML reads a CR LF as LF.
  EXPECT_EQ(ms.responses[0].calendarData, "BEGIN:VCALENDAR\nEND:VCALENDAR\n");
  // The second response has a status of its own and no propstat, so the code sits on the response
  // and not in its failures.
  EXPECT_EQ(ms.responses[1].status, 403);
  EXPECT_EQ(ms.responses[1].statusLine, "HTTP/1.1 403 Forbidden");
  EXPECT_FALSE(ms.responses[1].hasCalendarData);
}

TEST(Multistatus, NotXmlNotAMultistatusAndNoEntitiesExpanded) {
  EXPECT_FALSE(ParseMultistatus("<html><body>hello").ok);
  EXPECT_FALSE(ParseMultistatus("BEGIN:VCALENDAR").ok);
  // Well-formed XML with the right namespace but the wrong root, so it passes the parser and is
  // refused by the root check.
  Multistatus other = ParseMultistatus("<error xmlns=\"DAV:\"/>");
  EXPECT_FALSE(other.ok);
  EXPECT_EQ(other.error, "the server's answer is not a multistatus");
  // An entity naming a local file is left as it is, never read.
  Multistatus ms = ParseMultistatus(
      "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<multistatus xmlns=\"DAV:\"><response><href>&x;</href></response></multistatus>");
  // Either outcome is accepted, a refusal or a parsed answer; what counts is that no content of
  // the file shows up in the href.
  if (ms.ok) {
    ASSERT_EQ(ms.responses.size(), 1u);
    EXPECT_EQ(ms.responses[0].href.find("root"), std::string::npos);
  }
}

// What is written to standard error while `step` runs.
template <typename Step>
std::string StandardErrorOf(Step step) {
  // mkstemp writes the final name over the X characters, so it needs the string's own writable
  // buffer, and path then names the real file.
  std::string path = std::filesystem::temp_directory_path().string() + "/stderr_XXXXXX";
  int file = mkstemp(path.data());
  // Text already buffered goes out to the real standard error first, or it would be counted as
  // written by the step.
  std::fflush(stderr);
  // Keeps a second descriptor for the original standard error, the only way back once descriptor 2
  // points to the file.
  int saved = dup(2);
  dup2(file, 2);
  step();
  // Flushed before descriptor 2 is switched back, so that what the step left in the buffer still
  // reaches the file.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  return text.str();
}

// Bytes that the declared encoding cannot hold: libxml2's conversion and input layers report
// them through their own handlers, which must not reach the console; the reason is ours.
TEST(Multistatus, MessagesOfTheParserAreOursAlone) {
  Multistatus ms;
  std::string written = StandardErrorOf([&ms] {
    ms = ParseMultistatus(
        "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><multistatus xmlns=\"DAV:\">"
        "<response><href>\x1b$B\xff\xfe\x80\x1b(B</href></response></multistatus>");
  });
  EXPECT_EQ(written, "");
  EXPECT_FALSE(ms.ok);
  EXPECT_FALSE(ms.outOfMemory);
  // Searching backwards from position 0 can match only at the start, so this asks for a prefix.
  // The colon is added only when a message was caught, so the test also shows that the handler
  // recorded one.
  EXPECT_EQ(ms.error.rfind("the server's answer is not XML: ", 0), 0u) << ms.error;
  // The parse after it is as before: the handlers of the process are given back.
  EXPECT_TRUE(ParseMultistatus("<multistatus xmlns=\"DAV:\"/>").ok);
}

TEST(Multistatus, StatusCodes) {
  EXPECT_EQ(StatusCode("HTTP/1.1 404 Not Found"), 404);
  EXPECT_EQ(StatusCode("HTTP/1.1 200"), 200);
  // Two digits and a letter are no code, and a line without a blank has no place for one; both
  // give 0.
  EXPECT_EQ(StatusCode("HTTP/1.1 20x OK"), 0);
  EXPECT_EQ(StatusCode("garbage"), 0);
}

}  // namespace
}  // namespace solmek
