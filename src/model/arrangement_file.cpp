// SPDX-License-Identifier: GPL-3.0-or-later
#include "arrangement_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <utility>

#include "model/format.hpp"
#include "model/messages.hpp"
#include "model/si_number.hpp"

namespace karvento {

ArrangementError::ArrangementError(const std::string& file, int line, int column, const std::string& message,
                                   const std::string& german)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      line(line),
      column(column),
      german(german)
{
}

ArrangementError::ArrangementError(const std::string& file, const std::string& message, const std::string& german)
    : std::runtime_error(file + ": " + message), line(0), column(0), german(german)
{
}

namespace {

// The sheet resistances of material 2 as files spell them, in list order.
const char* const kSheetSpellings[kSheetResistanceCount] = {"0.1", "0.2", "0.25", "0.5", "1.0",
                                                             "2.0", "4.0", "5.0", "10"};

// The spellings are joined with single spaces ("0.1 0.2 … 10") for the message that lists what
// rsheet2 accepts.
std::string SheetSpellingList()
{
    std::string list;
    for (const char* spelling : kSheetSpellings) {
        if (!list.empty()) list += ' ';
        list += spelling;
    }
    return list;
}

// Length of the UTF-8 sequence starting at text[i], or 0 if it is invalid.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t length;
    unsigned min;
    // The lead byte gives the length and the smallest code point that length may carry: 110xxxxx
    // gives 2 bytes, 1110xxxx gives 3, 11110xxx gives 4. A stray continuation byte or 0xF8 and
    // above gives 0.
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) length = 2, min = 0x80;
    else if ((b & 0xF0) == 0xE0) length = 3, min = 0x800;
    else if ((b & 0xF8) == 0xF0) length = 4, min = 0x10000;
    else return 0;
    if (i + length > text.size()) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
    // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is 0x80 or more, so the length is
    // 2.
    unsigned code = b & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms are refused (C0 80 decodes to 0, below 0x80), as are values past 0x10FFFF and
    // the surrogates D800..DFFF.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}


std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed. "40x", " 40" and "+40" are all refused, and a value too
    // large for int gives an error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "X,Y" in micrometres, each a finite number within a million kilometres
// (a grid anywhere on any substrate).
std::optional<std::pair<double, double>> ParseOrigin(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view part) -> std::optional<double> {
        double value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Writing the bound as !(|v| <= 1e15) also refuses NaN. from_chars reads "inf", and
        // infinity fails the bound too. 1e15 µm is a million kilometres.
        if (ec != std::errc() || end != part.data() + part.size() || !(std::abs(value) <= 1e15)) return std::nullopt;
        return value;
    };
    const auto x = number(text.substr(0, comma)), y = number(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

std::optional<int> ParseSheetIndex(std::string_view text)
{
    // libstdc++ 12 reads a long double through strtold, which runs on to a
    // terminating NUL: parse a terminated copy, never the file buffer.
    const std::string copy(text);
    long double value = 0;
    // With the fixed format an exponent is not read: "1e1" stops at 'e' and fails the end check.
    // "10", "10.0" and "10.00" all equal the list value and give item 8.
    const auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != copy.data() + copy.size()) return std::nullopt;
    for (int i = 0; i < kSheetResistanceCount; ++i)
        if (value == kSheetResistances[i]) return i;
    return std::nullopt;
}

// The list item of a sheet resistance of material 2, −1 for none.
int ListIndex(Extended sheet2)
{
    for (int i = 0; i < kSheetResistanceCount; ++i)
        if (sheet2 == kSheetResistances[i]) return i;
    return -1;
}

// The parser reads the text line by line. Header lines fill result_ and must all come before the
// first grid row. The sheet values are checked together when the first row arrives, and Run fails
// when no row was read. Any error throws ArrangementError carrying line and column.
class Parser {
public:
    Parser(std::string_view text, const std::string& file, const FileLimits& limits)
        : text_(text), file_(file), limits_(limits)
    {
    }

