// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt wiring of "Importieren…" on the offscreen platform: the entry and
// its shortcut, a drawing dropped on the window, and the dialog's widgets
// driving the behaviour up to the document.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <functional>

#include "fakes.hpp"
#include "ui/program.hpp"

using namespace karvento;

namespace {

// Runs `act` on the modal dialog once it is shown (the event loop of its
// exec() runs the timer).
void OnModalDialog(const std::function<void(QDialog*)>& act)
{
    // The timer has no parent, so it outlives this function; it deletes itself once a dialog is
    // found. Polling is needed because the dialog becomes the active modal widget only inside its
    // exec(), which blocks the caller that opens it.
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog yet: the timer keeps firing.
        if (!dialog) return;
        // It is stopped before act runs, so a slow act cannot be entered a second time for the
        // same dialog.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Sends the drag entry and then the drop of one local file synchronously; a failed QVERIFY returns
// from this helper only, and the test function carries on.
void Drop(QWidget* window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
}

// A strip of film 2 mm × 0.5 mm in red between a blue and a green electrode.
QString WriteStrip(const QTemporaryDir& dir)
{
    // With a viewBox in millimetres, the drawing is 0.1 mm blue, 2 mm red and 0.1 mm green, 0.5 mm
    // high. At 100 µm per cell that makes 1 + 20 + 1 = 22 columns by 5 rows, as checked after OK.
    const QString path = dir.filePath("strip.svg");
    std::ofstream(path.toStdString())
        << "<svg xmlns='http://www.w3.org/2000/svg' width='2.2mm' height='0.5mm' viewBox='0 0 2.2 0.5'>"
           "<rect x='0' y='0' width='0.1' height='0.5' fill='#0000ff'/>"
           "<rect x='0.1' y='0' width='2' height='0.5' fill='#ff0000'/>"
           "<rect x='2.1' y='0' width='0.1' height='0.5' fill='#00ff00'/></svg>";
    return path;
}

}  // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theEntrySitsInTheOpenButtonsMenuWithItsShortcut()
    {
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        auto* open = qobject_cast<QToolButton*>(program.main_window().widget(Control::OpenButton));
        QVERIFY(open && open->menu());
        QStringList entries;
        for (QAction* action : open->menu()->actions()) entries << action->text();
        QVERIFY2(entries.contains("Importieren…"), qPrintable(entries.join(", ")));
        QAction* import = nullptr;
        // The shortcut is looked up among the window's own actions.
        for (QAction* action : program.main_window().actions())
            if (action->text() == "Importieren…") import = action;
        QVERIFY(import);
        QCOMPARE(import->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    }

    void aDroppedDrawingIsImportedThroughTheDialog()
    {
        QTemporaryDir dir;
        const QString path = WriteStrip(dir);
        test::ScriptedDialogs dialogs;
        Program program(&dialogs);
        program.Start();
        const Arrangement before = program.logic().arrangement();

        // Cancelled: nothing changes.
        QString title;
        // The handler is registered before the drop because the drop opens the dialog modally and
        // does not return until it closes.
        OnModalDialog([&](QDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        Drop(&program.main_window(), path);
        // QTRY keeps processing events for up to 120 s, since the dialog may show only after the
        // drawing has been read.
        QTRY_COMPARE_WITH_TIMEOUT(title, QString("Importieren"), 120000);
        QVERIFY(program.logic().arrangement() == before);
        QCOMPARE(program.logic().history().count(), 0);

        // The colours mapped in the dialog's lists, then OK.
        OnModalDialog([&](QDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>();
            QVERIFY(table);
            // There is one row per fill colour, plus the row for all other shapes.
            QCOMPARE(table->rowCount(), 4);
            const std::pair<int, Material> choices[] = {{0, Material::Plus}, {1, Material::Wid1}, {2, Material::Minus}};
            for (const auto& [row, m] : choices) {
                auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, 1));
                QVERIFY(combo);
                // Index 0 is "no material", so a material's entry is its code plus one. activated
                // is emitted by hand because setCurrentIndex alone does not emit it.
                combo->setCurrentIndex(material_code(m) + 1);
                emit combo->activated(material_code(m) + 1);
            }
            QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            QVERIFY(std::any_of(edits.begin(), edits.end(), [&](QLineEdit* e) { return e->text() == path; }));
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // OK is enabled only once the mapping yields cells.
            QVERIFY(ok->isEnabled());
            ok->click();
        });
        Drop(&program.main_window(), path);
        // The accepted import lands as exactly one history step.
        QTRY_COMPARE_WITH_TIMEOUT(program.logic().history().count(), 1, 120000);
        const Arrangement& a = program.logic().arrangement();
        // Column 0 holds the blue electrode, column 10 the film and column 21 the green electrode.
        // Column 22 and row 5 lie outside the 22 × 5 cells and stay Iso.
        QCOMPARE(a.quad[0][2], Material::Plus);
        QCOMPARE(a.quad[10][2], Material::Wid1);
        QCOMPARE(a.quad[21][2], Material::Minus);
        QCOMPARE(a.quad[22][2], Material::Iso);
        QCOMPARE(a.quad[10][5], Material::Iso);
        QCOMPARE(static_cast<double>(a.pitch_um), 100.0);
        // No message went through the scripted dialogs, so the import raised no error.
        QVERIFY(dialogs.messages.empty());
    }
};

// Creates the QApplication and runs each private slot as a test.
QTEST_MAIN(ImportDialogTest)

#include "import_dialog_qt_test.moc"
