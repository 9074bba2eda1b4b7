// SPDX-License-Identifier: GPL-3.0-or-later
// The behaviour of the "Importieren…" dialog: a drawing or picture (DXF,
// SVG, PNG, BMP, TIFF) read once, its layers, colours and elements mapped
// to materials, rasterised at the cell size after every change into the
// arrangement the dialog's OK makes the document. Free of widgets: it
// reaches the dialog only through ImportDialogView.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/geometry_import.hpp"
#include "model/arrangement.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {

// One line of the mapping: a key of the drawing (or "every other shape")
// and the item chosen for it among ImportMaterialChoices().
struct MappingRow {
    std::string key;     // as the dialog shows it ("Ebene „RES“", "Farbe #ff0000", …)
    int choice = 0;      // 0: no material, else 1 + the material's code
    std::string colour;  // "#rrggbb" of a colour key, shown beside it
};

// The items of every mapping line: "—" (no material), then the materials
// by code, each with its file character.
const std::vector<std::string>& ImportMaterialChoices();
// The units a drawing may be read in: the file's first, then mm, cm, µm,
// inch and mil.
const std::vector<std::string>& ImportUnitChoices();
// Which shapes lie on top where they overlap: the electrodes and terminals
// (the default: a thick-film resistor is printed over its terminations),
// or the later ones in the file.
const std::vector<std::string>& ImportOrderChoices();

class ImportDialogView {
public:
    virtual ~ImportDialogView() = default;

    // The file dialog for drawings, opened in `folder` (empty: the
    // current one); nothing when the user cancels.
    virtual std::optional<std::string> AskDrawingFile(const std::string& folder) = 0;
    // The folder the last drawing came from, kept between sessions.
    virtual std::string RememberedFolder() const = 0;
    virtual void RememberFolder(const std::string& folder) = 0;

    virtual void ShowFile(const std::string& path) = 0;
    // The cell size's text, set by the program (a drawing that carries one).
    virtual void ShowPitch(const std::string& text) = 0;
    // The size of a picture's pixel: asked for pictures only; the unit of a
    // drawing for drawings only.
    virtual void SetPixelEnabled(bool enabled) = 0;
    virtual void SetUnitsEnabled(bool enabled) = 0;
    // The mapping lines anew (a new file).
    virtual void ShowMapping(const std::vector<MappingRow>& rows) = 0;
    // The rasterised cells (as in a file: top row first), or nothing.
    virtual void ShowPreview(const std::optional<ArrangementFile>& cells) = 0;
    // What the import gives or why it cannot (problem: shown as an error).
    virtual void ShowReport(const std::vector<std::string>& lines, bool problem) = 0;
    virtual void SetAcceptEnabled(bool enabled) = 0;
    // While the drawing is read or rasterised away from the dialog: a busy
    // indicator (the dialog's Abbrechen still ends it all).
    virtual void SetBusy(bool) {}
    // The material chosen last time for a key of a drawing (by its kind and
    // name, "Ebene:RES"), kept between sessions; nothing when none was.
    virtual std::optional<int> RememberedChoice(const std::string&) const { return std::nullopt; }
    virtual void RememberChoice(const std::string&, int) {}
};

// What the document is now: the window its grid must fit, and the cell size
// offered until a drawing brings its own.
struct ImportTarget {
    int window_width = 0, window_height = 0;
    Extended pitch_um = kStartupPitchUm;
    // The document's pastes: the import keeps them unless the drawing
    // brings its own (one exported by this program).
    Extended sheet1 = kStartupSheet1, sheet2 = kStartupSheet2;
};

using DrawingReader = std::function<Geometry(const std::string& path, const ImportSettings& settings)>;

// Runs work away from the dialog (the window: on a thread of its own) and
// then, on the dialog's thread, what the work returned. Work never throws.
// Without one, the work and what it returns run at once.
using BackgroundRunner = std::function<void(std::function<std::function<void()>()> work)>;

class ImportDialogLogic {
public:
    ImportDialogLogic(ImportDialogView& view, const ImportTarget& target, DrawingReader reader,
                      BackgroundRunner background = {});
    // Moved only while no work is away (what comes back finds the old one).
    ImportDialogLogic(const ImportDialogLogic&) = delete;
    ImportDialogLogic& operator=(const ImportDialogLogic&) = delete;
    ImportDialogLogic(ImportDialogLogic&&) = default;

    // "Datei wählen…": asks for a drawing in the remembered folder and reads
    // it; false when the user cancels (the dialog keeps what it had).
    bool OnChooseFile();
    // Reads a drawing; a file that cannot be read is reported in the dialog
    // and leaves nothing to accept.
    void OnFileChosen(const std::string& path);
    void OnPitchEdited(const std::string& text);
    // A picture's pixel size; empty: a pixel is a cell.
    void OnPixelEdited(const std::string& text);
    void OnMappingChosen(int row, int choice);
    // An item of ImportUnitChoices().
    void OnUnitsChosen(int choice);
    // An item of ImportOrderChoices().
    void OnOrderChosen(int choice);

    // The arrangement OK makes the document (its raster fits the window, its
    // cell size is the pitch), nothing while the dialog has none.
    const std::optional<Arrangement>& result() const { return result_; }
    // The drawing's file name, for the history's step.
    std::string source() const;
    const std::vector<MappingRow>& mapping() const { return rows_; }
    // Whether a read or a rasterisation is under way: OK then waits for
    // its end and takes the result if there is one.
    bool busy() const { return reading_ || evaluating_; }

    // What the cells of a drawing come to for the dialog.
    struct Evaluation {
        std::vector<std::string> lines;
        bool problem = false;
        std::optional<ArrangementFile> preview;
        std::optional<Arrangement> result;
    };

private:
    void Read();
    void ReadDone(std::optional<Geometry> geometry, std::string error);
    void ListKeys();
    void Update();
    void Show(const Evaluation& evaluation);
    void InBackground(std::function<std::function<void()>()> work);
    MaterialMap Map() const;

    ImportDialogView& view_;
    ImportTarget target_;
    DrawingReader reader_;
    BackgroundRunner background_;
    // Expires with the dialog's behaviour: what comes back from a thread
    // after that is dropped.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::uint64_t read_generation_ = 0, update_generation_ = 0;
    bool reading_ = false, evaluating_ = false;
    bool list_keys_ = false;      // the next read is a new file's: its keys are listed
    std::string path_;
    std::optional<DrawingKind> kind_;
    std::shared_ptr<const Geometry> geometry_;
    std::string read_error_;      // why geometry_ is empty
    std::optional<Extended> pitch_;
    std::optional<Extended> pixel_;   // nothing: the pitch
    bool pixel_valid_ = true;
    int units_ = 0;                   // of ImportUnitChoices()
    int order_ = 0;                   // of ImportOrderChoices()
    std::vector<MappingRow> rows_;
    std::vector<ShapeKey> keys_;   // of rows_, the last row ("every other shape") excepted
    std::optional<Arrangement> result_;
};

}  // namespace karvento
