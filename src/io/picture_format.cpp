// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/picture_format.hpp"

#include <cctype>

namespace karvento {

std::optional<PictureFormat> PictureFormatOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    // A dot followed by a later '/' belongs to a directory, not to the file name, so "dir.v2/file"
    // has no ending. The ending is lower-cased through unsigned char, so "x.PNG" matches too.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ending = path.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "png") return PictureFormat::Png;
    if (ending == "svg") return PictureFormat::Svg;
    if (ending == "pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

}  // namespace karvento
