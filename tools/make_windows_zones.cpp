// Writes the table of Windows time zone names and the Olson zone each stands for (the
// "001" territory of the Unicode CLDR windowsZones mapping, as ICU carries it) for the
// iCalendar reader: report/ics/windows_zones.inc.
//
//   build/tools/make_windows_zones report/ics/windows_zones.inc
#include <unicode/ucal.h>
#include <unicode/uenum.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

std::string Utf8(const UChar* text, int32_t length) {
  char out[256];
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out, sizeof out, &written, text, length, &status);
  if (U_FAILURE(status)) return "";
  return std::string(out, static_cast<size_t>(written));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_windows_zones OUTPUT\n";
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  UEnumeration* zones = ucal_openTimeZones(&status);
  if (U_FAILURE(status)) {
    std::cerr << "make_windows_zones: " << u_errorName(status) << "\n";
    return 1;
  }
  // Every Windows name that some Olson zone belongs to.
  std::set<std::basic_string<UChar>> windowsNames;
  int32_t length = 0;
  for (const UChar* id = uenum_unext(zones, &length, &status); id != nullptr && U_SUCCESS(status);
       id = uenum_unext(zones, &length, &status)) {
    UChar windows[128];
    UErrorCode one = U_ZERO_ERROR;
    int32_t n = ucal_getWindowsTimeZoneID(id, length, windows, 128, &one);
    if (U_SUCCESS(one) && n > 0 && n < 128) windowsNames.emplace(windows, n);
  }
  uenum_close(zones);

  // Each Windows name with the zone of its "001" territory, sorted by name for the lookup.
  std::map<std::string, std::string> table;
  for (const auto& name : windowsNames) {
    UChar olson[128];
    UErrorCode one = U_ZERO_ERROR;
    int32_t n = ucal_getTimeZoneIDForWindowsID(name.data(), static_cast<int32_t>(name.size()),
                                               nullptr, olson, 128, &one);
    if (U_FAILURE(one) || n <= 0 || n >= 128) continue;
    table[Utf8(name.data(), static_cast<int32_t>(name.size()))] = Utf8(olson, n);
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Windows time zone names and their Olson zones (Unicode CLDR windowsZones, territory\n"
         "// 001), sorted by name. Written by tools/make_windows_zones; do not edit.\n";
  for (const auto& [windows, olson] : table) {
    out << "{\"" << windows << "\", \"" << olson << "\"},\n";
  }
  out.close();
  if (!out) {
    std::cerr << "make_windows_zones: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
