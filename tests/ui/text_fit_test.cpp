// SPDX-License-Identifier: GPL-3.0-or-later
// No text of the program is cut or covered: for the real windows (main
// window with a result and a file, the analysis window with every tab at
// its preferred and at its smallest size, the explanation window), at the
// smallest supported window (768 high) and at 1920 × 1080, in both colour
// schemes, the box every text needs is compared with the widget that shows
// it, and with the widgets that lie over it.
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QTextEdit>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>

#include "../support/qt_test_main.hpp"
#include "ui/accuracy_tab.hpp"
#include "ui/program.hpp"
#include "ui/trim_tab.hpp"

using namespace karvento;

namespace {

// Builds the head of every problem line: the class name, then the text cut to its first 60
// characters so long texts keep the report readable; CoveredBy passes an object name here, which
// may be empty.
QString Name(const QWidget* w, const QString& text)
{
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), text.left(60));
}

// Counts a widget only if it would be visible once its window shows and has a non-zero size, so
// widgets on tabs that are not current and collapsed widgets are skipped rather than reported.
bool Shown(const QWidget* w) { return w->isVisibleTo(w->window()) && w->width() > 0 && w->height() > 0; }

// The part of the widget its text needs, in the widget's coordinates, or an
// empty rectangle where the text does not fit at all (then `problem` says why).
QRect LabelTextRect(const QLabel* label, QString& problem)
{
    const QString text = label->text();
    // Takes the label's margin off every side of the contents rectangle; e.g. a 100 × 20 contents
    // rectangle with margin 2 leaves a 96 × 16 box.
    const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics fm(label->font());
    // Lays the text out in the box with the label's own alignment, wrapping when the label wraps,
    // so a wrapped text grows in height rather than in width.
    const QRect needed = label->wordWrap()
                             ? fm.boundingRect(box, int(label->alignment()) | Qt::TextWordWrap, text)
                             : fm.boundingRect(box, int(label->alignment()), text);
    // Allows one pixel on each axis for rounding between font metrics and layout: a text needing
    // 97 in a 96-wide box passes, one needing 98 is reported.
    if (needed.width() > box.width() + 1 || needed.height() > box.height() + 1)
        problem = QString("needs %1 x %2, has %3 x %4").arg(needed.width()).arg(needed.height()).arg(box.width()).arg(box.height());
    return needed.intersected(box);
}

// Widgets above `w` in the same window whose area covers `rect` (in w's
// coordinates): later siblings of w or of its ancestors.
QString CoveredBy(const QWidget* w, const QRect& rect)
{
    // Moves the text rectangle to screen coordinates so it can be compared with widgets under any
    // parent.
    const QRect global(w->mapToGlobal(rect.topLeft()), rect.size());
    // Climbs from w towards its window; at each level only siblings listed after the current child
    // count, since Qt paints later children over earlier ones.
    for (const QWidget* child = w; child && !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        bool after = false;
        for (QObject* o : parent->children()) {
            if (o == child) {
                after = true;
                continue;
            }
            auto* sibling = qobject_cast<QWidget*>(o);
            // Skips earlier siblings, non-widget children such as layouts, separate windows and
            // widgets that are not shown.
            if (!after || !sibling || sibling->isWindow() || !Shown(sibling)) continue;
            const QRect other(sibling->mapToGlobal(QPoint(0, 0)), sibling->size());
            // Reports only the first overlapping sibling, named by its object name.
            if (other.intersects(global)) return Name(sibling, sibling->objectName());
        }
    }
    return {};
}

