// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/trim_tab.hpp"

#include <QFormLayout>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "analysis/exact_film.hpp"
#include "analysis/sheet_scale.hpp"
#include "model/format.hpp"
#include "model/quantity_text.hpp"
#include "chart/trim_chart.hpp"
#include "ui/field_panel.hpp"
#include "ui/qt_widgets.hpp"
#include "ui/trim_panel.hpp"

namespace karvento {

namespace {

// A spin box with its range set before its value, so the value is clamped to that range.
QSpinBox* Spin(QWidget* parent, int low, int high, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

// The right axis of the chart, in the order of TrimChartRight: the
// entries of the list and the axis titles.
const char* const kRightAxisNames[] = {"Anstieg je Zelle", "Rauschanstieg", "Spitzenfaktor", "Schnitttiefe",
                                       "Abgleichanteil ΔR/R"};
// Titles and names share their index with TrimChartRight, and ShowChart reads both at the list's
// current index.
const char* const kRightAxisTitles[] = {"Anstieg in Ohm", "Rauschanstieg in dB", "Spitzenfaktor",
                                        "Schnitttiefe (Anteil der Breite)", "ΔR/R"};

// N is deduced from the array, so every entry becomes one item and item i stays enumeration value
// i.
template <std::size_t N>
QComboBox* List(QWidget* parent, const char* const (&items)[N])
{
    auto* combo = new QComboBox(parent);
    for (const char* item : items) combo->addItem(QString::fromUtf8(item));
    return combo;
}

}  // namespace

// main_changed_ may be empty; every call to it is guarded, and it asks the main window to repaint
// after the tab changes what it shows.
TrimTab::TrimTab(MainWindowLogic& logic, std::function<void()> main_changed, QWidget* parent)
    : QWidget(parent), logic_(logic), main_changed_(std::move(main_changed))
{
    auto* column = new QVBoxLayout(this);
    form_ = new QFormLayout();
    QFormLayout* form = form_;
    kind_ = List(this, kCutKindNames);
    kind_->setCurrentIndex(1);   // the L-cut, the designer's usual choice
    form->addRow("Schnittart:", kind_);

    auto* start = new QHBoxLayout();
    // The start cell's range is bounded by the largest grid, not by the current one; PlanCut
    // reports a start outside the film.
    x_ = Spin(this, 0, kMaxNx - 1, 0);
    y_ = Spin(this, 0, kMaxNy - 1, 0);
    pick_ = new QPushButton("Mit der Maus wählen", this);
    pick_->setToolTip("Auf dem Raster die Startzelle drücken und in Schnittrichtung ziehen.");
    start->addWidget(new QLabel("Spalte", this));
    start->addWidget(x_);
    start->addWidget(new QLabel("Zeile", this));
    start->addWidget(y_);
    start->addWidget(pick_);
    form->addRow("Startzelle:", start);
    direction_ = List(this, kDirectionNames);
    form->addRow("Richtung:", direction_);
    // Lengths in cells, with what they are on the substrate beside them.
    const auto with_mm = [this](QSpinBox* spin, QLabel*& mm) {
        auto* row = new QHBoxLayout();
        mm = new QLabel(this);
        row->addWidget(spin);
        row->addWidget(mm, 1);
        return row;
    };
    length_ = Spin(this, 0, 4000, 10);
    form->addRow("Länge in Zellen:", with_mm(length_, length_mm_));
    turn_ = List(this, kTurnNames);
    form->addRow("Abbiegen:", turn_);
    length2_ = Spin(this, 0, 4000, 10);
    // The second length's row is a layout, not a widget, so it is kept in a member for
    // setRowVisible in ShowInputsOfKind.
    length2_row_ = with_mm(length2_, length2_mm_);
    form->addRow("Länge nach dem Abbiegen:", length2_row_);
    // Offset and pitch of the stitches may be negative; the planner decides their side.
    offset_ = Spin(this, -4000, 4000, 3);
    form->addRow("Versatz des zweiten Stichs:", offset_);
    pitch_ = Spin(this, -4000, 4000, 4);
    form->addRow("Abstand der Stiche:", pitch_);
    count_ = Spin(this, 0, 1000, 3);
    form->addRow("Anzahl der Stiche:", count_);
    target_ = new QLineEdit(this);
    target_->setPlaceholderText("leer: ganzer Schnitt");
    form->addRow("Zielwert in Ω:", target_);
    kerf_ = new QLineEdit(this);
    kerf_->setToolTip("Breite des Laserschnitts für den Schnitt der gezeichneten Form.");
    form->addRow("Schnittbreite in µm:", kerf_);
    drawn_ = new QCheckBox("Schnitt der gezeichneten Form", this);
    drawn_->setToolTip("Simuliert den Schnitt auch auf der gezeichneten Form: jede Stufe auf immer feiner geteilten "
                       "Zellen, R hochgerechnet mit seinem Fehler.");
    form->addRow(QString(), drawn_);
    right_axis_ = List(this, kRightAxisNames);
    right_axis_->setToolTip("Was die rechte Achse des Diagramms je Schnittschritt zeigt.");
    form->addRow("Rechte Achse:", right_axis_);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout();
    simulate_ = new QPushButton("Simulieren", this);
    suggest_ = new QPushButton("Schnitt vorschlagen", this);
    suggest_->setToolTip("Sucht den Schnitt, der Teile von 30 % unter dem Zielwert bis zum Zielwert abgleicht, höchstens "
                         "bis zur halben Breite, mit dem kleinsten Rauschanstieg.");
    cancel_ = new QPushButton("Abbrechen", this);
    apply_ = new QPushButton("Abgleichen", this);
    // Cancel and apply start disabled. Simulate and Suggest enable cancel, and Finished enables
    // apply only for a result of the current arrangement.
    cancel_->setEnabled(false);
    apply_->setEnabled(false);
    apply_->setToolTip("Schneidet die simulierten Zellen in die Anordnung (ein Schritt, rückgängig zu machen).");
    buttons->addWidget(simulate_);
    buttons->addWidget(suggest_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    progress_ = new QProgressBar(this);
    progress_->setValue(0);
    column->addWidget(progress_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    SetRedText(problem_);
    problem_->hide();
    column->addWidget(problem_);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(summary_);
    // The four columns match the four strings of each row from ShapeSweepTable.
    table_ = new QTableWidget(0, 4, this);
    table_->setHorizontalHeaderLabels({"Zellen", "R des Gitters in Ω", "R der Form in Ω", "± Ω"});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setMinimumHeight(160);
    table_->hide();
    column->addWidget(table_);
    chart_box_ = new QVBoxLayout();
    column->addLayout(chart_box_, 10);
    column->addStretch(1);   // the room the chart takes once there is one

    // The kind is connected twice: here it shows the fitting rows, and in the loop below it
    // refreshes the preview. Both run in connection order.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { ShowInputsOfKind(); });
    // The preview follows every field of the cut.
    for (QComboBox* list : {kind_, direction_, turn_})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Preview(); });
    // Every number of the cut rewrites the length labels and then redraws the preview path.
    for (QSpinBox* spin : {x_, y_, length_, length2_, offset_, pitch_, count_})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            ShowLengths();
            Preview();
        });
    connect(right_axis_, &QComboBox::currentIndexChanged, this, [this] { ShowChart(); });
    connect(pick_, &QPushButton::clicked, this, [this] { Pick(); });
    connect(simulate_, &QPushButton::clicked, this, [this] { Simulate(); });
    connect(suggest_, &QPushButton::clicked, this, [this] { Suggest(); });
    // Cancel asks the running task to stop. The task's finishing callback restores the buttons.
    connect(cancel_, &QPushButton::clicked, this, [this] { task_.Cancel(); });
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    // These two calls make the visible rows and length labels match the defaults before any signal
    // has fired.
    ShowInputsOfKind();
    ShowLengths();
}

