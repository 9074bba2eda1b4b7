// SPDX-License-Identifier: GPL-3.0-or-later
// DXF text written to attack the reader: angles of many turns, numbers
// dxflib would misread, more points than a drawing may have. Each is read
// with bounded work or refused with a message that says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "io/dxf_import.hpp"
#include "io/import_error.hpp"

namespace karvento {
namespace {

// A HATCH of one loop: an arc edge of radius 1 around the origin, closed
// by its chord (a line edge from `close` back to the arc's start, when
// given, so that the arc's end point is part of the loop).
std::string HatchArc(const std::string& start, const std::string& end, bool ccw, const std::string& close = "")
{
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\nH\n91\n1\n92\n1\n93\n" + std::string(close.empty() ? "1" : "2") +
                       "\n72\n2\n10\n0\n20\n0\n40\n1\n50\n" + start + "\n51\n" + end + "\n73\n" + (ccw ? "1" : "0") + "\n";
    if (!close.empty()) text += "72\n1\n" + close;
    return text + "0\nENDSEC\n0\nEOF\n";
}

// The line edge from the point at `degrees` on the unit circle (to the
// start, which the loop does not need).
std::string From(double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    char text[128];
    std::snprintf(text, sizeof text, "10\n%.17g\n20\n%.17g\n11\n0\n21\n0\n", std::cos(a), std::sin(a));
    return text;
}

double Area(const std::string& text)
{
    const Geometry g = ReadDxf(text, 1);
    if (g.shapes.size() != 1) return -1;
    return std::abs(SignedArea(g.shapes[0].rings[0]));
}

// The area between an arc of angle θ and its chord: r²/2·(θ − sin θ).
double Segment(double theta) { return (theta - std::sin(theta)) / 2; }

// Angles of many turns come down to the same arc; a start of 1e17° (once
// an endless loop) ends after bounded work.
TEST(HostileDxf, ArcAnglesOfManyTurns)
{
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* start;
        const char* end;
        double end_degrees;  // the end within a turn
        double sweep;
    };
    // The polygon's chords lose at most (2/3)·1e-5 of the radius times the
    // sweep in area.
    for (const Case& c : {Case{"0", "270", 270, 1.5 * pi},
                          Case{"36000000", "270", 270, 1.5 * pi},  // 100 000 turns, then 270°
                          Case{"-7200000", "90", 90, 0.5 * pi},
                          Case{"45", "-35999730", 270, 1.25 * pi},
                          Case{"30", "30", 30, 2 * pi}}) {         // a whole turn
        EXPECT_NEAR(Area(HatchArc(c.start, c.end, true, From(c.end_degrees))), Segment(c.sweep), 5e-5) << c.start << " " << c.end;
    }
    // Clockwise arcs: the same arc as with the angles within one turn.
    struct Same {
        const char* start;
        const char* end;
        const char* start_within;
        const char* end_within;
    };
    for (const Same& c : {Same{"90", "36000000", "90", "0"}, Same{"-36000090", "45", "270", "45"}, Same{"10", "10", "10", "10"}}) {
        const double plain = Area(HatchArc(c.start_within, c.end_within, false));
        EXPECT_GT(plain, 0.1);
        EXPECT_NEAR(Area(HatchArc(c.start, c.end, false)), plain, 1e-6) << c.start << " " << c.end;
    }
    // No turn count survives fmod: the arc is some arc of at most one turn.
    for (const char* start : {"1e17", "-1e300", "1.7e308"}) {
        const Geometry g = ReadDxf(HatchArc(start, "0", true), 1);
        ASSERT_EQ(g.shapes.size(), 1u) << start;
        EXPECT_LE(g.shapes[0].rings[0].size(), 704u) << start;
        EXPECT_LE(std::abs(SignedArea(g.shapes[0].rings[0])), pi + 1e-9) << start;
    }
}

// Values of numeric groups are numbers, all of them, or the file is
// refused naming the line (dxflib read "nan", "inf" and "ten" as 0 and "1O"
// as 1).
TEST(HostileDxf, NumbersAreNumbers)
{
    const auto circle = [](const std::string& radius) {
        return "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nC\n10\n5\n20\n5\n40\n" + radius + "\n0\nENDSEC\n0\nEOF\n";
    };
    for (const char* bad : {"nan", "inf", "-inf", "ten", "1O", "1e999", "0x10", "", "1.5.2", "2e", "+"}) {
        try {
            ReadDxf(circle(bad), 1);
            ADD_FAILURE() << "'" << bad << "' was read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, MessageId::ImportDxfBadNumber) << e.what();
            EXPECT_EQ(std::string(e.what()), "line 14: '" + std::string(bad) + "' is not a number");
            EXPECT_EQ(e.text(Language::German), "Zeile 14: „" + std::string(bad) + "“ ist keine Zahl.");
        }
    }
    // Numbers in every form a writer may use, a decimal comma included.
    for (const char* good : {"2", "2.", "+2.0", "2,0", ".2e1", "20E-1", " 2 "}) {
        const Geometry g = ReadDxf(circle(good), 1);
        ASSERT_EQ(g.shapes.size(), 1u) << good;
        EXPECT_NEAR(SignedArea(g.shapes[0].rings[0]), 4 * std::numbers::pi, 1e-3) << good;
    }
    // An integer group takes digits only (the edge count of a hatch).
    try {
        ReadDxf("0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\nH\n91\n1.5\n0\nENDSEC\n0\nEOF\n", 1);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()), "line 10: '1.5' is not a number");
    }
}

// Circles are drawn with 703 points each: 8000 of them (a few hundred
// kilobytes of text) are more points than a drawing may have.
TEST(HostileDxf, TooManyPointsAreRefused)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 8000; ++i) text += "0\nCIRCLE\n8\nC\n10\n" + std::to_string(3 * i) + "\n20\n0\n40\n1\n";
    text += "0\nENDSEC\n0\nEOF\n";
    try {
        ReadDxf(text, 1);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportTooManyPoints);
        EXPECT_EQ(std::string(e.what()), "the drawing has more than 5000000 points once its curves are drawn as lines");
    }
}

}  // namespace
}  // namespace karvento
