// Copies of the built report program for the tests, and the defaults block inside them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {

/// The 13 bytes that open the defaults block in the program file: the ID string's length
/// byte and its twelve characters.
inline const std::string kId = std::string("\x0c") + "SOLMEK 1.04 ";

/// The block inside a program file's bytes, found by its ID string. Records a test failure
/// and gives a view of a zeroed scratch block when the file holds no ID string.
DefaultsBlock BlockIn(std::string& programBytes);

/// Copies `program` to `to` as an executable file; gives its bytes.
std::string CopyProgram(const std::string& program, const std::string& to);

/// Writes `dir`/solmek, a copy of `program` whose defaults block `change` has rewritten, and
/// gives its path.
std::string PatchedProgram(const std::string& program, const TempDir& dir,
                           const std::function<void(DefaultsBlock&)>& change);

/// The modules of the build tree's solmek (iCalendar, PDF, printer): the files and the folder.
const std::vector<std::string>& ModuleFiles();
std::string BuildModuleDirectory();

/// The module folder a solmek program file at `program` looks in first.
std::string ModuleDirectoryOf(const std::string& program);

/// Lays out a program tree in `dir` as an installation has it: the program file `bytes` as
/// bin/solmek and, in the module folder beside it, links to the build tree's modules named in
/// `modules` (all by default). Gives the path of bin/solmek.
std::string ProgramTree(const std::string& bytes, const TempDir& dir,
                        const std::vector<std::string>& modules = ModuleFiles());

/// As PatchedProgram, in a program tree with the modules (a run that prints, writes a PDF or
/// reads iCalendar needs them).
std::string PatchedProgramTree(const std::string& program, const TempDir& dir,
                               const std::function<void(DefaultsBlock&)>& change);

}  // namespace solmek::testing