void TrimTab::ShowLengths()
{
    // The labels convert cells to length with the arrangement's cell size: 10 cells of 25 µm give
    // LengthText(250).
    const Extended pitch = logic_.arrangement().pitch_um;
    length_mm_->setText("= " + ToQString(LengthText(length_->value() * pitch)));
    length2_mm_->setText("= " + ToQString(LengthText(length2_->value() * pitch)));
    kerf_->setPlaceholderText("leer: eine Zelle (" + ToQString(FormatGerman("%g", static_cast<double>(pitch))) + " µm)");
}

void TrimTab::Preview()
{
    // Not while a sweep runs: the main window shows its path.
    if (task_.running() || !isVisible()) return;
    const GridGeometry& g = logic_.grid();
    // The plan is made on the film of the visible grid. Its reason, if any, is shown, and its
    // path, empty when there is a reason, replaces the main window's cut path.
    const CutPlan plan = PlanCut(FilmOf(logic_.arrangement(), g.nx, g.ny), Cut());
    problem_->setText(ToQString(plan.problem));
    problem_->setVisible(!plan.problem.empty());
    logic_.ShowCutPath(CutCells(plan.path));
    if (main_changed_) main_changed_();
}

void TrimTab::Clear(const QString& summary)
{
    result_.reset();
    shape_result_.reset();
    simulated_.reset();
    apply_->setEnabled(false);
    summary_->setText(summary);
    progress_->setValue(0);
    ShowChart();
    ShowShapeTable();
}

