// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/drawn_shape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/film_solver.hpp"
#include "analysis/refine.hpp"
#include "film_pictures.hpp"

namespace karvento {
namespace {

using testing::Picture;

struct ShapeCase {
    const char* name;
    std::vector<std::string> picture;      // rows top first
    std::optional<CornerContact> contact;  // the contact in the current path, if any
    int ignored = 0;                       // cells left out
    std::optional<CornerContact> ignored_at;
};

// Cells are (column, row from the bottom).
const ShapeCase kCases[] = {
    {"joined by a side", {"+11.", ".11-"}, std::nullopt, 0, std::nullopt},
    {"a straight strip", {"+111-"}, std::nullopt, 0, std::nullopt},
    // Two strips that meet at the corner of (2, 1) and (3, 0).
    {"joined at a corner in the path", {"+11...", "...11-"}, CornerContact{{2, 1}, {3, 0}}, 0, std::nullopt},
    // A resistor touching the negative electrode at a corner only.
    {"electrode at a corner", {"+11.", "...-"}, CornerContact{{2, 1}, {3, 0}}, 0, std::nullopt},
    // A snake that also touches itself at the corner of (2, 1) and (3, 0):
    // the grid takes the shortcut, the shape goes round.
    {"shortcut at a corner", {"+1111", ".11.1", "-1.11"}, CornerContact{{2, 1}, {3, 0}}, 0, std::nullopt},
    // A stub hanging from the positive electrode that touches the body
    // only at a corner: no current in the shape, left out.
    {"dangling from the electrode", {"+1....", "+.1...", "+1111-"}, std::nullopt, 1, CornerContact{{1, 2}, {2, 1}}},
    // A separate piece touching the body at one corner point.
    {"dangling at one corner", {"....1", ".111.", "+111-"}, std::nullopt, 1, CornerContact{{3, 1}, {4, 2}}},
    // Dead film that touches nothing is no concern of this check.
    {"dead film apart", {"1....", "+111-"}, std::nullopt, 0, std::nullopt},
};

TEST(DrawnShape, FindsCornerContactsInThePathAndFilmLeftOut)
{
    for (const ShapeCase& c : kCases) {
        std::vector<std::string> rows = c.picture;
        std::size_t width = 0;
        for (const std::string& r : rows) width = std::max(width, r.size());
        for (std::string& r : rows) r.resize(width, '.');
        const DrawnShape shape = CheckDrawnShape(Picture(rows));
        EXPECT_EQ(shape.contact_in_path, c.contact) << c.name;
        EXPECT_EQ(shape.has_value(), !c.contact) << c.name;
        EXPECT_EQ(static_cast<int>(shape.ignored.size()), c.ignored) << c.name;
        EXPECT_EQ(shape.ignored_at, c.ignored_at) << c.name;
    }
}

// Leaving the film out does not change the drawn shape's R (it carries no
// current there): the refinement of the rest equals that of the film with
// the branch painted as insulator, while the grid of the painted film,
// which conducts through the corner, does not.
TEST(DrawnShape, FilmLeftOutDoesNotChangeTheShape)
{
    const Film film = Picture({"+1....", "+.1...", "+1111-"});
    const Film rest = Picture({"+.....", "+.1...", "+1111-"});
    RefinementOptions options;
    options.max_nodes = 20000;
    const RefinementResult painted = RefineToContinuum(film, options);
    const RefinementResult without = RefineToContinuum(rest, options);
    ASSERT_EQ(painted.shape.ignored.size(), 1u);
    ASSERT_EQ(painted.levels.size(), without.levels.size());
    for (std::size_t n = 0; n < painted.levels.size(); ++n)
        EXPECT_NEAR(painted.levels[n].r, without.levels[n].r, 1e-12 * without.levels[n].r) << n;
    EXPECT_LT(SolveFilm(film).resistance, (1.0 - 1e-3) * SolveFilm(rest).resistance);
}

// A 10 ohm per square strip whose path turns through a corner point: the
// levels keep rising (the point's spreading resistance grows with every
// doubling), and no value is claimed for the shape.
TEST(DrawnShape, DivergingCornerIsRefusedBeforeRefining)
{
    const Film film = Picture({"+222222.......", ".......222222-"});
    std::vector<double> r;
    for (int k : {1, 2, 4, 8}) r.push_back(SolveFilm(RefinedFilm(film, k)).resistance);
    for (std::size_t n = 1; n < r.size(); ++n) EXPECT_GT(r[n] - r[n - 1], 0.5) << n;  // ohm per doubling

    RefinementOptions loose;
    loose.tolerance = 1e-3;
    const RefinementResult result = RefineToContinuum(film, loose);
    EXPECT_EQ(result.end, RefinementEnd::CornerContact);
    EXPECT_TRUE(result.levels.empty());
    EXPECT_FALSE(result.estimate.available());
    ASSERT_TRUE(result.shape.contact_in_path);
    EXPECT_EQ(*result.shape.contact_in_path, (CornerContact{{6, 1}, {7, 0}}));
    EXPECT_NE(ContactInPathText(*result.shape.contact_in_path, Language::English).find("cells (6, 1) and (7, 0)"),
              std::string::npos);
    EXPECT_NE(ContactInPathText(*result.shape.contact_in_path, Language::German).find("(6, 1) und (7, 0)"),
              std::string::npos);
}

// In a large grid of insulator the check and the refinement see only the
// part that carries current; what they name is in the grid's cells.
TEST(DrawnShape, NamesCellsOfTheWholeGrid)
{
    Film film(40, 30);
    const Film small = Picture({"+11...", "...11-"});
    for (int i = 0; i < small.columns; ++i)
        for (int j = 0; j < small.rows; ++j) film.at(20 + i, 10 + j) = small.at(i, j);
    const RefinementResult result = RefineToContinuum(film);
    ASSERT_EQ(result.end, RefinementEnd::CornerContact);
    EXPECT_EQ(*result.shape.contact_in_path, (CornerContact{{22, 11}, {23, 10}}));
}

}  // namespace
}  // namespace karvento
