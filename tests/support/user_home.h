// A home folder for the runs of the per-user file's tests: HOME and XDG_CONFIG_HOME, a
// calendar, and a copy of solmek for solinst to read.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/calendar_builder.h"
#include "tests/support/patched_program.h"
#include "tests/support/program_runner.h"
#include "tests/support/tmux_session.h"

namespace solmek::testing {

/// A home folder (open to every user, for the runs as nobody) with a calendar and a config
/// folder; the working folder of the runs.
struct UserHome {
  TempDir dir;
  UserHome() {
    chmod(dir.Path().c_str(), 0755);
    std::filesystem::create_directories(dir.File("config/solmek"));
    CalendarBuilder()
        .Add(RepeatRecord{.weekdayRule = 2, .text = "Staff meeting"})
        .WriteTo(dir.File("PERSONAL.APP"));
  }
  std::string Folder() const { return dir.File("config/solmek"); }
  std::string File() const { return dir.File("config/solmek/defaults"); }
  std::map<std::string, std::string> Env() const {
    return {{"HOME", dir.Path()}, {"XDG_CONFIG_HOME", dir.File("config")}};
  }
  RunOptions Options() const {
    return {.workingDirectory = dir.Path(), .fakeTime = "1995-05-14 08:30:00", .env = Env()};
  }
  TmuxSession::Options Session(std::map<std::string, std::string> more = {}) const {
    std::map<std::string, std::string> env = Env();
    env.insert(more.begin(), more.end());
    return {.columns = 200, .workingDirectory = dir.Path(), .env = env};
  }
  /// A copy of the report program `solmek` in the folder, where solinst finds it first.
  std::string Program(const std::string& solmek) {
    const std::string program = dir.File("solmek");
    CopyProgram(solmek, program);
    chmod(program.c_str(), 0755);
    return program;
  }
};

}  // namespace solmek::testing
