// SPDX-License-Identifier: GPL-3.0-or-later
// The files karvento-solve writes: checked before anything is written, and
// standard output written to the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace karvento::cli {

struct OutputFile {
    std::string option;  // "--png"
    std::string path;
};

// Why the outputs cannot be written as asked, or nothing: an empty path, an
// output that is the input file, or one file named by two options. Paths are
// compared as the files they name (links, "./", existing or not).
std::optional<std::string> CheckOutputs(const std::string& input, const std::vector<OutputFile>& outputs);

// Whether two paths name the same file.
bool SameFile(const std::string& a, const std::string& b);

// Writes text to standard output and flushes it; the reason when that fails.
std::optional<std::string> WriteStandardOutput(const std::string& text);

}  // namespace karvento::cli
