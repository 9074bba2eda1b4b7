// SPDX-License-Identifier: GPL-3.0-or-later
// What an SVG document must not make Qt SVG do: draw an element more often
// than a budget allows through <use> references (a few kilobytes can ask
// for 2³⁰ elements), follow a reference in a circle, nest deeper than its
// stack takes, or open anything outside the document.
#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace karvento {

// Elements drawn at most, each <use> counting what it draws once more.
inline constexpr std::size_t kSvgElementLimit = 1'000'000;
// Levels of elements within elements and of references followed at most.
inline constexpr int kSvgDepthLimit = 1024;

// Walks the document's elements (in document order, as numbered by their
// start tags) through their children and <use> references: throws
// ImportError (ImportSvgTooComplex) beyond the limits, ImportSvgUnreadable
// for text that is not XML. Returns, per element, whether it is a <use>
// whose reference closes a circle (to be cut).
std::vector<bool> CheckSvgStructure(const QByteArray& bytes);

// Whether an attribute refers outside the document: an href (with or
// without the xlink prefix) to anything but "#id", or a url(…) to anything
// but "#id".
bool RefersOutside(QStringView name, QStringView value);

}  // namespace karvento
