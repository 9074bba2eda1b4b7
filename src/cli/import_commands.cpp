// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-cli import (a drawing or picture into an arrangement file) and
// export (an arrangement file as DXF or SVG polygons).
#include <filesystem>
#include <iostream>

#include "cli/unit_option.hpp"
#include "cli/commands.hpp"
#include "cli/drawing_arguments.hpp"
#include "cli/json_output.hpp"
#include "cli/outputs.hpp"
#include "cli/pipeline_arguments.hpp"
#include "cli/run.hpp"
#include "io/geometry_export.hpp"
#include "io/import_error.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

// Prints one line on standard error and returns kExitOutput, so each write failure in both
// commands ends with `return CannotWrite(...)` and the same exit code. The line holds the program,
// the target passed through Excerpt with 80 as its limit, and the reason.
int CannotWrite(const std::string& program, const std::string& what, const std::string& reason)
{
    std::cerr << program << ": cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// Builds an object with one key per material code from 0 to kMaterialCount - 1. Each key is that
// material's one-character cell symbol and each value is how many cells of the file hold it, so a
// material absent from the grid still appears, with 0.
Json CellCounts(const ArrangementFile& file)
{
    Json counts = Json::object();
    for (int code = 0; code < kMaterialCount; ++code) {
        const auto m = static_cast<Material>(code);
        counts[std::string(1, kCellCharacters[code])] = std::count(file.cells.begin(), file.cells.end(), m);
    }
    return counts;
}

class ImportCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        app.add_option("FILE", file_, "the drawing or picture: .dxf, .svg, .png, .bmp, .tif")->required();
        drawing_.Add(app);
        // The option pointer is kept because output_ alone cannot tell an absent -o from a given
        // one; Run asks its count().
        output_option_ = app.add_option("-o,--output", output_, "the arrangement file to write (default: standard output)")
                             ->type_name("OUT.kvt");
        json_.Add(app);
        app.footer("The first line says the grid's size (on standard error when the arrangement goes to standard "
                   "output), the next whether it fits the exact calculation (101 x 62 cells; a larger one is read "
                   "with --large), then electrodes that kept a cell; the file names the drawing, the pitch and the "
                   "mapping in comment lines.\n\n" +
                   std::string(kDrawingFooter));
    }

    // Every check that can fail without reading the drawing comes first: path clashes, the drawing
    // settings and writable outputs. A usage or output error therefore costs no import. Then come
    // the import, the arrangement text and report, the JSON, and last the writes. Option problems
    // return through UsageError, a failed import returns kExitUsage, and a failed write returns
    // kExitOutput.
    int Run(const CLI::App&, char* argv0) override
    {
        const std::string program = "karvento-cli import";
        std::vector<OutputFile> outputs;
        // "-o -" is standard output, as without -o.
        const bool to_stdout = output_option_->count() == 0 || output_ == "-";
        if (!to_stdout) outputs.push_back({"--output", output_});
        json_.AddOutputs(outputs);
        // CheckOutputs looks at the input path together with every output gathered so far, which
        // is why the JSON output joins the list before this call.
        if (const auto problem = CheckOutputs(file_, outputs)) return UsageError(program, *problem);
        // Here the arrangement and the JSON would both go to standard output and mix.
        if (to_stdout && json_.ToStandardOutput())
            return UsageError(program, "--json - needs --output: the arrangement goes to standard output otherwise");
        ImportSettings settings;
        if (const auto problem = drawing_.Settings(settings)) return UsageError(program, *problem);
        // Every output can be created before the drawing is read.
        for (const OutputFile& out : outputs)
            if (const auto reason = CheckWritable(out.path)) return CannotWrite(program, out.path, *reason);
        Imported imported;
        // A failed import prints its problem after the program name and counts as a usage error.
        if (const auto problem = ImportForRun(file_, drawing_, argv0, imported)) {
            std::cerr << program << ": " << *problem << '\n';
            return kExitUsage;
        }
        // Only the drawing's file name, without its directory, is passed into the arrangement
        // text.
        const std::string text = ImportedFileText(imported, std::filesystem::path(file_).filename().string(), settings);
        std::string report;
        for (const std::string& line : ImportReport(imported, Language::English)) report += line + '\n';

        std::string json;
        if (json_.Requested()) {
            Json doc{{"karvento_version", KARVENTO_VERSION}, {"command", "import"}, {"file", file_}};
            doc["columns"] = imported.grid.columns;
            doc["rows"] = imported.grid.rows;
            doc["pitch_um"] = imported.grid.cell;
            // The extent is the cell count times the pitch: 100 columns at a pitch of 25 um give a
            // width_um of 2500.
            doc["width_um"] = imported.grid.columns * imported.grid.cell;
            doc["height_um"] = imported.grid.rows * imported.grid.cell;
            doc["fits_exact"] = FitsExactCalculation(imported);
            doc["cells"] = CellCounts(imported.file);
            Json kept = Json::array();
            // Each kept cell is written with its material's one-character symbol and its column
            // and row.
            for (const KeptCell& k : imported.raster.kept)
                kept.push_back({{"material", std::string(1, kCellCharacters[material_code(k.material)])},
                                {"x", k.column},
                                {"y", k.row}});
            doc["kept_cells"] = kept;
            if (!to_stdout) doc["output"] = output_;
            json = JsonText(doc);
        }
        // With the arrangement on standard output, the report moves to standard error so that
        // standard output holds only the arrangement text. Otherwise standard output gets the JSON
        // when --json - was given, else the report. It is written before the file, so a failure
        // there leaves no arrangement file written.
        if (to_stdout) {
            std::cerr << report;
            if (const auto reason = WriteStandardOutput(text)) return CannotWrite(program, "standard output", *reason);
        } else {
            if (const auto reason = WriteStandardOutput(json_.ToStandardOutput() ? json : report))
                return CannotWrite(program, "standard output", *reason);
            if (const auto reason = WriteFileAtomically(output_, text)) return CannotWrite(program, output_, *reason);
        }
        // The JSON file comes last: if it cannot be written, the arrangement file is already in
        // place and the exit code is still kExitOutput.
        if (json_.Requested() && !json_.ToStandardOutput())
            if (const auto reason = WriteFileAtomically(json_.path, json)) return CannotWrite(program, json_.path, *reason);
        return 0;
    }

