// The report program against hostile calendar servers and a tampered cache of calendar copies:
// answers without end, compressed answers that inflate without end, a multistatus in an
// encoding it does not hold, and copies that are FIFOs, links, huge, or another user's. The
// servers are Python scripts started by the tests on 127.0.0.1; every run has its own HOME and
// cache folder and runs under a bound of time (and, without the address sanitizer, of address
// space), so that a hang or an abort shows as a failed case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/local_server.h"
#include "tests/support/program_runner.h"
#include "tests/support/sanitizers.h"

namespace solmek::testing {
namespace {

const std::string kSolmek = SOLMEK_BINARY;

// The address space a run may take: far above what a bounded fetch needs, far below what an
// unbounded one takes. The sanitizer's runtime reserves more than this at start, so its
// builds run without it.
constexpr long long kAddressSpace = 512LL << 20;

// The uid of the other user of the machine (nobody).
constexpr uid_t kOtherUser = 65534;

// A calendar server that turns hostile once the flag file exists; before, every path answers
// with a small good calendar, so that a copy of it is kept. The first part of the path picks
// what it does:
//   /length/  a Content-Length of 2 GB, and that much
//   /http10/  an HTTP/1.0 answer without length that never ends
//   /gzip/, /deflate/  an endless compressed answer (a few KB on the wire for each 64 MB)
//   /report/  a CalDAV collection whose calendar query is answered without end
//   /iso/     a CalDAV collection whose answer declares ISO-2022-JP and holds bytes it has not
//   /nameless/  a CalDAV collection whose display name is control characters only
const char* const kHostileServer = R"PY(
import http.server, os, sys, zlib
port, flag = int(sys.argv[1]), sys.argv[2]
EVENT = (b'BEGIN:VEVENT\r\nUID:kept@test\r\nDTSTAMP:20261201T000000Z\r\n'
         b'DTSTART:20261215T090000Z\r\nDTEND:20261215T100000Z\r\nSUMMARY:Kept event\r\n'
         b'END:VEVENT\r\n')
CALENDAR = b'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//hostile//EN\r\n' + EVENT + b'END:VCALENDAR\r\n'
FILL = b'X-FILL:' + b'x' * 1000 + b'\r\n'
CHUNK = FILL * 1024
MS = (b'<?xml version="1.0" encoding="utf-8"?>'
      b'<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">')
COLLECTION = (MS + b'<D:response><D:href>/c/</D:href><D:propstat><D:prop><D:resourcetype>'
              b'<D:collection/><C:calendar/></D:resourcetype></D:prop>'
              b'<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>')
# A collection whose display name is control characters only (DEL is a character of XML).
NAMELESS = COLLECTION.replace(b'<D:resourcetype>', b'<D:displayname>\x7f\x7f</D:displayname>'
                              b'<D:resourcetype>')
def objects(data):
  return (MS + b'<D:response><D:href>/c/1.ics</D:href><D:propstat><D:prop><C:calendar-data>'
          + data + b'</C:calendar-data></D:prop><D:status>HTTP/1.1 200 OK</D:status>'
          b'</D:propstat></D:response></D:multistatus>')
class H(http.server.BaseHTTPRequestHandler):
  protocol_version = 'HTTP/1.1'
  def log_message(self, *a):
    pass
  def mode(self):
    return self.path.strip('/').split('/')[0]
  def hostile(self):
    return os.path.exists(flag)
  def body(self):
    self.rfile.read(int(self.headers.get('Content-Length', '0')))
  def whole(self, status, data, kind):
    self.wfile.write(b'HTTP/1.1 %d X\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n'
                     % (status, kind, len(data)) + data)
  def endless(self, head, first, compress=None):
    try:
      self.wfile.write(head)
      self.wfile.write(compress.compress(first) if compress else first)
      while True:
        self.wfile.write(compress.compress(CHUNK) if compress else CHUNK)
    except (BrokenPipeError, ConnectionResetError):
      self.close_connection = True
  def do_PROPFIND(self):
    self.body()
    if self.mode() in ('report', 'iso'):
      self.whole(207, COLLECTION, b'application/xml')
    elif self.mode() == 'nameless':
      self.whole(207, NAMELESS, b'application/xml')
    else:
      self.whole(405, b'', b'text/plain')
  def do_REPORT(self):
    self.body()
    if not self.hostile():
      return self.whole(207, objects(CALENDAR), b'application/xml')
    if self.mode() == 'iso':
      data = (b'<?xml version="1.0" encoding="ISO-2022-JP"?>'
              b'<D:multistatus xmlns:D="DAV:"><D:response><D:href>\x1b$B\xff\xfe\x80\x1b(B'
              b'</D:href></D:response></D:multistatus>')
      return self.whole(207, data, b'application/xml')
    self.close_connection = True
    self.endless(b'HTTP/1.1 207 X\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n',
                 objects(b'BEGIN:VCALENDAR\r\n')[:-60])
  def do_GET(self):
    if not self.hostile():
      return self.whole(200, CALENDAR, b'text/calendar')
    self.close_connection = True
    m = self.mode()
    start = b'BEGIN:VCALENDAR\r\n'
    if m == 'length':
      self.endless(b'HTTP/1.1 200 X\r\nContent-Type: text/calendar\r\n'
                   b'Content-Length: 2147483648\r\n\r\n', start)
    elif m == 'http10':
      self.endless(b'HTTP/1.0 200 X\r\nContent-Type: text/calendar\r\n\r\n', start)
    elif m in ('gzip', 'deflate'):
      z = zlib.compressobj(9, zlib.DEFLATED, 31 if m == 'gzip' else 15)
      self.endless(b'HTTP/1.1 200 X\r\nContent-Type: text/calendar\r\nContent-Encoding: '
                   + m.encode() + b'\r\nConnection: close\r\n\r\n', start, z)
    else:
      self.whole(404, b'', b'text/plain')
s = http.server.ThreadingHTTPServer(('127.0.0.1', port), H)
s.daemon_threads = True
s.serve_forever()
)PY";

// One user of the tests: HOME and the cache folder in a temporary folder.
struct User {
  TempDir dir;
  std::map<std::string, std::string> env;
  User() {
    std::filesystem::create_directory(dir.File("home"));
    env = {{"HOME", dir.File("home")},
           {"XDG_CACHE_HOME", dir.File("cache")},
           {"NETRC", dir.File("netrc")},
           {"SOLMEK_NET_TIMEOUT", "15"}};
  }
  std::string CacheFolder() const { return dir.File("cache") + "/solmek"; }

