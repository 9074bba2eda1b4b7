// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/terminals_tab.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// How often the tab looks whether the drawing has changed, while it is shown.
constexpr int kFollowMilliseconds = 300;

// The labels in the order of four_point_: entries 0 and 1 choose where the current enters and
// leaves, entries 2 and 3 choose the voltage terminals, matching the argument order of
// FourPointText.
const char* const kFourPointLabels[4] = {"Strom hinein bei:", "Strom hinaus bei:", "Spannung V+ bei:", "Spannung V− bei:"};

}  // namespace

// The widgets are built top to bottom. The timer is only configured here; showEvent starts it, so
// a tab that is never shown never computes a matrix.
TerminalsTab::TerminalsTab(MainWindowLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    auto* column = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Die Anschlüsse +, − und A … H als ideale Leiter, der Isolator offen: der Widerstand zwischen je zwei "
        "Anschlüssen, während die übrigen offen bleiben (schweben).",
        this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    problem_ = new QLabel(this);
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    problem_->setPalette(red);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);
    table_ = new QTableWidget(0, 0, this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    column->addWidget(table_, 1);

    auto* four = new QLabel("Vierpunktmessung: Strom zwischen zwei Anschlüssen, Spannung zwischen zwei anderen.", this);
    four->setWordWrap(true);
    column->addWidget(four);
    auto* form = new QFormLayout();
    for (int k = 0; k < 4; ++k) {
        four_point_[static_cast<std::size_t>(k)] = new QComboBox(this);
        form->addRow(kFourPointLabels[k], four_point_[static_cast<std::size_t>(k)]);
        // A change in any of the four lists recomputes only the four-point line from the panel
        // already held, never the matrix.
        connect(four_point_[static_cast<std::size_t>(k)], &QComboBox::currentIndexChanged, this, [this] { ShowFourPoint(); });
    }
    column->addLayout(form);
    four_point_value_ = new QLabel(this);
    four_point_value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(four_point_value_);

    auto* probe_row = new QHBoxLayout();
    probe_ = new QPushButton("Zwei &Punkte messen", this);
    probe_->setToolTip("Danach nacheinander zwei Zellen im Hauptfenster anklicken (Alt+P).");
    probe_row->addWidget(probe_);
    probe_row->addStretch(1);
    column->addLayout(probe_row);
    probe_result_ = new QLabel(this);
    probe_result_->setWordWrap(true);
    probe_result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(probe_result_);

    connect(probe_, &QPushButton::clicked, this, [this] { Probe(); });
    // Each tick calls Refresh, which returns at once while the arrangement equals shown_, so an
    // unchanged drawing costs one comparison per tick.
    connect(&follow_, &QTimer::timeout, this, [this] { Refresh(); });
    follow_.setInterval(kFollowMilliseconds);
}

void TerminalsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refresh runs before the timer starts, so the table is current as soon as the tab appears
    // rather than one interval later.
    Refresh();
    follow_.start();
}

void TerminalsTab::hideEvent(QHideEvent* event)
{
    // The timer stops before the base handler runs, so no tick reaches Refresh while the tab is
    // hidden.
    follow_.stop();
    QWidget::hideEvent(event);
}

void TerminalsTab::Refresh()
{
    // Whole arrangements are compared. Any difference recomputes the matrix and rebuilds table and
    // lists; an equal one leaves everything, including the four choices, untouched.
    if (shown_ && *shown_ == logic_.arrangement()) return;
    shown_ = logic_.arrangement();
    panel_ = ComputeTerminalsPanel(logic_.arrangement(), logic_.grid());
    ShowMatrix();
}

void TerminalsTab::ShowMatrix()
{
    problem_->setText(ToQString(panel_.problem));
    problem_->setVisible(!panel_.problem.empty());
    const std::vector<std::string> names = panel_.names();
    const auto table = panel_.PairTable();
    // With n names the table becomes n × n, and the same headers label both rows and columns.
    const int n = static_cast<int>(names.size());
    QStringList headers;
    for (const std::string& name : names) headers << ToQString(name);
    table_->setRowCount(n);
    table_->setColumnCount(n);
    table_->setHorizontalHeaderLabels(headers);
    table_->setVerticalHeaderLabels(headers);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            auto* item = new QTableWidgetItem(ToQString(table[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(a, b, item);
        }
    // The four lists keep their choices where the terminals allow it.
    for (int k = 0; k < 4; ++k) {
        QComboBox* list = four_point_[static_cast<std::size_t>(k)];
        const QString before = list->currentText();
        // The blocker silences currentIndexChanged while the list is refilled, so clear, addItems
        // and setCurrentIndex do not each call ShowFourPoint; it runs once after the loop.
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(headers);
        const int again = list->findText(before);
        // A name that still exists keeps its choice. Otherwise list k falls back to the k-th
        // terminal, clamped to the last. With three terminals the fourth list (k = 3) gets index
        // 2; with none, n − 1 is −1 and the list has no current item.
        list->setCurrentIndex(again >= 0 ? again : std::min(k, n - 1));
    }
    ShowFourPoint();
}

void TerminalsTab::ShowFourPoint()
{
    const auto index = [&](int k) { return four_point_[static_cast<std::size_t>(k)]->currentIndex(); };
    four_point_value_->setText(ToQString(panel_.FourPointText(index(0), index(1), index(2), index(3))));
}

void TerminalsTab::Probe()
{
    // Every text BeginProbe reports replaces the result label's text: first the prompt for a cell,
    // last the probe's result.
    BeginProbe(logic_, [this](const std::string& text) { probe_result_->setText(ToQString(text)); });
}

}  // namespace karvento
