// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accuracy_tab.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <memory>

#include "analysis/exact_film.hpp"
#include "analysis/sheet_scale.hpp"
#include "model/quantity_text.hpp"
#include "model/format.hpp"
#include "ui/field_panel.hpp"
#include "ui/qt_widgets.hpp"
#include "ui/trim_panel.hpp"

namespace karvento {

// Builds the explanation, tolerance field, buttons, progress bar, error label, level table and
// summary top to bottom. Only the two buttons are connected here; results arrive through task_.
AccuracyTab::AccuracyTab(MainWindowLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    auto* column = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Jede Zelle wird in k × k Teilzellen ihres Materials geteilt (k = 1, 2, 4, 8, …) und neu gerechnet; aus "
        "der Folge folgt der Widerstand der gezeichneten Form (k → ∞) mit einer Fehlerschätzung.",
        this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel("Relative Genauigkeit:", this));
    tolerance_ = new QLineEdit("1e-4", this);
    row->addWidget(tolerance_);
    start_ = new QPushButton("&Berechnen", this);
    cancel_ = new QPushButton("Abbrechen", this);
    cancel_->setEnabled(false);
    cancel_->setToolTip("Hält nach der laufenden Stufe an.");
    row->addWidget(start_);
    row->addWidget(cancel_);
    row->addStretch(1);
    column->addLayout(row);
    progress_ = new QProgressBar(this);
    // Range 0..1 marks the idle bar: value 0 before a run, 1 after one that is kept. Start
    // switches it to 0..0, the busy animation.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    column->addWidget(progress_);
    problem_ = new QLabel(this);
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    problem_->setPalette(red);
    problem_->hide();
    column->addWidget(problem_);
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({"k", "Zelle", "Knoten", "R in Ω", "Zeit in s"});
    // Every number whole on one line.
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(table_, 1);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(summary_);

    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    // Cancel only asks the task to stop; Finished still runs and re-enables the buttons.
    connect(cancel_, &QPushButton::clicked, this, [this] { task_.Cancel(); });
}

// Only one refinement runs at a time. The tolerance must lie strictly between 0 and 1: "0", "1"
// and "-1e-4" are refused, and NaN fails !(>0).
void AccuracyTab::Start()
{
    if (task_.running()) return;
    const auto tolerance = ParseFieldNumber(tolerance_->text().toStdString());
    if (!tolerance || !(*tolerance > 0) || *tolerance >= 1) {
        problem_->setText("Bitte eine relative Genauigkeit zwischen 0 und 1 eingeben, z. B. 1e-4.");
        problem_->show();
        return;
    }
    problem_->hide();
    const GridGeometry& g = logic_.grid();
    // The film is copied into the worker's lambda, so the worker never reads logic_.
    const Film film = FilmOf(logic_.arrangement(), g.nx, g.ny);
    grid_r_.reset();
    const Arrangement& a = logic_.arrangement();
    // The grid's own resistance is kept only when the main solution is valid, for the summary to
    // compare the extrapolation against.
    if (logic_.solution().result_valid) grid_r_ = static_cast<double>(PhysicalResistance(a, logic_.solution().r_total));
    // LevelDone, Finished and ForReport compare against this revision to drop results for a
    // document changed meanwhile.
    revision_ = logic_.revision();
    pitch_um_ = static_cast<double>(a.pitch_um);
    const double sheet1 = static_cast<double>(a.sheet1);
    done_.clear();
    // A snapshot of what is being refined; ForReport demands it still equals the arrangement.
    refined_ = logic_.arrangement();
    end_.reset();
    table_->setRowCount(0);
    summary_->setText("Die Rechnung läuft …");
    progress_->setRange(0, 0);   // busy: how many levels follow depends on the results
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    RefinementOptions options;
    options.tolerance = *tolerance;
    // Shared by the worker and the finishing callback, so the result outlives the worker's lambda
    // until Finished reads it.
    auto outcome = std::make_shared<RefinementResult>();
    task_.Start(
        [this, film, options, sheet1, outcome](std::stop_token stop, const BackgroundTask::Post& post) {
            try {
                // On the network of material 1 at 1 ohm per square, scaled to the pastes.
                *outcome = ScaledRefinement(
                    RefineToContinuum(film, options,
                                      [&](const RefinementLevel& level, const ContinuumEstimate& estimate) {
                                          // Each level is scaled from material 1 at 1 Ω/□ to the
                                          // pastes' sheet1 before it is posted, so LevelDone sees
                                          // physical values.
                                          post([this, level = ScaledLevel(level, sheet1),
                                                estimate = ScaledEstimate(estimate, sheet1)] {
                                              LevelDone(level, estimate);
                                          });
                                      },
                                      stop),
                    sheet1);
            } catch (const std::exception&) {
                // Every std::exception, not only an allocation failure, is reported as
                // OutOfMemory.
                outcome->end = RefinementEnd::OutOfMemory;
            }
        },
        [this, outcome] { Finished(*outcome); });
}

