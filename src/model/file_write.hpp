// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file so that a failure never leaves a damaged one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvento {

// Writes `data` as the whole content of `path`. A regular file (or a new
// one) is written to a temporary file in the same folder, flushed to the
// disk and renamed over the target, so a failed write leaves the old file as
// it was and no half file behind; the new file keeps the old one's
// permissions. A symbolic link stays a link: the file it names is written,
// also when that does not exist yet. A device or a pipe is written directly. Returns nothing on
// success, otherwise the reason ("No space left on device", "is a directory").
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view data);

// Whether WriteFileAtomically can start on `path`: for a regular file or a
// new one, the temporary file beside it is made and removed again (a missing
// folder, a folder that cannot be written, a read-only file system are found
// so, before any work); a directory is refused; a device or a pipe is taken
// as it is (its write fails only when written). The reason, or nothing.
std::optional<std::string> CheckWritable(const std::string& path);

// Whether two paths name the same file: the same file on the disk, or (for
// files that do not exist yet) the same path once made absolute and
// normalised.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace karvento
