// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis_window.hpp"

#include <algorithm>

#include <QFormLayout>
#include <QGuiApplication>
#include <QWindow>
#include <QScreen>
#include <QImage>
#include <QPixmap>
#include <QHBoxLayout>
#include <QSettings>
#include <QVBoxLayout>

#include "analysis/exact_film.hpp"
#include "analysis/sheet_scale.hpp"
#include "drawing/colour_bar.hpp"
#include "ui/accuracy_tab.hpp"
#include "ui/heat_tab.hpp"
#include "ui/terminals_tab.hpp"
#include "ui/trim_tab.hpp"
#include "model/si_number.hpp"
#include "ui/qt_widgets.hpp"
#include "ui/window_placement.hpp"

namespace karvento {

namespace {

// One row of the field form: the input it fills, its label, its settings key (empty means not
// stored) and the text used when nothing is stored.
struct InputDesign {
    FieldInput field;
    const char* label;
    const char* key;           // in the settings
    const char* default_text;
};

// inputs_ and hints_ are indexed by the FieldInput value, not by the position in this table.
constexpr InputDesign kInputs[kFieldInputCount] = {
    // The cell size is the document's; the others are remembered.
    {FieldInput::CellSize, "Zellgröße in µm:", "", ""},
    {FieldInput::PeakSize, "Spitze gemittelt über ein Quadrat von (µm):", "analyse/spitzengroesse", "25"},
    {FieldInput::OperatingValue, "Arbeitspunkt:", "analyse/arbeitspunkt", "10"},
    {FieldInput::Tcr1, "TK von Widerstand 1 in ppm/K:", "analyse/tk1", "0"},
    {FieldInput::Tcr2, "TK von Widerstand 2 in ppm/K:", "analyse/tk2", "0"},
    {FieldInput::PowerLimit, "Grenze der Leistungsdichte in W/mm²:", "analyse/grenze", ""},
};

// The index in this list is cast to OperatingQuantity in Inputs and State, so the order must match
// that enum's.
const char* const kQuantities[] = {"Strom in mA", "Spannung in V", "Leistung in mW"};

constexpr int kPreferredWidth = 700;
constexpr int kPreferredHeight = 720;

}  // namespace

// Tabs are built in the order shown. The timer is single-shot with 400 ms, so the averaged peak
// starts only once typing has paused that long. The closing Refresh fills the figures and the cell
// size.
AnalysisWindow::AnalysisWindow(MainWindowLogic& logic, std::function<void()> main_changed)
    : logic_(logic), main_changed_(std::move(main_changed))
{
    setWindowTitle("Analyse");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(BuildFieldTab(), "Stromdichte und Leistung");
    trim_ = new TrimTab(logic_, main_changed_, this);
    tabs_->addTab(trim_, "Abgleich");
    accuracy_ = new AccuracyTab(logic_, this);
    tabs_->addTab(accuracy_, "&Genauigkeit");
    terminals_ = new TerminalsTab(logic_, this);
    tabs_->addTab(terminals_, "A&nschlüsse");
    heat_ = new HeatTab(logic_, main_changed_, this);
    tabs_->addTab(heat_, QString::fromUtf8("Erwärmung"));
    layout->addWidget(tabs_);
    resize(kPreferredWidth, kPreferredHeight);
    peak_timer_ = new QTimer(this);
    peak_timer_->setSingleShot(true);
    peak_timer_->setInterval(400);
    connect(peak_timer_, &QTimer::timeout, this, [this] { StartAveragedPeak(); });
    Refresh();
}

QWidget* AnalysisWindow::BuildFieldTab()
{
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    auto* form = new QFormLayout();
    const QSettings settings;
    quantity_ = new QComboBox(tab);
    for (const char* q : kQuantities) quantity_->addItem(q);
    // A stored index outside 0..2 is clamped, so the combo box always selects an existing entry.
    quantity_->setCurrentIndex(std::clamp(settings.value("analyse/groesse", 0).toInt(), 0, 2));
    for (const InputDesign& d : kInputs) {
        const auto k = static_cast<std::size_t>(d.field);
        // An empty key leaves the field empty here; Refresh then writes the document's cell size
        // into it.
        inputs_[k] = new QLineEdit(*d.key ? settings.value(d.key, d.default_text).toString() : QString(), tab);
        hints_[k] = new QLabel(tab);
        SetRedText(hints_[k]);
        hints_[k]->hide();
        auto* row = new QHBoxLayout();
        if (d.field == FieldInput::OperatingValue) row->addWidget(quantity_);
        row->addWidget(inputs_[k]);
        auto* cell = new QVBoxLayout();
        cell->addLayout(row);
        cell->addWidget(hints_[k]);
        form->addRow(d.label, cell);
        // The cell size changes the document, so it is committed on editingFinished, not per
        // keystroke, and is never stored in the settings.
        if (d.field == FieldInput::CellSize) {
            inputs_[k]->setToolTip("Die Zellgröße der Anordnung; eine Änderung ist ein Schritt, der sich "
                                   "rückgängig machen lässt.");
            connect(inputs_[k], &QLineEdit::editingFinished, this, [this] { CellSizeTyped(); });
            continue;
        }
        if (d.field == FieldInput::PeakSize)
            inputs_[k]->setToolTip("Die größte Strom- und Leistungsdichte gemittelt über ein Quadrat dieser Seite "
                                   "(etwa ein Laserfleck): anders als der Wert einer Zelle hängt sie nicht davon ab, "
                                   "wie fein die Form gezeichnet ist. Die Grenze wird an ihr gemessen.");
        // The other fields recompute the figures and save the settings on every keystroke.
        connect(inputs_[k], &QLineEdit::textChanged, this, [this] {
            Refresh();
            Remember();
        });
    }
    connect(quantity_, &QComboBox::currentIndexChanged, this, [this] {
        Refresh();
        Remember();
    });
    column->addLayout(form);

    auto* view_row = new QHBoxLayout();
    density_button_ = new QPushButton("Stromdichte &anzeigen", tab);
    density_button_->setToolTip("Zeigt im Hauptfenster die Stromdichte oder die Leistungsdichte jeder Zelle "
                                "(Alt+A).");
    shown_quantity_ = new QComboBox(tab);
    shown_quantity_->addItem("Stromdichte |J|");
    shown_quantity_->addItem("Leistungsdichte");
    scale_ = new QComboBox(tab);
    scale_->addItem("linear");
    scale_->addItem("logarithmisch");
    view_row->addWidget(density_button_);
    view_row->addWidget(shown_quantity_);
    view_row->addWidget(new QLabel("Farbskala:", tab));
    view_row->addWidget(scale_);
    view_row->addStretch(1);
    column->addLayout(view_row);
    // The figures, and beside them the colour bar of the density view.
    auto* figures_row = new QHBoxLayout();
    figures_ = new QLabel(tab);
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures_->setWordWrap(true);
    figures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    figures_row->addWidget(figures_, 1);
    colour_bar_ = new QLabel(tab);
    colour_bar_->setFixedSize(110, 260);
    figures_row->addWidget(colour_bar_, 0, Qt::AlignTop);
    column->addLayout(figures_row, 1);

    // The density view is drawn by the main window; main_changed_ makes it repaint.
    connect(density_button_, &QPushButton::clicked, this, [this] {
        logic_.ShowDensityView(scale_->currentIndex() == 1, ShownQuantity());
        if (main_changed_) main_changed_();
    });
    connect(scale_, &QComboBox::currentIndexChanged, this, [this] { DrawBar(); });
    connect(shown_quantity_, &QComboBox::currentIndexChanged, this, [this] { DrawBar(); });
    return tab;
}

// editingFinished also fires when focus leaves an unedited field or after Return; the modified
// flag lets only a real edit reach SetCellSize, and clearing it stops a second signal from
// applying the same text again.
void AnalysisWindow::CellSizeTyped()
{
    QLineEdit* edit = input(FieldInput::CellSize);
    if (!edit->isModified()) return;
    edit->setModified(false);
    const auto problem = logic_.SetCellSize(edit->text().toStdString());
    QLabel* hint = this->hint(FieldInput::CellSize);
    hint->setText(problem ? ToQString(*problem) : QString());
    hint->setVisible(problem.has_value());
    if (main_changed_) main_changed_();
}

// Forwards to the tabs that keep results, then recomputes the figures.
void AnalysisWindow::DocumentChanged()
{
    trim_->DocumentChanged();
    accuracy_->DocumentChanged();
    if (heat_) heat_->DocumentChanged();
    Refresh();
}

// Converts the main window's drawing area and occupied cells to global coordinates. The occupied
// block rises from the grid's bottom: with grid_bottom 600, 10 rows and a raster of 20, its top is
// at 400 plus the origin.
void AnalysisWindow::ShowBesideArrangement(QWidget* main_window)
{
    const GridGeometry& g = logic_.grid();
    const QPoint origin = main_window->mapToGlobal(QPoint(0, 0));
    const auto [columns, rows] = logic_.OccupiedSize();
    PlacementInput in;
    const QRect screen = main_window->screen() ? main_window->screen()->availableGeometry() : QRect();
    in.screen = {screen.left(), screen.top(), screen.width(), screen.height()};
    in.area = {origin.x() + g.area_left, origin.y() + g.area_top, g.area_right - g.area_left,
               g.area_bottom - g.area_top};
    in.occupied = {origin.x() + g.grid_left, origin.y() + g.grid_bottom - rows * g.raster, columns * g.raster,
                   rows * g.raster};
    // Sizes with the window's frame (none before it is first shown without a window manager).
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int frame_width = frame.left() + frame.right(), frame_height = frame.top() + frame.bottom();
    // Never below the minimum: Qt would widen the window to the right, over
    // the controls beside the drawing area.
    const QSize minimum = minimumSizeHint();
    // The preferred size is at least 700 × 720 and never below the minimum size hint. A minimum
    // width of 760, for example, gives 760 plus the frame.
    in.preferred_width = std::max(kPreferredWidth, minimum.width()) + frame_width;
    in.preferred_height = std::max(kPreferredHeight, minimum.height()) + frame_height;
    in.minimum_width = minimum.width() + frame_width;
    in.minimum_height = minimum.height() + frame_height;
    const ScreenRect place = PlaceBeside(in);
    // setGeometry takes the inner area, hence the frame offset on the corner and subtracted from
    // the size.
    setGeometry(place.left + frame.left(), place.top + frame.top(), place.width - frame_width,
                place.height - frame_height);
    Refresh();
    show();
    raise();
    activateWindow();
}

bool AnalysisWindow::Busy() const
{
    return trim_->running() || accuracy_->running() || heat_->running() || peak_task_.running();
}

void AnalysisWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // AveragedNow schedules a computation only while visible, so one skipped while hidden is
    // scheduled here.
    Refresh();   // starts what a hidden window left
}

