// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of picture file the programs write, told apart by the file's
// ending.
#pragma once

#include <optional>
#include <string>

namespace karvento {

enum class PictureFormat { Png, Svg, Pdf };

// By the ending ".png", ".svg" or ".pdf", in any case; nothing for another
// ending or none.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

}  // namespace karvento
