// Copies of the built report program for the tests, and the defaults block inside them.
#pragma once

#include <functional>
#include <string>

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

}  // namespace solmek::testing