void TrimTab::DocumentChanged()
{
    // The new document may have another cell size, so the length labels and the kerf placeholder
    // are rewritten.
    ShowLengths();
    // A sweep under way finishes for the document it started on and is
    // then dropped (Finished); a finished one is dropped now.
    if (!task_.running()) Clear(QString());
}

void TrimTab::ShowInputsOfKind()
{
    // The list's index is cast straight to CutKind, which relies on kCutKindNames following the
    // enumeration. Each kind shows only the rows it uses.
    const auto kind = static_cast<CutKind>(kind_->currentIndex());
    const auto show = [this](QWidget* field, bool visible) { form_->setRowVisible(field, visible); };
    show(turn_, kind == CutKind::L);
    form_->setRowVisible(length2_row_, kind == CutKind::L);
    show(offset_, kind == CutKind::Double);
    show(pitch_, kind == CutKind::Serpentine);
    show(count_, kind == CutKind::Serpentine);
}

// Every field is copied, whether its row is visible for the chosen kind or not.
CutShape TrimTab::Cut() const
{
    CutShape cut;
    cut.kind = static_cast<CutKind>(kind_->currentIndex());
    cut.x = x_->value();
    cut.y = y_->value();
    cut.direction = static_cast<Direction>(direction_->currentIndex());
    cut.length = length_->value();
    cut.turn = static_cast<Turn>(turn_->currentIndex());
    cut.length2 = length2_->value();
    cut.offset = offset_->value();
    cut.pitch = pitch_->value();
    cut.count = count_->value();
    return cut;
}

void TrimTab::Pick()
{
    // The problem label holds the instruction while the pick runs; both callbacks hide it again.
    problem_->setText("Auf dem Raster die Startzelle drücken und in Schnittrichtung ziehen.");
    problem_->show();
    // The button stays disabled until one of the two callbacks runs: the pick finished or
    // abandoned.
    pick_->setEnabled(false);
    logic_.BeginCutPick(
        [this](int column, int row, std::optional<Direction> direction) {
            pick_->setEnabled(true);
            // The blockers keep the three setters from each triggering a preview, and the one
            // Preview below follows. A drag without a direction keeps the listed one.
            const QSignalBlocker x(x_), y(y_), d(direction_);
            x_->setValue(column);
            y_->setValue(row);
            if (direction) direction_->setCurrentIndex(static_cast<int>(*direction));
            problem_->hide();
            Preview();
        },
        [this] {
            pick_->setEnabled(true);
            problem_->hide();
        });
    if (main_changed_) main_changed_();
}

