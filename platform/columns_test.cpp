// Display columns and cuts of texts in many scripts.
#include "platform/columns.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/text.h"
#include "tests/support/width_cases.h"

namespace solmek {
namespace {

TEST(Columns, OfScripts) {
  struct Case {
    std::string text;
    size_t columns;
  } cases[] = {
      {"", 0},
      {"Staff meeting", 13},
      {"Zoë's café", 10},
      {"Встреча", 7},
      {"Ωmega", 5},
      {"日本語", 6},
      {"🎉", 2},
      {"e\u0301", 1},   // e and a combining acute
      {"\x01\x7f", 2},  // control characters show as their CP437 glyphs
      {"a\xff"
       "b",
       3},                              // a broken byte shows as one "?"
      {"\xe2\x95\x90\xe2\x94\x82", 2},  // frame glyphs
  };
  for (const Case& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << c.text;
}

// The table the editor's test runs too: one cluster rule for the page and the form.
TEST(Columns, OfClustersAsTerminalsShowThem) {
  for (const testing::WidthCase& c : testing::kWidthCases) {
    EXPECT_EQ(Columns(c.text), c.columns) << c.what;
    size_t sum = 0;
    for (const Cluster& cluster : Clusters(c.text)) sum += cluster.columns;
    EXPECT_EQ(sum, c.columns) << c.what;
    // A cut keeps whole clusters: one column short of the text leaves its last one out.
    size_t taken = 0;
    EXPECT_LT(CutColumns(c.text, c.columns - 1, &taken).size(), c.text.size()) << c.what;
    EXPECT_LT(taken, c.columns) << c.what;
  }
  // The bytes a CP437 page gets: a "?" for each column of a cluster CP437 lacks.
  EXPECT_EQ(EncodeCp437("a👩‍💻b🇩🇪👍🏽"), "a??b????");
}

TEST(CutColumns, NeverSplitsACharacterOrCluster) {
  struct Case {
    std::string text;
    size_t limit;
    std::string kept;
  } cases[] = {
      {"abcdef", 3, "abc"},  {"日本語", 3, "日"},  // the second wide character would pass the limit
      {"日本語", 4, "日本"}, {"ae\u0301b", 2, "ae\u0301"},  // the mark stays with its letter
      {"a🎉b", 2, "a"},       {"Вст", 2, "Вс"},
      {"x", 0, ""},
  };
  for (const Case& c : cases) {
    size_t taken = 0;
    EXPECT_EQ(CutColumns(c.text, c.limit, &taken), c.kept) << c.text;
    EXPECT_EQ(taken, Columns(c.kept));
  }
}

TEST(TailColumns, TheLongestEndOfWholeClusters) {
  struct Case {
    std::string text;
    size_t limit;
    size_t byteLimit;
    std::string kept;
  } cases[] = {
      {"abcdef", 3, 100, "def"},
      {"abc", 5, 100, "abc"},
      {"日本語", 3, 100, "語"},  // the wide character before it would pass the limit
      {"日本語", 4, 100, "本語"},
      {"ae\u0301", 1, 100, "e\u0301"},  // the mark stays with its letter
      {"a🎉b", 2, 100, "b"},
      {"a🇩🇪b", 3, 100, "🇩🇪b"},       // a flag is one cluster of two regional indicators
      {"Встреча", 3, 4, "ча"},       // the byte bound
      {"ae\u0301\u0301", 9, 4, ""},  // a cluster over the byte bound is left out whole
      {"x", 0, 100, ""},
      {"", 3, 100, ""},
  };
  for (const Case& c : cases) {
    size_t taken = 99;
    EXPECT_EQ(TailColumns(c.text, c.limit, c.byteLimit, &taken), c.kept) << c.text;
    EXPECT_EQ(taken, Columns(c.kept)) << c.text;
  }
}

// The walk from the front finds the same end as measuring each end of the text anew.
TEST(TailColumns, AgreesWithMeasuringEveryEnd) {
  const std::string pieces[] = {"a", "日", "e\u0301", "\xFF", "🎉", "\u0301", "🇩", "\r\n", "Ж"};
  std::string text;
  for (size_t i = 0; i < 200; ++i) text += pieces[(i * 7 + i / 3) % std::size(pieces)];
  for (size_t limit = 0; limit < 60; ++limit) {
    size_t from = text.size();
    for (size_t at = 0; at < text.size(); at += ClusterLength(text, at)) {
      if (Columns(text.substr(at)) <= limit) {
        from = at;
        break;
      }
    }
    EXPECT_EQ(TailColumns(text, limit, text.size()), text.substr(from)) << limit;
  }
}

TEST(ColumnText, PaddingAndCentringCountColumns) {
  EXPECT_EQ(PadRight("日本", 6), "日本  ");
  EXPECT_EQ(PadLeft("é", 3), "  é");
  EXPECT_EQ(FitTo("日本語", 5), "日本 ");  // the wide character at the cut becomes a blank
  EXPECT_EQ(Center("Ω", 4), " Ω  ");
  EXPECT_EQ(Center("e\u0301", 3), " e\u0301 ");
}

TEST(ColumnText, WrapAndInsertAtWideCharacters) {
  // The margin falls inside a wide character: the line ends before its word.
  EXPECT_EQ(WrapFirstLine("abc 日本語", 5), "abc  ");
  // A word of wide characters longer than the margin is cut before the character across it.
  EXPECT_EQ(WrapFirstLine("日本語のミーティング", 5), "日本 ");
  EXPECT_EQ(WrapFirstLine("Встреча с Иваном", 10), "Встреча с ");
  // Inserting inside a wide character puts blanks in its place.
  EXPECT_EQ(InsertAt("日本語", 2, "x", 10), " x 本語");
  EXPECT_EQ(InsertAt("日本語", 3, "x", 6), "日x本 ");
  for (size_t margin = 1; margin <= 12; ++margin) {
    EXPECT_EQ(Columns(WrapFirstLine("a日b本c 語ë🎉 x", margin)), margin) << margin;
  }
}

TEST(DropCutSequence, LeavesOutOnlyACutCharacter) {
  EXPECT_EQ(DropCutSequence("ab\xE6\x97"), "ab");
  EXPECT_EQ(DropCutSequence("ab\xE6\x97\xA5"), "ab\xE6\x97\xA5");
  EXPECT_EQ(DropCutSequence("a\xF0\x9F\x8E"), "a");
  EXPECT_EQ(DropCutSequence("\xC3"), "");
  EXPECT_EQ(DropCutSequence("abc"), "abc");
  EXPECT_EQ(DropCutSequence(""), "");
}

}  // namespace
}  // namespace solmek