  // A weekly report of `url` into `out`, killed after 25 s, under the bound of address space
  // when `bounded`.
  ProgramRun Run(const std::string& url, const std::string& out, bool bounded = true) const {
    std::vector<std::string> args = {"-s", "KILL", "25"};
    if (bounded && !kAddressSanitizer) {
      args.insert(args.end(), {"/usr/bin/prlimit", "--as=" + std::to_string(kAddressSpace)});
    }
    args.insert(args.end(), {kSolmek, "/W", "/B", "12/14/26", "/C", url, "/F", dir.File(out)});
    return RunProgram("/usr/bin/timeout", args, {.workingDirectory = dir.Path(), .env = env});
  }

  // The one copy in the cache folder.
  std::string CopyFile() const {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(CacheFolder())) {
      if (e.path().extension() == ".ics") found = e.path().string();
    }
    return found;
  }
};

class HostileServer : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = FreePort();
    ASSERT_TRUE(server_.Start(
        {"python3", "-c", kHostileServer, std::to_string(port_), dir_.File("hostile")},
        dir_.File("server.log"), port_))
        << ReadFile(dir_.File("server.log"));
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Hostile(bool on) {
    if (on) {
      WriteFile(dir_.File("hostile"), "1");
    } else {
      std::filesystem::remove(dir_.File("hostile"));
    }
  }

  TempDir dir_;
  LocalServer server_;
  int port_ = 0;
};

const std::string kErrorPrefix = "  *** ERROR! - ";
const std::string kOverLimit =
    " - the server's answer is larger than the limit of 64 MB (SOLMEK_NET_LIMIT)\n";

// Each answer without end stops at the limit with an error naming the URL and the limit; the
// copy kept of an earlier fetch does not stand in for it, and no report is written.
TEST_F(HostileServer, AnAnswerWithoutEndStopsAtTheLimit) {
  for (const std::string path :
       {"/length/cal.ics", "/http10/cal.ics", "/gzip/cal.ics", "/deflate/cal.ics", "/report/"}) {
    SCOPED_TRACE(path);
    User user;
    Hostile(false);
    ProgramRun r = user.Run(Url(path), "good.rpt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(ReadFile(user.dir.File("good.rpt")).find("Kept event"), std::string::npos);
    Hostile(true);
    r = user.Run(Url(path), "bad.rpt");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kErrorPrefix + Url(path) + kOverLimit), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("using the copy"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(user.dir.File("bad.rpt")));
  }
}

