// SPDX-License-Identifier: GPL-3.0-or-later
// Contours nest: checked against drawings built as trees, where the depth
// of every contour and its holes are known from the construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "io/geometry.hpp"
#include "io/import_error.hpp"

namespace karvento {
namespace {

struct Built {
    std::vector<Ring> rings;
    std::vector<int> parent;  // −1 for a contour within none
    std::vector<int> depth;
};

Ring Square(double x0, double y0, double side) { return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}; }

// Within the square (x0, y0, side): a circle, a diamond or a square, and,
// within that, up to 3 × 3 smaller ones, as deep as `levels`.
void Grow(Built& b, std::mt19937& random, double x0, double y0, double side, int parent, int depth, int levels)
{
    const int kind = static_cast<int>(random() % 3);
    const double c = side / 2, margin = side * 0.05;
    Ring ring;
    if (kind == 0) ring = Circle({x0 + c, y0 + c}, c - margin);
    if (kind == 1) ring = {{x0 + c, y0 + margin}, {x0 + side - margin, y0 + c}, {x0 + c, y0 + side - margin}, {x0 + margin, y0 + c}};
    if (kind == 2) ring = Square(x0 + margin, y0 + margin, side - 2 * margin);
    if (random() % 2) std::reverse(ring.begin(), ring.end());
    const int me = static_cast<int>(b.rings.size());
    b.rings.push_back(ring);
    b.parent.push_back(parent);
    b.depth.push_back(depth);
    if (levels == 0) return;
    // The children lie in the middle third of the square: within a circle
    // or a diamond drawn in it as well.
    const double inner = side / 3, cell = inner / 3;
    for (int k = 0; k < 9; ++k)
        if (random() % 3 != 0) Grow(b, random, x0 + inner + (k % 3) * cell, y0 + inner + (k / 3) * cell, cell, me, depth + 1, levels - 1);
}

// Every contour at an even depth is a shape; its holes are its children.
void ExpectTree(const Built& b)
{
    std::vector<std::size_t> outer;
    const std::vector<Shape> shapes = NestedShapes(b.rings, {{KeyKind::Layer, "L"}}, &outer);
    ASSERT_EQ(shapes.size(), outer.size());
    std::size_t even = 0;
    for (int d : b.depth) even += d % 2 == 0;
    ASSERT_EQ(shapes.size(), even);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const std::size_t f = outer[k];
        EXPECT_EQ(b.depth[f] % 2, 0);
        std::vector<Ring> holes;
        for (std::size_t i = 0; i < b.rings.size(); ++i)
            if (b.parent[i] == static_cast<int>(f)) holes.push_back(b.rings[i]);
        ASSERT_EQ(shapes[k].rings.size(), holes.size() + 1) << "contour " << f;
        EXPECT_EQ(shapes[k].rings[0], b.rings[f]);
        for (std::size_t h = 0; h < holes.size(); ++h) EXPECT_EQ(shapes[k].rings[h + 1], holes[h]);
        EXPECT_EQ(shapes[k].rule, FillRule::EvenOdd);
    }
}

TEST(Nesting, RandomTreesOfContours)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        Built b;
        // A row of trees side by side, three levels deep.
        for (int t = 0; t < 4; ++t) Grow(b, random, t * 1000.0, 0, 1000, -1, 0, 3);
        ExpectTree(b);
    }
}

// 300 concentric circles (once beyond what finished at all): 150 rings of
// film, each with the next circle as its hole.
TEST(Nesting, ConcentricCircles)
{
    Built b;
    for (int i = 0; i < 300; ++i) {
        b.rings.push_back(Circle({0, 0}, 300.0 - i));
        b.parent.push_back(i - 1);
        b.depth.push_back(i);
    }
    ExpectTree(b);
}

// Contours that overlap without one lying within the other stay two
// filled shapes (the rasteriser joins them); touching from inside is within.
TEST(Nesting, OverlapAndTouch)
{
    const Ring a = Square(0, 0, 10), b = Square(5, 5, 10), c = Square(0, 0, 5);
    const std::vector<Shape> overlap = NestedShapes({a, b}, {});
    ASSERT_EQ(overlap.size(), 2u);
    EXPECT_EQ(overlap[0].rings.size(), 1u);
    EXPECT_EQ(overlap[1].rings.size(), 1u);
    const std::vector<Shape> touch = NestedShapes({a, c}, {});
    ASSERT_EQ(touch.size(), 1u);
    EXPECT_EQ(touch[0].rings.size(), 2u);
}

// Contours piled on one another are compared with bounded work: beyond
// the budget the drawing is refused, not worked on for hours.
TEST(Nesting, PilesAreRefused)
{
    const std::vector<Ring> pile(40000, Square(0, 0, 1));
    try {
        NestedShapes(pile, {});
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportNestingTooComplex);
    }
}

}  // namespace
}  // namespace karvento
