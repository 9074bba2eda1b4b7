// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/outputs.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/format.hpp"

namespace karvento::cli {

// Checks the outputs in order: an empty path first, then a clash with the input, then a clash with
// each earlier output, so only the first problem is reported and a pair is named earlier option
// first.
std::optional<std::string> CheckOutputs(const std::string& input, const std::vector<OutputFile>& outputs)
{
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const OutputFile& out = outputs[k];
        if (out.path.empty()) return out.option + ": the file name is empty";
        if (SameFile(out.path, input))
            return out.option + " " + Excerpt(out.path, 80) + " would overwrite the input file";
        for (std::size_t m = 0; m < k; ++m)
            if (SameFile(outputs[m].path, out.path))
                return outputs[m].option + " and " + out.option + " name the same file " + Excerpt(out.path, 80);
    }
    return std::nullopt;
}

std::optional<std::string> WriteStandardOutput(const std::string& text)
{
    // Cleared so that a failure which sets no errno reports "write error" and not an older reason.
    errno = 0;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    if (written == text.size() && std::fflush(stdout) == 0) return std::nullopt;
    const int error = errno;
    // Clears stdout's error and end-of-file flags so this failure does not make later writes fail
    // too.
    std::clearerr(stdout);
    return error != 0 ? std::strerror(error) : "write error";
}

}  // namespace karvento::cli
