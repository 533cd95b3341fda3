// The report program on calendars that live on servers: a CalDAV collection on a Radicale
// server and iCalendar documents on a plain HTTPS server, both started by the tests on
// 127.0.0.1. Every run has its own HOME, cache folder and netrc file, so that nothing of the
// user's is read and nothing leaves the machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/support/local_server.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

// The calendar of the tests: a timed event, an all-day event, a weekly event with a moved
// and a removed occurrence, an event in a zone of its own, a to-do, and an event far outside
// the ranges of the reports.
std::string TestCalendar(const std::string& name) {
  std::string c = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//solmek tests//EN\r\n";
  if (!name.empty()) c += "X-WR-CALNAME:" + name + "\r\n";
  c += "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
       "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
       "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
       "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
       "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
       "BEGIN:VEVENT\r\nUID:timed@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "DTSTART:20261215T090000Z\r\nDTEND:20261215T100000Z\r\nSUMMARY:Standup timed\r\n"
       "DESCRIPTION:Room 4\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:allday@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "DTSTART;VALUE=DATE:20261216\r\nDTEND;VALUE=DATE:20261218\r\nSUMMARY:Offsite all day\r\n"
       "END:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:weekly@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "DTSTART:20261201T140000Z\r\nDTEND:20261201T150000Z\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\n"
       "EXDATE:20261222T140000Z\r\nSUMMARY:Review weekly\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:weekly@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "RECURRENCE-ID:20261215T140000Z\r\nDTSTART:20261215T160000Z\r\nDTEND:20261215T170000Z\r\n"
       "SUMMARY:Review moved\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:berlin@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "DTSTART;TZID=Europe/Berlin:20261217T100000\r\nDTEND;TZID=Europe/Berlin:20261217T110000\r\n"
       "SUMMARY:Call Berlin\r\nEND:VEVENT\r\n"
       "BEGIN:VTODO\r\nUID:todo@test\r\nDTSTAMP:20261201T000000Z\r\nDUE;VALUE=DATE:20261217\r\n"
       "SUMMARY:File the report\r\nEND:VTODO\r\n"
       "BEGIN:VEVENT\r\nUID:far@test\r\nDTSTAMP:20261201T000000Z\r\n"
       "DTSTART:20250303T090000Z\r\nDTEND:20250303T100000Z\r\nSUMMARY:Far away\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n";
  return c;
}

const std::string kCalendarName = "Team Calendar";

// The run's clock time in the header ("As Of: 12/20/26 11:02am") blanked, so that runs a
// minute apart compare.
std::string WithoutClock(std::string page) {
  static const std::regex asOf("As Of: \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d[ap]m");
  return std::regex_replace(page, asOf, "As Of: mm/dd/yy hh:mmxm");
}

// The reports the pages of a server's calendar are compared on.
const std::vector<std::vector<std::string>> kReports = {
    {"/D", "16", "/B", "12/14/26", "/N"},
    {"/M", "1", "/B", "12/01/26", "/G"},
};

// One user's set-up: HOME, the cache folder and a netrc file, all in a temporary folder.
struct User {
  TempDir dir;
  std::map<std::string, std::string> env;
  explicit User(const std::string& netrc = {}) {
    std::filesystem::create_directory(dir.File("home"));
    env = {{"HOME", dir.File("home")},
           {"XDG_CACHE_HOME", dir.File("cache")},
           {"NETRC", dir.File("netrc")}};
    if (!netrc.empty()) {
      WriteFile(dir.File("netrc"), netrc);
      chmod(dir.File("netrc").c_str(), 0600);
    }
  }
  ProgramRun Run(std::vector<std::string> args, const std::string& out) const {
    args.push_back("/F");
    args.push_back(dir.File(out));
    return RunProgram(kSolmek, args, {.workingDirectory = dir.Path(), .env = env});
  }
  std::string CacheFolder() const { return dir.File("cache") + "/solmek"; }
  std::string CachedText() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(CacheFolder())) {
      all += ReadFile(e.path().string());
    }
    return all;
  }
};