    ArrangementFile Run()
    {
        CheckEncoding();
        std::size_t start = text_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // byte order mark
        int line_number = 0;
        // Using <= makes a text that ends in '\n' produce a last empty line instead of stopping
        // early, and an empty text still yields one empty line.
        while (start <= text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            ++line_number;
            std::string_view line = text_.substr(start, end - start);
            // A trailing '\r' comes off first, so CRLF files read like LF files. Then trailing
            // blanks are removed, so neither reaches the key or cell checks.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
            Line(line, line_number);
            if (end == text_.size()) break;
            start = end + 1;
        }
        // The error points at column 1 of the last line counted.
        if (result_.rows == 0) Fail(line_number, 1, MessageId::FileNoGrid);
        return result_;
    }

    // The sheet resistances together, once the header is read.
    void CheckSheets() const
    {
        // sheet_line_ is 0 when no sheet line was read, and then the values are left as they are.
        // Single values were already range-checked in Header, so only the ratio problem can remain
        // here.
        if (sheet_line_ == 0) return;
        const Extended ratio = result_.sheet2 / result_.sheet1;
        // For example, sheet1 1e-3 and sheet2 1e4 give a ratio of 1e7, which is above 1e6. The
        // error names that line and shows "1e+07".
        if (CheckSheetResistances(result_.sheet1, result_.sheet2) == SheetProblem::Ratio)
            Fail(sheet_line_, 1, MessageId::FileSheetRatio, {FormatC("%.6Lg", ratio)});
    }

private:
    [[noreturn]] void Fail(int line, int column, MessageId id, std::initializer_list<std::string_view> args = {}) const
    {
        // The message is formatted in both languages: the English text goes into what(), the
        // German one into the german field.
        throw ArrangementError(file_, line, column, Text(id, Language::English, args), Text(id, Language::German, args));
    }

    // NUL bytes and invalid UTF-8 are refused with their position.
    void CheckEncoding() const
    {
        // Lines and columns count from 1, and columns count characters, not bytes. Because this
        // runs first, Row can rely on Utf8Length never returning 0.
        int line = 1, column = 1;
        for (std::size_t i = 0; i < text_.size();) {
            if (text_[i] == '\0') Fail(line, column, MessageId::FileNulByte);
            const std::size_t length = Utf8Length(text_, i);
            if (length == 0) Fail(line, column, MessageId::FileNotUtf8);
            if (text_[i] == '\n') ++line, column = 1;
            else ++column;
            i += length;
        }
    }

    void Line(std::string_view line, int number)
    {
        // Empty lines and lines beginning with '#' are skipped anywhere, even between grid rows.
        if (line.empty() || line.front() == '#') return;
        // Header keys are words; a row of cells may start with a terminal's letter.
        const char first = line.front();
        // A lowercase letter always starts a key. An uppercase letter starts a key only when it
        // names no material, so a row whose first cell is a terminal letter is read as cells.
        const bool key = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z' && !MaterialOfCharacter(first));
        if (key) {
            if (result_.rows > 0) Fail(number, 1, MessageId::FileHeaderAfterGrid);
            Header(line, number);
        } else {
            // rows is 0 only before the first row, so the sheet check runs exactly once, after the
            // whole header.
            if (result_.rows == 0) CheckSheets();
            Row(line, number);
        }
    }

    void Header(std::string_view line, int number)
    {
        const std::size_t key_end = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, key_end);
        // Title keys are handled first and take free text with blanks, so they never reach the
        // known-key and single-value checks below.
        if (TitleLine(line, key, key_end, number)) return;
        // A key with nothing after it leaves value_start at npos. A known key then fails as having
        // no value, with the column just past the line's end.
        const std::size_t value_start = key_end == std::string_view::npos ? key_end : line.find_first_not_of(" \t", key_end);
        if (key != "sheet1" && key != "sheet2" && key != "rsheet2" && key != "pitch" && key != "raster" &&
            key != "lines" && key != "origin" && !IsSubstrateKey(key))
            Fail(number, 1, MessageId::FileUnknownHeader, {Excerpt(key)});
        if (value_start == std::string_view::npos) Fail(number, static_cast<int>(line.size()) + 1, MessageId::FileHeaderWithoutValue, {key});
        const std::string_view value = line.substr(value_start);
        const int column = static_cast<int>(value_start) + 1;
        // For example, in "raster 40 x" the value is "40 x", and the error points at the blank
        // after "40".
        if (value.find_first_of(" \t") != std::string_view::npos)
            Fail(number, column + static_cast<int>(value.find_first_of(" \t")), MessageId::FileTextAfterValue, {key});
        // Each key may appear once; the set holds every key read so far. sheet2 and rsheet2 are
        // two ways of giving the same value, so they exclude each other.
        if (!seen_keys_.insert(std::string(key)).second) Fail(number, 1, MessageId::FileHeaderTwice, {key});
        if ((key == "sheet2" && seen_keys_.count("rsheet2")) || (key == "rsheet2" && seen_keys_.count("sheet2")))
            Fail(number, 1, MessageId::FileSheetTwice);