private:
    std::string file_, output_;
    DrawingArguments drawing_;
    CLI::Option* output_option_ = nullptr;
    JsonArgument json_;
};

class ExportCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        app.add_option("FILE", file_, "arrangement file")->required();
        app.add_option("-o,--output", output_, "the drawing to write: .dxf or .svg")->type_name("OUT.dxf")->required();
        app.add_option("--pitch", pitch_, "the cell size in um (default: the file's pitch line)")
            ->transform(InUnit(units::kMicrometre));
        app.add_flag("--large", large_, "read grids of up to 4000 x 4000 cells");
        json_.Add(app);
        app.footer("Every material's regions become closed polygons of merged cells, in um from the lower-left "
                   "corner of the grid: one DXF layer or SVG path per material (insulator, electrode_plus, "
                   "electrode_minus, material_1, material_2), the insulator included. The file carries the pitch "
                   "and the arrangement's settings: 'karvento-cli import' reads it back without --pitch or --map, "
                   "cell for cell. The first line is the number of polygons written.");
    }

    // Unlike import, this reads the file before checking writability, because the pitch the file
    // may supply has to be validated first.
    int Run(const CLI::App&, char*) override
    {
        const std::string program = "karvento-cli export";
        std::vector<OutputFile> outputs{{"--output", output_}};
        json_.AddOutputs(outputs);
        if (const auto problem = CheckOutputs(file_, outputs)) return UsageError(program, *problem);
        // The kind comes from the output name; no kind at all is refused here, as is any kind
        // other than DXF and SVG.
        const std::optional<DrawingKind> kind = DrawingKindOf(output_);
        if (kind != DrawingKind::Dxf && kind != DrawingKind::Svg)
            return UsageError(program, "--output: the drawing is written as .dxf or .svg, not " + output_);
        ArrangementFile file;
        try {
            // --large raises the read limits to kLargeFileLimits. A file ReadArrangementFile
            // rejects prints the error's own text, without the program name, and returns
            // kExitUsage.
            file = ReadArrangementFile(file_, large_ ? kLargeFileLimits : FileLimits{});
        } catch (const ArrangementError& e) {
            std::cerr << e.what() << '\n';
            return kExitUsage;
        }
        // A pitch of 0, the default, counts as not given, so the file's pitch line fills it; an
        // explicit --pitch 0 is treated the same way.
        if (pitch_ == 0 && file.pitch_um) pitch_ = static_cast<double>(*file.pitch_um);
        // Written negated so that a NaN pitch fails as well as a zero or negative one.
        if (!(pitch_ > 0))
            return UsageError(program, "--pitch: " + std::string(PlainText(MessageId::AnalysisCellSize, Language::English)) +
                                           " (the file has no pitch line)");
        // The drawing carries its pitch: one an arrangement file cannot hold
        // would make a drawing that imports into nothing.
        if (!PitchAllowed(static_cast<Extended>(pitch_)))
            return UsageError(program, "--pitch: " + Text(MessageId::FileBadPitch, Language::English, {FormatC("%.17g", pitch_)}));
        for (const OutputFile& out : outputs)
            if (const auto reason = CheckWritable(out.path)) return CannotWrite(program, out.path, *reason);
        std::string text;
        try {
            // An exception from either writer is reported as a failure to write the output, with
            // exit code kExitOutput.
            text = kind == DrawingKind::Dxf ? RegionsDxf(file, pitch_) : RegionsSvg(file, pitch_);
        } catch (const std::exception& e) {
            return CannotWrite(program, output_, e.what());
        }
        std::size_t polygons = 0;
        // The polygon count sums the rings of every material's regions, computed again from the
        // file at the same pitch.
        for (const MaterialRegions& r : ArrangementRegions(file, pitch_)) polygons += r.rings.size();
        std::string json;
        if (json_.Requested()) {
            Json doc{{"karvento_version", KARVENTO_VERSION}, {"command", "export"}, {"file", file_}};
            doc["columns"] = file.columns;
            doc["rows"] = file.rows;
            doc["pitch_um"] = pitch_;
            doc["polygons"] = polygons;
            doc["output"] = output_;
            json = JsonText(doc);
        }
        // Standard output gets either the JSON or the count alone, as in "12\n". It is written
        // before the drawing, so a failure there writes no drawing.
        if (const auto reason = WriteStandardOutput(json_.ToStandardOutput() ? json : std::to_string(polygons) + "\n"))
            return CannotWrite(program, "standard output", *reason);
        if (const auto reason = WriteFileAtomically(output_, text)) return CannotWrite(program, output_, *reason);
        if (json_.Requested() && !json_.ToStandardOutput())
            if (const auto reason = WriteFileAtomically(json_.path, json)) return CannotWrite(program, json_.path, *reason);
        return 0;
    }

private:
    std::string file_, output_;
    // 0 marks a pitch not given on the command line.
    double pitch_ = 0;
    bool large_ = false;
    JsonArgument json_;
};

}  // namespace

// Factories that hand the command objects out behind the Subcommand interface.
std::unique_ptr<Subcommand> MakeImportCommand() { return std::make_unique<ImportCommand>(); }
std::unique_ptr<Subcommand> MakeExportCommand() { return std::make_unique<ExportCommand>(); }

}  // namespace karvento::cli