// The pages of the same calendar read from a file named as the server's calendar is shown.
std::string PagesFromFile(const std::vector<std::string>& report, const std::string& name,
                          const std::string& content) {
  TempDir dir;
  WriteFile(dir.File(name), content);
  std::vector<std::string> args = report;
  args.insert(args.end(), {"/C", name, "/F", dir.File("file.rpt")});
  ProgramRun r = RunProgram(kSolmek, args, {.workingDirectory = dir.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return WithoutClock(ReadFile(dir.File("file.rpt")));
}

class Radicale : public ::testing::Test {
 protected:
  // No configuration file of the machine's or the user's is read ("--config" with none).
  void SetUp() override {
    port_ = FreePort();
    WriteFile(dir_.File("users"), "alice:secret1\nbob:secret2\n");
    ASSERT_TRUE(server_.Start(
        {"radicale", "--config", "", "--server-hosts", "127.0.0.1:" + std::to_string(port_),
         "--storage-filesystem-folder", dir_.File("storage"), "--auth-type", "htpasswd",
         "--auth-htpasswd-filename", dir_.File("users"), "--auth-htpasswd-encryption", "plain",
         "--rights-type", "owner_only", "--logging-level", "info"},
        dir_.File("radicale.log"), port_))
        << ReadFile(dir_.File("radicale.log"));
    ASSERT_TRUE(Put("alice", "secret1", "/alice/team/", TestCalendar(kCalendarName)));
    ASSERT_TRUE(Put("bob", "secret2", "/bob/private/", TestCalendar("Bob")));
  }

  // A whole calendar PUT on a collection's address makes the collection and its items.
  bool Put(const std::string& user, const std::string& password, const std::string& path,
           const std::string& calendar) {
    WriteFile(dir_.File("put.ics"), calendar);
    std::string script =
        "import base64,sys,urllib.request\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "a=base64.b64encode(sys.argv[3].encode()).decode()\n"
        "r=urllib.request.Request(sys.argv[2],data=d,method='PUT',headers={'Content-Type':"
        "'text/calendar','Authorization':'Basic '+a})\n"
        "sys.exit(0 if urllib.request.urlopen(r).status in (200,201,204) else 1)\n";
    ProgramRun r = RunProgram(
        "/usr/bin/python3", {"-c", script, dir_.File("put.ics"), Url(path), user + ":" + password});
    return r.exitCode == 0;
  }

  std::string Url(const std::string& path, const std::string& userPart = "") const {
    return "http://" + userPart + "127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string Log() const { return ReadFile(dir_.File("radicale.log")); }

  TempDir dir_;
  LocalServer server_;
  int port_ = 0;
};

const std::string kAliceNetrc = "machine 127.0.0.1\n  login alice\n  password secret1\n";

TEST_F(Radicale, PagesOfTheCollectionAreThoseOfTheFile) {
  User user(kAliceNetrc);
  for (const auto& report : kReports) {
    std::vector<std::string> args = report;
    args.insert(args.end(), {"/C", Url("/alice/team/")});
    ProgramRun r = user.Run(args, "server.rpt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    std::string expected = PagesFromFile(report, kCalendarName, TestCalendar(kCalendarName));
    std::string actual = WithoutClock(ReadFile(user.dir.File("server.rpt")));
    EXPECT_EQ(actual, expected) << report[0] << "\n" << ShortDiff(expected, actual);
    EXPECT_NE(actual.find("Calendar: Team Calendar      "), std::string::npos);
    if (report[0] == "/D") {
      for (const char* text : {"Standup timed", "Offsite all day", "Review moved", "Review weekly",
                               "Call Berlin", "File the report"}) {
        EXPECT_NE(actual.find(text), std::string::npos) << text;
      }
    }
  }
}

TEST_F(Radicale, AQueryFetchesOnlyTheRange) {
  User user(kAliceNetrc);
  ProgramRun r = user.Run({"/W", "/B", "12/14/26", "/C", Url("/alice/team/")}, "week.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The kept copy is what the server answered: the events of the range and the to-do.
  std::string copy = user.CachedText();
  EXPECT_NE(copy.find("Standup timed"), std::string::npos) << copy;
  EXPECT_NE(copy.find("File the report"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("Far away"), std::string::npos) << copy;
  EXPECT_NE(Log().find("REPORT response status for '/alice/team/' with depth '1'"),
            std::string::npos);
  // The far event is there for a range that holds it.
  r = user.Run({"/D", "/B", "03/03/25", "/C", Url("/alice/team/")}, "far.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(user.dir.File("far.rpt")).find("Far away"), std::string::npos);
}

TEST_F(Radicale, LoginsFromNetrcAndTheUrl) {
  // A wrong password in the netrc file: the 401 error names the entry, never the password.
  User wrong("machine 127.0.0.1 login alice password WrongPass\n");
  ProgramRun r = wrong.Run({"/W", "/B", "12/14/26", "/C", Url("/alice/team/")}, "w.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + Url("/alice/team/") +
                       " - HTTP 401 Unauthorized: the login was refused (netrc entry tried: "
                       "machine 127.0.0.1 login alice)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("WrongPass"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(wrong.dir.File("w.rpt")));

  // No netrc entry at all.
  User nobody;
  r = nobody.Run({"/W", "/B", "12/14/26", "/C", Url("/alice/team/")}, "n.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("HTTP 401 Unauthorized: the login was refused (no login: no netrc entry "
                       "for machine 127.0.0.1 in " +
                       nobody.dir.File("netrc") + ")"),
            std::string::npos)
      << r.err;

  // The URL's user part: the password is used, and shown nowhere.
  r = nobody.Run({"/W", "/B", "12/14/26", "/C", Url("/alice/team/", "alice:secret1@")}, "u.rpt");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("secret1"), std::string::npos) << r.err;
  r = nobody.Run({"/W", "/B", "12/14/26", "/C", Url("/alice/team/", "alice:Bad%20pw@")}, "b.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + Url("/alice/team/") + " - HTTP 401 Unauthorized"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Bad"), std::string::npos) << r.err;

  // Another user's calendar: the login is good but has no access.
  User alice(kAliceNetrc);
  r = alice.Run({"/W", "/B", "12/14/26", "/C", Url("/bob/private/")}, "bob.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("HTTP 403 Forbidden: the login has no access (netrc entry tried: machine "
                       "127.0.0.1 login alice)"),
            std::string::npos)
      << r.err;
}

TEST_F(Radicale, TheCopyStandsInForAServerThatIsGone) {
  User user(kAliceNetrc);
  const std::vector<std::string> week = {"/W", "/B", "12/14/26", "/C", Url("/alice/team/")};
  ProgramRun r = user.Run(week, "online.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(stat(user.CacheFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const auto& e : std::filesystem::directory_iterator(user.CacheFolder())) {
    ASSERT_EQ(stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
  }
  server_.Stop();

  r = user.Run(week, "offline.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  static const std::regex warning(
      "  \\*\\*\\* Warning: - Calendar server not reachable, using the copy of "
      "\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d[ap]m\nPress any key to continue\\.\\.\\. +\n");
  EXPECT_TRUE(std::regex_search(r.err, warning)) << r.err;
  EXPECT_EQ(WithoutClock(ReadFile(user.dir.File("offline.rpt"))),
            WithoutClock(ReadFile(user.dir.File("online.rpt"))));

  // A copy of another range does not stand in for this one.
  r = user.Run({"/W", "/B", "12/21/26", "/C", Url("/alice/team/")}, "other.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("and the copy kept holds other dates"), std::string::npos) << r.err;

  // Without a copy: the fatal error with the URL and the reason, and no report file.
  User fresh(kAliceNetrc);
  r = fresh.Run(week, "none.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + Url("/alice/team/") +
                       " - Calendar server not reachable (Connection refused) and no copy "
                       "kept\n  Enter: SOLMEK /? for Short Help.\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(fresh.dir.File("none.rpt")));
}

// A plain HTTPS server of one folder, with a certificate made for 127.0.0.1 by the test.
class HttpsServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRun key = RunProgram(
        "/usr/bin/openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                             dir_.File("key.pem"), "-out", dir_.File("cert.pem"), "-days", "3650",
                             "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_EQ(key.exitCode, 0) << key.err;
    std::filesystem::create_directory(dir_.File("site"));
    WriteFile(dir_.File("site/team.ics"), TestCalendar(kCalendarName));
    WriteFile(dir_.File("site/plain.ics"), TestCalendar(""));
    WriteFile(dir_.File("site/login.html"), "<html><body>Please log in</body></html>\n");
    const std::string script =
        "import http.server,ssl,sys,functools\n"
        "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[2])\n"
        "s=http.server.ThreadingHTTPServer(('127.0.0.1',int(sys.argv[1])),h)\n"
        "c=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "c.load_cert_chain(sys.argv[3],sys.argv[4])\n"
        "s.socket=c.wrap_socket(s.socket,server_side=True)\n"
        "s.serve_forever()\n";
    port_ = FreePort();
    ASSERT_TRUE(server_.Start({"python3", "-c", script, std::to_string(port_), dir_.File("site"),
                               dir_.File("cert.pem"), dir_.File("key.pem")},
                              dir_.File("https.log"), port_))
        << ReadFile(dir_.File("https.log"));
  }
  std::string Url(const std::string& path, const std::string& scheme = "https") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  TempDir dir_;
  LocalServer server_;
  int port_ = 0;
};

TEST_F(HttpsServer, AnUnknownCertificateFailsAndSslCertFileMakesItKnown) {
  User user;
  ProgramRun r = user.Run({"/W", "/B", "12/14/26", "/C", Url("/team.ics")}, "t.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + Url("/team.ics") + " - TLS certificate not verified: "),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(user.dir.File("t.rpt")));

  user.env["SSL_CERT_FILE"] = dir_.File("cert.pem");
  for (const auto& report : kReports) {
    for (const char* scheme : {"https", "webcal"}) {
      std::vector<std::string> args = report;
      args.insert(args.end(), {"/C", Url("/team.ics", scheme)});
      r = user.Run(args, "server.rpt");
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
      std::string expected = PagesFromFile(report, kCalendarName, TestCalendar(kCalendarName));
      std::string actual = WithoutClock(ReadFile(user.dir.File("server.rpt")));
      EXPECT_EQ(actual, expected) << scheme << " " << report[0] << "\n"
                                  << ShortDiff(expected, actual);
    }
  }
}

TEST_F(HttpsServer, NamesAndBadAnswers) {
  User user;
  user.env["SSL_CERT_FILE"] = dir_.File("cert.pem");
  // A calendar without a name of its own is named by the host and the last part of the path.
  ProgramRun r = user.Run({"/W", "/B", "12/14/26", "/C", Url("/plain.ics")}, "p.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(user.dir.File("p.rpt")).find("|Calendar: 127.0.0.1/plain.ics     "),
            std::string::npos);

  // A long name is shortened from the front, as long file names are.
  WriteFile(dir_.File("site/long.ics"),
            TestCalendar("The calendar of the whole department of planning, Berlin"));
  r = user.Run({"/W", "/B", "12/14/26", "/C", Url("/long.ics")}, "l.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(user.dir.File("l.rpt"))
                .find("|Calendar: ...e whole department of planning, Berlin   As Of: "),
            std::string::npos)
      << ReadFile(user.dir.File("l.rpt")).substr(0, 400);

  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {"/login.html", " - the server's answer is not an iCalendar document\n"},
      {"/missing.ics", " - HTTP 404 Not Found: no calendar at this address\n"},
  };
  for (const Case& c : cases) {
    r = user.Run({"/W", "/B", "12/14/26", "/C", Url(c.path)}, "bad.rpt");
    EXPECT_EQ(r.exitCode, 1) << c.path;
    EXPECT_NE(r.err.find("  *** ERROR! - " + Url(c.path) + c.error), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(user.dir.File("bad.rpt"))) << c.path;
  }
}

// A CalDAV server of a few lines that answers the calendar query with an error for one of
// its objects: the run ends with that error, never with a page of the other objects.
TEST(DavServerWithErrors, AQueryAnsweredWithAnErrorEndsTheRun) {
  TempDir dir;
  const std::string script =
      "import http.server,sys\n"
      "M=('<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" '\n"
      "   'xmlns:C=\"urn:ietf:params:xml:ns:caldav\">')\n"
      "class H(http.server.BaseHTTPRequestHandler):\n"
      "  def answer(self,body):\n"
      "    self.rfile.read(int(self.headers.get('Content-Length','0')))\n"
      "    b=(M+body+'</multistatus>').encode()\n"
      "    self.send_response(207)\n"
      "    self.send_header('Content-Type','application/xml')\n"
      "    self.send_header('Content-Length',str(len(b)))\n"
      "    self.end_headers()\n"
      "    self.wfile.write(b)\n"
      "  def do_PROPFIND(self):\n"
      "    self.answer('<response><href>/cal/</href><propstat><prop><resourcetype>'\n"
      "      '<collection/><C:calendar/></resourcetype></prop>'\n"
      "      '<status>HTTP/1.1 200 OK</status></propstat></response>')\n"
      "  def do_REPORT(self):\n"
      "    self.answer('<response><href>/cal/1.ics</href><propstat><prop><C:calendar-data>'\n"
      "      'BEGIN:VCALENDAR\\r\\nBEGIN:VEVENT\\r\\nUID:1\\r\\nDTSTART:20261215T090000Z\\r\\n'\n"
      "      'SUMMARY:One\\r\\nEND:VEVENT\\r\\nEND:VCALENDAR\\r\\n</C:calendar-data></prop>'\n"
      "      '<status>HTTP/1.1 200 OK</status></propstat></response>'\n"
      "      '<response><href>/cal/2.ics</href><propstat><prop><C:calendar-data/></prop>'\n"
      "      '<status>HTTP/1.1 404 Not Found</status></propstat></response>')\n"
      "http.server.HTTPServer(('127.0.0.1',int(sys.argv[1])),H).serve_forever()\n";
  const int port = FreePort();
  LocalServer server;
  ASSERT_TRUE(
      server.Start({"python3", "-c", script, std::to_string(port)}, dir.File("dav.log"), port))
      << ReadFile(dir.File("dav.log"));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/cal/";
  User user;
  ProgramRun r = user.Run({"/W", "/B", "12/14/26", "/C", url}, "e.rpt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + url +
                       " - the calendar query answered with an error: /cal/2.ics: HTTP/1.1 404 "
                       "Not Found\n"),
            std::string::npos)
      << r.err << ReadFile(dir.File("dav.log"));
  EXPECT_FALSE(std::filesystem::exists(user.dir.File("e.rpt")));
}

// A server of a few lines that takes one login, alice with a password holding raw "@"s, by
// Basic authentication, and answers every request with the calendar (PROPFIND is not known:
// the address is a document).
class BasicAuthServer : public ::testing::Test {
 protected:
  static constexpr std::string_view kPassword = "Qx7@Zk9@Wv3";
  // The password's parts between its "@"s: none of them is ever shown.
  static constexpr std::string_view kPasswordParts[] = {"Qx7", "Zk9", "Wv3"};

  void SetUp() override {
    WriteFile(dir_.File("cal.ics"), TestCalendar(""));
    const std::string script =
        "import base64,http.server,sys\n"
        "want='Basic '+base64.b64encode(('alice:'+sys.argv[2]).encode()).decode()\n"
        "body=open(sys.argv[3],'rb').read()\n"
        "class H(http.server.BaseHTTPRequestHandler):\n"
        "  def handle_one_request(self):\n"
        "    self.raw_requestline=self.rfile.readline(65537)\n"
        "    if not self.raw_requestline or not self.parse_request(): return\n"
        "    self.rfile.read(int(self.headers.get('Content-Length','0')))\n"
        "    if self.headers.get('Authorization')!=want:\n"
        "      self.send_response(401)\n"
        "      self.send_header('WWW-Authenticate','Basic realm=\"cal\"')\n"
        "      self.send_header('Content-Length','0')\n"
        "      self.end_headers()\n"
        "    elif self.command!='GET':\n"
        "      self.send_response(405)\n"
        "      self.send_header('Content-Length','0')\n"
        "      self.end_headers()\n"
        "    else:\n"
        "      self.send_response(200)\n"
        "      self.send_header('Content-Type','text/calendar')\n"
        "      self.send_header('Content-Length',str(len(body)))\n"
        "      self.end_headers()\n"
        "      self.wfile.write(body)\n"
        "    self.wfile.flush()\n"
        "http.server.HTTPServer(('127.0.0.1',int(sys.argv[1])),H).serve_forever()\n";
    port_ = FreePort();
    ASSERT_TRUE(server_.Start({"python3", "-c", script, std::to_string(port_),
                               std::string(kPassword), dir_.File("cal.ics")},
                              dir_.File("auth.log"), port_))
        << ReadFile(dir_.File("auth.log"));
  }
  std::string Url(const std::string& userPart) const {
    return "http://" + userPart + "127.0.0.1:" + std::to_string(port_) + "/cal.ics";
  }
  // The first part of the password that `text` shows, if any.
  static std::string PasswordShown(const std::string& text) {
    for (std::string_view part : kPasswordParts) {
      if (text.find(part) != std::string::npos) return std::string(part);
    }
    return "";
  }
  TempDir dir_;
  LocalServer server_;
  int port_ = 0;
};

// The user part ends at its last "@": the raw password logs in. Every output of the run (its
// messages, the routing line, the header of text and PDF pages) shows no part of it, and a
// URL is shown without its user part.
TEST_F(BasicAuthServer, APasswordWithRawAtsLogsInAndIsNeverShown) {
  const std::string password(kPassword);
  struct Case {
    std::string userPart;
    std::string out;  // the report file
    int exitCode;
    std::string error;  // the error line, when the run fails
  } cases[] = {
      {"alice:" + password + "@", "t.rpt", 0, ""},
      {"alice:" + password + "@", "t.pdf", 0, ""},
      // A wrong password, with raw "@"s.
      {"alice:Zk9@Qx7@", "w.rpt", 1,
       " - HTTP 401 Unauthorized: the login was refused (login alice of the URL)\n"},
      // A raw "/" in the password: no URL that can be read, and still shown without it.
      {"alice:Qx7/Zk9@", "s.rpt", 1, " - not a URL that can be read\n"},
  };
  for (const Case& c : cases) {
    User user;
    std::vector<std::string> args = {"/W", "/B", "12/14/26", "/C", Url(c.userPart)};
    ProgramRun r = user.Run(args, c.out);
    SCOPED_TRACE(c.userPart + " " + c.out);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(PasswordShown(r.out + r.err), "") << r.err;
    // The login is named only where the 401 error says which one was tried.
    std::string err = r.err;
    if (size_t at = err.find("login alice of the URL"); at != std::string::npos) err.erase(at, 22);
    EXPECT_EQ(err.find("alice"), std::string::npos) << r.err;
    if (c.exitCode != 0) {
      EXPECT_NE(r.err.find("  *** ERROR! - " + Url("") + c.error), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(user.dir.File(c.out)));
      continue;
    }
    EXPECT_NE(r.err.find("SOLMEK being routed to: " + user.dir.File(c.out) + "\n"),
              std::string::npos)
        << r.err;
    std::string pages = c.out.ends_with(".pdf") ? PdfText(ReadFile(user.dir.File(c.out)))
                                                : ReadFile(user.dir.File(c.out));
    EXPECT_NE(pages.find("Calendar: 127.0.0.1/cal.ics "), std::string::npos)
        << pages.substr(0, 400);
    EXPECT_NE(pages.find("Standup timed"), std::string::npos);
    EXPECT_EQ(PasswordShown(pages), "");
    EXPECT_EQ(pages.find("alice"), std::string::npos);
    // The copy kept holds no password either.
    EXPECT_EQ(PasswordShown(user.CachedText()), "");
  }
}

// A host name that is not found: the run is made in a network namespace of its own (util-linux
// unshare, as root like the printer tests), so the look-up fails without asking any resolver.
TEST(NoNetwork, AHostNameNotFound) {
  User user;
  const std::string url = "https://calendar.example.invalid/team.ics";
  ProgramRun r = RunProgram("/usr/bin/unshare",
                            {"-n", kSolmek, "/W", "/B", "12/14/26", "/C", url, "/F", "n.rpt"},
                            {.workingDirectory = user.dir.Path(), .env = user.env});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("  *** ERROR! - " + url +
                       " - Calendar server not reachable (host name not found: "
                       "calendar.example.invalid) and no copy kept\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(user.dir.File("n.rpt")));
}

// A server that takes connections and never answers: the run ends after the bound set.
TEST(SilentServer, TimesOutWithinTheBound) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 8), 0);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/cal.ics";
  User user;
  user.env["SOLMEK_NET_TIMEOUT"] = "1";
  ProgramRun r = user.Run({"/W", "/B", "12/14/26", "/C", url}, "t.rpt");
  close(s);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find("  *** ERROR! - " + url +
                 " - Calendar server not reachable (no answer within 1 s) and no copy kept\n"),
      std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace solmek::testing