        // The substrate's lines, for self-heating.
        if (IsSubstrateKey(key)) {
            if (!ReadSubstrateLine(key, value, result_.substrate))
                Fail(number, column, MessageId::FileBadSubstrate, {key, Excerpt(value)});
            return;
        }
        if (key == "rsheet2") {
            const auto index = ParseSheetIndex(value);
            if (!index) Fail(number, column, MessageId::FileBadSheet, {Excerpt(value), SheetSpellingList()});
            // rsheet2 sets only sheet2. sheet1 keeps whatever value result_ already holds.
            result_.sheet2 = kSheetResistances[*index];
            sheet_line_ = number;
        } else if (key == "sheet1" || key == "sheet2") {
            // Each value in its range here; the two together once the header is read.
            const auto sheet = ParseSheetResistance(value);
            if (!sheet) Fail(number, column, MessageId::FileBadSheetValue, {key, Excerpt(value)});
            // Each value is range-checked alone here; the ratio is left to CheckSheets.
            if (!(*sheet >= kMinSheetResistance && *sheet <= kMaxSheetResistance))
                Fail(number, column, MessageId::FileSheetRange, {key, Excerpt(value)});
            (key == "sheet1" ? result_.sheet1 : result_.sheet2) = *sheet;
            sheet_line_ = number;
        } else if (key == "pitch") {
            const auto pitch = ParseMicrometres(value);
            if (!pitch || !PitchAllowed(*pitch)) Fail(number, column, MessageId::FileBadPitch, {Excerpt(value)});
            result_.pitch_um = *pitch;
        } else if (key == "origin") {
            const auto origin = ParseOrigin(value);
            if (!origin) Fail(number, column, MessageId::FileBadOrigin, {Excerpt(value)});
            result_.origin_x_um = origin->first;
            result_.origin_y_um = origin->second;
        } else if (key == "raster") {
            const auto raster = ParseInt(value);
            // The raster accepts multiples of 4 from 16 to 60 (16, 20, …, 60), and lines below
            // accepts 5, 10, 15, 20 or 25.
            if (!raster || *raster < 16 || *raster > 60 || *raster % 4 != 0)
                Fail(number, column, MessageId::FileBadRaster, {Excerpt(value)});
            result_.raster = *raster;
        } else {
            // The remaining key can only be "lines", since unknown keys and the other keys were
            // handled earlier.
            const auto lines = ParseInt(value);
            if (!lines || *lines < 5 || *lines > 25 || *lines % 5 != 0)
                Fail(number, column, MessageId::FileBadLines, {Excerpt(value)});
            result_.lines = *lines;
        }
    }

    // The title block: free text to the end of the line.
    bool TitleLine(std::string_view line, std::string_view key, std::size_t key_end, int number)
    {
        FileTitle& t = result_.title;
        std::string* field = key == "project"    ? &t.project
                             : key == "part"     ? &t.part
                             : key == "revision" ? &t.revision
                             : key == "author"   ? &t.author
                                                 : nullptr;
        // nullptr means the key is not a title key, and Header goes on with its own checks.
        if (field == nullptr) return false;
        const std::size_t start = key_end == std::string_view::npos ? key_end : line.find_first_not_of(" \t", key_end);
        if (start == std::string_view::npos) Fail(number, static_cast<int>(line.size()) + 1, MessageId::FileHeaderWithoutValue, {key});
        if (!seen_keys_.insert(std::string(key)).second) Fail(number, 1, MessageId::FileHeaderTwice, {key});
        const std::string_view value = line.substr(start);
        *field = std::string(value.substr(0, value.find_last_not_of(" \t") + 1));
        return true;
    }

