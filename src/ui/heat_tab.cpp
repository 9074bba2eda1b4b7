// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/heat_tab.hpp"

#include <QChartView>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <algorithm>
#include <memory>

#include "analysis/exact_film.hpp"
#include "chart/power_chart.hpp"
#include "drawing/colour_bar.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// One row of the form. `field` picks the slot in `inputs_` and `hints_`, so those arrays stay in
// the enum's order while the rows appear in the order of `kFields`. `default_text` is used only
// when the settings hold nothing under `key`.
struct FieldDesign {
    HeatField field;
    const char* label;
    const char* key;  // in the settings
    const char* default_text;
    const char* placeholder = nullptr;   // shown while the field is empty
};

// In the order of the form. The TCRs share their settings with the figures tab.
constexpr FieldDesign kFields[kHeatFieldCount] = {
    {HeatField::SubstrateSize, "Substrat B × H in mm:", "erwaermung/substrat", "",
     "leer: 25,4 × 25,4 (auf der Leiterplatte: die Zeichnung)"},
    {HeatField::SubstrateOffset, "Lage der Zeichnung X; Y in mm:", "erwaermung/versatz", "",
     "Ecke unten links auf dem Substrat; leer: mittig"},
    {HeatField::Conductivity, "Wärmeleitfähigkeit des Substrats in W/(m·K):", "erwaermung/waermeleitfaehigkeit", "24"},
    {HeatField::Thickness, "Dicke des Substrats in µm:", "erwaermung/dicke", "635"},
    {HeatField::HeatTransfer, "Wärmeübergang beider Seiten in W/(m²·K):", "erwaermung/waermeuebergang_seiten", "20"},
    {HeatField::AdhesiveThickness, "Klebschicht: Dicke in µm:", "erwaermung/kleber_dicke", "50"},
    {HeatField::AdhesiveConductivity, "Klebschicht: Wärmeleitfähigkeit in W/(m·K):", "erwaermung/kleber_waermeleitfaehigkeit", "1"},
    {HeatField::TerminationResistance, "Wärmewiderstand je Anschluss in K/W:", "erwaermung/anschluss_waermewiderstand", "100"},
    {HeatField::Ambient, "Umgebungstemperatur in °C:", "erwaermung/umgebung", "25"},
    {HeatField::Reference, "Bezugstemperatur der Flächenwiderstände in °C:", "erwaermung/bezug", "25"},
    {HeatField::TemperatureLimit, "Grenztemperatur in °C:", "erwaermung/grenze", "300"},
    {HeatField::Tcr1, "TK von Widerstand 1 in ppm/K:", "analyse/tk1", "0"},
    {HeatField::Tcr2, "TK von Widerstand 2 in ppm/K:", "analyse/tk2", "0"},
    {HeatField::Drive, "Betriebspunkt:", "erwaermung/betriebspunkt", "100"},
    {HeatField::SweepTo, "Leistungsdurchlauf bis mW:", "erwaermung/durchlauf_bis", "500"},
    {HeatField::SweepPoints, "Punkte des Durchlaufs:", "erwaermung/durchlauf_punkte", "20"},
};

// `Read` casts the chosen index straight to `OperatingQuantity`, so these items must keep the
// order of that enum.
const char* const kQuantities[] = {"Strom in mA", "Spannung in V", "Leistung in mW"};

// How the substrate gives its heat away, in the order of Mounting.
const char* const kMountings[] = {"freie Luft", "Kühlkörper (geklebt)", "Leiterplatte (Chip gelötet)"};

}  // namespace

