// The modules of the report program: what each one's table holds, the file and entry point
// it is found by, and the typed load that the forwarding units use.
//
// A module is a shared object holding one real implementation (the iCalendar reader, the PDF
// renderer, the printer, the calendars on servers) with everything it links; only its C entry point
// is exported. The solmek program links, in place of each implementation, a forwarding unit with
// the same functions that loads the module on first use and calls through its table. A run that
// never calls them never maps their libraries.
//
// Each module's functions are listed once, in its x_functions.inc: the table, its layout check,
// the entry point (module_entry.h) and the forwarding unit (module_forward.h) are made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fnv_hash.h"
#include "platform/module_loader.h"
#include "platform/printer.h"
#include "report/ics/ics_reader.h"
#include "report/net/calendar_fetch.h"
#include "report/output/report_output.h"
#include "report/pdf/paper_size.h"
#include "report/pdf/pdf_output.h"
#include "report/table/appointment_table.h"

namespace solmek {

/// What a module's function caught instead of letting it cross the boundary: the program and a
/// module may each carry their own C++ runtime, so no exception may pass between them. Plain
/// bytes, so that recording it allocates nothing (memory may just have run out).
struct ModuleFault {
  enum class Kind : uint32_t { kNone, kOutOfMemory, kFailed };
  Kind kind = Kind::kNone;
  char what[240] = {};  // kFailed: the exception's what(), cut to fit
};

/// A function of `Signature` as its table holds it: the fault record first, never throwing.
template <class Signature>
struct ModuleFunction;
template <class R, class... Args>
struct ModuleFunction<R(Args...)> {
  using Pointer = R (*)(ModuleFault& fault, Args... args) noexcept;
};

/// FNV-1a (32 bits) of a list of functions as written: the layout a table is checked by.
constexpr uint32_t LayoutHash(std::string_view list) { return Fnv1a32(list); }

// The tables: one member per function of the module's list, named as the function.
#define SOLMEK_MODULE_FUNCTION(name, result, params) ModuleFunction<result params>::Pointer name;

/// The iCalendar reader (libical).
struct IcsModule : ModuleHeader {
#include "report/modules/ics_functions.inc"
};

/// Calendars on servers (libcurl, libxml2).
struct NetModule : ModuleHeader {
#include "report/modules/net_functions.inc"
};

/// The PDF renderer (pango, cairo).
struct PdfModule : ModuleHeader {
#include "report/modules/pdf_functions.inc"
};

/// The printer (libcups).
struct PrinterModule : ModuleHeader {
#include "report/modules/printer_functions.inc"
};

#undef SOLMEK_MODULE_FUNCTION

/// The lists as text (one line per function, the preprocessor's spelling): what their layout
/// hashes are taken of, so that a changed name, type or order is another layout.
#define SOLMEK_MODULE_FUNCTION(name, result, params) #name " " #result " " #params "\n"
inline constexpr std::string_view kIcsFunctions =
#include "report/modules/ics_functions.inc"
    ;
inline constexpr std::string_view kNetFunctions =
#include "report/modules/net_functions.inc"
    ;
inline constexpr std::string_view kPdfFunctions =
#include "report/modules/pdf_functions.inc"
    ;
inline constexpr std::string_view kPrinterFunctions =
#include "report/modules/printer_functions.inc"
    ;
#undef SOLMEK_MODULE_FUNCTION

/// A module's file, entry point and purpose, and its list of functions, by its table.
template <class Table>
struct ModuleOf;
template <>
struct ModuleOf<IcsModule> {
  static constexpr ModuleSpec kSpec{"solmek-ics.so", "solmek_ics_module", "iCalendar files"};
  static constexpr std::string_view kFunctions = kIcsFunctions;
};
template <>
struct ModuleOf<NetModule> {
  static constexpr ModuleSpec kSpec{"solmek-net.so", "solmek_net_module", "calendars on servers"};
  static constexpr std::string_view kFunctions = kNetFunctions;
};
template <>
struct ModuleOf<PdfModule> {
  static constexpr ModuleSpec kSpec{"solmek-pdf.so", "solmek_pdf_module", "PDF output"};
  static constexpr std::string_view kFunctions = kPdfFunctions;
};
template <>
struct ModuleOf<PrinterModule> {
  static constexpr ModuleSpec kSpec{"solmek-printer.so", "solmek_printer_module", "the printer"};
  static constexpr std::string_view kFunctions = kPrinterFunctions;
};

/// What the table `Table` of this build shows: the hash of its list, its size, the version.
template <class Table>
constexpr ModuleExpectation ExpectationOf() {
  return ModuleExpectation{LayoutHash(ModuleOf<Table>::kFunctions),
                           static_cast<uint32_t>(sizeof(Table)), SOLMEK_MODULE_VERSION};
}

/// The header a module fills in for its table `Table`.
template <class Table>
constexpr ModuleHeader HeaderOf() {
  const ModuleExpectation expected = ExpectationOf<Table>();
  return ModuleHeader{expected.layout, expected.size, expected.version};
}

/// What a user does about a module that is missing or broken.
inline constexpr std::string_view kModuleRemedy =
    "It comes with the solmek Debian package (apt-get install --reinstall solmek) and with "
    "cmake --install; in a build tree, cmake --build <build folder> builds it";

/// Loads the module of `Table` from the module folder of this program's tree (or, for a copy
/// of the program elsewhere or in a folder others may write to, the installed one) and gives
/// its table; throws ModuleError when it cannot.
template <class Table>
const Table& LoadModuleTable() {
  const ModuleHeader& header =
      LoadModule(ModuleDirectories(SOLMEK_MODULE_DIR_FROM_BIN,
                                   {SOLMEK_MODULE_INSTALLED_DIR, SOLMEK_MODULE_PACKAGE_DIR}),
                 ModuleOf<Table>::kSpec, ExpectationOf<Table>(), std::string(kModuleRemedy));
  return static_cast<const Table&>(header);
}

// The parameters of a list's line, named p0, p1, ... (SOLMEK_MODULE_PARAMETERS), and the same
// passed on (SOLMEK_MODULE_ARGUMENTS), for up to eight parameters.
#define SOLMEK_MODULE_COUNT(...) \
  SOLMEK_MODULE_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define SOLMEK_MODULE_COUNT_(a, b, c, d, e, f, g, h, n, ...) n
#define SOLMEK_MODULE_CAT(a, b) SOLMEK_MODULE_CAT_(a, b)
#define SOLMEK_MODULE_CAT_(a, b) a##b
#define SOLMEK_MODULE_PARAMETERS(...) \
  SOLMEK_MODULE_CAT(SOLMEK_MODULE_P, SOLMEK_MODULE_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define SOLMEK_MODULE_ARGUMENTS(...) \
  SOLMEK_MODULE_CAT(SOLMEK_MODULE_A, SOLMEK_MODULE_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define SOLMEK_MODULE_P0()
#define SOLMEK_MODULE_P1(t0) t0 p0
#define SOLMEK_MODULE_P2(t0, t1) t0 p0, t1 p1
#define SOLMEK_MODULE_P3(t0, t1, t2) t0 p0, t1 p1, t2 p2
#define SOLMEK_MODULE_P4(t0, t1, t2, t3) t0 p0, t1 p1, t2 p2, t3 p3
#define SOLMEK_MODULE_P5(t0, t1, t2, t3, t4) t0 p0, t1 p1, t2 p2, t3 p3, t4 p4
#define SOLMEK_MODULE_P6(t0, t1, t2, t3, t4, t5) t0 p0, t1 p1, t2 p2, t3 p3, t4 p4, t5 p5
#define SOLMEK_MODULE_P7(t0, t1, t2, t3, t4, t5, t6) t0 p0, t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6
#define SOLMEK_MODULE_P8(t0, t1, t2, t3, t4, t5, t6, t7) \
  t0 p0, t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6, t7 p7
#define SOLMEK_MODULE_F(t, p) std::forward<t>(p)
#define SOLMEK_MODULE_A0()
#define SOLMEK_MODULE_A1(t0) SOLMEK_MODULE_F(t0, p0)
#define SOLMEK_MODULE_A2(t0, t1) SOLMEK_MODULE_A1(t0), SOLMEK_MODULE_F(t1, p1)
#define SOLMEK_MODULE_A3(t0, t1, t2) SOLMEK_MODULE_A2(t0, t1), SOLMEK_MODULE_F(t2, p2)
#define SOLMEK_MODULE_A4(t0, t1, t2, t3) SOLMEK_MODULE_A3(t0, t1, t2), SOLMEK_MODULE_F(t3, p3)
#define SOLMEK_MODULE_A5(t0, t1, t2, t3, t4) \
  SOLMEK_MODULE_A4(t0, t1, t2, t3), SOLMEK_MODULE_F(t4, p4)
#define SOLMEK_MODULE_A6(t0, t1, t2, t3, t4, t5) \
  SOLMEK_MODULE_A5(t0, t1, t2, t3, t4), SOLMEK_MODULE_F(t5, p5)
#define SOLMEK_MODULE_A7(t0, t1, t2, t3, t4, t5, t6) \
  SOLMEK_MODULE_A6(t0, t1, t2, t3, t4, t5), SOLMEK_MODULE_F(t6, p6)
#define SOLMEK_MODULE_A8(t0, t1, t2, t3, t4, t5, t6, t7) \
  SOLMEK_MODULE_A7(t0, t1, t2, t3, t4, t5, t6), SOLMEK_MODULE_F(t7, p7)

}  // namespace solmek