    void Row(std::string_view line, int number)
    {
        int column = 0;
        // The step is the length of the UTF-8 sequence, so one character of several bytes counts
        // as one column and is shown whole in the error.
        for (std::size_t i = 0; i < line.size(); i += Utf8Length(line, i)) {
            ++column;
            const auto material = MaterialOfCharacter(line[i]);
            if (!material) {
                const std::string shown(line.substr(i, Utf8Length(line, i)));
                Fail(number, column, MessageId::FileUnknownCharacter, {Excerpt(shown)});
            }
            // The checks run in a fixed order: the unknown character first, then the file-wide
            // column limit, then the first row's width.
            if (column > limits_.columns)
                Fail(number, column, MessageId::FileTooManyColumns, {std::to_string(limits_.columns)});
            if (result_.rows > 0 && column > result_.columns)
                Fail(number, column, MessageId::FileRowLonger, {std::to_string(result_.columns)});
            result_.cells.push_back(*material);
        }
        // The first row fixes the width. Every later row must match it exactly; a shorter row
        // fails at the column after its last cell.
        if (result_.rows == 0) result_.columns = column;
        else if (column < result_.columns)
            Fail(number, column + 1, MessageId::FileRowShorter, {std::to_string(column), std::to_string(result_.columns)});
        // rows is counted before the limit test, so the row that goes past the limit is the one
        // reported.
        if (++result_.rows > limits_.rows)
            Fail(number, 1, MessageId::FileTooManyRows, {std::to_string(limits_.rows)});
    }

    std::string_view text_;
    // file_ is a reference, so the Parser must not outlive the file name it was given.
    const std::string& file_;
    FileLimits limits_;
    ArrangementFile result_;
    std::set<std::string> seen_keys_;
    int sheet_line_ = 0;   // the last header line of a sheet resistance
};

}  // namespace

namespace {

[[noreturn]] void TooLarge(const std::string& file, std::size_t bytes)
{
    // The size is shown in whole MiB, rounded down; for example, a limit of 8388608 bytes shows
    // "8".
    const std::string mib = std::to_string(bytes >> 20);
    throw ArrangementError(file, Text(MessageId::FileTooLarge, Language::English, {mib}),
                           Text(MessageId::FileTooLarge, Language::German, {mib}));
}

}  // namespace

ArrangementFile ParseArrangement(std::string_view text, const std::string& file_name, const FileLimits& limits)
{
    // The limit, not the actual size, is what the message names, and it is checked before any
    // parsing.
    if (text.size() > limits.bytes) TooLarge(file_name, limits.bytes);
    return Parser(text, file_name, limits).Run();
}

ArrangementFile ReadArrangementFile(const std::string& path, const FileLimits& limits)
{
    struct stat info {};
    // A directory is refused with its own message before any attempt to open it.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw ArrangementError(path, PlainText(MessageId::FileIsDirectory, Language::English),
                               PlainText(MessageId::FileIsDirectory, Language::German));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArrangementError(path, std::strerror(errno), std::strerror(errno));
    std::string text;
    char buffer[65536];
    // The text is read in 64 KiB blocks. A last partial block still counts through gcount, and the
    // size check after each block stops an oversized file without reading it all.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > limits.bytes) TooLarge(path, limits.bytes);
    }
    if (in.bad()) throw ArrangementError(path, PlainText(MessageId::FileReadError, Language::English),
                                         PlainText(MessageId::FileReadError, Language::German));
    return ParseArrangement(text, path, limits);
}

