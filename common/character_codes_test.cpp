// The "#nnn" character codes, and the defaults file's printer strings read by them.
#include "common/character_codes.h"

#include <gtest/gtest.h>

#include "common/defaults_block.h"
#include "common/run_settings.h"
#include "common/user_defaults.h"
#include "tests/support/character_code_cases.h"

namespace solmek {
namespace {

// The table the report program's parameters are tested with.
TEST(CharacterCodes, Expansion) {
  for (const testing::CharacterCodeCase& c : testing::kCharacterCodeCases) {
    EXPECT_EQ(ExpandCharacterCodes(c.written), c.meant) << c.written;
  }
}

TEST(CharacterCodes, OfTheDefaultsFilesPrinterString) {
  for (const testing::CharacterCodeCase& c : testing::kCharacterCodeCases) {
    DefaultsBytes bytes = ShippedDefaults();
    UserDefaults user = ApplyUserDefaults("Printer Setup String = " + c.written + "\n", "defaults",
                                          DefaultsBlock(bytes.data()));
    EXPECT_TRUE(user.warnings.empty()) << c.written;
    EXPECT_EQ(RunSettings(DefaultsView(bytes.data())).printerSetup, c.meant) << c.written;
  }
}

}  // namespace
}  // namespace solmek
