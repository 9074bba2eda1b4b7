// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "drawing_support.hpp"

namespace karvento {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Scans the whole canvas and collects every pixel that exactly matches the colour as (x, y) pairs.
Pixels Painted(const Canvas& c, Colour colour)
{
    Pixels p;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == colour) p.insert({x, y});
    return p;
}

TEST(Canvas, RectangleCoversSmallerUpToOneLessThanLargerInEitherCornerOrder)
{
    // The same rectangle, x from 2 to 5 and y from 3 to 7, given by each of its four corner pairs;
    // every order must paint alike.
    const int corners[4][4] = {{2, 3, 5, 7}, {5, 7, 2, 3}, {2, 7, 5, 3}, {5, 3, 2, 7}};
    for (const auto& k : corners) {
        Canvas c(10, 10, kGrey);
        c.pen.colour = kBlack;
        c.brush = Brush{kWhite, BrushStyle::Solid};
        c.Rectangle(k[0], k[1], k[2], k[3]);
        // The window runs from (1, 2) to (6, 8) inclusive, so its second column is x = 2. The
        // rectangle covers x 2..4 and y 3..6, with the pen on its border and the brush inside.
        EXPECT_EQ(Picture(c, 1, 2, 6, 8),
                  "......\n"
                  ".BBB..\n"
                  ".BWB..\n"
                  ".BWB..\n"
                  ".BBB..\n"
                  "......\n"
                  "......\n")
            << k[0] << "," << k[1] << " " << k[2] << "," << k[3];
    }
}

TEST(Canvas, RectangleWithClearBrushDrawsOnlyTheOutline)
{
    Canvas c(6, 6, kGrey);
    c.pen.colour = kBlack;
    c.brush.style = BrushStyle::Clear;
    // Corners (0,0) and (4,4) cover 0..3 on both axes; with a clear brush the inside keeps the
    // grey background.
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(Picture(c, 0, 0, 4, 4),
              "BBBB.\n"
              "B..B.\n"
              "B..B.\n"
              "BBBB.\n"
              ".....\n");
}

TEST(Canvas, EmptyRectanglesPaintNothing)
{
    Canvas c(6, 6, kGrey);
    c.brush = Brush{kWhite, BrushStyle::Solid};
    // A zero width, a zero height and a single point each cover no pixel, so all 6 × 6 = 36 pixels
    // stay grey.
    c.Rectangle(2, 2, 2, 5);
    c.Rectangle(1, 4, 5, 4);
    c.Rectangle(0, 0, 0, 0);
    EXPECT_EQ(CountColour(c, kGrey, 0, 0, 5, 5), 36);
}

TEST(Canvas, DottedRectangleOutlineRunsClockwiseFromTopLeft)
{
    Canvas c(6, 6, kGrey);
    c.pen = Pen{kBlack, 1, PenStyle::Dot};
    c.brush.style = BrushStyle::Clear;
    // Dots fall on every other step of the listed order, the first included: (0,0), (2,0), (3,1),
    // (3,3), (1,3) and (0,2).
    c.Rectangle(0, 0, 4, 4);
    // Outline order: (0,0) (1,0) (2,0) (3,0) (3,1) (3,2) (3,3) (2,3) (1,3) (0,3) (0,2) (0,1).
    EXPECT_EQ(Picture(c, 0, 0, 3, 3),
              "B.B.\n"
              "...B\n"
              "B...\n"
              ".B.B\n");
}