void TrimTab::Simulate()
{
    // A second run cannot start while the task runs.
    if (task_.running()) return;
    problem_->hide();
    std::optional<double> target;
    // An empty target means the whole cut is swept with no target.
    if (!target_->text().trimmed().isEmpty()) {
        target = ParseFieldNumber(target_->text().toStdString(), units::kOhm);
        // Rejects unparsable, zero, negative and NaN targets before anything is computed.
        if (!target || !(*target > 0)) {
            problem_->setText("Bitte einen Zielwert größer als 0 eingeben, z. B. 10k oder 10 kΩ, oder das Feld leer lassen.");
            problem_->show();
            return;
        }
    }
    const double pitch_um = static_cast<double>(logic_.arrangement().pitch_um);
    const bool drawn = drawn_->isChecked();
    const KerfInput kerf = KerfFromField(kerf_->text().toStdString(), pitch_um);
    // A bad kerf stops the run only when the drawn shape is simulated; the grid's sweep ignores
    // the kerf.
    if (drawn && !kerf.problem.empty()) {
        problem_->setText(ToQString(kerf.problem));
        problem_->show();
        return;
    }
    const GridGeometry& g = logic_.grid();
    const Film film = FilmOf(logic_.arrangement(), g.nx, g.ny);
    const CutPlan plan = PlanCut(film, Cut());
    if (!plan.problem.empty()) {
        problem_->setText(ToQString(plan.problem));
        problem_->show();
        return;
    }
    std::vector<TrackCell> track;
    // The track exists only for the drawn shape; an empty track makes the worker skip the shape
    // sweep.
    if (drawn) track = CutTrack(film, Cut());
    // 0 stands for one cell, both when the field is empty and when the shape is not simulated.
    // Otherwise 0.5 cells on 10 µm cells give 5 µm.
    simulated_kerf_um_ = drawn && !kerf_->text().trimmed().isEmpty() ? kerf.cells * pitch_um : 0.0;
    simulated_pitch_um_ = pitch_um;
    logic_.ShowCutPath(CutCells(plan.path));
    if (main_changed_) main_changed_();

    // Arrangement and revision as they were at the start. Finished, ForReport and Apply compare
    // them with the current ones before using the result.
    simulated_ = logic_.arrangement();
    simulated_revision_ = logic_.revision();
    simulated_target_ = target;
    // The sweep runs on the network of material 1 at 1 ohm per square; its
    // resistances are scaled to the pastes (the target the other way).
    const double sheet1 = static_cast<double>(logic_.arrangement().sheet1);
    // The target is scaled the opposite way to the results: 10 kΩ with a paste of 100 Ω per square
    // gives a network target of 100.
    const std::optional<double> network_target = target ? std::optional<double>(*target / sheet1) : std::nullopt;
    simulated_cut_ = Cut();
    result_.reset();
    shape_result_.reset();
    ShowShapeTable();
    apply_->setEnabled(false);
    simulate_->setEnabled(false);
    cancel_->setEnabled(true);
    summary_->setText("Die Simulation läuft …");
    // The bar counts the planned path's cells, and the worker posts each step's number.
    progress_->setRange(0, static_cast<int>(plan.path.size()));
    progress_->setValue(0);
    // Worker and finishing callback share these results through shared pointers. The worker fills
    // them, and the finishing callback reads them afterwards.
    auto outcome = std::make_shared<SweepResult>();
    auto shape = std::make_shared<std::optional<ShapeSweepResult>>();
    ShapeSweepOptions shape_options;
    shape_options.kerf_cells = kerf.cells;
    // The worker gets its own copies of film, path and track, so later edits in the tab do not
    // reach it. this is used only inside posted updates, which run in the window.
    task_.Start(
        [this, film, path = plan.path, track, shape_options, network_target, sheet1, outcome, shape,
         direction = Cut().direction](
            std::stop_token stop, const BackgroundTask::Post& post) {
            try {
                const auto progress = [&](const SweepStep& step) {
                    // The step number is captured by value, because the step may no longer exist
                    // when the post runs.
                    post([this, done = step.step] { progress_->setValue(done); });
                };
                *outcome = ScaledSweep(Sweep(film, path, {network_target, direction}, progress, stop), sheet1);
                // The drawn shape over the steps the grid's sweep made: the
                // bar runs once per level.
                if (track.empty() || outcome->end == SweepEnd::NotSolvable || outcome->end == SweepEnd::Cancelled)
                    return;
                // Each level resets the bar to its own steps. Adding 1 to the step lets the bar
                // reach the full count on the last step.
                const auto level_progress = [&](int k, std::size_t step, std::size_t steps) {
                    post([this, k, done = static_cast<int>(step + 1), all = static_cast<int>(steps)] {
                        progress_->setRange(0, all);
                        progress_->setValue(done);
                        // The bar's text names the level; Finished restores the default format.
                        progress_->setFormat(QString("Gezeichnete Form, k = %1: %p %").arg(k));
                    });
                };
                *shape = ScaledShapeSweep(
                    SweepDrawnShape(film, track, outcome->steps.size(), shape_options, level_progress, stop), sheet1);
            } catch (const std::bad_alloc&) {
                // Memory ran out. With no grid result, the whole run is reported as not computed;
                // otherwise the grid's sweep is kept and only the drawn shape is marked out of
                // memory.
                if (outcome->end == SweepEnd::NotSolvable || outcome->steps.empty()) {
                    outcome->end = SweepEnd::NotSolvable;
                    outcome->start_status = FilmStatus::NotComputed;
                } else {
                    ShapeSweepResult failed;
                    failed.end = ShapeSweepEnd::OutOfMemory;
                    *shape = failed;
                }
            } catch (const std::exception&) {
                // Any other failure marks the run as not solvable with the status not computed.
                outcome->end = SweepEnd::NotSolvable;
                outcome->start_status = FilmStatus::NotComputed;
            }
        },
        [this, outcome, shape] { Finished(std::move(*outcome), std::move(*shape)); });
}