// The running task is left alone; its late levels and its end are dropped by the revision checks.
// The bar is reset only when idle, since a running one is in busy mode.
void AccuracyTab::DocumentChanged()
{
    // A refinement under way is dropped when it ends (LevelDone, Finished).
    done_.clear();
    refined_.reset();
    end_.reset();
    table_->setRowCount(0);
    summary_->clear();
    // When a task is running, the bar's range is 0..0, and setValue would fall outside it.
    if (!task_.running()) progress_->setValue(0);
}

void AccuracyTab::LevelDone(const RefinementLevel& level, const ContinuumEstimate& estimate)
{
    // Levels are appended to done_ in the order posted.
    if (revision_ != logic_.revision()) return;   // for a document that has changed since
    done_.push_back(level);
    const int row = table_->rowCount();
    table_->insertRow(row);
    // The sub-cell size is the pitch divided by k. For example, a 100 µm pitch at k = 4 gives 25
    // µm.
    const QString cells[] = {QString::number(level.k), ToQString(LengthText(pitch_um_ / level.k)),
                             QString::number(level.nodes), ToQString(FormatGerman("%.12g", level.r)),
                             ToQString(FormatGerman("%.3f", level.seconds))};
    for (int c = 0; c < 5; ++c) table_->setItem(row, c, new QTableWidgetItem(cells[c]));
    // No end is passed while levels are still coming.
    summary_->setText(ToQString(RefinementSummary(done_, estimate, grid_r_, std::nullopt)) +
                      "\nDie nächste Stufe läuft …");
}

// The buttons and the idle bar return in every case, even when the result is discarded.
void AccuracyTab::Finished(const RefinementResult& result)
{
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    progress_->setRange(0, 1);
    // end_ stays as DocumentChanged left it, so ForReport also yields nothing.
    if (revision_ != logic_.revision()) {
        // Never shown as the result of the arrangement as it is now.
        progress_->setValue(0);
        summary_->setText("Die Anordnung hat sich während der Rechnung geändert; das Ergebnis wurde verworfen. Bitte "
                          "neu berechnen.");
        return;
    }
    progress_->setValue(1);
    end_ = result.end;
    // NotSolvable shows the film's status instead of a level summary.
    if (result.end == RefinementEnd::NotSolvable) {
        summary_->setText(ToQString(std::string("Die Anordnung ist nicht lösbar: ") + FilmStatusTextGerman(result.status)));
        return;
    }
    summary_->setText(ToQString(RefinementSummary(result.levels, result.estimate, grid_r_, result.end)));
}

std::optional<ReportContinuum> AccuracyTab::ForReport() const
{
    // Nothing after DocumentChanged until a new run, since that resets refined_. The estimate is
    // recomputed from the kept levels by Extrapolate.
    if (done_.empty() || !refined_ || revision_ != logic_.revision() || !(*refined_ == logic_.arrangement()))
        return std::nullopt;
    return ReportContinuum{done_, Extrapolate(done_), std::nullopt, end_};
}

}  // namespace karvento
