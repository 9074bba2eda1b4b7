// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_dialog.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>
#include <thread>

#include "drawing/colours.hpp"
#include "io/drawing_read.hpp"
#include "ui/import_dialog_logic.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// The preview holds the largest grid of the exact calculation at 4 pixels a cell.
constexpr int kPreviewWidth = 4 * kMaxNx;
constexpr int kPreviewHeight = 4 * kMaxNy;
// QSettings key for the folder of the last chosen drawing; RememberedFolder falls back to other
// folders while it is empty.
const char* const kFolderKey = "import/ordner";
// QSettings key for one map that holds every remembered material choice, keyed by the names
// RememberChoice is given; the whole map is read, changed and written back.
const char* const kChoicesKey = "import/zuordnung";

// The dialog's widgets, driven by ImportDialogLogic.
class ImportDialog : public QDialog, public ImportDialogView {
public:
    // Builds the widgets and connects their signals to the behaviour; until SetLogic is called,
    // Forward drops every forwarded signal and OK does nothing.
    explicit ImportDialog(QWidget* parent);
    // The logic is not owned: it must outlive every signal the dialog can still deliver, which
    // RunImportDialog ensures by keeping both on its stack.
    void SetLogic(ImportDialogLogic* logic) { logic_ = logic; }

    // The view calls made by ImportDialogLogic; each shows or stores something, and only
    // SetAcceptEnabled may act further, by accepting a pending OK.
    std::optional<std::string> AskDrawingFile(const std::string& folder) override;
    std::string RememberedFolder() const override;
    void RememberFolder(const std::string& folder) override;
    void ShowFile(const std::string& path) override;
    void ShowPitch(const std::string& text) override;
    void SetPixelEnabled(bool enabled) override;
    void SetUnitsEnabled(bool enabled) override;
    void ShowMapping(const std::vector<MappingRow>& rows) override;
    void ShowPreview(const std::optional<ArrangementFile>& cells) override;
    void ShowReport(const std::vector<std::string>& lines, bool problem) override;
    void SetAcceptEnabled(bool enabled) override;
    void SetBusy(bool busy) override;
    std::optional<int> RememberedChoice(const std::string& key) const override;
    void RememberChoice(const std::string& key, int choice) override;

private:
    // Runs a handler of the behaviour; what escapes it is shown in a box.
    void Forward(const std::function<void()>& handler);

    ImportDialogLogic* logic_ = nullptr;
    QLineEdit* file_ = nullptr;
    QLineEdit* pitch_ = nullptr;
    QLineEdit* pixel_ = nullptr;
    QComboBox* units_ = nullptr;
    QComboBox* order_ = nullptr;
    // An indeterminate bar, visible while the logic waits for work on a background thread.
    QProgressBar* busy_ = nullptr;
    bool accept_pending_ = false;   // OK pressed while the cells were being made
    // Two columns: the key's description (with a swatch for colour keys) and a combo box of
    // materials; ShowMapping rebuilds all rows.
    QTableWidget* mapping_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* report_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Importieren");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto* file_row = new QHBoxLayout();
    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    file_->setMinimumWidth(320);
    auto* choose = new QPushButton("Datei wählen…", this);
    // Keeps the button from becoming the dialog's default, so Enter in a field does not open the
    // file dialog.
    choose->setAutoDefault(false);
    file_row->addWidget(file_, 1);
    file_row->addWidget(choose);
    form->addRow("Datei:", file_row);
    units_ = new QComboBox(this);
    // The combo's indices are positions in ImportUnitChoices, which OnUnitsChosen takes as they
    // are; index 0 leaves the unit to the file.
    for (const std::string& item : ImportUnitChoices()) units_->addItem(ToQString(item));
    units_->setToolTip("Die Längeneinheit der Zeichnung; die Datei nennt sie in $INSUNITS (DXF) oder in der Breite "
                       "(SVG)");
    form->addRow("Einheit:", units_);
    pitch_ = new QLineEdit(this);
    pitch_->setToolTip("Seite einer Zelle auf dem Substrat");
    form->addRow("Zellgröße (µm):", pitch_);
    pixel_ = new QLineEdit(this);
    pixel_->setPlaceholderText("wie die Zellgröße");
    pixel_->setToolTip("Bilder: die Größe eines Pixels auf dem Substrat; leer: ein Pixel je Zelle. Ist eine Zelle "
                       "größer, bekommt sie das Material, das den größten Teil ihrer Fläche bedeckt.");
    form->addRow("Pixelgröße (µm):", pixel_);
    order_ = new QComboBox(this);
    // Index 0 puts electrodes and terminals on top, as the logic's Map sets conductors_on_top only
    // for order 0.
    for (const std::string& item : ImportOrderChoices()) order_->addItem(ToQString(item));
    order_->setToolTip("Was oben liegt, wo sich Formen überdecken: die Elektroden und Anschlüsse (ein Dickschicht-"
                       "Widerstand ist über seine Anschlüsse gedruckt) oder die späteren Formen der Datei");
    form->addRow("Überdeckung:", order_);
    column->addLayout(form);

