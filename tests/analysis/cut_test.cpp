// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/cut.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "film_pictures.hpp"

namespace karvento {
namespace {

// Each text must parse to the shape and FormatCut must give back the same text, so every text here
// is in the one form FormatCut writes. The expected shapes fill CutShape's fields in order; for
// kinds without a turn they carry Turn::Left and a second length of 0, which ParseCut must produce
// for the equality to hold.
TEST(ParseCut, ReadsEveryKindAndWritesItBack)
{
    struct Case {
        const char* text;
        CutShape expected;
    };
    const Case cases[] = {
        {"plunge:3,0:up:5", {CutKind::Plunge, 3, 0, Direction::Up, 5}},
        {"l:30,0:up:40:right:60", {CutKind::L, 30, 0, Direction::Up, 40, Turn::Right, 60}},
        {"l:7,6:down:2:left:0", {CutKind::L, 7, 6, Direction::Down, 2, Turn::Left, 0}},
        {"double:5,1:left:3:-4", {CutKind::Double, 5, 1, Direction::Left, 3, Turn::Left, 0, -4}},
        {"serpentine:2,0:right:3:2:4", {CutKind::Serpentine, 2, 0, Direction::Right, 3, Turn::Left, 0, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCut(c.text), c.expected) << c.text;
        EXPECT_EQ(FormatCut(c.expected), c.text);
    }
}

// Every bad text must throw CutError with Reason::Syntax, with a message that contains the
// expected fragment and begins with the quoted text.
TEST(ParseCut, ExplainsWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* says;
    };
    // The kind is matched case-sensitively ("Plunge" fails), and each kind takes a fixed number of
    // fields, so one field too few or too many is refused.
    const Case cases[] = {
        {"", "the type must be plunge, l, double or serpentine"},
        {"zigzag:1,1:up:3", "the type must be plunge, l, double or serpentine"},
        {"Plunge:1,1:up:3", "the type must be plunge, l, double or serpentine"},
        {"plunge:1,1:up", "expected plunge:X,Y:DIR:LEN (4 fields"},
        {"plunge:1,1:up:3:4", "expected plunge:X,Y:DIR:LEN (4 fields"},
        {"l:1,1:up:3", "expected l:X,Y:DIR:LEN:TURN:LEN2"},
        {"plunge:1;1:up:3", "the start cell must be X,Y (two whole numbers), not \"1;1\""},
        {"plunge:1,:up:3", "the start cell must be X,Y"},
        {"plunge:1,1:north:3", "DIR must be up, down, left or right, not \"north\""},
        {"plunge:1,1:up:-3", "LEN must be at least 0, not -3"},
        {"plunge:1,1:up:3x", "LEN must be a whole number, not \"3x\""},
        {"l:1,1:up:3:back:2", "TURN must be left or right, not \"back\""},
        {"double:1,1:up:3:", "OFFSET must be a whole number"},
        {"serpentine:1,1:up:3:0:4", "PITCH must not be 0"},
        {"serpentine:1,1:up:3:2:-1", "COUNT must be at least 0"},
    };
    for (const Case& c : cases) {
        try {
            ParseCut(c.text);
            // ADD_FAILURE records an accepted text without stopping the loop, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const CutError& e) {
            EXPECT_EQ(e.reason, CutError::Reason::Syntax) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // rfind with position 0 can only match at the start, so comparing the result with 0
            // checks that the message begins with cut "<text>": .
            EXPECT_EQ(std::string(e.what()).rfind(std::string("cut \"") + c.text + "\": ", 0), 0u) << e.what();
        }
    }
}

// Film in columns 2..9 and rows 1..6, Plus in column 1, Minus in column 10.
Film Body()
{
    // 12 columns by 8 rows, matching the "12 x 8 cells" in the error messages; '.' cells are not
    // resistive film.
    return testing::Picture({
        "............",
        ".+11111111-.",
        ".+11111111-.",
        ".+11111111-.",
        ".+11111111-.",
        ".+11111111-.",
        ".+11111111-.",
        "............",
    });
}

TEST(CutPath, LaysOutEachKind)
{
    struct Case {
        const char* cut;
        std::vector<CutCell> cells;
    };
    // A second or later plunge starts at the far edge of the film and runs back. For
    // double:3,1:up:2:4 the second plunge starts at column 3+4=7 on row 6 and runs down. With
    // offset 0 the two plunges meet head-on, and the second stops before the first kerf.
    // Serpentine plunges lie pitch columns apart and alternate in direction; a negative pitch
    // steps left (8 then 5).
    const Case cases[] = {
        {"plunge:5,1:up:3", {{5, 1}, {5, 2}, {5, 3}}},
        {"plunge:5,1:up:10", {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}}},  // to the far edge
        {"plunge:3,3:left:5", {{3, 3}, {2, 3}}},                                 // not into the electrode
        {"l:4,1:up:2:right:3", {{4, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"l:4,1:up:2:left:5", {{4, 1}, {4, 2}, {3, 2}, {2, 2}}},
        {"l:7,6:down:2:right:3", {{7, 6}, {7, 5}, {6, 5}, {5, 5}, {4, 5}}},  // right of travelling down is left
        {"l:2,6:right:2:right:9", {{2, 6}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 1}}},
        {"double:3,1:up:2:4", {{3, 1}, {3, 2}, {7, 6}, {7, 5}}},
        {"double:2,2:right:3:3", {{2, 2}, {3, 2}, {4, 2}, {9, 5}, {8, 5}, {7, 5}}},
        {"double:5,1:up:4:0", {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 6}, {5, 5}}},  // head-on, stops at the first kerf
        {"serpentine:3,1:up:4:2:3", {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {5, 6}, {5, 5}, {5, 4}, {5, 3}, {7, 1}, {7, 2}, {7, 3}, {7, 4}}},
        {"serpentine:8,1:up:2:-3:2", {{8, 1}, {8, 2}, {5, 6}, {5, 5}}},
    };
    const Film film = Body();
    // The cells are compared as a sequence, so the order in which CutPath lays them out is part of
    // what is checked.
    for (const Case& c : cases) EXPECT_EQ(CutPath(film, ParseCut(c.cut)), c.cells) << c.cut;
}

TEST(CutPath, RefusesCutsThatCannotBeMade)
{
    struct Case {
        const char* cut;
        CutError::Reason reason;
        const char* says;
    };
    // The messages show the true start of the shifted plunge: 9+2147483647 is printed as
    // 2147483656, beyond the range of int. In serpentine:4,1:up:2:3:4, the third plunge lands on
    // column 4+2·3=10, the Minus electrode, so it is refused as not starting on film. A length of
    // 0 or a count of 0 yields no cells.
    const Case cases[] = {
        {"plunge:12,3:up:2", CutError::Reason::LeavesGrid, "leaves the grid: the plunge starts at cell 12,3, outside the 12 x 8 cells"},
        {"plunge:-1,3:right:2", CutError::Reason::LeavesGrid, "leaves the grid"},
        {"double:9,1:up:2:5", CutError::Reason::LeavesGrid, "the second plunge starts at cell 14,1"},
        // Offsets and pitches at the ends of the int range leave the grid
        // without overflowing on the way.
        {"double:9,1:up:2:2147483647", CutError::Reason::LeavesGrid, "the second plunge starts at cell 2147483656,1"},
        {"double:9,1:right:2:-2147483648", CutError::Reason::LeavesGrid, "the second plunge starts at cell 9,-2147483647"},
        {"serpentine:4,1:up:2:2147483647:3", CutError::Reason::LeavesGrid, "plunge 2 starts at cell 2147483651,1"},
        {"plunge:0,0:up:1", CutError::Reason::StartsOutsideFilm, "the plunge starts at cell 0,0, which is not resistive film"},
        {"plunge:1,3:right:2", CutError::Reason::StartsOutsideFilm, "not resistive film"},
        {"serpentine:4,1:up:2:3:4", CutError::Reason::StartsOutsideFilm, "plunge 3 starts at cell 10,1"},
        {"plunge:5,1:up:0", CutError::Reason::NoCells, "the cut plunge:5,1:up:0 has no cells"},
        {"serpentine:5,1:up:3:2:0", CutError::Reason::NoCells, "has no cells"},
    };
    const Film film = Body();
    for (const Case& c : cases) {
        try {
            CutPath(film, ParseCut(c.cut));
            ADD_FAILURE() << "accepted " << c.cut;
        } catch (const CutError& e) {
            EXPECT_EQ(e.reason, c.reason) << c.cut;
            // Only a fragment of each message is checked, so the wording around the cell
            // coordinates can change without breaking these cases.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace karvento