void TrimTab::SetCut(const CutShape& cut)
{
    {
        // All ten fields are blocked for this scope, so the setters trigger neither a preview nor
        // a length update each.
        const QSignalBlocker blockers[] = {QSignalBlocker(kind_),   QSignalBlocker(x_),       QSignalBlocker(y_),
                                           QSignalBlocker(direction_), QSignalBlocker(length_), QSignalBlocker(turn_),
                                           QSignalBlocker(length2_), QSignalBlocker(offset_),  QSignalBlocker(pitch_),
                                           QSignalBlocker(count_)};
        kind_->setCurrentIndex(static_cast<int>(cut.kind));
        x_->setValue(cut.x);
        y_->setValue(cut.y);
        direction_->setCurrentIndex(static_cast<int>(cut.direction));
        length_->setValue(cut.length);
        turn_->setCurrentIndex(static_cast<int>(cut.turn));
        length2_->setValue(cut.length2);
        offset_->setValue(cut.offset);
        pitch_->setValue(cut.pitch);
        count_->setValue(cut.count);
    }
    // After the scope, the blockers are released; rows, lengths and preview are brought up to date
    // once.
    ShowInputsOfKind();
    ShowLengths();
    Preview();
}

void TrimTab::Suggest()
{
    if (task_.running()) return;
    problem_->hide();
    // An empty field gives no target, and the check below reports it like an invalid one.
    const std::optional<double> target =
        target_->text().trimmed().isEmpty() ? std::nullopt : ParseFieldNumber(target_->text().toStdString());
    if (!target || !(*target > 0)) {
        problem_->setText("Für einen Vorschlag bitte einen Zielwert größer als 0 in Ohm eingeben.");
        problem_->show();
        return;
    }
    const GridGeometry& g = logic_.grid();
    // The film of the visible grid, copied into the worker.
    const Film film = FilmOf(logic_.arrangement(), g.nx, g.ny);
    simulate_->setEnabled(false);
    suggest_->setEnabled(false);
    cancel_->setEnabled(true);
    summary_->setText("Die Suche nach einem Schnitt läuft …");
    // A range of 0 to 0 makes the bar a busy indicator, since the search reports no progress.
    progress_->setRange(0, 0);
    auto outcome = std::make_shared<TrimPlanResult>();
    task_.Start(
        [film, outcome](std::stop_token stop, const BackgroundTask::Post&) {
            try {
                *outcome = PlanTrim(film, TrimPlanOptions{}, stop);
            } catch (const std::exception&) {
                // Any failure sets the status not computed, so Suggested reports that no cut was
                // found.
                outcome->status = FilmStatus::NotComputed;
            }
        },
        [this, outcome] { Suggested(*outcome); });
}