    mapping_ = new QTableWidget(0, 2, this);
    mapping_->setHorizontalHeaderLabels({"In der Datei", "Material"});
    mapping_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mapping_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mapping_->verticalHeader()->setVisible(false);
    // Cells are not edited as text; the material column holds combo boxes set by ShowMapping.
    mapping_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mapping_->setSelectionMode(QAbstractItemView::NoSelection);
    mapping_->setMinimumHeight(120);
    // The keyboard goes from the cell size through the materials to OK.
    mapping_->setTabKeyNavigation(false);
    // With tab-key navigation off and no focus for the table itself, Tab moves straight between
    // the combo boxes in the order ShowMapping sets.
    mapping_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(new QLabel("Zuordnung der Ebenen, Farben und Elemente:", this));
    column->addWidget(mapping_, 1);

    preview_ = new QLabel(this);
    // The two extra pixels leave room for the one-pixel box frame on each side.
    preview_->setFixedSize(kPreviewWidth + 2, kPreviewHeight + 2);
    preview_->setFrameShape(QFrame::Box);
    // Smaller previews sit bottom-left, the corner where ShowPreview draws cell (0, 0).
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    column->addWidget(new QLabel("Vorschau:", this));
    column->addWidget(preview_, 0, Qt::AlignLeft);

    report_ = new QLabel(this);
    // Plain text, so names and error messages from a file are shown as they are and never taken as
    // rich text.
    report_->setTextFormat(Qt::PlainText);
    report_->setWordWrap(true);
    // Room for three lines up front keeps the layout steady as reports of different lengths come
    // and go.
    report_->setMinimumHeight(3 * report_->fontMetrics().lineSpacing());
    column->addWidget(report_);
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);   // no measure of the work: it runs to and fro
    busy_->setTextVisible(false);
    busy_->setMaximumHeight(report_->fontMetrics().height());
    busy_->setVisible(false);
    column->addWidget(busy_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText("OK");
    buttons_->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    column->addWidget(buttons_);

    // The cell size gets the first keystrokes, since it is the value most often changed.
    pitch_->setFocus();

    // Neither busy nor with a result, OK does nothing and the dialog stays open with the report
    // showing why.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        // While the cells are being made, OK takes them once they are there.
        if (logic_ && logic_->busy()) accept_pending_ = true;
        else if (logic_ && logic_->result()) accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancelling the file dialog here keeps the file already shown; OnChooseFile only acts on a
    // chosen path.
    connect(choose, &QPushButton::clicked, this, [this] { Forward([this] { logic_->OnChooseFile(); }); });
    // textEdited is emitted for the user's typing only, not for setText, so ShowPitch from the
    // logic does not loop back into OnPitchEdited.
    connect(pitch_, &QLineEdit::textEdited, this,
            [this](const QString& text) { Forward([this, text] { logic_->OnPitchEdited(text.toStdString()); }); });
    // activated is emitted only for a choice by the user, not for setCurrentIndex.
    connect(units_, &QComboBox::activated, this,
            [this](int index) { Forward([this, index] { logic_->OnUnitsChosen(index); }); });
    connect(order_, &QComboBox::activated, this,
            [this](int index) { Forward([this, index] { logic_->OnOrderChosen(index); }); });
    connect(pixel_, &QLineEdit::textEdited, this,
            [this](const QString& text) { Forward([this, text] { logic_->OnPixelEdited(text.toStdString()); }); });
}