TEST(Canvas, LineToStopsOneShortOfItsEndAndMovesThePen)
{
    Canvas c(10, 10, kGrey);
    c.pen.colour = kBlack;
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    // The end pixel (5,1) is left unpainted; only the pen moves there.
    EXPECT_EQ(Painted(c, kBlack), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(c.pen_x(), 5);
    EXPECT_EQ(c.pen_y(), 1);
    c.LineTo(5, 4);  // continues from (5, 1), which is now painted
    // The second segment paints (5,1), (5,2) and (5,3), three more for seven in all, and again
    // leaves out its end (5,4).
    EXPECT_EQ(Painted(c, kBlack).size(), 7u);
    EXPECT_EQ(c.pixel(5, 1), kBlack);
    EXPECT_EQ(c.pixel(5, 4), kGrey);
}

TEST(Canvas, LineToItsOwnStartPaintsNothing)
{
    Canvas c(5, 5, kGrey);
    c.MoveTo(2, 2);
    c.LineTo(2, 2);
    EXPECT_TRUE(Painted(c, kBlack).empty());
}

// Every line paints max(|dx|, |dy|) pixels, one per step of the major axis,
// each within half a pixel of the ideal line; an exact half step stays
// behind (towards the start).
TEST(Canvas, LinesFollowBresenhamInEveryOctant)
{
    // Ends lie in each of the eight octants, on both diagonals and along both axes; (4, 2), (-4,
    // -2) and (2, -4) put the ideal line exactly halfway between two pixels.
    const int ends[][2] = {{7, 3}, {3, 7}, {-7, 3}, {-3, 7}, {7, -3}, {3, -7}, {-7, -3}, {-3, -7},
                           {6, 6}, {-6, 6}, {4, 2}, {-4, -2}, {2, -4}, {8, 0}, {0, -8}};
    for (const auto& e : ends) {
        const int dx = e[0], dy = e[1];
        Canvas c(21, 21, kGrey);
        c.MoveTo(10, 10);
        c.LineTo(10 + dx, 10 + dy);
        const Pixels p = Painted(c, kBlack);
        const int steps = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(static_cast<int>(p.size()), steps) << dx << "," << dy;
        // On a tie such as (6, 6), x counts as the major axis.
        const bool x_major = std::abs(dx) >= std::abs(dy);
        for (int k = 0; k < steps; ++k) {
            const int major = (x_major ? (dx > 0 ? k : -k) : (dy > 0 ? k : -k));
            // The ideal minor offset at this step: for (7, 3) at k = 2 it is 6/7 ≈ 0.86, which
            // rounds to 1.
            const double ideal = static_cast<double>(major) * (x_major ? dy : dx) / (x_major ? dx : dy);
            // Round half towards zero: the start side.
            const int minor = static_cast<int>(std::copysign(std::ceil(std::fabs(ideal) - 0.5), ideal));
            // For (4, 2) at k = 1 the ideal offset is 0.5, and ceil(0.5 − 0.5) = 0 keeps the pixel
            // on the start row.
            const std::pair<int, int> expected =
                x_major ? std::pair{10 + major, 10 + minor} : std::pair{10 + minor, 10 + major};
            EXPECT_TRUE(p.count(expected)) << dx << "," << dy << " step " << k;
        }
    }
}

TEST(Canvas, DottedPenPaintsEveryOtherPixelAlongAPolylineAndRestartsAtMoveTo)
{
    Canvas c(12, 12, kGrey);
    c.pen = Pen{kBlack, 1, PenStyle::Dot};
    c.MoveTo(0, 0);
    c.LineTo(5, 0);  // pixels 0..4: on, off, on, off, on
    c.LineTo(5, 4);  // pixels 5..8 of the polyline: off, on, off, on
    EXPECT_EQ(Painted(c, kBlack), (Pixels{{0, 0}, {2, 0}, {4, 0}, {5, 1}, {5, 3}}));
    // MoveTo restarts the pattern, so this line begins with a dot even though the polyline before
    // it ended on one.
    c.MoveTo(0, 9);
    c.LineTo(3, 9);
    EXPECT_EQ(c.pixel(0, 9), kBlack);
    EXPECT_EQ(c.pixel(1, 9), kGrey);
    EXPECT_EQ(c.pixel(2, 9), kBlack);
}

TEST(Canvas, DrawingIsClippedAndEmptyCanvasesAreSafe)
{
    Canvas c(4, 4, kGrey);
    c.brush = Brush{kWhite, BrushStyle::Solid};
    // Spanning -10..1 on both axes, only its bottom-right corner lies on the canvas: the outline
    // at x = 1 and y = 1, and the fill at (0,0).
    c.Rectangle(-10, -10, 2, 2);
    c.MoveTo(-5, 3);
    // The line from x = -5 to 99 is clipped to the four pixels of row 3.
    c.LineTo(100, 3);
    EXPECT_EQ(Picture(c, 0, 0, 3, 3),
              "WB..\n"
              "BB..\n"
              "....\n"
              "BBBB\n");
    // Reading a pixel outside the canvas throws rather than returning a colour.
    EXPECT_THROW(c.pixel(4, 0), std::out_of_range);

    // A negative size is taken as 0, and every draw call on the empty canvas then paints nothing.
    Canvas empty(0, -3);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    empty.Rectangle(0, 0, 5, 5);
    empty.MoveTo(0, 0);
    empty.LineTo(3, 3);
    empty.TextOut(0, 0, "+");
    EXPECT_TRUE(empty.pixels().empty());
}

TEST(Canvas, TextPixelSizeIsTheLargestWhoseCellFits)
{
    for (const int height : {10, 12, 14, 17, 25, 35, 37, 52}) {
        const int size = TextPixelSize("Arial", height);
        ASSERT_GT(size, 0) << height;
        QFont f("Arial");
        f.setPixelSize(size);
        // The chosen size fits, with ascent plus descent at most the height, and one pixel larger
        // does not, so it is the largest that fits.
        EXPECT_LE(QFontMetrics(f).ascent() + QFontMetrics(f).descent(), height);
        f.setPixelSize(size + 1);
        EXPECT_GT(QFontMetrics(f).ascent() + QFontMetrics(f).descent(), height);
    }
    EXPECT_EQ(TextPixelSize("Arial", 0), 0);
}

// The glyph of "-" at cell height 35 is a solid two-colour bar inside the
// character cell whose top-left corner is the given point; the brush does
// not matter and nothing else changes.
TEST(Canvas, TextPaintsOnlyTheGlyphInsideTheCharacterCell)
{
    Canvas c(100, 100, kGrey);
    c.brush = Brush{kWhite, BrushStyle::Solid};
    c.font.height = 35;
    c.font.colour = Colour{255, 0, 0};
    c.TextOut(40, 30, "-");
    const Pixels glyph = Painted(c, Colour{255, 0, 0});
    ASSERT_FALSE(glyph.empty());
    // 10000 = 100 × 100: every pixel is either glyph red or still grey, so the white brush painted
    // no background.
    EXPECT_EQ(glyph.size() + static_cast<std::size_t>(CountColour(c, kGrey, 0, 0, 99, 99)), 10000u);
    QFont f("Arial");
    f.setPixelSize(TextPixelSize("Arial", 35));
    const int advance = QFontMetrics(f).horizontalAdvance('-');
    int top = 100, bottom = -1;
    for (const auto& [x, y] : glyph) {
        EXPECT_GE(x, 40);
        // Glyph pixels stay within the advance width from x = 40 and within the cell height of 35
        // from y = 30.
        EXPECT_LT(x, 40 + advance);
        EXPECT_GE(y, 30);
        EXPECT_LT(y, 30 + 35);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // A hyphen sits around the middle of the cell, above the baseline.
    QFontMetrics m(f);
    // The bottom lies above the baseline at 30 + ascent, and the top lies below the first third of
    // the ascent.
    EXPECT_LT(bottom, 30 + m.ascent());
    EXPECT_GT(top, 30 + m.ascent() / 3);
}

}  // namespace
}  // namespace karvento
