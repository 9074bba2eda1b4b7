// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt wiring of the desktop program on the offscreen platform with a
// 1920 × 1080 screen: controls in place, events reaching the behaviour,
// message boxes, the text and progress windows.
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QChartView>
#include <QLineSeries>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "../support/qt_test_main.hpp"
#include "fakes.hpp"
#include "ui/accuracy_tab.hpp"
#include "ui/heat_tab.hpp"
#include "ui/program.hpp"
#include "ui/terminals_tab.hpp"
#include "ui/trim_tab.hpp"

using namespace karvento;

namespace {

QColor ToQ(Colour c) { return QColor(c.r, c.g, c.b); }

QPoint CellCentre(const GridGeometry& g, int column, int row)
{
    return {g.grid_left + column * g.raster + g.raster / 2, g.grid_bottom - row * g.raster - g.raster / 2};
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

void Drag(MainWindow& main_window, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(&main_window, button, {}, from);
    QTest::mouseRelease(&main_window, button, {}, to);
}

// A strip of material 1, 10 cells long and 6 high (rows 2 to 7), between
// electrodes in columns 4 and 15, painted with the mouse and calculated.
void PaintStripAndCalculate(MainWindow& main_window, const GridGeometry& g)
{
    const struct {
        Control button;
        int c0, c1;
    } drags[] = {{Control::Resistor1Button, 5, 14}, {Control::PlusButton, 4, 4}, {Control::MinusButton, 15, 15}};
    for (const auto& d : drags) {
        Click(main_window.widget(d.button));
        Drag(main_window, Qt::LeftButton, CellCentre(g, d.c0, 2), CellCentre(g, d.c1, 7));
    }
    Click(main_window.widget(Control::CalculateButton));
}

QRadioButton* Radio(MainWindow& main_window, Control group, int index)
{
    return static_cast<QRadioButton*>(main_window.button_group(group)->button(index));
}

// Calls `answer` with the file dialog once it is up (from inside its own
// event loop).
void WithFileDialog(std::function<void(QFileDialog&)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(*dialog);
    });
    timer->start();
}