// SOLMEK_NET_LIMIT raises the limit; memory that runs out below it is the clear error, never
// an abort.
TEST_F(HostileServer, MemoryRunningOutIsTheInsufficientMemoryError) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's runtime needs more address space";
  Hostile(true);
  for (const std::string path : {"/http10/cal.ics", "/gzip/cal.ics", "/report/"}) {
    SCOPED_TRACE(path);
    User user;
    user.env["SOLMEK_NET_LIMIT"] = "8192";
    ProgramRun r = user.Run(Url(path), "bad.rpt");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kErrorPrefix + Url(path) +
                         " - Insufficient Memory to fetch the calendar. Processing TERMINATED!\n"),
              std::string::npos)
        << r.err;
  }
  // A limit of 1 MB.
  User user;
  user.env["SOLMEK_NET_LIMIT"] = "1";
  ProgramRun r = user.Run(Url("/gzip/cal.ics"), "bad.rpt");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(" - the server's answer is larger than the limit of 1 MB "
                       "(SOLMEK_NET_LIMIT)\n"),
            std::string::npos)
      << r.err;
}

// libxml2's own messages (here of an encoding it cannot convert) are never written to the
// screen: the reason is in the run's error.
TEST_F(HostileServer, AnAnswerInABadEncodingIsOurError) {
  Hostile(true);
  User user;
  ProgramRun r = user.Run(Url("/iso/"), "bad.rpt");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(kErrorPrefix + Url("/iso/") +
                       " - the calendar query's answer could not be read: the server's answer "
                       "is not XML: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("encoding error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("multistatus.xml"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("I/O error"), std::string::npos) << r.err;
}

// A display name of control characters only is no name: the header names the host and the
// path, as for a collection without one.
TEST_F(HostileServer, ANameOfControlCharactersIsNoName) {
  User user;
  ProgramRun r = user.Run(Url("/nameless/"), "good.rpt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string page = ReadFile(user.dir.File("good.rpt"));
  EXPECT_NE(page.find("Kept event"), std::string::npos) << page;
  EXPECT_NE(page.find("Calendar: 127.0.0.1/nameless"), std::string::npos) << page;
}

// The cache of copies, tampered with between a good fetch and a run without the server.
class TamperedCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(site_.File("site"));
    WriteFile(site_.File("site/cal.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tests//EN\r\nBEGIN:VEVENT\r\n"
              "UID:1@test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261215T090000Z\r\n"
              "DTEND:20261215T100000Z\r\nSUMMARY:Event of the server\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    port_ = FreePort();
    ASSERT_TRUE(server_.Start({"python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                               site_.File("site"), std::to_string(port_)},
                              site_.File("server.log"), port_));
    url_ = "http://127.0.0.1:" + std::to_string(port_) + "/cal.ics";
  }

  // A user whose cache holds a good copy of the calendar; the server is gone afterwards.
  void KeepCopy(User& user) {
    ProgramRun r = user.Run(url_, "online.rpt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    copy_ = user.CopyFile();
    ASSERT_FALSE(copy_.empty());
    good_ = ReadFile(copy_);
  }

  TempDir site_;
  LocalServer server_;
  int port_ = 0;
  std::string url_;
  std::string copy_;
  std::string good_;
};

const std::string kUsingTheCopy = "Calendar server not reachable, using the copy of ";

TEST_F(TamperedCopy, OnlyARegularFileOfTheUserIsUsed) {
  User user;
  KeepCopy(user);
  server_.Stop();
  const bool root = geteuid() == 0;
  struct Case {
    std::string name;
    bool needsRoot;
    std::function<void(const std::string& copy, const std::string& good)> tamper;
    std::string refusal;  // empty: the copy is used
  };
  const std::string elsewhere = user.dir.File("elsewhere.ics");
  const Case cases[] = {
      {"the copy as kept", false, [](const std::string&, const std::string&) {}, ""},
      {"a FIFO", false,
       [](const std::string& copy, const std::string&) {
         std::filesystem::remove(copy);
         mkfifo(copy.c_str(), 0600);
       },
       " is not a regular file"},
      {"a link to /dev/zero", false,
       [](const std::string& copy, const std::string&) {
         std::filesystem::remove(copy);
         std::filesystem::create_symlink("/dev/zero", copy);
       },
       " is a symbolic link"},
      {"a link to a good copy", false,
       [&elsewhere](const std::string& copy, const std::string& good) {
         WriteFile(elsewhere, good);
         chmod(elsewhere.c_str(), 0600);
         std::filesystem::remove(copy);
         std::filesystem::create_symlink(elsewhere, copy);
       },
       " is a symbolic link"},
      {"a copy of 1 GB", false,
       [](const std::string& copy, const std::string&) {
         ASSERT_EQ(truncate(copy.c_str(), 1LL << 30), 0);
       },
       " is larger than the limit of 64 MB (SOLMEK_NET_LIMIT)"},
      {"a copy others may write", false,
       [](const std::string& copy, const std::string&) { chmod(copy.c_str(), 0666); },
       " is writable by other users"},
      {"a copy of another user", true,
       [](const std::string& copy, const std::string&) {
         ASSERT_EQ(chown(copy.c_str(), kOtherUser, kOtherUser), 0);
       },
       " belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) continue;
    std::filesystem::remove(copy_);
    WriteFile(copy_, good_);
    chmod(copy_.c_str(), 0600);
    c.tamper(copy_, good_);
    ProgramRun r = user.Run(url_, "offline.rpt");
    if (c.refusal.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.err.find(kUsingTheCopy), std::string::npos) << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kErrorPrefix + url_ +
                         " - Calendar server not reachable (Connection refused) and the copy "
                         "kept was not used: " +
                         copy_ + c.refusal + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(kUsingTheCopy), std::string::npos) << r.err;
  }
  std::filesystem::remove(copy_);
}

// A cache folder made beforehand by another user, or open to others: no copy is kept in it,
// none is taken from it, and it is left as it is.
TEST_F(TamperedCopy, ACacheFolderOfAnotherUserIsRefused) {
  const bool root = geteuid() == 0;
  struct Case {
    std::string name;
    bool needsRoot;
    uid_t owner;
    mode_t mode;
    std::string refusal;
  };
  const Case cases[] = {
      {"a folder open to all", false, geteuid(), 0777, " is writable by other users"},
      {"a folder of another user", true, kOtherUser, 0755, " belongs to another user"},
      {"a folder of another user open to all", true, kOtherUser, 0777, " belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) continue;
    User user;
    std::filesystem::create_directories(user.CacheFolder());
    ASSERT_EQ(chmod(user.CacheFolder().c_str(), c.mode), 0);
    if (c.owner != geteuid()) {
      ASSERT_EQ(chown(user.CacheFolder().c_str(), c.owner, c.owner), 0);
    }

    // Online: the report with a warning, and nothing written into the folder.
    ProgramRun r = user.Run(url_, "online.rpt");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("  *** Warning: - Calendar copy not kept: " + user.CacheFolder() +
                         c.refusal + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(ReadFile(user.dir.File("online.rpt")).find("Event of the server"), std::string::npos);
    EXPECT_TRUE(user.CopyFile().empty());
    struct stat st {};
    ASSERT_EQ(stat(user.CacheFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);

    // A copy planted there (by the folder's owner, named as ours) is not used.
    User planter;
    ASSERT_EQ(planter.Run(url_, "plant.rpt").exitCode, 0);
    const std::string planted =
        user.CacheFolder() + "/" + std::filesystem::path(planter.CopyFile()).filename().string();
    std::filesystem::copy_file(planter.CopyFile(), planted,
                               std::filesystem::copy_options::overwrite_existing);
    if (c.owner != geteuid()) {
      ASSERT_EQ(chown(planted.c_str(), c.owner, c.owner), 0);
    }
    server_.Stop();
    r = user.Run(url_, "offline.rpt");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kErrorPrefix + url_ +
                         " - Calendar server not reachable (Connection refused) and the copy "
                         "kept was not used: " +
                         user.CacheFolder() + c.refusal + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(kUsingTheCopy), std::string::npos) << r.err;
    ASSERT_TRUE(server_.Start({"python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                               site_.File("site"), std::to_string(port_)},
                              site_.File("server.log"), port_));
  }
}

}  // namespace
}  // namespace solmek::testing
