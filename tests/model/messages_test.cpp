// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/messages.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace karvento {
namespace {

// The placeholders {1}…{9} a text uses.
std::set<char> Placeholders(const std::string& text)
{
    std::set<char> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') found.insert(text[i + 1]);
    return found;
}

TEST(MessageCatalogue, EveryMessageHasBothLanguagesWithTheSamePlaceholders)
{
    for (std::size_t k = 0; k < kMessageCount; ++k) {
        const auto id = static_cast<MessageId>(k);
        const std::string english = PlainText(id, Language::English);
        const std::string german = PlainText(id, Language::German);
        EXPECT_FALSE(english.empty()) << k;
        EXPECT_FALSE(german.empty()) << k;
        EXPECT_NE(english, german) << k;
        EXPECT_EQ(Placeholders(english), Placeholders(german)) << k << ": " << english;
    }
}

TEST(MessageCatalogue, FillsPlaceholdersInEitherOrder)
{
    EXPECT_EQ(Text(MessageId::FileRowShorter, Language::English, {"3", "5"}), "row has 3 cells, the first row 5");
    EXPECT_EQ(Text(MessageId::FileRowShorter, Language::German, {"3", "5"}), "Die Zeile hat 3 Zellen, die erste 5.");
    // An argument that itself looks like a placeholder is not filled again.
    EXPECT_EQ(Text(MessageId::FileHeaderTwice, Language::English, {"{1}"}), "header '{1}' given twice");
    // A missing argument leaves its placeholder visible rather than inventing text.
    EXPECT_EQ(Text(MessageId::FileRowShorter, Language::English, {"3"}), "row has 3 cells, the first row {2}");
}

}  // namespace
}  // namespace karvento
