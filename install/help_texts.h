// The help topics of the entry form, one per field or group of fields.
#pragma once

#include <string_view>
#include <vector>

namespace solmek {

struct HelpTopic {
  int number = 0;
  std::string_view title;
  std::vector<std::string_view> lines;
};

/// Lines of a help topic fit a window of 6 text rows and 66 columns.
inline constexpr size_t kHelpLines = 6;
inline constexpr size_t kHelpColumns = 66;

/// The topic with `number` (1 to 14), or none.
const HelpTopic* FindHelpTopic(int number);

/// Every topic, by number.
const std::vector<HelpTopic>& HelpTopics();

}  // namespace solmek
