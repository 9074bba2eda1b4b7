// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/equipotential_geometry.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <memory>
#include <ostream>
#include <vector>

namespace karvento {
namespace {

struct CrossingCase {
    const char* name;
    double u1, u2, u3, u4;
    std::vector<CellPoint> points;  // relative to the cell's lower-left corner
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

// Level 0.5 (line 8 of 15) in cell (3, 2); the cases of the corner values
// that decide how many points a cell gets and in which order.
class Crossings : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(Crossings, PointsInEdgeOrder)
{
    const CrossingCase& c = GetParam();
    const double level = EquipotentialLevels(15)[7];
    ASSERT_EQ(level, 0.5);
    const CellCrossings found = FindCrossings(3, 2, c.u1, c.u2, c.u3, c.u4, level);
    ASSERT_EQ(found.count, static_cast<int>(c.points.size())) << c.name;
    for (int k = 0; k < found.count; ++k) {
        EXPECT_EQ(found.points[k].x, 3 + c.points[k].x) << c.name << " point " << k;
        EXPECT_EQ(found.points[k].y, 2 + c.points[k].y) << c.name << " point " << k;
    }
    EXPECT_EQ(CellPiece(3, 2, c.u1, c.u2, c.u3, c.u4, level).has_value(), found.count == 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    LevelHalf, Crossings,
    ::testing::Values(
        CrossingCase{"vertical line", 0.25, 0.75, 0.75, 0.25, {{0.5, 0}, {0.5, 1}}},
        CrossingCase{"horizontal line, right edge first", 0.25, 0.25, 0.75, 0.75, {{1, 0.5}, {0, 0.5}}},
        CrossingCase{"diagonal", 0.25, 0.75, 0.75, 0.75, {{0.5, 0}, {0, 0.5}}},
        CrossingCase{"saddle", 0.75, 0.25, 0.75, 0.25, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}},
        CrossingCase{"corner on the level", 0.5, 0.75, 0.75, 0.75, {{0, 0}, {0, 0}}},
        CrossingCase{"corner on the level, line goes on", 0.5, 0.25, 0.75, 0.75, {{0, 0}, {1, 0.5}, {0, 0}}},
        CrossingCase{"all above", 0.6, 0.7, 0.8, 0.9, {}},
        CrossingCase{"all below", 0.1, 0.2, 0.3, 0.4, {}},
        // Both ends of the bottom edge on the level: its first corner.
        CrossingCase{"flat edge on the level", 0.5, 0.5, 0.75, 0.75, {{0, 0}, {1, 0}, {0, 0}}},
        CrossingCase{"flat cell on the level", 0.5, 0.5, 0.5, 0.5, {{0, 0}, {1, 0}, {0, 1}, {0, 0}}}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

void ExpectPoint(CellPoint p, double x, double y)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
}

TEST(CurrentStroke, AcrossAVerticalSegmentIsHorizontal)
{
    const CellSegment s = CurrentStroke({3.5, 2}, {3.5, 3});
    ExpectPoint(s.from, 3.65, 2.5);
    ExpectPoint(s.to, 3.35, 2.5);
}

TEST(CurrentStroke, AcrossAFlatSegmentIsVerticalFromTopToBottom)
{
    const CellSegment s = CurrentStroke({4, 2.5}, {3, 2.5});
    ExpectPoint(s.from, 3.5, 2.65);
    ExpectPoint(s.to, 3.5, 2.35);
}

TEST(CurrentStroke, AcrossADiagonalIsPerpendicularAndCentred)
{
    const CellSegment s = CurrentStroke({3.5, 2}, {3, 2.5});
    const double h = 0.15 * std::sqrt(0.5);  // φ = arctan(1) = π/4
    ExpectPoint(s.from, 3.25 + h, 2.25 + h);
    ExpectPoint(s.to, 3.25 - h, 2.25 - h);
}

TEST(CurrentStroke, ZeroLengthSegmentGetsAVerticalStroke)
{
    const CellSegment s = CurrentStroke({3, 2}, {3, 2});
    ExpectPoint(s.from, 3, 2.15);
    ExpectPoint(s.to, 3, 1.85);
}

// A rise below 1E-20 counts as flat: φ = π/2, the stroke runs downwards.
// A rise of 1E-19 goes through the arctangent: φ just above −π/2, upwards.
TEST(CurrentStroke, FlatLimit)
{
    const CellSegment flat = CurrentStroke({0, 0}, {1, 5E-21});
    EXPECT_DOUBLE_EQ(flat.from.y - flat.to.y, 0.3);
    const CellSegment rising = CurrentStroke({0, 0}, {1, 1E-19});
    EXPECT_DOUBLE_EQ(rising.from.y - rising.to.y, -0.3);
}

TEST(EquipotentialLevels, AreEqualFractionsOfTheVoltage)
{
    for (const int n : {5, 10, 15, 20, 25}) {
        const std::vector<double> levels = EquipotentialLevels(n);
        ASSERT_EQ(static_cast<int>(levels.size()), n);
        for (int k = 1; k <= n; ++k) EXPECT_NEAR(levels[k - 1], static_cast<double>(k) / (n + 1), 1e-15) << n;
    }
    EXPECT_TRUE(EquipotentialLevels(0).empty());
    // 15 lines: every level is an exact multiple of 1/16.
    const std::vector<double> sixteenths = EquipotentialLevels(15);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(sixteenths[k - 1], k / 16.0);
}

// Potentials rising linearly from 0 at the left edge to 1 at the right edge
// of a 5 × 2 grid: every line is straight up at x = 5·level, one piece per
// cell it passes, levels outermost, rows from the bottom.
TEST(EquipotentialPieces, LinearPotentialGivesVerticalLines)
{
    const GridGeometry g = GeometryForGrid(5, 2, 40);
    auto solution = std::make_unique<Solution>();
    Solution& s = *solution;
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 5; ++x) s.potential[NodeIndex(g, x, y)] = 2.5L * x;
    s.plus_node = NodeIndex(g, 5, 1);
    const std::vector<EquipotentialPiece> pieces = EquipotentialPieces(5, g, s);
    ASSERT_EQ(pieces.size(), 10u);
    for (int k = 1; k <= 5; ++k) {
        for (int j = 0; j < 2; ++j) {
            const EquipotentialPiece& p = pieces[2 * (k - 1) + j];
            const double x = 5.0 * k / 6;
            EXPECT_NEAR(p.line.from.x, x, 1e-14);
            EXPECT_EQ(p.line.from.y, j);
            EXPECT_NEAR(p.line.to.x, x, 1e-14);
            EXPECT_EQ(p.line.to.y, j + 1);
            EXPECT_NEAR(p.stroke.from.x, x + 0.15, 1e-14);
            EXPECT_EQ(p.stroke.from.y, j + 0.5);
        }
    }
}

// Every piece in exactly one line, each line within one level, and each
// piece starting exactly where the one before it ends.
void ExpectJoined(const std::vector<EquipotentialPiece>& pieces, const std::vector<std::vector<JoinedPiece>>& lines)
{
    std::vector<int> seen(pieces.size(), 0);
    const auto start = [&](const JoinedPiece& j) { return j.reversed ? pieces[j.piece].line.to : pieces[j.piece].line.from; };
    const auto end = [&](const JoinedPiece& j) { return j.reversed ? pieces[j.piece].line.from : pieces[j.piece].line.to; };
    for (const auto& line : lines) {
        ASSERT_FALSE(line.empty());
        for (std::size_t k = 0; k < line.size(); ++k) {
            ASSERT_LT(line[k].piece, pieces.size());
            ++seen[line[k].piece];
            EXPECT_EQ(pieces[line[k].piece].level, pieces[line.front().piece].level);
            if (k > 0) {
                EXPECT_EQ(start(line[k]), end(line[k - 1])) << "piece " << k;
            }
        }
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) EXPECT_EQ(seen[p], 1) << "piece " << p;
}

// The potential (x − 6.3)² + (y − 6.7)² on a 12 × 12 grid, normalised by
// its value 84.58 at corner (0, 0): its lines are rings around the centre.
// The first (radius² 16.916) lies wholly inside the grid and meets no grid
// corner: one line that ends where it starts.
TEST(JoinPieces, ARingClosesOnItself)
{
    const GridGeometry g = GeometryForGrid(12, 12, 16);
    auto solution = std::make_unique<Solution>();
    Solution& s = *solution;
    for (int y = 0; y <= 12; ++y)
        for (int x = 0; x <= 12; ++x)
            s.potential[NodeIndex(g, x, y)] = (x - 6.3L) * (x - 6.3L) + (y - 6.7L) * (y - 6.7L);
    s.plus_node = NodeIndex(g, 0, 0);
    const std::vector<EquipotentialPiece> pieces = EquipotentialPieces(4, g, s);
    const std::vector<std::vector<JoinedPiece>> lines = JoinPieces(pieces);
    ExpectJoined(pieces, lines);
    ASSERT_FALSE(lines.empty());
    const std::vector<JoinedPiece>& ring = lines.front();
    EXPECT_EQ(pieces[ring.front().piece].level, 0);
    for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_NE(pieces[lines[k].front().piece].level, 0);
    EXPECT_GE(ring.size(), 16u);
    const CellPoint start = ring.front().reversed ? pieces[ring.front().piece].line.to : pieces[ring.front().piece].line.from;
    const CellPoint end = ring.back().reversed ? pieces[ring.back().piece].line.from : pieces[ring.back().piece].line.to;
    EXPECT_EQ(start, end);
}

// Pieces of one path handed over out of order and some backwards, and the
// same path again on another level: two lines, the path in order.
TEST(JoinPieces, FollowsThePathWhateverTheOrderAndKeepsLevelsApart)
{
    const CellPoint p[] = {{0, 0.5}, {1, 0.25}, {1.5, 1}, {2, 1.75}, {3, 1.5}};
    std::vector<EquipotentialPiece> pieces;
    for (const int level : {0, 1})
        for (const int k : {2, 0, 3, 1}) {
            EquipotentialPiece piece;
            piece.line = k % 2 == 0 ? CellSegment{p[k], p[k + 1]} : CellSegment{p[k + 1], p[k]};
            piece.level = level;
            pieces.push_back(piece);
        }
    const std::vector<std::vector<JoinedPiece>> lines = JoinPieces(pieces);
    ExpectJoined(pieces, lines);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.size(), 4u);
}

}  // namespace
}  // namespace karvento
