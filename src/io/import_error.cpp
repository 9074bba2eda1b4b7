// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/import_error.hpp"

#include <utility>

namespace karvento {

// Each key kind has its own catalogue message taking the key's name as its one argument. A kind
// outside the three cases falls through to the bare name.
std::string DescribeKey(const ShapeKey& key, Language language)
{
    switch (key.kind) {
    case KeyKind::Layer: return Text(MessageId::ImportKeyLayer, language, {key.name});
    case KeyKind::Colour: return Text(MessageId::ImportKeyColour, language, {key.name});
    case KeyKind::Element: return Text(MessageId::ImportKeyElement, language, {key.name});
    }
    return key.name;
}

namespace {

// `args` is taken by value, so inserting the key list in front leaves the caller's vector
// untouched. The message then sees the list as argument 0 and the caller's arguments from 1 on.
// Keys are joined with ", " and each is named in the same language as the message.
std::string Compose(MessageId id, Language language, std::vector<std::string> args, const std::vector<ShapeKey>& keys)
{
    if (!keys.empty()) {
        std::string list;
        for (const ShapeKey& key : keys) list += (list.empty() ? "" : ", ") + DescribeKey(key, language);
        args.insert(args.begin(), list);
    }
    return Text(id, language, args);
}

}  // namespace

// The base class is built before the members, so Compose reads `args` and `keys` before they are
// moved out. what() is therefore always English. text() composes again from the stored id, args
// and keys.
ImportError::ImportError(MessageId id, std::vector<std::string> args, std::vector<ShapeKey> keys)
    : std::runtime_error(Compose(id, Language::English, args, keys)), id(id), args(std::move(args)), keys(std::move(keys))
{
}

std::string ImportError::text(Language language) const { return Compose(id, language, args, keys); }

}  // namespace karvento
