// The modules of the report program: what each one's table holds, the file and entry point
// it is found by, and the typed load that the forwarding units use.
//
// A module is a shared object holding one real implementation (the iCalendar reader, the PDF
// renderer, the printer, the calendars on servers) with everything it links; only its C entry point
// is exported. The solmek program links, in place of each implementation, a forwarding unit with
// the same functions that loads the module on first use and calls through its table. A run that
// never calls them never maps their libraries.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/module_loader.h"
#include "platform/printer.h"
#include "report/ics/ics_reader.h"
#include "report/net/calendar_fetch.h"
#include "report/output/report_output.h"
#include "report/pdf/paper_size.h"
#include "report/pdf/pdf_output.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// Raised whenever a table below changes its members or their types.
inline constexpr uint32_t kModuleAbi = 3;

/// The iCalendar reader (libical). Memory running out inside it is told by `outOfMemory`
/// rather than thrown: the program and a module may each carry their own C++ runtime, and the
/// program's answer to it (a clear error) is the program's.
struct IcsModule : ModuleHeader {
  ICalendarResult (*readICalendar)(std::string_view content, const ICalendarSettings& settings,
                                   AppointmentTable& table, bool& outOfMemory);
};
inline constexpr ModuleSpec kIcsModuleSpec{"solmek-ics.so", "solmek_ics_module", "iCalendar files"};

/// Calendars on servers (libcurl, libxml2).
struct NetModule : ModuleHeader {
  std::string (*shownUrl)(std::string_view url);
  CalendarFetchSettings (*fetchSettingsFromEnvironment)(DayNumber beginDate, DayNumber endDate);
  FetchedCalendar (*fetchCalendar)(std::string_view url, const CalendarFetchSettings& settings);
};
inline constexpr ModuleSpec kNetModuleSpec{"solmek-net.so", "solmek_net_module",
                                           "calendars on servers"};

/// The PDF renderer (pango, cairo).
struct PdfModule : ModuleHeader {
  std::unique_ptr<ReportOutput> (*makePdfOutput)(int pageLength, PaperSize paper,
                                                 PdfDelivery deliver, const std::string& name);
  std::unique_ptr<ReportOutput> (*openPdfFileOutput)(const std::string& path, int pageLength,
                                                     PaperSize paper);
  std::unique_ptr<ReportOutput> (*openPdfPrinterOutput)(const std::string& jobTitle,
                                                        const std::string& printerName,
                                                        int pageLength, PaperSize paper);
};
inline constexpr ModuleSpec kPdfModuleSpec{"solmek-pdf.so", "solmek_pdf_module", "PDF output"};

/// The printer (libcups).
struct PrinterModule : ModuleHeader {
  PrinterStatus (*queryDefaultPrinter)();
  bool (*printerReady)();
  std::unique_ptr<PrintJob> (*startPrintJob)(const std::string& title, std::string& error,
                                             JobFormat format);
};
inline constexpr ModuleSpec kPrinterModuleSpec{"solmek-printer.so", "solmek_printer_module",
                                               "the printer"};

/// The header a module fills in for its table `Table`.
template <class Table>
constexpr ModuleHeader HeaderOf() {
  return ModuleHeader{kModuleAbi, sizeof(Table), SOLMEK_MODULE_VERSION};
}

/// What a user does about a module that is missing or broken.
inline constexpr std::string_view kModuleRemedy =
    "It comes with the solmek Debian package (apt-get install --reinstall solmek) and with "
    "cmake --install; in a build tree, cmake --build <build folder> builds it";

/// Loads the module of `spec` from the module folder of this program's tree (or, for a copy
/// of the program elsewhere or in a folder others may write to, the installed one) and gives
/// its table; throws ModuleError when it cannot.
template <class Table>
const Table& LoadModuleTable(const ModuleSpec& spec) {
  const ModuleHeader& header =
      LoadModule(ModuleDirectories(SOLMEK_MODULE_DIR_FROM_BIN,
                                   {SOLMEK_MODULE_INSTALLED_DIR, SOLMEK_MODULE_PACKAGE_DIR}),
                 spec, ModuleExpectation{kModuleAbi, sizeof(Table), SOLMEK_MODULE_VERSION},
                 std::string(kModuleRemedy));
  return static_cast<const Table&>(header);
}

}  // namespace solmek