// Every text problem in the window, one line each.
QStringList TextProblems(QWidget* window)
{
    QStringList problems;
    // findChildren searches recursively, so widgets inside tab pages and group boxes are included;
    // Shown filters out those that cannot be seen.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!Shown(w)) continue;
        QString problem;
        QRect text_rect;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // Empty labels are not checked, and neither are labels that hold a pixmap.
            if (text.isEmpty() || label->pixmap().isNull() == false) continue;
            text_rect = LabelTextRect(label, problem);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !button->text().isEmpty() &&
                   !(qobject_cast<QToolButton*>(w) &&
                     static_cast<QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            // Buttons are checked in width only; icon-only tool buttons were excluded by the
            // condition above.
            text = button->text();
            int indicator = 0;
            // Radio buttons and check boxes draw an indicator and a gap before their text, so that
            // width is added; other buttons get nothing extra.
            if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
                indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                            button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
            // Removes the '&' characters, which are not drawn, before measuring the text.
            const int width = QFontMetrics(button->font()).horizontalAdvance(QString(text).remove('&')) + indicator;
            if (width > button->width()) problem = QString("needs %1, has %2").arg(width).arg(button->width());
        } else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty()) {
            text = box->title();
            // Compares the title's advance plus a fixed 8 pixels with the width of the whole group
            // box.
            const int width = QFontMetrics(box->font()).horizontalAdvance(text) + 8;
            if (width > box->width()) problem = QString("title needs %1, has %2").arg(width).arg(box->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            text = combo->currentText();
            // Fills the style option from the combo so the style gives the edit field's rectangle
            // as it would when painting; whether the combo is editable changes that rectangle.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // Only the current text is measured, not the longest item, which is why the test first
            // chooses long values.
            const int width = QFontMetrics(combo->font()).horizontalAdvance(text);
            // A list that can be typed into shows its text in a line edit with margins of its own.
            const int room = combo->isEditable() ? combo->lineEdit()->contentsRect().width() - 4 : field.width() + 2;
            if (width > room) problem = QString("needs %1, has %2").arg(width).arg(room);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Checks every tab's text against its own tab rectangle and adds problems directly;
            // continue skips the shared reporting below, as a tab bar has several texts and no
            // single text rectangle.
            for (int i = 0; i < tabs->count(); ++i)
                if (QFontMetrics(tabs->font()).horizontalAdvance(tabs->tabText(i)) > tabs->tabRect(i).width())
                    problems << Name(w, tabs->tabText(i)) + ": tab too narrow";
            continue;
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            // A horizontal scroll range above 0 means some line is wider than the viewport.
            if (edit->horizontalScrollBar()->maximum() > 0) problems << Name(w, "") + ": lines cut at the right";
            continue;
        } else if (auto* view = qobject_cast<QChartView*>(w)) {
            // Axis titles along their axes.
            const QRectF plot = view->chart()->plotArea();
            for (const QAbstractAxis* axis : view->chart()->axes()) {
                // A vertical axis title runs along the plot's height, a horizontal one along its
                // width; e.g. a 300-pixel title beside a plot 250 high is reported.
                const double room = axis->orientation() == Qt::Vertical ? plot.height() : plot.width();
                if (QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()) > room)
                    problems << Name(w, axis->titleText()) + QString(": axis title longer than its axis (%1 > %2)").arg(QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText())).arg(room);
            }
            continue;
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            // Checks every cell that has an item, adding 6 pixels to the text's advance before
            // comparing it with the column width; empty cells are skipped.
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c);
                        item && QFontMetrics(table->font()).horizontalAdvance(item->text()) + 6 > table->columnWidth(c))
                        problems << Name(w, item->text()) + ": cell too narrow";
            continue;
        } else {
            // Other widget types hold no text that this check measures.
            continue;
        }
        // Shared reporting for labels, buttons, group boxes and combos; only labels set text_rect,
        // so only labels are checked for being covered.
        if (!problem.isEmpty()) problems << Name(w, text) + ": " + problem;
        if (!text_rect.isEmpty())
            if (const QString cover = CoveredBy(w, text_rect); !cover.isEmpty())
                problems << Name(w, text) + ": covered by " + cover;
    }
    return problems;
}