Arrangement ToArrangement(const ArrangementFile& file)
{
    // The grid may be at most kMaxNx × kMaxNy cells, so column nx and row ny of quad stay Iso.
    if (file.columns < 1 || file.columns > kMaxNx || file.rows < 1 || file.rows > kMaxNy)
        throw RangeError("Ein Gitter von " + std::to_string(file.columns) + " × " + std::to_string(file.rows) +
                         " Zellen ist unzulässig");
    Arrangement a;
    a.raster = checked_narrow<std::uint16_t>(file.raster);
    a.line_count = checked_narrow<std::uint16_t>(file.lines);
    // SetSheetResistances throws RangeError for a pair it refuses, and it derives the edge
    // conductance of material 2 from the two values.
    SetSheetResistances(a, file.sheet1, file.sheet2);
    a.pitch_um = file.pitch_um.value_or(kStartupPitchUm);
    for (int i = 0; i < file.columns; ++i)
        for (int j = 0; j < file.rows; ++j) a.quad[i][j] = file.at(i, j);
    return a;
}

namespace {

// The header lines every written file starts with: the sheet resistances
// as older files have them where that says the same.
std::string FileHeader(Extended sheet1, Extended sheet2, std::optional<Extended> pitch_um, int raster, int lines)
{
    const int item = ListIndex(sheet2);
    std::string text = sheet1 == 1 && item >= 0
                           ? "rsheet2 " + std::string(kSheetSpellings[item]) + "\n"
                           : "sheet1 " + FormatSiNumber(sheet1) + "\nsheet2 " + FormatSiNumber(sheet2) + "\n";
    text += "raster " + std::to_string(raster) + "\nlines " + std::to_string(lines) + "\n";
    if (pitch_um) text += "pitch " + FormatDecimal(*pitch_um) + "\n";
    return text;
}

// The title block's lines (the fields that are not blank).
std::string TitleLines(const FileTitle& t)
{
    std::string text;
    for (const auto& [key, value] : {std::pair{"project", &t.project}, std::pair{"part", &t.part},
                                     std::pair{"revision", &t.revision}, std::pair{"author", &t.author}})
        if (value->find_first_not_of(" \t") != std::string::npos) text += std::string(key) + " " + *value + "\n";
    return text;
}

}  // namespace

std::string FormatArrangementFile(const Arrangement& a, int nx, int ny, const FileTitle& title)
{
    // The title lines come before the header here and after it in the ArrangementFile overload.
    // The parser accepts header keys in any order, so both read back alike.
    return TitleLines(title) + FormatArrangementFile(a, nx, ny);
}

std::string FormatArrangementFile(const Arrangement& a, int nx, int ny)
{
    // An arrangement whose material-2 conductance is not the one its sheet values give is refused,
    // since the file stores only the sheet values and reading it back would derive a different
    // network.
    if (CheckSheetResistances(a.sheet1, a.sheet2) ||
        a.edge_conductance[material_code(Material::Wid2)] != RatioConductance(a.sheet1, a.sheet2))
        throw std::invalid_argument("the edge conductance of material 2 is not that of its sheet resistances");
    if (!PitchAllowed(a.pitch_um)) throw std::invalid_argument("the cell size is out of range");
    std::string text = FileHeader(a.sheet1, a.sheet2, a.pitch_um, a.raster, a.line_count);
    // Row 0 is at the bottom of the grid, so rows are written from ny − 1 down to 0, putting the
    // top row first in the file.
    for (int j = ny - 1; j >= 0; --j) {
        for (int i = 0; i < nx; ++i) text += CellCharacter(a.quad[i][j]);
        text += '\n';
    }
    return text;
}

std::string FormatArrangementFile(const ArrangementFile& file)
{
    std::string text = FileHeader(file.sheet1, file.sheet2, file.pitch_um, file.raster, file.lines) + TitleLines(file.title);
    // The origin is written only when one coordinate is not zero. %.17g keeps enough digits for a
    // double to read back unchanged.
    if (file.origin_x_um != 0 || file.origin_y_um != 0)
        text += "origin " + FormatC("%.17g", file.origin_x_um) + "," + FormatC("%.17g", file.origin_y_um) + "\n";
    text += SubstrateHeaderLines(file.substrate);
    text.reserve(text.size() + file.cells.size() + static_cast<std::size_t>(file.rows));
    for (std::size_t k = 0; k < file.cells.size(); ++k) {
        text += CellCharacter(file.cells[k]);
        // A newline ends every run of `columns` cells, so the flat cell list becomes one text line
        // per grid row.
        if ((k + 1) % static_cast<std::size_t>(file.columns) == 0) text += '\n';
    }
    return text;
}

}  // namespace karvento