// Builds the form from `kFields`, restoring each field, the two choices and the heated zone from
// the settings. It then connects every edit so that the hints are shown again and the settings are
// written. It ends in the idle state, with the hints of the restored text shown.
HeatTab::HeatTab(MainWindowLogic& logic, std::function<void()> main_changed, QWidget* parent)
    : QWidget(parent), logic_(logic), main_changed_(std::move(main_changed))
{
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    const QSettings settings;
    cell_size_ = new QLabel(this);
    form->addRow("Zellgröße (Dokument):", cell_size_);
    quantity_ = new QComboBox(this);
    for (const char* q : kQuantities) quantity_->addItem(QString::fromUtf8(q));
    // The stored index is clamped to the three items, so an out-of-range setting still selects one
    // of them.
    quantity_->setCurrentIndex(std::clamp(settings.value("erwaermung/groesse", 2).toInt(), 0, 2));
    mounting_ = new QComboBox(this);
    for (const char* m : kMountings) mounting_->addItem(QString::fromUtf8(m));
    mounting_->setCurrentIndex(std::clamp(settings.value("erwaermung/montage", 0).toInt(), 0, 2));
    form->addRow("Montage:", mounting_);
    // Each entry of `kFields` fills its own slot `k`. The 16 entries name the 16 fields once each,
    // so every slot of `inputs_` and `hints_` is set before `Read` uses them.
    for (const FieldDesign& d : kFields) {
        const auto k = static_cast<std::size_t>(d.field);
        // Holds the stored text, or `default_text` the first time. `"analyse/tk1"` and
        // `"analyse/tk2"` are the keys the figures tab uses too.
        inputs_[k] = new QLineEdit(settings.value(d.key, d.default_text).toString(), this);
        if (d.placeholder) inputs_[k]->setPlaceholderText(QString::fromUtf8(d.placeholder));
        hints_[k] = new QLabel(this);
        SetRedText(hints_[k]);
        hints_[k]->hide();
        auto* row = new QHBoxLayout();
        // The quantity choice gets no row of its own; it sits left of the drive field, which it
        // qualifies.
        if (d.field == HeatField::Drive) row->addWidget(quantity_);
        row->addWidget(inputs_[k]);
        auto* cell = new QVBoxLayout();
        cell->addLayout(row);
        cell->addWidget(hints_[k]);
        form->addRow(QString::fromUtf8(d.label), cell);
        // Every keystroke reads all fields again and stores them all, so a hint appears or goes
        // while typing and the settings always hold what is shown.
        connect(inputs_[k], &QLineEdit::textChanged, this, [this] {
            ShowHints(Read());
            Remember();
        });
    }
    // A change of mounting first enables the fields that mounting uses, then shows the hints and
    // stores the choice.
    connect(mounting_, &QComboBox::currentIndexChanged, this, [this] {
        ShowMounting();
        ShowHints(Read());
        Remember();
    });
    // The stored mounting was set before the connection above existed, so no signal fired; this
    // call makes the enabled fields match it.
    ShowMounting();
    connect(quantity_, &QComboBox::currentIndexChanged, this, [this] {
        ShowHints(Read());
        Remember();
    });

    // The heated zone: corners typed, or dragged on the grid.
    // Two lines, so the window fits beside the arrangement:
    //   [x] verwenden:          Spalte [ ]   Zeile [ ]
    //   [Mit der Maus ziehen]   bis Spalte [ ]   Zeile [ ]
    auto* zone_row = new QGridLayout();
    use_zone_ = new QCheckBox("verwenden:", this);
    use_zone_->setChecked(settings.value("erwaermung/zone_verwenden", false).toBool());
    zone_row->addWidget(use_zone_, 0, 0);
    const char* const corner_labels[] = {"Spalte", "Zeile", "bis Spalte", "Zeile"};
    for (int k = 0; k < 4; ++k) {
        zone_[static_cast<std::size_t>(k)] = new QSpinBox(this);
        QSpinBox* spin = zone_[static_cast<std::size_t>(k)];
        // Even `k` are columns (up to `kMaxNx − 1`), odd `k` are rows (up to `kMaxNy − 1`).
        spin->setRange(0, (k % 2 == 0 ? kMaxNx : kMaxNy) - 1);
        // Without a stored value the zone runs from cell (0, 0) to (10, 10).
        spin->setValue(settings.value(QString("erwaermung/zone%1").arg(k), k < 2 ? 0 : 10).toInt());
        auto* label = new QLabel(QString::fromUtf8(corner_labels[k]), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // `k / 2` picks the grid row: 0 for the first corner, 1 for the "bis" corner. `k % 2`
        // picks the column pair: 1–2 for the column, 3–4 for the row. For example, `k` = 3 puts
        // its label at (1, 3) and its spin box at (1, 4).
        zone_row->addWidget(label, k / 2, 1 + 2 * (k % 2));
        zone_row->addWidget(spin, k / 2, 2 + 2 * (k % 2));
        // A change of a corner is only stored; the zone is read when a computation starts or the
        // temperature is shown.
        connect(spin, &QSpinBox::valueChanged, this, [this] { Remember(); });
    }
    drag_zone_ = new QPushButton("Mit der Maus ziehen", this);
    drag_zone_->setToolTip("Auf dem Raster eine Ecke der Zone drücken und zur anderen ziehen.");
    zone_row->addWidget(drag_zone_, 1, 0);
    // The empty column 5 takes the spare width, so the zone controls stay packed to the left.
    zone_row->setColumnStretch(5, 1);
    form->addRow("Beheizte Zone:", zone_row);
    connect(use_zone_, &QCheckBox::toggled, this, [this] { Remember(); });
    column->addLayout(form);

    // The buttons are placed in a 2 × 3 grid: solve, show and cancel on the first row; sweep,
    // improve and accept on the second.
    auto* buttons = new QGridLayout();
    solve_ = new QPushButton("&Erwärmung berechnen", this);
    show_ = new QPushButton("&Temperatur anzeigen", this);
    show_->setToolTip("Zeigt im Hauptfenster die Temperatur jeder Zelle; die heißeste ist umrandet.");
    sweep_ = new QPushButton("Leistungs&durchlauf", this);
    improve_ = new QPushButton("Gleichmäßigkeit &verbessern", this);
    improve_->setToolTip("Sucht für einen Mäander aus parallelen Bahnen Bahnbreiten, die die beheizte Zone bei "
                         "gleichem Widerstand (±1 %) gleichmäßiger machen.");
    accept_ = new QPushButton("Vorschlag &übernehmen", this);
    accept_->setToolTip("Übernimmt die vorgeschlagenen Bahnen in die Anordnung (ein Schritt, rückgängig zu machen).");
    cancel_ = new QPushButton("Abbrechen", this);
    // Two rows, so the window fits beside the arrangement: what one
    // computation shows, and the design aids.
    QPushButton* const rows[2][3] = {{solve_, show_, cancel_}, {sweep_, improve_, accept_}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) buttons->addWidget(rows[r][c], r, c);
    // Column 3 takes the spare width, so the buttons stay at their natural size on the left.
    buttons->setColumnStretch(3, 1);
    column->addLayout(buttons);
    progress_ = new QProgressBar(this);
    // With range 0–1 and value 0 the bar is empty when idle; `SetRunning` switches it to 0–0, a
    // busy bar.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    column->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    column->addWidget(status_);

    auto* results = new QHBoxLayout();
    figures_ = new QLabel(this);
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures_->setWordWrap(true);
    figures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    results->addWidget(figures_, 1);
    colour_bar_ = new QLabel(this);
    // `DrawBar` paints a canvas of exactly this size, so the fixed size is also the size of the
    // drawn bar.
    colour_bar_->setFixedSize(110, 180);
    results->addWidget(colour_bar_, 0, Qt::AlignTop);
    column->addLayout(results);
    chart_box_ = new QVBoxLayout();
    // The chart gets most of the spare height; the stretch below only takes what is left.
    column->addLayout(chart_box_, 10);
    column->addStretch(1);

    connect(solve_, &QPushButton::clicked, this, [this] { Solve(); });
    connect(show_, &QPushButton::clicked, this, [this] { ShowTemperature(); });
    connect(sweep_, &QPushButton::clicked, this, [this] { Sweep(); });
    connect(improve_, &QPushButton::clicked, this, [this] { Improve(); });
    connect(accept_, &QPushButton::clicked, this, [this] { Accept(); });
    // Asks the running computation to stop. The computations hand their stop token to the solver
    // or search, and `Solve` reports a cancelled outcome as "Abgebrochen.".
    connect(cancel_, &QPushButton::clicked, this, [this] { task_.Cancel(); });
    connect(drag_zone_, &QPushButton::clicked, this, [this] { DragZone(); });
    // Enables the start buttons and, through `Refresh`, leaves show and accept off, since nothing
    // has been solved yet.
    SetRunning(false, "");
    ShowHints(Read());
    // Shows the document's cell size.
    Refresh();
}

// Gathers the texts in enum order, the two choices as enum values and the document's pitch as the
// cell size. `ReadHeatPanel` then does all the parsing; nothing on the tab changes here.
HeatPanelRead HeatTab::Read()
{
    HeatPanelInput in;
    for (std::size_t k = 0; k < inputs_.size(); ++k) in.text[k] = inputs_[k]->text().toStdString();
    in.quantity = static_cast<OperatingQuantity>(quantity_->currentIndex());
    in.mounting = static_cast<Mounting>(mounting_->currentIndex());
    in.cell_size_um = static_cast<double>(logic_.arrangement().pitch_um);
    return ReadHeatPanel(in);
}

// Solve and Improve need both the substrate and the drive; the sweep fields are not checked here.
std::optional<HeatPanelRead> HeatTab::ReadForRun()
{
    const HeatPanelRead read = Read();
    ShowHints(read);
    if (read.input && read.drive) return read;
    status_->setText("Bitte die rot markierten Eingaben berichtigen.");
    return std::nullopt;
}

// The corners are sorted, so typing or dragging them in either order gives the same zone. For
// example, (10, 2) and (3, 7) become {3, 2, 10, 7}.
std::optional<CellRect> HeatTab::Zone() const
{
    if (!use_zone_->isChecked()) return std::nullopt;
    const int x0 = zone_[0]->value(), y0 = zone_[1]->value(), x1 = zone_[2]->value(), y1 = zone_[3]->value();
    return CellRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// An empty hint hides its label, so a field that reads well takes no extra space.
void HeatTab::ShowHints(const HeatPanelRead& read)
{
    for (std::size_t k = 0; k < hints_.size(); ++k) {
        hints_[k]->setText(ToQString(read.hints[k]));
        hints_[k]->setVisible(!read.hints[k].empty());
    }
}

// Writes every input, both choices and the zone, whichever of them changed.
void HeatTab::Remember() const
{
    QSettings settings;
    for (const FieldDesign& d : kFields) settings.setValue(d.key, inputs_[static_cast<std::size_t>(d.field)]->text());
    settings.setValue("erwaermung/groesse", quantity_->currentIndex());
    settings.setValue("erwaermung/montage", mounting_->currentIndex());
    settings.setValue("erwaermung/zone_verwenden", use_zone_->isChecked());
    for (int k = 0; k < 4; ++k) settings.setValue(QString("erwaermung/zone%1").arg(k), zone_[static_cast<std::size_t>(k)]->value());
}

// Show is enabled only when idle, with a temperature map solved on exactly the current
// arrangement. Accept is enabled only when idle, with a suggestion that has a film and was made on
// the current arrangement.
void HeatTab::Refresh()
{
    cell_size_->setText(ToQString(FormatGerman("%.6Lg", logic_.arrangement().pitch_um) + " µm"));
    const bool same = StillTheSame();
    show_->setEnabled(!running() && same && map_.has_value());
    accept_->setEnabled(!running() && suggested_on_ && *suggested_on_ == logic_.arrangement() && suggestion_ &&
                        suggestion_->film.has_value());
}

// Adhesive fields are used only on a heat sink, the termination resistance only on a board; in
// free air all three are off.
void HeatTab::ShowMounting()
{
    const auto m = static_cast<Mounting>(mounting_->currentIndex());
    inputs_[static_cast<std::size_t>(HeatField::AdhesiveThickness)]->setEnabled(m == Mounting::Sink);
    inputs_[static_cast<std::size_t>(HeatField::AdhesiveConductivity)]->setEnabled(m == Mounting::Sink);
    inputs_[static_cast<std::size_t>(HeatField::TerminationResistance)]->setEnabled(m == Mounting::Board);
}

// Dropping `map_` makes `DrawBar` empty the colour bar, and `Refresh` then turns show and accept
// off.
void HeatTab::Clear(const QString& why)
{
    solved_on_.reset();
    result_.reset();
    map_.reset();
    suggested_on_.reset();
    suggestion_.reset();
    figures_->clear();
    ShowAlarm(false);
    status_->setText(why);
    if (chart_) {
        chart_box_->removeWidget(chart_);
        delete chart_;
        chart_ = nullptr;
    }
    DrawBar();
    Refresh();
}

void HeatTab::DocumentChanged()
{
    // A computation under way finishes for the document it started on and
    // is then dropped (Stale); a finished one is dropped now.
    if (!running()) Clear(QString());
}

// Compares the revision taken when the computation began with the current one. On a mismatch the
// tab leaves the running state before clearing, so the buttons are usable again.
bool HeatTab::Stale(std::uint64_t started)
{
    if (started == logic_.revision()) return false;
    SetRunning(false, "");
    Clear("Die Anordnung hat sich während der Berechnung geändert; das Ergebnis wurde verworfen. Bitte neu berechnen.");
    return true;
}

// Red for an alarm; otherwise the tab's own text colour, which undoes an earlier red.
void HeatTab::ShowAlarm(bool alarm)
{
    QPalette palette = figures_->palette();
    palette.setColor(QPalette::WindowText, alarm ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    figures_->setPalette(palette);
}

bool HeatTab::StillTheSame() const { return solved_on_ && *solved_on_ == logic_.arrangement(); }

// While running, every start button (the zone drag included) is off and only cancel is on. When it
// ends, `Refresh` decides about show and accept again.
void HeatTab::SetRunning(bool running, const char* what)
{
    for (QPushButton* b : {solve_, sweep_, improve_, drag_zone_}) b->setEnabled(!running);
    cancel_->setEnabled(running);
    progress_->setRange(0, running ? 0 : 1);  // a busy bar while running
    if (running) status_->setText(QString::fromUtf8(what));
    if (!running) Refresh();
    else {
        show_->setEnabled(false);
        accept_->setEnabled(false);
    }
}

// Everything the worker needs is copied before it starts: arrangement, film, input, drive, zone
// and revision. The worker therefore touches no widget, and the finish compares against the state
// of the start.
void HeatTab::Solve()
{
    if (running()) return;
    const std::optional<HeatPanelRead> usable = ReadForRun();
    if (!usable) return;
    const HeatPanelRead& read = *usable;
    const Arrangement a = logic_.arrangement();
    const Film film = FilmAtPastes(a, logic_.grid().nx, logic_.grid().ny);
    const HeatInput input = *read.input;
    const OperatingPoint drive = *read.drive;
    const std::optional<CellRect> zone = Zone();
    const std::uint64_t started = logic_.revision();
    SetRunning(true, "Die Erwärmung wird berechnet …");
    struct Outcome {
        std::optional<HeatRefusal> refusal;
        double r_cold = 0;
        HeatResult result;
        SubstrateLayout layout;
    };
    // Shared by the worker, which fills it, and the finish, which reads it, so it outlives this
    // function.
    auto outcome = std::make_shared<Outcome>();
    task_.Start(
        [film, input, drive, outcome](std::stop_token stop, const BackgroundTask::Post&) {
            // A refusal from `compute` ends the work before any solve. An exception is turned into
            // a refusal with `FilmStatus::NotComputed`, so the finish always has something to
            // show.
            try {
                HeatSolver solver;
                outcome->refusal = solver.compute(film, input);
                if (outcome->refusal) return;
                outcome->r_cold = solver.cold_resistance();
                outcome->layout = solver.layout();
                outcome->result = solver.solve(drive, stop);
            } catch (const std::exception&) {
                outcome->refusal = HeatRefusal{std::nullopt, FilmStatus::NotComputed};
            }
        },
        [this, a, film, input, drive, zone, outcome, started] {
            // The result is recorded against `a` even on a refusal; `map_` stays empty then, so
            // show remains off.
            if (Stale(started)) return;
            solved_on_ = a;
            map_.reset();
            result_.reset();
            if (outcome->refusal) {
                figures_->setText(ToQString(RefusalText(*outcome->refusal, Language::German)));
                status_->setText("");
                SetRunning(false, "");
                DrawBar();
                return;
            }
            const HeatResult& r = outcome->result;
            std::optional<TemperatureFigures> film_figures, zone_figures;
            // Only a result with a state gives film and zone figures and a temperature map.
            // Otherwise `HeatFiguresText` gets neither and the map stays empty.
            if (r.state) {
                film_figures = FilmTemperatures(film, r.state->temperature_c, input.substrate.ambient_c);
                // The zone is the one set when the computation started, not the one set now.
                if (zone) zone_figures = ZoneTemperatures(film, r.state->temperature_c, input.substrate.ambient_c, *zone);
                // The map keeps the cell of the hottest point, so the main window can frame it.
                map_ = TemperatureMap{film.columns, film.rows, r.state->temperature_c, film_figures->t_max_column,
                                      film_figures->t_max_row};
            }
            figures_->setText(ToQString(SubstrateText(input, outcome->layout) +
                                        HeatFiguresText(r, outcome->r_cold, drive, input.substrate.ambient_c, film_figures,
                                                        zone_figures)));
            ShowAlarm(HeatAlarm(r));
            status_->setText(r.outcome == HeatOutcome::Cancelled ? "Abgebrochen." : "");
            result_ = r;
            SetRunning(false, "");
            DrawBar();
            // A fresh map is shown in the main window at once, as if show had been pressed.
            if (map_) ShowTemperature();
        });
}

// Shows the temperature only while the solved arrangement is still current, with the zone as set
// now. `main_changed_` may be empty.
void HeatTab::ShowTemperature()
{
    if (!map_ || !StillTheSame()) return;
    logic_.ShowTemperatureView(*map_, Zone());
    if (main_changed_) main_changed_();
}

// Without a map the bar is emptied; otherwise it is drawn over the map's temperature range in °C.
void HeatTab::DrawBar()
{
    if (!map_) {
        colour_bar_->clear();
        return;
    }
    Canvas bar(colour_bar_->width(), colour_bar_->height(), logic_.colours().background_colour);
    bar.font.height = 13;
    const DensityRange range = TemperatureRangeOf(*map_);
    DrawColourBar(bar, logic_.colours(), range, CelsiusUnit(range));
    // The image is laid over the canvas's pixels, four bytes each, without owning them. `copy()`
    // makes the deep copy the pixmap needs before `bar` goes out of scope.
    const QImage image(reinterpret_cast<const uchar*>(bar.pixels().data()), bar.width(), bar.height(), bar.width() * 4,
                       QImage::Format_RGB32);
    colour_bar_->setPixmap(QPixmap::fromImage(image.copy()));
}

// Uses `Read`, not `ReadForRun`: the sweep needs the substrate and its own two fields but no
// drive, and at least two powers.
void HeatTab::Sweep()
{
    if (running()) return;
    const HeatPanelRead read = Read();
    ShowHints(read);
    if (!read.input || !read.sweep_to_mw || read.sweep_points < 2) {
        status_->setText("Bitte die rot markierten Eingaben berichtigen.");
        return;
    }
    const Film film = FilmAtPastes(logic_.arrangement(), logic_.grid().nx, logic_.grid().ny);
    const HeatInput input = *read.input;
    // The field is in mW and the solver takes W; for example, 500 mW becomes 0.5.
    const double to_w = *read.sweep_to_mw / 1000.0;
    const int points = read.sweep_points;
    const OperatingQuantity quantity = static_cast<OperatingQuantity>(quantity_->currentIndex());
    const std::uint64_t started = logic_.revision();
    SetRunning(true, "Der Leistungsdurchlauf läuft …");
    // Replaces the busy bar set by `SetRunning` with one step per swept power.
    progress_->setRange(0, points);
    progress_->setValue(0);
    auto outcome = std::make_shared<std::optional<HeatSweep>>();
    auto refusal = std::make_shared<std::optional<HeatRefusal>>();
    task_.Start(
        [film, input, to_w, points, quantity, outcome, refusal, this](std::stop_token stop, const BackgroundTask::Post& post) {
            try {
                HeatSolver solver;
                *refusal = solver.compute(film, input);
                if (*refusal) return;
                int done = 0;
                *outcome = solver.sweep(0.0, to_w, points, quantity,
                                        [&](const HeatSweepPoint&) { post([this, k = ++done] { progress_->setValue(k); }); },
                                        stop);
            } catch (const std::exception&) {
                *refusal = HeatRefusal{std::nullopt, FilmStatus::NotComputed};
            }
        },
        [this, outcome, refusal, points, started] {
            // The sweep sets no figures, map or suggestion; its finish only writes the status line
            // and the chart.
            if (Stale(started)) return;
            SetRunning(false, "");
            if (*refusal) {
                status_->setText(ToQString(RefusalText(**refusal, Language::German)));
                return;
            }
            status_->setText(ToQString(PowerSweepText(**outcome, points)));
            // Any earlier chart is removed and deleted before the new one is added, so at most one
            // chart is shown.
            if (chart_) {
                chart_box_->removeWidget(chart_);
                delete chart_;
                chart_ = nullptr;
            }
            const PowerChartTexts texts{"P in mW", "R in Ω", QString::fromUtf8("T_max in °C"), "R", "T_max"};
            auto* view = new QChartView(BuildPowerChart(**outcome, texts), this);
            view->setRenderHint(QPainter::Antialiasing);
            view->setMinimumHeight(160);
            chart_box_->addWidget(view);
            chart_ = view;
        });
}

// Without a typed zone the search uses the film's bounds. When there are none, it does not start
// and the status line says why.
void HeatTab::Improve()
{
    if (running()) return;
    const std::optional<HeatPanelRead> usable = ReadForRun();
    if (!usable) return;
    const HeatPanelRead& read = *usable;
    const Arrangement a = logic_.arrangement();
    const GridGeometry& g = logic_.grid();
    const Film film = FilmAtPastes(a, g.nx, g.ny);
    std::optional<CellRect> zone = Zone();
    if (!zone) zone = FilmBounds(film);
    if (!zone) {
        status_->setText(ToQString(PlainText(MessageId::HeatNotMeander, Language::German)));
        return;
    }
    const HeatInput input = *read.input;
    const OperatingPoint drive = *read.drive;
    const std::uint64_t started = logic_.revision();
    SetRunning(true, "Bahnbreiten werden gesucht …");
    auto outcome = std::make_shared<UniformityResult>();
    task_.Start(
        [film, input, drive, zone, outcome, this](std::stop_token stop, const BackgroundTask::Post& post) {
            try {
                *outcome = ImproveUniformity(
                    film, input, drive, *zone,
                    [&](const UniformityStep& step) {
                        // Each round's uniformity is posted to the status line as it is found.
                        post([this, u = step.uniformity, round = step.round] {
                            status_->setText(ToQString("Runde " + std::to_string(round) + ": U = " + FormatGerman("%.3g", u)));
                        });
                    },
                    stop);
            } catch (const std::exception&) {
                // An exception is reported as a refused search, like the worker's catch in
                // `Solve`.
                outcome->outcome = UniformityOutcome::Refused;
                outcome->refusal = HeatRefusal{std::nullopt, FilmStatus::NotComputed};
            }
        },
        [this, a, outcome, started] {
            if (Stale(started)) return;
            // The suggestion is kept with the arrangement it was made on, which `Refresh` and
            // `Accept` compare against.
            suggested_on_ = a;
            suggestion_ = std::move(*outcome);
            status_->setText(ToQString(UniformityText(*suggestion_)));
            SetRunning(false, "");
            // The suggestion in the main window, as the arrangement it would be.
            if (suggestion_->film && *suggested_on_ == logic_.arrangement()) {
                logic_.ShowPreview(Suggested());
                if (main_changed_) main_changed_();
                status_->setText(status_->text() + QString::fromUtf8("Das Hauptfenster zeigt den Vorschlag."));
            }
        });
}

// Checks again, since the arrangement may have changed while the button was enabled. On success
// the suggestion becomes one undoable step and is dropped, which turns accept off.
void HeatTab::Accept()
{
    if (!suggestion_ || !suggestion_->film || !suggested_on_ || !(*suggested_on_ == logic_.arrangement())) {
        accept_->setEnabled(false);
        status_->setText("Die Anordnung hat sich seit dem Vorschlag geändert: bitte neu suchen.");
        return;
    }
    logic_.ApplyArrangement(Suggested(), "Gleichmäßigkeit verbessern");
    suggestion_.reset();
    suggested_on_.reset();
    Refresh();
    if (main_changed_) main_changed_();
}

// Needs `suggested_on_` and a suggestion with a film, as its callers check. Each cell within the
// film's columns and rows is overwritten; any cell outside keeps its value from the arrangement
// the search ran on.
Arrangement HeatTab::Suggested() const
{
    Arrangement after = *suggested_on_;
    const Film& film = *suggestion_->film;
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) after.quad[i][j] = film.at(i, j);
    return after;
}

// The main window reports the dragged rectangle. Each `setValue` and the check of `use_zone_` fire
// their signals, so the new zone is also stored.
void HeatTab::DragZone()
{
    status_->setText("Auf dem Raster eine Ecke der Zone drücken und zur anderen ziehen.");
    logic_.BeginZonePick([this](CellRect zone) {
        zone_[0]->setValue(zone.c0);
        zone_[1]->setValue(zone.r0);
        zone_[2]->setValue(zone.c1);
        zone_[3]->setValue(zone.r1);
        use_zone_->setChecked(true);
        status_->setText("");
        // A current temperature view is shown again, framed by the new zone.
        if (map_ && StillTheSame()) ShowTemperature();
    });
}

}  // namespace karvento
