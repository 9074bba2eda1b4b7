// SPDX-License-Identifier: GPL-3.0-or-later
// The files the command-line programs write: checked before anything is
// written, and standard output written to the end; the exit codes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/file_write.hpp"

namespace karvento::cli {

// The exit codes of karvento-solve and karvento-cli.
inline constexpr int kExitRefused = 1;  // the calculation is refused
inline constexpr int kExitUsage = 2;    // bad arguments or a malformed file
inline constexpr int kExitOutput = 3;   // an output cannot be written
inline constexpr int kExitCheck = 4;    // a check or a limit failed

struct OutputFile {
    std::string option;  // "--png"
    std::string path;
};

// Why the outputs cannot be written as asked, or nothing: an empty path, an
// output that is the input file, or one file named by two options. Paths are
// compared as the files they name (links, "./", existing or not).
std::optional<std::string> CheckOutputs(const std::string& input, const std::vector<OutputFile>& outputs);

// Writes text to standard output and flushes it; the reason when that fails.
std::optional<std::string> WriteStandardOutput(const std::string& text);

}  // namespace karvento::cli