void AnalysisWindow::hideEvent(QHideEvent* event)
{
    // A cut being chosen with the mouse ends with the window.
    logic_.EndCutPick();
    if (main_changed_) main_changed_();
    QWidget::hideEvent(event);
}

void AnalysisWindow::Refresh()
{
    // The cell size field shows the document's, unless it is being typed.
    QLineEdit* cell_size = input(FieldInput::CellSize);
    // The document's value replaces the text only while the field is not focused or unedited, so
    // half-typed text is not overwritten. The decimal separator is a comma.
    if (!cell_size->hasFocus() || !cell_size->isModified())
        cell_size->setText(ToQString(FormatDecimal(logic_.arrangement().pitch_um, ',')));
    // AveragedNow may arm the peak timer as a side effect.
    const FieldPanelView view = ComputeFieldPanel(logic_.field(), Inputs(), AveragedNow());
    figures_->setText(ToQString(view.figures));
    for (std::size_t k = 0; k < hints_.size(); ++k) {
        if (k == static_cast<std::size_t>(FieldInput::CellSize)) continue;   // its hint comes from the document
        hints_[k]->setText(ToQString(view.hints[k]));
        hints_[k]->setVisible(!view.hints[k].empty());
    }
    density_button_->setEnabled(logic_.field() != nullptr);
    DrawBar();
    // heat_ is null-checked because it is created last in the constructor, which already calls
    // Refresh through BuildFieldTab's signals.
    if (heat_) heat_->Refresh();
}

