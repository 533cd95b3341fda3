// The defaults entry form: its 18 fields over the installer's copy of the defaults block,
// the step routines of its choice fields and the colour sample box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "platform/terminal/entry_form.h"

namespace solmek {

/// Form colours: prompts yellow on blue, entry fields black on cyan.
inline constexpr uint8_t kPromptAttribute = 0x1E;
inline constexpr uint8_t kFieldAttribute = 0x30;

/// The 7-character name of a colour number; question marks for a number above 15.
std::string ColourName(uint8_t colour);

// Step routines: `step` is +1, -1 or 0 (show only); each may change the value and gives the
// text to show.

/// 0 "Daily  ", 1 "Weekly ", 2 "Monthly", stepping round.
std::string StepReportKind(uint8_t& kind, int step);
/// Colours 0 to `top` (15 for text, 7 for backgrounds), stepping round.
std::string StepColour(uint8_t& colour, int step, uint8_t top);
/// Any step turns non-zero into 0 and 0 into 1; "On " or "Off".
std::string StepOnOff(uint8_t& value, int step);
/// Any step turns non-zero into 0 and 0 into 1; "Am/Pm" or "24 Hr".
std::string StepTimeFormat(uint8_t& value, int step);
/// Half-hour steps from 7:00 to 9:00, stepping round; a value outside them is shown as it
/// is until stepped. Shown as "hh:mmt" with 12-hour times, else "hh:mm ".
std::string StepStartTime(int32_t& seconds, int step, bool twelveHour);

/// The colour sample box at columns 48 to 74, rows 6 to 9, in the block's screen colours.
void DrawColourSample(FormScreen& screen, const DefaultsBlock& block);

/// The 18 fields in cursor order, editing `block` in place. Choice steps of the colours
/// redraw the sample box on `screen`.
std::vector<EntryField> DefaultsFields(DefaultsBlock block, FormScreen& screen);

/// The help topic of the form's last field (the task file), the only topic opened from it;
/// its help window opens over the upper half of the form so that it does not cover the field.
inline constexpr int kTaskFileHelpTopic = 13;

}  // namespace solmek