void TrimTab::Suggested(const TrimPlanResult& result)
{
    // The bar becomes determinate and empty again after the busy indicator.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    simulate_->setEnabled(true);
    suggest_->setEnabled(true);
    cancel_->setEnabled(false);
    if (result.cancelled) {
        summary_->setText("Die Suche wurde abgebrochen.");
        return;
    }
    if (result.status != FilmStatus::Ok || result.plans.empty()) {
        summary_->setText("Kein Schnitt gleicht Teile von 30 % unter dem Zielwert innerhalb der halben Breite ab.");
        return;
    }
    // The front plan is taken. SetCut writes it into the fields and redraws the preview.
    const TrimPlan& best = result.plans.front();
    SetCut(best.cut);
    summary_->setText(ToQString("Vorschlag: " + FormatCut(best.cut) + " (" + std::to_string(best.cut_length) +
                                " Zellen für das niedrigste Teil), Rauschanstieg " + FormatC("%.2f", best.noise_db) +
                                " dB, Spitzenfaktor " + FormatC("%.2f", best.tip_factor) + ", Schnitttiefe " +
                                FormatC("%.0f", 100 * best.depth) + " %; " + std::to_string(result.tried) +
                                " Schnitte geprüft."));
}

void TrimTab::Finished(SweepResult result, std::optional<ShapeSweepResult> shape)
{
    progress_->resetFormat();
    simulate_->setEnabled(true);
    cancel_->setEnabled(false);
    // simulated_revision_ is compared with the current revision. A mismatch discards the result
    // and shows the reason.
    if (simulated_revision_ != logic_.revision()) {
        // Found for a document that has changed since: never shown as current.
        Clear("Die Anordnung hat sich während der Simulation geändert; das Ergebnis wurde verworfen. Bitte neu "
              "simulieren.");
        return;
    }
    // A sweep that ran to its end fills the bar; a cancelled one shows where it stopped.
    const bool ended = result.end != SweepEnd::Cancelled && result.end != SweepEnd::NotSolvable;
    // A sweep that ran to its end fills the bar. One cancelled after step 7 shows 7, and one
    // without steps shows 0.
    progress_->setValue(ended ? progress_->maximum() : (result.steps.empty() ? 0 : result.steps.back().step));
    std::string summary = SweepSummary(result, logic_.arrangement().pitch_um);
    if (shape) summary += "\n" + ShapeSweepSummary(*shape, simulated_kerf_um_, simulated_target_, simulated_pitch_um_);
    summary_->setText(ToQString(summary));
    shape_result_ = std::move(shape);
    // Apply needs the same arrangement as at the start, at least one cut step, and a sweep that
    // was not cancelled.
    const bool still_the_same = simulated_ && *simulated_ == logic_.arrangement();
    apply_->setEnabled(still_the_same && !result.steps.empty() && result.end != SweepEnd::Cancelled);
    result_ = std::move(result);
    ShowChart();
    ShowShapeTable();
    // The cells that were cut, over the region view.
    if (still_the_same) {
        // Only the cells the sweep actually cut are shown, which may be fewer than the planned
        // path when it stopped at the target.
        logic_.ShowCutPath(CutCells(*result_));
        if (main_changed_) main_changed_();
    }
}

