// A small program that drives the terminal layer step by step, for the terminal tests: each
// argument is one step, and what the steps read (keys, rows) goes to the log file named first.
//   w:TEXT  console text      r:TEXT  report text     p:TEXT  prompt, logs the key word
//   win:TOP:BOTTOM  clear  col:FORE:BACK  go:COLUMN:ROW  max  rows  tone  restore
// TEXT takes \r, \n, \\ and \xNN.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal.h"

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Field(const std::string& step, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = step.find(':', at) + 1;
  return step.substr(at, step.find(':', at) - at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) return 2;
  auto terminal = solmek::OpenTerminal();
  for (int i = 2; i < argc; ++i) {
    std::string step = argv[i];
    std::string text = step.size() > 2 ? Unescape(step.substr(2)) : "";
    if (step.rfind("w:", 0) == 0) {
      terminal->Write(text);
    } else if (step.rfind("r:", 0) == 0) {
      terminal->WriteReport(solmek::Cp437TextToUtf8(text));  // steps are written in CP437
    } else if (step.rfind("u:", 0) == 0) {
      terminal->WriteReport(text);  // report text as UTF-8
    } else if (step.rfind("p:", 0) == 0) {
      std::fprintf(log, "key %04X\n", terminal->Prompt(text).value);
    } else if (step.rfind("win:", 0) == 0) {
      terminal->SetWindow(std::stoi(Field(step, 1)), std::stoi(Field(step, 2)));
    } else if (step == "clear") {
      terminal->ClearWindow();
    } else if (step.rfind("col:", 0) == 0) {
      terminal->SetColors(static_cast<solmek::ColourNumber>(std::stoi(Field(step, 1))),
                          static_cast<solmek::ColourNumber>(std::stoi(Field(step, 2))));
    } else if (step.rfind("go:", 0) == 0) {
      terminal->GotoXY(std::stoi(Field(step, 1)), std::stoi(Field(step, 2)));
    } else if (step == "max") {
      terminal->MaximizeRows();
      std::fprintf(log, "rows %d\n", terminal->Rows());
    } else if (step == "rows") {
      std::fprintf(log, "rows %d interactive %d\n", terminal->Rows(),
                   terminal->Interactive() ? 1 : 0);
    } else if (step == "tone") {
      terminal->Tone(800, 100);
    } else if (step == "restore") {
      terminal->Restore();
    }
    std::fflush(log);
  }
  terminal->Restore();
  std::fclose(log);
  return 0;
}
