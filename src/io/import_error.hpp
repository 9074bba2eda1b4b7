// SPDX-License-Identifier: GPL-3.0-or-later
// Why a drawing or picture could not be imported: a message of the
// catalogue with its arguments, so each program says it in its language.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "io/geometry.hpp"
#include "model/messages.hpp"

namespace karvento {

// How a key is named in messages ("layer 'RES'", "colour #ff0000").
std::string DescribeKey(const ShapeKey& key, Language language);

class ImportError : public std::runtime_error {
public:
    // With keys, the message's first argument is the list of the keys,
    // named in the language of the text.
    explicit ImportError(MessageId id, std::vector<std::string> args = {}, std::vector<ShapeKey> keys = {});
    std::string text(Language language) const;

    MessageId id;
    std::vector<std::string> args;
    std::vector<ShapeKey> keys;
};

}  // namespace karvento