FieldPanelInput AnalysisWindow::Inputs() const
{
    FieldPanelInput in;
    for (std::size_t k = 0; k < inputs_.size(); ++k) in.text[k] = inputs_[k]->text().toStdString();
    in.quantity = static_cast<OperatingQuantity>(quantity_->currentIndex());
    return in;
}

// The key pairs the document revision with the square's side in cells. A changed document or
// square size therefore no longer matches peak_.
std::optional<AnalysisWindow::PeakRequest> AnalysisWindow::PeakRequestNow() const
{
    const std::optional<AveragedPeakOptions> options = AveragedPeakRequest(logic_.field(), Inputs());
    if (!options) return std::nullopt;
    return PeakRequest{*options, PeakKey{logic_.revision(), options->side_cells}};
}

// Returns the known peak when its key matches. Otherwise it returns true with no peak, to show
// that a value is awaited.
FieldPanelAveraged AnalysisWindow::AveragedNow()
{
    const std::optional<PeakRequest> request = PeakRequestNow();
    if (!request) return {};
    const PeakKey& key = request->key;
    if (peak_ && peak_->key == key) return {false, &peak_->peak};
    // Computed only for a window the user sees (it refines the film), and
    // once typing pauses.
    if (peak_running_ != key && isVisible()) {
        if (peak_task_.running()) peak_task_.Cancel();
        peak_timer_->start();
    }
    return {true, nullptr};
}

