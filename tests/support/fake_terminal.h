// A terminal for tests: records every screen call, hands out keys from a queue, and keeps the
// console and report text apart.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

namespace solmek::testing {

// Stands in for a real terminal by turning each screen call into text such as "GotoXY(1,5)" in one
// ordered list, so a test can check the sequence. Console text and report text collect in separate
// strings. A test fills the key queue before running the code, and each prompt takes one key from
// its front.
class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(bool interactive = true, int rows = 25)
      : interactive_(interactive), rows_(rows) {}

  void Write(std::string_view text) override { console += text; }
  KeyWord Prompt(std::string_view text) override {
    calls.push_back("Prompt(" + std::string(text) + ")");
    // An exhausted queue answers Enter, so a prompt the test did not foresee cannot block it.
    if (keys.empty()) return kKeyEnter;
    KeyWord k = keys.front();
    keys.pop_front();
    return k;
  }
  void WriteReport(std::string_view text) override {
    report += text;
    // Report writes in a row leave a single entry; another appears only after some other recorded
    // call, which shows where report output falls between prompts and screen calls.
    if (calls.empty() || calls.back() != "Report") calls.push_back("Report");
  }
  bool Interactive() const override { return interactive_; }
  int Rows() const override { return rows_; }
  void SetWindow(int top, int bottom) override {
    calls.push_back("SetWindow(" + std::to_string(top) + "," + std::to_string(bottom) + ")");
  }
  void ClearWindow() override { calls.push_back("ClearWindow"); }
  void SetColors(ColourNumber fore, ColourNumber back) override {
    calls.push_back("SetColors(" + std::to_string(fore) + "," + std::to_string(back) + ")");
  }
  void GotoXY(int column, int row) override {
    calls.push_back("GotoXY(" + std::to_string(column) + "," + std::to_string(row) + ")");
  }
  void Tone(int hertz, int ms) override {
    calls.push_back("Tone(" + std::to_string(hertz) + "," + std::to_string(ms) + ")");
  }
  void MaximizeRows() override {}
  void Restore() override {}

  std::string console;
  std::string report;
  std::vector<std::string> calls;
  std::deque<KeyWord> keys;

 private:
  bool interactive_;
  int rows_;
};

}  // namespace solmek::testing