QPoint CellCentre(const GridGeometry& g, int column, int row)
{
    // Rows count upward from grid_bottom while screen y grows downward; e.g. raster 40, grid_left
    // 10 and grid_bottom 500 put column 10, row 6 at (10 + 400 + 20, 500 − 240 − 20) = (430, 240).
    return {g.grid_left + column * g.raster + g.raster / 2, g.grid_bottom - row * g.raster - g.raster / 2};
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    // Beside an arrangement that fills much of the drawing area, the analysis
    // window leaves the main window's controls free: every tab fits the
    // window's preferred width (one wider tab once pushed it over them).
    void analysisWindowLeavesTheControlsFree()
    {
        // Each slot builds its own Program, so the two tests share no window state.
        Program program;
        QVERIFY(program.Start(1920, 1080, std::string(KARVENTO_EXAMPLES) + "/thick-film.kvt"));
        MainWindow& main = program.main_window();
        static_cast<QAbstractButton*>(main.widget(Control::CalculateButton))->click();
        // The calculation must give a valid result before the analysis window is opened.
        QVERIFY(program.logic().solution().result_valid);
        main.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        QVERIFY(analysis.isVisible());
        // frameGeometry includes the window's frame, and each control is mapped to screen
        // coordinates, so the two rectangles are compared in the same space.
        for (const Control c : {Control::ExplanationButton, Control::CalculateButton, Control::QuitButton}) {
            const QWidget* control = main.widget(c);
            const QRect on_screen(control->mapToGlobal(QPoint(0, 0)), control->size());
            const QRect window = analysis.frameGeometry();
            QVERIFY2(!window.intersects(on_screen), qPrintable(QString("control %1 at x %2 under the window at x %3 to %4")
                                                                   .arg(static_cast<int>(c))
                                                                   .arg(on_screen.x())
                                                                   .arg(window.left())
                                                                   .arg(window.right())));
        }
    }

    // Each row runs the test once: both sizes in both colour schemes, and 1920 × 768 in the light
    // scheme only.
    void everyTextFitsItsWidget_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1920x1080 light") << 1920 << 1080 << false;
        QTest::newRow("1920x1080 dark") << 1920 << 1080 << true;
        QTest::newRow("1366x768 light") << 1366 << 768 << false;
        QTest::newRow("1366x768 dark") << 1366 << 768 << true;
        QTest::newRow("1920x768 light") << 1920 << 768 << false;
    }

    void everyTextFitsItsWidget()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dark);
        Program program;   // real dialogs; nothing here raises a box
        QVERIFY(program.Start(width, height, std::string(KARVENTO_EXAMPLES) + "/trim.kvt"));
        MainWindow& main = program.main_window();
        // In the dark rows the second button of the background choice is clicked; the light rows
        // keep the scheme the program starts with.
        if (dark) static_cast<QAbstractButton*>(main.button_group(Control::BackgroundChoice)->button(1))->click();
        // Long values in the lists of the pastes.
        main.SetText(Control::Sheet2List, "4,7 kΩ");
        main.SetText(Control::Sheet1List, "100 kΩ");
        static_cast<QAbstractButton*>(main.widget(Control::CalculateButton))->click();
        QVERIFY(program.logic().solution().result_valid);
        // The longest read-out: a cell with a result under the mouse.
        const GridGeometry& g = program.logic().grid();
        // Drives the read-out both through a real mouse move and through a direct call to
        // OnMouseMove; processEvents lets the read-out label relayout before it is measured.
        const QPoint cell = CellCentre(g, 10, 6);
        QTest::mouseMove(&main, cell);
        program.logic().OnMouseMove(cell.x(), cell.y(), false);
        QCoreApplication::processEvents();

        // The main window is checked before the analysis window opens over it.
        QStringList problems = TextProblems(&main);

        main.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        QVERIFY(analysis.isVisible());
        // A sweep with its chart and a refinement with its table.
        TrimTab& trim = *analysis.trim();
        // Sets up a sweep whose chart must exist once the run has ended; each wait allows up to
        // 120 seconds.
        trim.start_x()->setValue(12);
        trim.start_y()->setValue(17);
        trim.direction()->setCurrentIndex(static_cast<int>(Direction::Down));
        trim.length()->setValue(5);
        trim.length2()->setValue(8);
        trim.simulate_button()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!trim.running(), 120000);
        QVERIFY(trim.chart() != nullptr);
        AccuracyTab& accuracy = *analysis.accuracy();
        // The refinement run must produce at least two rows in the table of levels before the tabs
        // are checked.
        accuracy.tolerance()->setText("1e-2");
        accuracy.start_button()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!accuracy.running(), 120000);
        QVERIFY(accuracy.levels()->rowCount() >= 2);
        // Checks every tab first at the size the window opened with, then at its minimum size
        // hint; processEvents after changing tabs lets layouts settle, since widgets on the tabs
        // that are not current are skipped by Shown.
        for (const QSize size : {analysis.size(), analysis.minimumSizeHint()}) {
            analysis.resize(size);
            for (int tab = 0; tab < analysis.tabs()->count(); ++tab) {
                analysis.tabs()->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                for (const QString& p : TextProblems(&analysis))
                    problems << QString("analysis %1x%2 tab %3: ").arg(size.width()).arg(size.height()).arg(tab) + p;
            }
        }
        // Hides the analysis window before the explanation window is opened and checked.
        analysis.hide();

        static_cast<QAbstractButton*>(main.widget(Control::ExplanationButton))->click();
        QCoreApplication::processEvents();
        for (const QString& p : TextProblems(&program.explanation_window())) problems << "explanation: " + p;

        // Every problem from all three windows is reported in one failure, one per line.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

int main(int argc, char** argv) { return karvento::testing::RunQtTest<TextFitTest>(argc, argv); }

#include "text_fit_test.moc"