void TrimTab::ShowChart()
{
    // Chart and legend are rebuilt on every call; the old widgets are removed from the layout and
    // deleted first.
    if (chart_) {
        chart_box_->removeWidget(chart_);
        delete chart_;
        chart_ = nullptr;
    }
    if (legend_) {
        chart_box_->removeWidget(legend_);
        delete legend_;
        legend_ = nullptr;
    }
    // Without a result, or for an unsolvable one, the area stays empty, which is how Clear removes
    // the chart.
    if (!result_ || result_->end == SweepEnd::NotSolvable) return;
    // Beside the drawn shape the grid's R is named as such.
    const ShapeSweepResult* shape = shape_result_ ? &*shape_result_ : nullptr;
    TrimChartTexts texts{"Schnittlänge in mm", "R in Ω", "Anstieg in Ω", shape ? "R des Gitters" : "R",
                         "Anstieg je Zelle", "Zielwert"};
    // The list's index is cast to TrimChartRight. The sensitivity choice keeps the texts set
    // above; the others take title and name from the arrays at the same index.
    texts.right = static_cast<TrimChartRight>(right_axis_->currentIndex());
    if (texts.right != TrimChartRight::Sensitivity) {
        texts.sensitivity_axis = QString::fromUtf8(kRightAxisTitles[right_axis_->currentIndex()]);
        texts.sensitivity_series = QString::fromUtf8(kRightAxisNames[right_axis_->currentIndex()]);
    }
    // µm to mm per cell for the length axis: 25 µm gives 0.025 mm per cell.
    texts.length_per_cell = static_cast<double>(logic_.arrangement().pitch_um) / 1000.0;
    if (shape) texts.shape_series = ToQString(ShapeSeriesName(*shape));
    QChart* chart = BuildTrimChart(*result_, simulated_target_, texts, shape);
    // The legend as a label below the chart, which wraps its entries
    // instead of cutting them off.
    chart->legend()->hide();
    QString entries;
    for (QAbstractSeries* series : chart->series()) {
        const auto* line = qobject_cast<QLineSeries*>(series);
        // Only named line series get an entry.
        if (!line || series->name().isEmpty()) continue;
        const QPen pen = line->pen();
        // A solid pen gets a solid stroke and any other style a dashed one, so the label matches
        // the chart's line.
        const QString stroke = pen.style() == Qt::SolidLine ? QString::fromUtf8("━━━") : QString::fromUtf8("╍╍╍");
        // The name is HTML-escaped for the rich text. nowrap keeps each entry whole, so lines
        // break only between entries.
        entries += QString("<span style=\"white-space: nowrap\"><span style=\"color: %1\">%2</span>&nbsp;%3</span>"
                           "&nbsp;&nbsp;&nbsp; ")
                       .arg(pen.color().name(), stroke, series->name().toHtmlEscaped());
    }
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(300);   // room for the axis titles along the axes
    chart_box_->addWidget(view);
    chart_ = view;
    legend_ = new QLabel(entries, this);
    legend_->setTextFormat(Qt::RichText);
    legend_->setWordWrap(true);
    legend_->setAlignment(Qt::AlignHCenter);
    // Room for three lines: the entries wrap in a narrow window.
    legend_->setMinimumHeight(3 * legend_->fontMetrics().lineSpacing());
    chart_box_->addWidget(legend_);
}

void TrimTab::ShowShapeTable()
{
    // The table is shown only when both the grid's sweep and the drawn shape's sweep are there.
    if (!result_ || !shape_result_) {
        table_->setRowCount(0);
        table_->hide();
        return;
    }
    const auto rows = ShapeSweepTable(*result_, *shape_result_);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
            table_->setItem(r, c, new QTableWidgetItem(ToQString(rows[r][c])));
    table_->show();
}

std::optional<ReportTrim> TrimTab::ForReport() const
{
    // A report gets the result only when it belongs to the arrangement and revision now open.
    if (!result_ || !simulated_ || simulated_revision_ != logic_.revision() || !(*simulated_ == logic_.arrangement()))
        return std::nullopt;
    ReportTrim trim{simulated_cut_, simulated_target_, *result_};
    trim.shape = shape_result_;
    // The kerf is set only when one was given; otherwise the report keeps its default.
    if (simulated_kerf_um_ > 0) trim.kerf_um = simulated_kerf_um_;
    return trim;
}

void TrimTab::Apply()
{
    // The same check runs again here, because the document may change after Finished enabled the
    // button.
    if (!result_ || !simulated_ || simulated_revision_ != logic_.revision() || !(*simulated_ == logic_.arrangement())) {
        apply_->setEnabled(false);
        problem_->setText("Die Anordnung hat sich seit der Simulation geändert: bitte neu simulieren.");
        problem_->show();
        return;
    }
    // The cells cut are those the sweep made, not the planned path, so a sweep that stopped at its
    // target cuts only that far.
    logic_.ApplyCut(CutCells(*result_));
    apply_->setEnabled(false);
    if (main_changed_) main_changed_();
}

}  // namespace karvento
