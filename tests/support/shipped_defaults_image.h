// The shipped defaults block as a literal image, byte by byte, for the tests that pin its layout
// against the block the code builds and the bytes inside the built program.
#pragma once

#include <cstdint>

namespace solmek::testing {

/// The 337 bytes both programs ship: the ID string, three file names, the numbers and colours,
/// two empty printer strings and the switches, each at its offset. Written out by hand (not
/// through the block's own offsets), so that a field that moves makes the comparison fail.
// clang-format off
inline constexpr uint8_t kShippedDefaultsImage[] = {
    0x0C, 'S', 'O', 'L', 'M', 'E', 'K', ' ', '1', '.', '0', '4', ' ', //   0 IdString
    0x0C, 'P', 'E', 'R', 'S', 'O', 'N', 'A', 'L', '.', 'A', 'P', 'P', //  13 CalendarFile
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //  26
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //  46
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //  66
    0, 0, 0, 0, 0, 0, 0,                                              //  86
    0x0C, 'P', 'E', 'R', 'S', 'O', 'N', 'A', 'L', '.', 'R', 'P', 'T', //  93 OutputFile
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 106
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 126
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 146
    0, 0, 0, 0, 0, 0, 0,                                              // 166
    0x07, 'R', 'T', 'M', '.', 'D', 'A', 'T',                          // 173 TaskFile
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 181
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 201
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 221
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // 241
    0x01,                                                             // 253 TasksFirst 1
    0x01, 0x00,                                                       // 254 PeriodCount 1
    0x01,                                                             // 256 ReportKind weekly
    0x0F,                                                             // 257 StandardFore 15
    0x0E,                                                             // 258 reserved 14
    0x01,                                                             // 259 StandardBack 1
    0x00,                                                             // 260 MessageFore 0
    0x07,                                                             // 261 MessageBack 7
    0x0D, 0x0E,                                                       // 262 reserved 13, 14
    0x00,                                                             // 264 PrinterSetup
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 265
    0, 0, 0, 0, 0, 0, 0, 0, 0,                                        // 285
    0x00,                                                             // 294 PrinterTermination
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 295
    0, 0, 0, 0, 0, 0, 0, 0, 0,                                        // 315
    0x3B, 0x00,                                                       // 324 PageLength 59
    0x80, 0x70, 0x00, 0x00,                                           // 326 DailyStartTime 8:00
    0x00,                                                             // 330 UseLineDraw 0
    0x00,                                                             // 331 VideoMax 0
    0x00,                                                             // 332 reserved 0
    0x01,                                                             // 333 PrintNotes 1
    0x01,                                                             // 334 TimeFormat Am/Pm
    0x00,                                                             // 335 PrintEndTime 0
    0x00,                                                             // 336 reserved 0
};
// clang-format on
static_assert(sizeof kShippedDefaultsImage == 337, "the image holds every byte of the block");

}  // namespace solmek::testing