void AnalysisWindow::StartAveragedPeak()
{
    // A still-running task (for example, a cancelled one not yet ended) calls Refresh when it
    // ends, and that call arms the timer again.
    if (peak_task_.running()) return;   // its end looks again
    const std::optional<PeakRequest> request = PeakRequestNow();
    // The inputs may have changed during the 400 ms, so the request is taken again here.
    if (!request || (peak_ && peak_->key == request->key)) return;
    const PeakKey key = request->key;
    const GridGeometry& g = logic_.grid();
    // The film and sheet value are copied for the worker, which must not read logic_.
    const Film film = FilmOf(logic_.arrangement(), g.nx, g.ny);
    const double sheet1 = static_cast<double>(logic_.arrangement().sheet1);
    auto outcome = std::make_shared<std::optional<AveragedPeak>>();
    peak_running_ = key;
    peak_task_.Start(
        [film, options = request->options, sheet1, outcome](std::stop_token stop, const BackgroundTask::Post&) {
            AveragedPeak peak;
            try {
                peak = AveragedPeakOf(film, options, {}, stop);
            } catch (const std::exception&) {
                peak.end = AveragedPeakEnd::OutOfMemory;
            }
            // A cancelled computation belongs to inputs that have changed.
            if (peak.end != AveragedPeakEnd::Cancelled) *outcome = ScaledAveragedPeak(std::move(peak), sheet1);
        },
        [this, key, outcome] {
            // Clearing peak_running_ before Refresh lets AveragedNow start again when the inputs
            // moved on.
            peak_running_.reset();
            if (*outcome) peak_ = KnownPeak{key, std::move(**outcome)};
            // Shows it, or starts again for inputs changed meanwhile.
            Refresh();
        });
}

// Each field is parsed with its own unit; the operating value takes the unit of the selected
// quantity.
AnalysisState AnalysisWindow::State() const
{
    const auto number = [&](FieldInput f) {
        return ParseFieldNumber(inputs_[static_cast<std::size_t>(f)]->text().toStdString(),
                                FieldUnit(f, static_cast<OperatingQuantity>(quantity_->currentIndex())));
    };
    AnalysisState state;
    state.cell_size_um = number(FieldInput::CellSize);
    if (const auto value = number(FieldInput::OperatingValue))
        state.operating_point = OperatingPoint{static_cast<OperatingQuantity>(quantity_->currentIndex()), *value};
    // An empty coefficient counts as 0, as in the figures the window shows.
    const auto tcr = [&](FieldInput f) -> std::optional<double> {
        if (inputs_[static_cast<std::size_t>(f)]->text().trimmed().isEmpty()) return 0.0;
        return number(f);
    };
    // The coefficients are reported only as a pair, when both read.
    if (const auto t1 = tcr(FieldInput::Tcr1), t2 = tcr(FieldInput::Tcr2); t1 && t2) state.tcr = MaterialTcr{*t1, *t2};
    state.power_limit_w_per_mm2 = number(FieldInput::PowerLimit);
    // The peak size and averaged peak are reported only when the figures need one. The peak is
    // reported only when it matches the current document and square.
    if (const auto request = PeakRequestNow()) {
        if (const auto size = number(FieldInput::PeakSize)) state.peak_size_um = *size;
        if (peak_ && peak_->key == request->key) state.averaged = peak_->peak;
    }
    state.trim = trim_->ForReport();
    state.continuum = accuracy_->ForReport();
    return state;
}

void AnalysisWindow::DrawBar()
{
    if (!logic_.field()) {
        colour_bar_->clear();
        return;
    }
    // The canvas has the label's fixed 110 × 260 pixels.
    Canvas bar(colour_bar_->width(), colour_bar_->height(), logic_.colours().background_colour);
    bar.font.height = 13;
    // At 1 A: |J| in A/mm is per cell width divided by the cell size, the
    // power density in W/mm² per cell divided by the cell's area.
    const double per_mm = 1000.0 / static_cast<double>(logic_.arrangement().pitch_um);
    const DensityQuantity quantity = ShownQuantity();
    DrawColourBar(bar, logic_.colours(), logic_.DensityRangeNow(scale_->currentIndex() == 1, quantity),
                  DensityBarUnit(quantity, Language::German, PhysicalFactors{per_mm, per_mm * per_mm}, " bei 1 A"));
    // The QImage only wraps the canvas's pixels, 4 bytes each. copy() makes the pixmap independent
    // of `bar`, which ends with this call.
    const QImage image(reinterpret_cast<const uchar*>(bar.pixels().data()), bar.width(), bar.height(),
                       bar.width() * 4, QImage::Format_RGB32);
    colour_bar_->setPixmap(QPixmap::fromImage(image.copy()));
}

DensityQuantity AnalysisWindow::ShownQuantity() const
{
    // Index 0 of shown_quantity_ is |J|, index 1 the power density.
    return shown_quantity_->currentIndex() == 1 ? DensityQuantity::Power : DensityQuantity::Current;
}

void AnalysisWindow::Remember() const
{
    // Only fields with a settings key are written, so the cell size is skipped.
    QSettings settings;
    for (const InputDesign& d : kInputs)
        if (*d.key) settings.setValue(d.key, inputs_[static_cast<std::size_t>(d.field)]->text());
    settings.setValue("analyse/groesse", quantity_->currentIndex());
}

}  // namespace karvento
