// The printer layer against a private CUPS scheduler: what it says about the default
// destination, and the bytes of a raw job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/printer.h"
#include "tests/support/cups_server.h"

namespace solmek::testing {
namespace {

// A minimal PPD of our own: a queue with a driver, which is not a raw queue.
const char* const kDriverPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"SOLTEST.PPD\"\n"
    "*Manufacturer: \"Sol\"\n"
    "*Product: \"(Sol Test)\"\n"
    "*ModelName: \"Sol Test Printer\"\n"
    "*ShortNickName: \"Sol Test Printer\"\n"
    "*NickName: \"Sol Test Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultPageRegion: Letter\n"
    "*PageRegion Letter: \"\"\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

// One scheduler for the whole binary: libcups takes its server from the environment once per
// process, so every test here talks to the same one and sets up the queues it needs.
class PrinterStatusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new CupsServer;
    std::string error;
    if (!server_->Start(error)) {
      startError_ = new std::string(error);
      return;
    }
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    for (const auto& [name, value] : server_->ClientEnv()) setenv(name.c_str(), value.c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(startError_, nullptr) << *startError_;
    for (const char* queue : {"capture", "driver"}) {
      server_->Tool("/usr/sbin/lpadmin", {"-x", queue});
    }
  }

  void Admin(const std::string& tool, const std::vector<std::string>& args) {
    ProgramRun r = server_->Tool(tool, args);
    ASSERT_EQ(r.exitCode, 0) << tool << ": " << r.err;
  }

  static CupsServer* server_;
  static std::string* startError_;
};

CupsServer* PrinterStatusTest::server_ = nullptr;
std::string* PrinterStatusTest::startError_ = nullptr;

TEST_F(PrinterStatusTest, StatusOfTheDefaultDestination) {
  std::string error;
  ASSERT_TRUE(server_->AddQueue("capture", true, error)) << error;
  PrinterStatus s = QueryDefaultPrinter();
  EXPECT_TRUE(s.exists);
  EXPECT_EQ(s.name, "capture");
  EXPECT_TRUE(s.IsRawQueue());
  EXPECT_TRUE(s.Ready());
  EXPECT_TRUE(PrinterReady());

  Admin("/usr/sbin/cupsdisable", {"capture"});
  s = QueryDefaultPrinter();
  EXPECT_TRUE(s.stopped);
  EXPECT_TRUE(s.acceptingJobs);
  EXPECT_FALSE(s.Ready());

  Admin("/usr/sbin/cupsenable", {"capture"});
  Admin("/usr/sbin/cupsreject", {"capture"});
  s = QueryDefaultPrinter();
  EXPECT_FALSE(s.stopped);
  EXPECT_FALSE(s.acceptingJobs);
  EXPECT_FALSE(PrinterReady());
}

TEST_F(PrinterStatusTest, NoDestination) {
  PrinterStatus s = QueryDefaultPrinter();
  EXPECT_FALSE(s.exists);
  EXPECT_FALSE(s.Ready());
  EXPECT_FALSE(s.IsRawQueue());
  EXPECT_EQ(s.error, "No default destination.");
  std::string error;
  EXPECT_EQ(StartPrintJob("t", error), nullptr);
  EXPECT_EQ(error, "No default destination.");
}

// A destination named in the environment that does not exist: libcups's reason with the name.
TEST_F(PrinterStatusTest, NamedDestinationThatDoesNotExist) {
  std::string error;
  ASSERT_TRUE(server_->AddQueue("capture", true, error)) << error;
  struct Case {
    const char* variable;
    const char* value;
    bool exists;
    std::string error;
  } cases[] = {
      {"PRINTER", "nosuch", false,
       "nosuch: PRINTER environment variable names default destination that does not exist."},
      {"LPDEST", "gone", false,
       "gone: LPDEST environment variable names default destination that does not exist."},
      // PRINTER=lp is not a choice for libcups: the server's default is used.
      {"PRINTER", "lp", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    setenv(c.variable, c.value, 1);
    PrinterStatus s = QueryDefaultPrinter();
    std::unique_ptr<PrintJob> job = StartPrintJob("t", error);
    unsetenv(c.variable);
    EXPECT_EQ(s.exists, c.exists);
    EXPECT_EQ(s.error, c.error);
    EXPECT_EQ(job != nullptr, c.exists);
    if (!c.exists) {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST_F(PrinterStatusTest, QueueWithADriverIsNotRaw) {
  WriteFile(server_->Root() + "/driver.ppd", kDriverPpd);
  Admin("/usr/sbin/lpadmin",
        {"-p", "driver", "-E", "-v", "capture:/driver", "-P", server_->Root() + "/driver.ppd"});
  Admin("/usr/sbin/lpadmin", {"-d", "driver"});
  PrinterStatus s = QueryDefaultPrinter();
  EXPECT_TRUE(s.exists);
  EXPECT_EQ(s.name, "driver");
  EXPECT_FALSE(s.IsRawQueue());
  EXPECT_TRUE(s.Ready());
}

TEST_F(PrinterStatusTest, JobBytesArriveUnchangedAndEmptyJobsAreDropped) {
  std::string error;
  ASSERT_TRUE(server_->AddQueue("capture", true, error)) << error;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::unique_ptr<PrintJob> job = StartPrintJob("bytes", error);
  ASSERT_NE(job, nullptr) << error;
  // Written in pieces, as the report writer writes lines.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(job->Write(all, error)) << error;
  ASSERT_TRUE(job->Finish(error)) << error;
  std::vector<int> ids = server_->JobIds(false);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(job->Queue(), "capture");
  EXPECT_EQ(job->Id(), ids.back());
  std::optional<std::string> printed = server_->WaitForJob("capture", ids.back());
  ASSERT_TRUE(printed.has_value());
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += all;
  EXPECT_TRUE(*printed == expected) << "job of " << printed->size() << " bytes differs";

  size_t before = server_->JobIds(true).size();
  job = StartPrintJob("empty", error);
  ASSERT_NE(job, nullptr) << error;
  EXPECT_GT(job->Id(), ids.back());
  ASSERT_TRUE(job->Finish(error)) << error;
  EXPECT_EQ(server_->JobIds(true).size(), before);
  // Nothing was printed: the job has no id to report.
  EXPECT_EQ(job->Id(), 0);

  // A job dropped half written is cancelled, not left waiting or printed in part.
  job = StartPrintJob("dropped", error);
  ASSERT_NE(job, nullptr) << error;
  ASSERT_TRUE(job->Write("half", error)) << error;
  job.reset();
  EXPECT_EQ(server_->JobIds(true).size(), before);
}

}  // namespace
}  // namespace solmek::testing