// Does nothing without a logic; a std::exception from the handler is shown in a critical box and
// the dialog stays open, while other exceptions pass on.
void ImportDialog::Forward(const std::function<void()>& handler)
{
    if (!logic_) return;
    try {
        handler();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, "Fehler",
                              "Die Aktion wurde wegen eines Fehlers abgebrochen:\n\n" + QString::fromUtf8(e.what()));
    }
}

std::optional<std::string> ImportDialog::AskDrawingFile(const std::string& folder)
{
    // When the dialog is not shown yet (the first choice from RunImportDialog), the file dialog
    // belongs to the parent window instead of a hidden dialog.
    QFileDialog dialog(isVisible() ? this : parentWidget(), "Zeichnung importieren", ToQString(folder),
                       "Zeichnungen und Bilder (*.dxf *.svg *.png *.bmp *.tif *.tiff);;Alle Dateien (*)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);   // the same dialog on every desktop
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancel, or an accept with no file, gives nullopt, which OnChooseFile treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::string ImportDialog::RememberedFolder() const
{
    // Before the first drawing, the folder of the other file dialogs, else
    // the documents folder.
    const QSettings settings;
    QString folder = settings.value(kFolderKey).toString();
    // The key under which the program's other file dialogs keep their folder.
    if (folder.isEmpty()) folder = settings.value("dateien/ordner").toString();
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.toStdString();
}

void ImportDialog::RememberFolder(const std::string& folder) { QSettings().setValue(kFolderKey, ToQString(folder)); }

void ImportDialog::ShowFile(const std::string& path) { file_->setText(ToQString(path)); }

void ImportDialog::ShowPitch(const std::string& text) { pitch_->setText(ToQString(text)); }

void ImportDialog::SetPixelEnabled(bool enabled) { pixel_->setEnabled(enabled); }

void ImportDialog::SetUnitsEnabled(bool enabled) { units_->setEnabled(enabled); }

// Rebuilds every row: setRowCount drops surplus rows, and each row gets a new combo box wired to
// OnMappingChosen with its row index r.
void ImportDialog::ShowMapping(const std::vector<MappingRow>& rows)
{
    mapping_->setRowCount(static_cast<int>(rows.size()));
    // The tab chain starts at the pixel field when it is enabled (pictures), else at the cell
    // size, then runs through the combos to OK.
    QWidget* before = pixel_->isEnabled() ? pixel_ : pitch_;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const MappingRow& row = rows[static_cast<std::size_t>(r)];
        auto* key = new QTableWidgetItem(ToQString(row.key));
        // Only colour keys carry a colour; its text is taken as a QColor name for a 12 × 12
        // swatch.
        if (!row.colour.empty()) {
            QPixmap swatch(12, 12);
            swatch.fill(QColor(ToQString(row.colour)));
            key->setIcon(QIcon(swatch));
        }
        mapping_->setItem(r, 0, key);
        auto* choice = new QComboBox(mapping_);
        for (const std::string& item : ImportMaterialChoices()) choice->addItem(ToQString(item));
        // setCurrentIndex does not emit activated, so showing a choice does not call
        // OnMappingChosen and is not remembered again.
        choice->setCurrentIndex(row.choice);
        connect(choice, &QComboBox::activated, this,
                [this, r](int index) { Forward([this, r, index] { logic_->OnMappingChosen(r, index); }); });
        mapping_->setCellWidget(r, 1, choice);
        setTabOrder(before, choice);
        before = choice;
    }
    setTabOrder(before, buttons_->button(QDialogButtonBox::Ok));
}

void ImportDialog::ShowPreview(const std::optional<ArrangementFile>& cells)
{
    // No cells, or an empty grid, leaves the frame blank.
    if (!cells || cells->columns <= 0 || cells->rows <= 0) {
        preview_->clear();
        return;
    }
    const ColourScheme colours = SetColours(true);
    QImage image(cells->columns, cells->rows, QImage::Format_RGB32);
    for (int j = 0; j < cells->rows; ++j)
        for (int i = 0; i < cells->columns; ++i)
            image.setPixelColor(i, cells->rows - 1 - j, ToQColor(colours.material(cells->at(i, j))));
    // The largest whole scale that fits both ways, at least 1: a grid of kMaxNx × kMaxNy gets 4,
    // one of half that in both directions gets 8, and the smaller of the two ratios keeps the
    // whole grid inside.
    const int scale = std::max(1, std::min(kPreviewWidth / cells->columns, kPreviewHeight / cells->rows));
    // QImage::scaled by default ignores aspect ratio and uses fast, nearest-pixel scaling, so each
    // cell stays a sharp block of scale × scale pixels.
    preview_->setPixmap(QPixmap::fromImage(image.scaled(cells->columns * scale, cells->rows * scale)));
}

void ImportDialog::ShowReport(const std::vector<std::string>& lines, bool problem)
{
    std::string text;
    // Lines joined by newlines, with none before the first or after the last.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    report_->setText(ToQString(text));
    QPalette palette = report_->palette();
    // Problems in red; otherwise the palette's Text colour.
    palette.setColor(QPalette::WindowText, problem ? Qt::red : palette.color(QPalette::Text));
    report_->setPalette(palette);
}

// Besides enabling OK, completes a pending OK: once the logic is idle, the flag is cleared and the
// dialog accepts if OK is enabled and a result exists; a call while busy keeps it pending.
void ImportDialog::SetAcceptEnabled(bool enabled)
{
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(enabled);
    if (!accept_pending_ || !logic_ || logic_->busy()) return;
    accept_pending_ = false;
    if (enabled && logic_->result()) accept();
}

void ImportDialog::SetBusy(bool busy) { busy_->setVisible(busy); }

std::optional<int> ImportDialog::RememberedChoice(const std::string& key) const
{
    // The whole choices map is read for one key; a missing map or key gives an invalid QVariant.
    const QVariant value = QSettings().value(kChoicesKey).toMap().value(ToQString(key));
    bool ok = false;
    const int choice = value.toInt(&ok);
    // Nullopt when the key is absent or its value is not an integer.
    return value.isValid() && ok ? std::optional<int>(choice) : std::nullopt;
}

void ImportDialog::RememberChoice(const std::string& key, int choice)
{
    QSettings settings;
    QVariantMap choices = settings.value(kChoicesKey).toMap();
    // insert replaces an earlier choice for the same key.
    choices.insert(ToQString(key), choice);
    settings.setValue(kChoicesKey, choices);
}

bool IsDrawingFile(const std::string& path) { return DrawingKindOf(path).has_value(); }

void RunImportDialog(QWidget* parent, const ImportWindow& window, const ImportAccepted& accepted,
                     const std::string& path)
{
    const ImportTarget target{window.width, window.height, window.pitch_um, window.sheet1, window.sheet2};
    ImportDialog dialog(parent);
    // A thread for every read and rasterisation: Abbrechen closes the
    // dialog at once, whatever a thread still does; what it returns later
    // is dropped (the behaviour is gone by then).
    const BackgroundRunner background = [](std::function<std::function<void()>()> work) {
        std::thread([work = std::move(work)] {
            std::function<void()> then = work();
            // A queued call on the application object runs the continuation in the GUI thread's
            // event loop, where it may touch the logic and the widgets.
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
        }).detach();
    };
    ImportDialogLogic logic(dialog, target, ReadDrawing, background);
    dialog.SetLogic(&logic);
    // A path given is read at once; otherwise the file is asked for, and cancelling ends the
    // import before the dialog is ever shown.
    if (!path.empty())
        logic.OnFileChosen(path);
    else if (!logic.OnChooseFile())
        return;
    // Only an accepted dialog with a result reaches the callback, with the arrangement and the
    // drawing's bare file name.
    if (dialog.exec() == QDialog::Accepted && logic.result()) accepted(*logic.result(), logic.source());
}

}  // namespace karvento