// Records whether a window was painted while it was shown.
class PaintWatch : public QObject {
public:
    bool painted_while_shown = false;
    bool shown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) shown = true;
        if (event->type() == QEvent::Hide) shown = false;
        if (event->type() == QEvent::Paint && shown) painted_while_shown = true;
        return false;
    }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startupPlacesEveryControl()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        MainWindow& f = program.main_window();
        QCOMPARE(f.geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(f.windowTitle(), QString("PROGRAMM    K A R V E N T O          VERSION 02.01   STAND 06.09.2015"));
        QCOMPARE(f.widget(Control::ExplanationButton)->geometry(), QRect(1665, 5, 220, 25));
        QCOMPARE(f.widget(Control::InsulatorButton)->geometry(), QRect(1665, 283, 220, 38));
        QCOMPARE(f.widget(Control::RasterList)->geometry(), QRect(1845, 35, 40, 22));
        QCOMPARE(f.widget(Control::ElectrodeNoteLabel)->parentWidget(), f.widget(Control::ElectrodeNotePanel));
        QCOMPARE(f.widget(Control::ElectrodeNoteLabel)->geometry(), QRect(5, 5, 210, 70));

        QLabel* caption = f.caption_label(Control::PlusButton);
        QVERIFY(caption->wordWrap());
        QVERIFY(caption->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(caption->text(), QString("     Positive Elektrode bearbeiten          R_Fläche = 1 nOhm"));

        auto* raster = static_cast<QComboBox*>(f.widget(Control::RasterList));
        QVERIFY(!raster->isEditable());
        QCOMPARE(raster->count(), 12);
        QCOMPARE(raster->currentText(), QString("40"));
        QCOMPARE(raster->maxVisibleItems(), 12);
        QCOMPARE(static_cast<QComboBox*>(f.widget(Control::LineCountList))->currentText(), QString(" 10"));
        QCOMPARE(static_cast<QComboBox*>(f.widget(Control::Sheet2List))->currentText(), QString("10 Ohm"));

        QCOMPARE(f.button_group(Control::ViewChoice)->checkedId(), -1);
        QCOMPARE(f.button_group(Control::BackgroundChoice)->checkedId(), 0);
        QVERIFY(!f.widget(Control::CalculateButton)->isEnabled());
        QVERIFY(!f.widget(Control::ResistanceButton)->isEnabled());
        QVERIFY(!f.widget(Control::PressLabel)->isVisible());
        QVERIFY(f.widget(Control::QuitButton)->isVisible());
        QCOMPARE(f.font().family(), QString("Arial"));
        QCOMPARE(f.font().pixelSize(), 11);
        QVERIFY(dialogs.messages.empty());

        // The frame and the empty grid are on the screen.
        const QImage shot = f.grab().toImage();
        QCOMPARE(shot.pixelColor(1644, 300), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(30, 30), QColor(Qt::white));
    }

    void mouseDragsPaintWithAnyButtonAndStayOnScreen()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        MainWindow& f = program.main_window();
        const MainWindowLogic& logic = program.logic();
        const GridGeometry& g = logic.grid();
        const Arrangement& a = logic.arrangement();

        Click(f.widget(Control::Resistor1Button));
        QCOMPARE(logic.editing().current_material, Material::Wid1);
        Drag(f, Qt::LeftButton, CellCentre(g, 6, 2), CellCentre(g, 3, 4));
        Click(f.widget(Control::PlusButton));
        Drag(f, Qt::LeftButton, CellCentre(g, 1, 2), CellCentre(g, 1, 4));
        QCOMPARE(a.quad[3][2], Material::Wid1);
        QCOMPARE(a.quad[6][4], Material::Wid1);
        QCOMPARE(a.quad[1][3], Material::Plus);
        QCOMPARE(a.quad[2][3], Material::Iso);
        // The right button erases, whatever material is chosen.
        Drag(f, Qt::RightButton, CellCentre(g, 6, 4), CellCentre(g, 6, 3));
        QCOMPARE(a.quad[6][4], Material::Iso);
        QCOMPARE(a.quad[6][2], Material::Wid1);
        QCOMPARE(logic.editing().current_material, Material::Plus);

        // What is painted stays on the screen when the window is painted again.
        const QImage shot = f.grab().toImage();
        QCOMPARE(shot.pixelColor(CellCentre(g, 5, 3)), ToQ(logic.colours().material(Material::Wid1)));
        QCOMPARE(shot.pixelColor(CellCentre(g, 1, 2) + QPoint(-15, 15)), ToQ(logic.colours().material(Material::Plus)));
    }

    // Designed sizes are kept and every text shows whole: the coloured
    // labels, the drop-down lists; the tool row has its shortcuts.
    void textsFitTheirControlsAndToolsHaveShortcuts()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        MainWindow& f = program.main_window();
        for (const auto& [label, width] : {std::pair{Control::Sheet1Label, 63}, std::pair{Control::Sheet2Label, 63}}) {
            QLabel* l = f.caption_label(label);
            QCOMPARE(l->width(), width);
            QVERIFY(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= width);
        }
        for (Control c : {Control::RasterList, Control::Sheet2List, Control::LineCountList}) {
            auto* combo = static_cast<QComboBox*>(f.widget(c));
            for (int i = 0; i < combo->count(); ++i)
                QVERIFY2(combo->view()->minimumWidth() > combo->fontMetrics().horizontalAdvance(combo->itemText(i)),
                         qPrintable(combo->itemText(i)));
        }
        const auto keys = [&](Control c) { return f.action(c)->shortcuts(); };
        QCOMPARE(keys(Control::OpenButton), QList<QKeySequence>{QKeySequence("Ctrl+O")});
        QCOMPARE(keys(Control::SaveAsButton), QList<QKeySequence>{QKeySequence("Ctrl+Shift+S")});
        QCOMPARE(keys(Control::RedoButton),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QVERIFY(!f.action(Control::OpenButton)->icon().isNull());
        QCOMPARE(f.widget(Control::OpenButton)->geometry(), QRect(1665, 696, 28, 28));
        QVERIFY(f.widget(Control::RedoButton)->geometry().right() <= 1665 + 219);
        QVERIFY(!f.action(Control::UndoButton)->isEnabled());

        // A rectangle makes undo possible; Ctrl+Z (the action) takes it back.
        Click(f.widget(Control::Resistor1Button));
        const GridGeometry& g = program.logic().grid();
        Drag(f, Qt::LeftButton, CellCentre(g, 2, 2), CellCentre(g, 3, 3));
        QVERIFY(f.action(Control::UndoButton)->isEnabled());
        QVERIFY(f.windowTitle().endsWith("Unbenannt *"));
        f.action(Control::UndoButton)->trigger();
        QCOMPARE(program.logic().arrangement().quad[2][2], Material::Iso);
        QVERIFY(!f.windowTitle().contains('*'));

        // The progress window is an ordinary sizeable window.
        QVERIFY(program.progress_window().minimumSize() != program.progress_window().maximumSize());
    }

    void radioGroupClicksOnlyOnAChangeOfSelection()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        Click(f.widget(Control::Resistor1Button));
        Drag(f, Qt::LeftButton, CellCentre(g, 4, 4), CellCentre(g, 4, 4));
        const QPoint cell = CellCentre(g, 4, 4) + QPoint(-15, 15);

        Click(Radio(f, Control::ViewChoice, 1));   // network view: the cell is white
        QCOMPARE(f.grab().toImage().pixelColor(cell), QColor(Qt::white));
        program.logic().arrangement().quad[4][4] = Material::Plus;   // changed behind the view's back
        Click(Radio(f, Control::ViewChoice, 1));   // same item: no click, no redraw
        QCOMPARE(f.grab().toImage().pixelColor(cell), QColor(Qt::white));
        Click(Radio(f, Control::ViewChoice, 0));
        QCOMPARE(f.grab().toImage().pixelColor(cell), ToQ(program.logic().colours().material(Material::Plus)));

        // Clearing the selection from the program raises no click and leaves no item checked.
        f.SetItemIndex(Control::ViewChoice, -1);
        QCOMPARE(f.button_group(Control::ViewChoice)->checkedId(), -1);
        QVERIFY(!Radio(f, Control::ViewChoice, 0)->isChecked());
        Click(Radio(f, Control::ViewChoice, 0));
        QCOMPARE(f.button_group(Control::ViewChoice)->checkedId(), 0);
    }

    void rasterComboAsksAndRestoresItsSelection()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        MainWindow& f = program.main_window();
        auto* raster = static_cast<QComboBox*>(f.widget(Control::RasterList));
        // A cell to lose: an empty grid changes its raster unasked.
        const auto& g = program.logic().grid();
        program.logic().OnResistor1Clicked();
        program.logic().OnMousePress(g.grid_left + g.raster / 2, g.grid_bottom - g.raster / 2);
        program.logic().OnMouseRelease(g.grid_left + g.raster / 2, g.grid_bottom - g.raster / 2);
        raster->setFocus();

        dialogs.answers = {Answer::No};
        QTest::keyClick(raster, Qt::Key_Down);   // the user picks "44"
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(raster->currentText(), QString("40"));
        QCOMPARE(program.logic().arrangement().raster, 40);

        dialogs.answers = {Answer::Yes};
        QTest::keyClick(raster, Qt::Key_Down);
        QCOMPARE(raster->currentText(), QString("44"));
        QCOMPARE(program.logic().arrangement().raster, 44);
        QVERIFY(f.caption_label(Control::EquationCountLabel)->text().startsWith("Bei einem Rasterabstand von 44  Pixel"));
    }

    void messageBoxesAreGermanCentredAndAnswerFromTheKeyboard()
    {
        QWidget parent;
        auto question = BuildMessageBox(MessageKind::Warning, "Erste Zeile\r\rDritte", MessageButtons::YesNo, &parent);
        QCOMPARE(question->windowTitle(), QString("Warnung"));
        QCOMPARE(question->icon(), QMessageBox::Warning);
        QCOMPARE(question->text(), QString("Erste Zeile\n\nDritte"));
        QCOMPARE(question->buttons().size(), 2);
        QCOMPARE(question->defaultButton()->text(), QString("&Ja"));
        QCOMPARE(question->escapeButton()->text(), QString("&Nein"));

        question->show();
        QVERIFY(QTest::qWaitForWindowExposed(question.get()));
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY((question->frameGeometry().center() - centre).manhattanLength() <= 2);
        question->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(question.get()));
        QTest::keyClick(question.get(), Qt::Key_N);   // the button animates its click
        QTRY_VERIFY_WITH_TIMEOUT(question->clickedButton() != nullptr, 120000);
        QCOMPARE(question->clickedButton()->text(), QString("&Nein"));

        auto error = BuildMessageBox(MessageKind::Error, "x", MessageButtons::Ok, &parent);
        QCOMPARE(error->windowTitle(), QString("Fehler"));
        QCOMPARE(error->icon(), QMessageBox::Critical);
        QCOMPARE(error->buttons().size(), 1);
        QCOMPARE(error->buttons().front()->text(), QString("OK"));
        auto info = BuildMessageBox(MessageKind::Information, "x", MessageButtons::Ok, &parent);
        QCOMPARE(info->windowTitle(), QString("Informationen"));
        QCOMPARE(info->icon(), QMessageBox::Information);
    }

    // The file dialogs start in the folder used last; before any, in the
    // documents folder (the home folder where there is none), never in the
    // folder the program was started from.
    void fileDialogsStartInTheFolderUsedLast()
    {
        QSettings().remove("dateien/ordner");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Program program;
        program.Start();
        MainWindow& f = program.main_window();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString first_expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QString first;
        WithFileDialog([&](QFileDialog& dialog) {
            first = dialog.directory().absolutePath();
            dialog.setDirectory(folder.path());   // the name offered stays
            static_cast<QDialog&>(dialog).accept();   // as the OK button does
        });
        f.action(Control::SaveAsButton)->trigger();
        QCOMPARE(first, QDir(first_expected).absolutePath());
        QVERIFY(first != QDir::currentPath());
        QVERIFY(QFileInfo::exists(folder.filePath("Anordnung.kvt")));

        QString second;
        WithFileDialog([&](QFileDialog& dialog) {
            second = dialog.directory().absolutePath();
            dialog.reject();
        });
        f.action(Control::OpenButton)->trigger();
        QCOMPARE(second, QDir(folder.path()).absolutePath());
        QSettings().remove("dateien/ordner");
    }

    void textWindowShowsTheExplanationAndHidesAgain()
    {
        Program program;   // real dialogs: this test raises no message box
        program.Start();
        ExplanationWindow& text = program.explanation_window();
        QVERIFY(!text.isVisible());
        Click(program.main_window().widget(Control::ExplanationButton));
        QVERIFY(text.isVisible());
        QVERIFY(program.main_window().isVisible());   // not modal

        // Titled as what it is; every line wraps at the window's width, so no
        // text is cut at the right edge; the whole program is explained.
        QCOMPARE(text.windowTitle(), QString("Erklärung"));
        QCOMPARE(text.explanation()->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(text.explanation()->horizontalScrollBar()->maximum(), 0);
        const QString all = text.explanation()->toPlainText();
        for (const char* title : {"AUFGABENSTELLUNG:", "EINGABE:", "RECHENMETHODE:", "PASTEN UND MASSE:",
                                  "ARBEITSFLÄCHE:", "DATEIEN UND RÜCKGÄNGIG:", "ANALYSE:", "ANWENDUNGSBEISPIEL:"})
            QVERIFY2(all.contains(QString::fromUtf8(title)), title);
        for (const char* topic : {"Strg+Z", "4k7", "µm", "Abgleichen", "Genauigkeit", "Raster verfeinern"})
            QVERIFY2(all.contains(QString::fromUtf8(topic), Qt::CaseInsensitive), topic);
        // The warning about the electrodes in red.
        const QTextBlock warning = text.explanation()->document()->find("ACHTUNG BEI DER EINGABE").block();
        QVERIFY(warning.isValid());
        QCOMPARE(warning.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
        text.resize(500, 400);   // narrower: the lines wrap again
        QCoreApplication::processEvents();
        QCOMPARE(text.explanation()->horizontalScrollBar()->maximum(), 0);

        Click(text.close_button());
        QVERIFY(!text.isVisible());
        Click(program.main_window().widget(Control::ExplanationButton));
        QVERIFY(text.isVisible());
        text.close();   // the close box only hides it
        QVERIFY(!text.isVisible());
        QVERIFY(program.main_window().isVisible());
    }

    void progressWindowIsPaintedDuringTheSolveAndGoneAfter()
    {
        Program program;   // real dialogs; the arrangement is valid, so no box appears
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        const struct {
            Control button;
            int column;
        } drags[] = {{Control::Resistor1Button, 5}, {Control::PlusButton, 4}, {Control::MinusButton, 6}};
        for (const auto& d : drags) {
            Click(f.widget(d.button));
            Drag(f, Qt::LeftButton, CellCentre(g, d.column, 3), CellCentre(g, d.column, 5));
        }
        QVERIFY(f.widget(Control::CalculateButton)->isEnabled());

        PaintWatch watch;
        program.progress_window().installEventFilter(&watch);
        Click(f.widget(Control::CalculateButton));
        QVERIFY(watch.painted_while_shown);
        QVERIFY(!program.progress_window().isVisible());
        QVERIFY(program.logic().solution().result_valid);
        QVERIFY(f.widget(Control::ResistanceButton)->isEnabled());
        QCOMPARE(program.progress_window().windowTitle(),
                 QString("BITTE HABEN SIE ETWAS GEDULD, DAS PROGRAMM LÖST GERADE DAS LINEARE GLEICHUNGSSYSTEM FÜR "
                         "DIE KNOTEN-POTENTIALE!"));
    }

    // The analysis window on a solved strip: the figures, the density view,
    // a simulated cut made on the arrangement, and a refinement.
    void analysisWindowShowsFiguresSimulatesACutAndRefines()
    {
        Program program;   // real dialogs: the analysis window itself; no message box appears
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        PaintStripAndCalculate(f, g);
        QVERIFY(program.logic().solution().result_valid);

        f.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        QVERIFY(analysis.isVisible());
        QVERIFY(analysis.figures()->text().contains("Widerstand bei 1 A: R = 1,66667 Ω"));
        QVERIFY(!analysis.colour_bar()->pixmap().isNull());
        // The cell size is the document's: typed here it is a step of the history.
        QLineEdit* cell_size = analysis.input(FieldInput::CellSize);
        QCOMPARE(cell_size->text(), QString("100"));
        const auto type = [](QLineEdit* edit, const char* text) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        type(cell_size, "-5");
        QVERIFY(analysis.hint(FieldInput::CellSize)->isVisible());
        QCOMPARE(program.logic().arrangement().pitch_um, 100.0L);
        type(cell_size, "50");
        QVERIFY(!analysis.hint(FieldInput::CellSize)->isVisible());
        QCOMPARE(program.logic().arrangement().pitch_um, 50.0L);
        QVERIFY(program.logic().solution().result_valid);   // R does not depend on it
        f.action(Control::UndoButton)->trigger();
        QCOMPARE(cell_size->text(), QString("100"));
        // The analysis window lies beside the strip, not over it.
        const QRect strip_on_screen(f.mapToGlobal(CellCentre(g, 4, 7)), f.mapToGlobal(CellCentre(g, 15, 2)));
        QVERIFY(!analysis.frameGeometry().intersects(strip_on_screen));

        // The density view: the strip's cells in the colour map, not in material 1's colour.
        Click(analysis.density_button());
        const QColor strip = f.grab().toImage().pixelColor(CellCentre(g, 9, 4) + QPoint(-15, 15));
        QVERIFY(strip != ToQ(program.logic().colours().material(Material::Wid1)));
        QVERIFY(strip != QColor(Qt::white));

        // A plunge of three cells from the strip's lower edge, simulated and made.
        TrimTab& trim = *analysis.trim();
        trim.kind()->setCurrentIndex(static_cast<int>(CutKind::Plunge));
        trim.start_x()->setValue(9);
        trim.start_y()->setValue(2);
        trim.direction()->setCurrentIndex(static_cast<int>(Direction::Up));
        trim.length()->setValue(3);
        Click(trim.simulate_button());
        QTRY_VERIFY_WITH_TIMEOUT(!trim.running(), 120000);
        QVERIFY2(trim.summary()->text().contains("Nach 3 geschnittenen Zellen"), qPrintable(trim.summary()->text()));
        QVERIFY(trim.apply_button()->isEnabled());
        auto* chart = qobject_cast<QChartView*>(trim.chart());
        QVERIFY(chart != nullptr);
        QCOMPARE(static_cast<QLineSeries*>(chart->chart()->series().at(0))->count(), 4);   // uncut and 3 cells
        QCOMPARE(chart->chart()->series().size(), 2);   // R and its rise: no drawn shape
        QCOMPARE(chart->chart()->series().at(0)->name(), QString("R"));
        QVERIFY(trim.shape_table()->isHidden());
        QVERIFY(!program.logic().ReportNow().trim->shape);
        // The same cut on the drawn shape: a kerf no split of a 100 µm cell draws is refused, half a cell runs.
        trim.drawn_shape()->setChecked(true);
        trim.kerf()->setText("30");
        Click(trim.simulate_button());
        QVERIFY(!trim.running());
        QVERIFY2(!trim.problem()->isHidden() && trim.problem()->text().contains("Schnittbreite von 30 µm"),
                 qPrintable(trim.problem()->text()));
        trim.kerf()->setText("50");
        Click(trim.simulate_button());
        QTRY_VERIFY_WITH_TIMEOUT(!trim.running(), 120000);
        QVERIFY2(trim.summary()->text().contains("Gezeichnete Form (Schnittbreite 50 µm"),
                 qPrintable(trim.summary()->text()));
        QVERIFY(trim.shape_result() && trim.shape_result()->steps.size() == 3);
        QVERIFY(!trim.shape_table()->isHidden());
        QCOMPARE(trim.shape_table()->rowCount(), 3);
        QVERIFY(trim.shape_table()->item(2, 2)->text() != QString("–"));
        QVERIFY(trim.apply_button()->isEnabled());
        // The chart shows the drawn shape's R beside the grid's, named in the legend, at the same cut lengths.
        chart = qobject_cast<QChartView*>(trim.chart());
        QVERIFY(chart != nullptr);
        const QList<QAbstractSeries*> series = chart->chart()->series();
        QCOMPARE(series.at(0)->name(), QString("R des Gitters"));
        QVERIFY2(series.last()->name().startsWith("R der gezeichneten Form (± höchstens "), qPrintable(series.last()->name()));
        const QList<QPointF> drawn = static_cast<QLineSeries*>(series.last())->points();
        QCOMPARE(drawn.size(), 4);
        QCOMPARE(drawn.at(3).x(), static_cast<QLineSeries*>(series.at(0))->points().at(3).x());
        QCOMPARE(drawn.at(3).y(), trim.shape_result()->steps[2].r);
        // The report takes the drawn shape's sweep with its kerf.
        const ReportPage page = program.logic().ReportNow();
        QVERIFY(page.trim && page.trim->shape && page.trim->kerf_um);
        QCOMPARE(*page.trim->kerf_um, 50.0);
        QCOMPARE(page.trim->shape->steps.size(), std::size_t{3});
        trim.drawn_shape()->setChecked(false);
        Click(trim.apply_button());
        QCOMPARE(program.logic().arrangement().quad[9][4], Material::Iso);
        QCOMPARE(program.logic().arrangement().quad[9][5], Material::Wid1);
        QVERIFY(f.action(Control::UndoButton)->isEnabled());
        QVERIFY(!trim.apply_button()->isEnabled());

        // The drawn shape's resistance, level after level.
        AccuracyTab& accuracy = *analysis.accuracy();
        accuracy.tolerance()->setText("1e-3");
        Click(accuracy.start_button());
        QTRY_VERIFY_WITH_TIMEOUT(!accuracy.running(), 120000);
        QVERIFY(accuracy.levels()->rowCount() >= 3);
        QCOMPARE(accuracy.levels()->item(0, 0)->text(), QString("1"));
        QVERIFY2(accuracy.summary()->text().contains("R der gezeichneten Form"), qPrintable(accuracy.summary()->text()));
        analysis.close();
    }

    // The hot spot averaged over a square is computed in the background once
    // the inputs rest; the limit waits for it and is then judged on it, and
    // the report carries it. On a uniform strip 6 cells of 100 µm wide at
    // 10 mA it is the strip's density: (10 mA / 0.6 mm)² · 1 Ω = 2.778e-4 W/mm².
    void analysisWindowAveragesThePeakInTheBackground()
    {
        Program program;
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        PaintStripAndCalculate(f, g);
        QVERIFY(program.logic().solution().result_valid);
        // Nothing is computed for a window the user does not see: past the
        // time the inputs must rest, no task has started.
        QTest::qWait(600);
        QVERIFY(!program.Busy());
        f.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        analysis.quantity()->setCurrentIndex(0);
        analysis.input(FieldInput::OperatingValue)->setText("10");
        analysis.input(FieldInput::PowerLimit)->setText("0,001");
        analysis.input(FieldInput::PeakSize)->setText("25");
        QVERIFY2(analysis.figures()->text().contains("werden berechnet"), qPrintable(analysis.figures()->text()));
        QVERIFY(analysis.figures()->text().contains("das Urteil folgt mit der gemittelten Spitze"));
        QTRY_VERIFY_WITH_TIMEOUT(analysis.figures()->text().contains("Gemittelte Spitzen-Leistungsdichte: 0,0002778 W/mm²"),
                                 120000);
        QVERIFY2(analysis.figures()->text().contains("Grenze 0,001 W/mm² (gemittelte Spitze): eingehalten"),
                 qPrintable(analysis.figures()->text()));
        // A limit typed afterwards is judged at once; the peak stays.
        analysis.input(FieldInput::PowerLimit)->setText("0,0002");
        QVERIFY2(analysis.figures()->text().contains("(gemittelte Spitze): ÜBERSCHRITTEN"),
                 qPrintable(analysis.figures()->text()));
        const ReportPage page = program.logic().ReportNow();
        QVERIFY(page.figures && page.figures->physical && page.figures->physical->averaged);
        QCOMPARE(page.figures->physical->averaged->peak_size_um, 25.0);
        // Another square: computed again.
        analysis.input(FieldInput::PeakSize)->setText("50");
        QVERIFY(analysis.figures()->text().contains("werden berechnet"));
        QTRY_VERIFY_WITH_TIMEOUT(analysis.figures()->text().contains("über ein Quadrat von 50 µm"), 120000);
        QVERIFY(!analysis.Busy());
        analysis.close();
    }

    // A result found for an older document is never shown as current: a
    // sweep or a refinement that was running when the arrangement changed
    // is dropped, and one that had finished goes with the change. A cut
    // being chosen with the mouse ends with the analysis window.
    void resultsFollowTheDocument()
    {
        Program program;
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        const auto paint = [&](Control button, int c0, int r0, int c1, int r1) {
            Click(f.widget(button));
            Drag(f, Qt::LeftButton, CellCentre(g, c0, r0), CellCentre(g, c1, r1));
        };
        paint(Control::Resistor1Button, 5, 2, 24, 11);
        paint(Control::PlusButton, 4, 2, 4, 11);
        paint(Control::MinusButton, 25, 2, 25, 11);
        // Material 1 at 100 ohm per square: the analyses speak of the real R.
        QLineEdit* sheet1 = qobject_cast<QComboBox*>(f.widget(Control::Sheet1List))->lineEdit();
        sheet1->setFocus();
        sheet1->selectAll();
        QTest::keyClicks(sheet1, "100");
        QTest::keyClick(sheet1, Qt::Key_Return);
        QCOMPARE(program.logic().arrangement().sheet1, 100.0L);
        Click(f.widget(Control::CalculateButton));
        f.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        TrimTab& trim = *analysis.trim();
        trim.kind()->setCurrentIndex(static_cast<int>(CutKind::Plunge));
        trim.start_x()->setValue(14);
        trim.start_y()->setValue(2);
        trim.direction()->setCurrentIndex(static_cast<int>(Direction::Up));
        trim.length()->setValue(6);

        Click(trim.simulate_button());
        paint(Control::Resistor2Button, 10, 8, 11, 9);   // while the sweep runs
        QTRY_VERIFY_WITH_TIMEOUT(!trim.running(), 120000);
        QVERIFY2(trim.summary()->text().contains("verworfen"), qPrintable(trim.summary()->text()));
        QVERIFY(!trim.apply_button()->isEnabled());
        QVERIFY(trim.chart() == nullptr);

        Click(f.widget(Control::CalculateButton));
        Click(trim.simulate_button());
        QTRY_VERIFY_WITH_TIMEOUT(!trim.running(), 120000);
        QVERIFY(trim.apply_button()->isEnabled());
        QCOMPARE(trim.progress()->value(), trim.progress()->maximum());   // a finished sweep fills the bar
        // The report takes the sweep as it is: in ohms for the pastes, as R.
        const ReportPage report = program.logic().ReportNow();
        QVERIFY(report.trim && report.r_ohm);
        QVERIFY2(std::abs(report.trim->sweep.r0 / static_cast<double>(*report.r_ohm) - 1) < 1e-6,
                 qPrintable(QString::number(report.trim->sweep.r0)));
        paint(Control::Resistor2Button, 20, 8, 20, 8);
        QVERIFY(!trim.apply_button()->isEnabled());
        QVERIFY(trim.summary()->text().isEmpty());
        QVERIFY(trim.chart() == nullptr);

        AccuracyTab& accuracy = *analysis.accuracy();
        accuracy.tolerance()->setText("1e-5");
        Click(accuracy.start_button());
        paint(Control::Resistor2Button, 6, 3, 12, 7);    // while it refines
        QTRY_VERIFY_WITH_TIMEOUT(!accuracy.running(), 120000);
        QVERIFY2(accuracy.summary()->text().contains("verworfen"), qPrintable(accuracy.summary()->text()));
        QCOMPARE(accuracy.levels()->rowCount(), 0);

        // The "Erwärmung" tab: a steady state goes with the next edit, with
        // undo and with redo; one that finishes after an edit is dropped.
        HeatTab& heat = *analysis.heat();
        heat.input(HeatField::Drive)->setText("10");
        const auto solved = [&] {
            Click(heat.solve_button());
            QTRY_VERIFY_WITH_TIMEOUT(!heat.running(), 120000);
            QVERIFY2(heat.result().has_value(), qPrintable(heat.status()->text()));
            QVERIFY(heat.figures()->text().contains("Substrat: 25,4 × 25,4 mm"));
            QVERIFY(!heat.colour_bar()->pixmap().isNull());
        };
        const auto cleared = [&] {
            QVERIFY(!heat.result().has_value());
            QVERIFY(heat.figures()->text().isEmpty());
            QVERIFY(heat.colour_bar()->pixmap().isNull());
            QVERIFY(!heat.show_button()->isEnabled());
        };
        solved();
        paint(Control::Resistor2Button, 22, 8, 22, 8);
        cleared();
        solved();
        f.action(Control::UndoButton)->trigger();
        cleared();
        solved();
        f.action(Control::RedoButton)->trigger();
        cleared();
        Click(heat.solve_button());
        f.action(Control::UndoButton)->trigger();    // while it computes
        QTRY_VERIFY_WITH_TIMEOUT(!heat.running(), 120000);
        QVERIFY2(heat.status()->text().contains("verworfen"), qPrintable(heat.status()->text()));
        cleared();

        Click(trim.pick_button());
        QVERIFY(program.logic().picking());
        QCOMPARE(f.cursor().shape(), Qt::CrossCursor);
        analysis.close();
        QVERIFY(!program.logic().picking());
        QVERIFY(trim.pick_button()->isEnabled());
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
    }

    // The "Anschlüsse" tab: a tap painted with the letter button, the table
    // of pairs, a four-point value and the probe clicked on the main window.
    void terminalsTabTabulatesAndProbes()
    {
        Program program;
        program.Start();
        MainWindow& f = program.main_window();
        const GridGeometry& g = program.logic().grid();
        // Film from column 5 to 14, + at 4, - at 15, A across the strip at 8:
        // 3 and 6 cells of film, 6 rows wide.
        const struct {
            QAbstractButton* button;
            int c0, c1;
        } drags[] = {{static_cast<QAbstractButton*>(f.widget(Control::Resistor1Button)), 5, 14},
                     {static_cast<QAbstractButton*>(f.widget(Control::PlusButton)), 4, 4},
                     {static_cast<QAbstractButton*>(f.widget(Control::MinusButton)), 15, 15},
                     {f.button_group(Control::TerminalChoice)->button(0), 8, 8}};
        for (const auto& d : drags) {
            Click(d.button);
            Drag(f, Qt::LeftButton, CellCentre(g, d.c0, 2), CellCentre(g, d.c1, 7));
        }
        QCOMPARE(program.logic().arrangement().quad[8][3], Material::TerminalA);

        f.action(Control::AnalysisButton)->trigger();
        AnalysisWindow& analysis = program.analysis();
        TerminalsTab& tab = *analysis.terminals();
        analysis.tabs()->setCurrentWidget(&tab);
        QVERIFY2(!tab.problem()->isVisible(), qPrintable(tab.problem()->text()));
        QCOMPARE(tab.table()->rowCount(), 3);
        QCOMPARE(tab.table()->horizontalHeaderItem(2)->text(), QString("A"));
        QCOMPARE(tab.table()->item(0, 2)->text(), QString("0,5 Ω"));
        QCOMPARE(tab.table()->item(0, 1)->text(), QString("1,5 Ω"));
        tab.four_point(2)->setCurrentIndex(2);   // V between A and -
        tab.four_point(3)->setCurrentIndex(1);
        QVERIFY2(tab.four_point_value()->text().endsWith("= 1 Ω"), qPrintable(tab.four_point_value()->text()));

        // The probe: the button, then the + electrode and a cell of film.
        Click(tab.probe_button());
        QVERIFY(tab.probe_result()->text().contains("erste Zelle"));
        Drag(f, Qt::LeftButton, CellCentre(g, 4, 4), CellCentre(g, 4, 4));
        QVERIFY(tab.probe_result()->text().contains("zweite Zelle"));
        Drag(f, Qt::LeftButton, CellCentre(g, 11, 4), CellCentre(g, 11, 4));
        QVERIFY2(tab.probe_result()->text().startsWith("R zwischen (4, 4) und (11, 4) = "), qPrintable(tab.probe_result()->text()));
        QVERIFY(tab.probe_result()->text().contains("hängt von seiner Größe ab"));
        QCOMPARE(program.logic().arrangement().quad[11][4], Material::Wid1);   // the probe paints nothing

        // A change to the drawing reaches the table: the tap removed.
        Click(f.widget(Control::Resistor1Button));
        Drag(f, Qt::LeftButton, CellCentre(g, 8, 2), CellCentre(g, 8, 7));
        QTRY_COMPARE_WITH_TIMEOUT(tab.table()->rowCount(), 2, 120000);
        analysis.close();
    }
};

int main(int argc, char** argv) { return karvento::testing::RunQtTest<MainWindowTest>(argc, argv); }

#include "main_window_test.moc"
