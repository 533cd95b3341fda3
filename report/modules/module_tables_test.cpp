// The tables made from the lists: the layout check against a planted change of a signature, and
// the wrapper that keeps exceptions inside a module.
#include "report/modules/module_tables.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "report/modules/module_entry.h"
#include "report/modules/module_forward.h"

namespace solmek {
namespace {

// The iCalendar module's list with its one line's signature changed: the settings by value.
#define SOLMEK_MODULE_FUNCTION(name, result, params) #name " " #result " " #params "\n"
constexpr std::string_view kPlantedIcsFunctions = SOLMEK_MODULE_FUNCTION(
    ReadICalendar, ICalendarResult, (std::string_view, ICalendarSettings, AppointmentTable&));
constexpr std::string_view kSameIcsFunctions =
    SOLMEK_MODULE_FUNCTION(ReadICalendar, ICalendarResult,
                           (std::string_view, const ICalendarSettings&, AppointmentTable&));
#undef SOLMEK_MODULE_FUNCTION

std::string LoadError(const ModuleExpectation& expected) {
  try {
    LoadModule({SOLMEK_BUILD_MODULE_DIR}, ModuleOf<IcsModule>::kSpec, expected, "Rebuild it.");
  } catch (const ModuleError& e) {
    return e.what();
  }
  return "";
}

TEST(ModuleLayout, TheHashIsTheListsAsWritten) {
  EXPECT_EQ(LayoutHash(kSameIcsFunctions), LayoutHash(kIcsFunctions));
  EXPECT_NE(LayoutHash(kPlantedIcsFunctions), LayoutHash(kIcsFunctions));
  // Each module's list is its own layout.
  EXPECT_NE(LayoutHash(kNetFunctions), LayoutHash(kPrinterFunctions));
  EXPECT_NE(LayoutHash(kPdfFunctions), LayoutHash(kIcsFunctions));
  EXPECT_EQ(LayoutHash(""), 2166136261U);
  EXPECT_EQ(LayoutHash("a"), 0xe40c292cU);  // FNV-1a's published value
}

// The module of this build is taken with its list's layout and refused, naming why, by a
// program built from a list with one signature changed.
TEST(ModuleLayout, APlantedSignatureChangeIsRefused) {
  const ModuleExpectation ours = ExpectationOf<IcsModule>();
  EXPECT_EQ(LoadError(ours), "");
  ModuleExpectation planted = ours;
  planted.layout = LayoutHash(kPlantedIcsFunctions);
  EXPECT_EQ(LoadError(planted), std::string("the module ") + SOLMEK_BUILD_MODULE_DIR +
                                    "/solmek-ics.so (iCalendar files) cannot be used: it belongs "
                                    "to another build of the program (its table of functions is "
                                    "not the one this program calls). Rebuild it.");
  ModuleExpectation larger = ours;
  larger.size += 8;
  EXPECT_EQ(LoadError(larger), LoadError(planted));
}

// Stand-ins for a module's functions.
FetchedCalendar FetchThrowing(std::string_view url, const CalendarFetchSettings&) {
  if (url == "memory") throw std::bad_alloc();
  if (url == "other") throw 42;
  throw std::runtime_error("the answer was " + std::string(300, 'x'));
}
int Twice(int n) { return 2 * n; }

TEST(ModuleEntry, AnExceptionBecomesTheFaultRecord) {
  using Entry = ModuleEntry<FetchedCalendar(std::string_view, const CalendarFetchSettings&)>;
  const ModuleFunction<FetchedCalendar(std::string_view, const CalendarFetchSettings&)>::Pointer
      entry = &Entry::Catching<&FetchThrowing>;
  ModuleFault fault;
  entry(fault, "memory", {});
  EXPECT_EQ(fault.kind, ModuleFault::Kind::kOutOfMemory);
  entry(fault, "failed", {});
  EXPECT_EQ(fault.kind, ModuleFault::Kind::kFailed);
  // Cut to fit, ended.
  EXPECT_EQ(std::string(fault.what), ("the answer was " + std::string(300, 'x')).substr(0, 239));
  entry(fault, "other", {});
  EXPECT_EQ(fault.kind, ModuleFault::Kind::kFailed);
  EXPECT_STREQ(fault.what, "an exception of an unknown kind");
  // A call that returns leaves no fault, even after one that failed.
  ModuleFault none;
  none.kind = ModuleFault::Kind::kFailed;
  EXPECT_EQ((ModuleEntry<int(int)>::Catching<&Twice>(none, 21)), 42);
  EXPECT_EQ(none.kind, ModuleFault::Kind::kNone);
}

ModuleFault Fault(ModuleFault::Kind kind, const char* what) {
  ModuleFault fault;
  RecordFault(fault, kind, what);
  return fault;
}

// On the program's side, the fault is the function's own error where it has one.
TEST(ModuleEntry, TheFaultBecomesTheFunctionsError) {
  const ModuleSpec& spec = ModuleOf<NetModule>::kSpec;
  const ModuleFault failed = Fault(ModuleFault::Kind::kFailed, "it broke");
  const ModuleFault memory = Fault(ModuleFault::Kind::kOutOfMemory, "out of memory");

  FetchedCalendar fetched{.status = FetchStatus::kFetched, .document = "BEGIN"};
  TakeFault(spec, failed, fetched);
  EXPECT_EQ(fetched.status, FetchStatus::kFailed);
  EXPECT_EQ(fetched.error, "it broke");
  EXPECT_EQ(fetched.document, "");
  TakeFault(spec, memory, fetched);
  EXPECT_EQ(fetched.status, FetchStatus::kOutOfMemory);

  ICalendarResult read;
  TakeFault(spec, failed, read);
  EXPECT_EQ(read.problem, "it broke");
  EXPECT_THROW(TakeFault(spec, memory, read), std::bad_alloc);

  PrinterStatus printer{.exists = true, .name = "lp"};
  TakeFault(spec, failed, printer);
  EXPECT_FALSE(printer.exists);
  EXPECT_EQ(printer.error, "it broke");

  std::unique_ptr<PrintJob> job;
  std::string title = "Report";
  std::string error;
  JobFormat format = JobFormat::kPdf;
  TakeFault(spec, failed, job, title, error, format);
  EXPECT_EQ(job, nullptr);
  EXPECT_EQ(error, "it broke");

  std::unique_ptr<ReportOutput> output;
  TakeFault(ModuleOf<PdfModule>::kSpec, failed, output);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->Error(), "PDF output: it broke");
  EXPECT_FALSE(output->Close());

  // No room for an error: thrown on this side.
  std::string shown;
  try {
    TakeFault(spec, failed, shown);
    ADD_FAILURE() << "not thrown";
  } catch (const ModuleError& e) {
    EXPECT_STREQ(e.what(), "the module solmek-net.so (calendars on servers) failed: it broke");
  }
  bool ready = true;
  EXPECT_THROW(TakeFault(spec, memory, ready), std::bad_alloc);
}

}  // namespace
}  // namespace solmek
