// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the picture and report tests: a solved example, temporary
// files, the programs of poppler-utils, and a comparison of pictures that
// allows for antialiasing.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/exact_film.hpp"
#include "analysis/field.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "model/grid_geometry.hpp"

namespace karvento::test {

// An example file, laid out on its own grid and calculated.
struct SolvedExample {
    explicit SolvedExample(const std::string& name)
    {
        const ArrangementFile file = ReadArrangementFile(std::string(KARVENTO_EXAMPLES) + "/" + name);
        arrangement = ToArrangement(file);
        grid = GeometryForGrid(file.columns, file.rows, file.raster);
        const auto workspace = std::make_unique<CalcWorkspace>();
        outcome = Calculate(arrangement, grid, *solution, *workspace);
        if (outcome == CalcOutcome::Success) {
            const Film film = FilmOf(arrangement, grid.nx, grid.ny);
            if (auto f = ComputeCurrentField(film, CornerPotentials(*solution, film))) field = *f;
        }
    }
    Arrangement arrangement;
    GridGeometry grid;
    std::unique_ptr<Solution> solution = std::make_unique<Solution>();
    CalcOutcome outcome = CalcOutcome::Success;
    std::optional<CurrentField> field;
};

// A path in the test's temporary folder, removed with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) /
                ("karvento-io-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 name))
    {
        std::filesystem::remove(path_);
    }
    ~TemporaryFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string str() const { return path_.string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What a command wrote to standard output, and its exit status.
struct CommandResult {
    std::string output;
    int status = -1;
};
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    result.status = ::pclose(pipe);
    return result;
}

// The text without blanks and line breaks: pdftotext guesses where spaces
// go from the gaps between glyphs.
inline std::string WithoutSpaces(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\f') out += c;
    return out;
}

// The share of the pixels of `a` that have no pixel of `b` within one
// pixel of them whose colour is within `tolerance` in every channel (and
// the other way round, whichever share is larger). Antialiasing shifts an
// edge by up to a pixel and blends its colour; a missing or misplaced shape
// leaves whole runs of pixels without a partner.
inline double UnmatchedShare(const QImage& a_in, const QImage& b_in, int tolerance)
{
    const QImage a = a_in.convertToFormat(QImage::Format_RGB32), b = b_in.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size() || a.isNull()) return 1.0;
    const auto unmatched = [&](const QImage& from, const QImage& to) {
        long long count = 0;
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x) {
                const QRgb p = from.pixel(x, y);
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= to.width() || v >= to.height()) continue;
                        const QRgb q = to.pixel(u, v);
                        found = std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
                                std::abs(qBlue(p) - qBlue(q)) <= tolerance;
                    }
                count += !found;
            }
        return static_cast<double>(count) / (static_cast<double>(from.width()) * from.height());
    };
    return std::max(unmatched(a, b), unmatched(b, a));
}

}  // namespace karvento::test
