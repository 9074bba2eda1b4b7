// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_dialogs.hpp"

#include <QCoreApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <chrono>

#include "io/report.hpp"
#include "ui/analysis_window.hpp"
#include "ui/explanation_window.hpp"
#include "ui/progress_window.hpp"
#include "ui/main_window_layout.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// Upper bound for the waits on the progress window's exposure; if the window system has not
// exposed it by then, ShowProgress goes on anyway, because the result of WaitUntilExposed is not
// checked there.
constexpr std::chrono::milliseconds kExposeLimit{3000};

// Takes its final size when shown, then centres itself on the screen.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The base handler runs first so that the box has laid out its text and buttons and has its
    // final frame size; centring before that would use a size that is not yet final.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

const char* TitleOf(MessageKind kind)
{
    // An unlisted kind falls through the switch to the empty title below.
    switch (kind) {
    case MessageKind::Warning: return "Warnung";
    case MessageKind::Error: return "Fehler";
    case MessageKind::Information: return "Informationen";
    }
    return "";
}

QMessageBox::Icon IconOf(MessageKind kind)
{
    // An unlisted kind falls through the switch to a box without an icon.
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(MessageKind kind, const std::string& text, MessageButtons buttons,
                                             QWidget* parent)
{
    auto box = std::make_unique<CentredMessageBox>(parent);
    box->setWindowTitle(TitleOf(kind));
    box->setIcon(IconOf(kind));
    box->setTextFormat(Qt::PlainText);
    // Plain text keeps any markup in the message literal, and each carriage return becomes a line
    // feed, so "a\r\nb" shows a blank line between a and b.
    box->setText(ToQString(text).replace('\r', '\n'));
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) {
        QPushButton* yes = box->addButton("&Ja", QMessageBox::YesRole);
        QPushButton* no = box->addButton("&Nein", QMessageBox::NoRole);
        box->setDefaultButton(yes);
        // Escape means "No" for YesNo; for YesNoCancel the next call replaces this with
        // "Abbrechen", so there Escape cancels while "&Ja" stays the default.
        box->setEscapeButton(no);
        if (buttons == MessageButtons::YesNoCancel)
            box->setEscapeButton(box->addButton("Abbrechen", QMessageBox::RejectRole));
    } else {
        // With a single button, both Enter and Escape press OK.
        QPushButton* ok = box->addButton("OK", QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    return box;
}

Answer QtDialogs::Message(MessageKind kind, const std::string& text, MessageButtons buttons)
{
    // No detail is passed, so the box gets no informative text.
    return MessageWithDetail(kind, text, {}, buttons);
}

Answer QtDialogs::MessageWithDetail(MessageKind kind, const std::string& text, const std::string& detail,
                                   MessageButtons buttons)
{
    // The main window shows what the handler has drawn so far while the box is open.
    if (main_window_->isVisible()) main_window_->repaint();
    // The box is parented to the main window and runs modally in exec(); the unique_ptr deletes it
    // when this method returns.
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(kind, text, buttons, main_window_);
    if (!detail.empty()) box->setInformativeText(ToQString(detail));
    box->exec();
    // An OK box always answers Ok, however it was closed.
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    QAbstractButton* clicked = box->clickedButton();
    // A box closed without a clicked button counts as rejected, so YesNo then answers No and
    // YesNoCancel answers Cancel.
    const QMessageBox::ButtonRole role = clicked ? box->buttonRole(clicked) : QMessageBox::RejectRole;
    if (role == QMessageBox::YesRole) return Answer::Yes;
    // A reject role can only mean Cancel when a Cancel button exists; for YesNo it is folded into
    // No.
    if (role == QMessageBox::NoRole || buttons == MessageButtons::YesNo) return Answer::No;
    return Answer::Cancel;
}

namespace {

// The folder the file dialogs start in: the last one used, else the
// user's documents folder, else (a fresh account without one) the home
// folder; never the folder the program was started from.
QString StartFolder()
{
    const QString last = QSettings().value("dateien/ordner").toString();
    // A remembered folder that no longer exists is passed over.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<std::string> AskFileName(QWidget* parent, bool save, const QString& title, const QString& filter,
                                       const QString& suffix, const std::string& suggestion)
{
    // A bare name is offered in the folder last used; a path where it is.
    QString start = ToQString(suggestion);
    // An empty suggestion, or one without a folder part, is placed into StartFolder: "plan.kvt"
    // becomes StartFolder()/plan.kvt, while a suggestion with a folder part is kept as given.
    if (start.isEmpty() || QFileInfo(start).fileName() == start) start = QDir(StartFolder()).filePath(start);
    QFileDialog dialog(parent, title, start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);   // the same dialog on every desktop
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    // Only a save with a suggestion preselects a file name; otherwise the dialog just starts in
    // the folder.
    if (save && !suggestion.empty()) dialog.selectFile(start);
    // On cancel the remembered folder stays unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    // The chosen file's folder becomes the start folder of the next file dialog, in this run and
    // in later ones.
    QSettings().setValue("dateien/ordner", QFileInfo(chosen).absolutePath());
    return chosen.toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::AskOpenFileName()
{
    return AskFileName(main_window_, false, "Anordnung öffnen", "Karvento-Anordnungen (*.kvt);;Alle Dateien (*)", "kvt",
                       "");
}

std::optional<std::string> QtDialogs::AskSaveFileName(const std::string& suggestion)
{
    return AskFileName(main_window_, true, "Anordnung speichern unter", "Karvento-Anordnungen (*.kvt)", "kvt",
                       suggestion);
}

std::optional<std::string> QtDialogs::AskExportFileName(const std::string& suggestion)
{
    return AskFileName(main_window_, true, "Bild exportieren",
                       "PNG-Bilder (*.png);;SVG-Grafiken (*.svg);;PDF-Dokumente (*.pdf);;DXF-Zeichnungen (*.dxf)", "png", suggestion);
}

std::optional<std::string> QtDialogs::AskReportFileName(const std::string& suggestion)
{
    return AskFileName(main_window_, true, "Bericht speichern", "PDF-Dokumente (*.pdf)", "pdf", suggestion);
}

std::optional<std::string> QtDialogs::PrintReport(const ReportPage& page)
{
    // HighResolution paints at the printer's own resolution rather than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString("Karvento – Bericht: " + page.file_name));
    QPrintDialog dialog(&printer, main_window_);
    dialog.setWindowTitle("Bericht drucken");
    // Cancelling returns no text, the same as a successful print: a returned string is always an
    // error message for the caller.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QPainter painter;
    if (!painter.begin(&printer)) return std::string("Der Drucker nimmt keinen Auftrag an.");
    // The drawable part of the page in device pixels; the origin is at (0, 0) because the
    // painter's coordinates begin at that area's top-left corner.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // The third argument is device pixels per millimetre: at 1200 dpi, 1200 / 25.4 ≈ 47.24.
    // PaintReport calls the lambda to start each further page and gets newPage's result.
    PaintReport(painter, area, printer.resolution() / 25.4, page, [&] { return printer.newPage(); });
    if (!painter.end()) return std::string("Der Druckauftrag konnte nicht abgeschlossen werden.");
    return std::nullopt;
}

std::optional<AnalysisState> QtDialogs::Analysis()
{
    // The state is offered only after ShowAnalysis has run; nothing in this class resets
    // analysis_shown_ afterwards.
    if (!analysis_ || !analysis_shown_) return std::nullopt;
    return analysis_->State();
}

void QtDialogs::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

std::optional<std::string> QtDialogs::AskText(const std::string& title, const std::string& label,
                                              const std::string& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(main_window_, ToQString(title), ToQString(label), QLineEdit::Normal,
                                               ToQString(value), &ok);
    // Cancel gives no value, while an accepted empty field gives an empty string, so the caller
    // can tell the two apart.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<RectangleInput> QtDialogs::AskRectangle(const RectangleInput& start)
{
    QDialog dialog(main_window_);
    dialog.setWindowTitle("Rechteck eingeben");
    // All widgets are children of the stack dialog and are deleted with it when the method
    // returns, which is why their values are read before that.
    auto* form = new QFormLayout(&dialog);
    auto* material = new QComboBox(&dialog);
    for (const Material m : {Material::Plus, Material::Minus, Material::Wid1, Material::Wid2, Material::Iso})
        material->addItem(ToQString(MaterialName(m)), material_code(m));
    // findData returns -1 when the start material's code is not among the five, which leaves no
    // entry selected.
    material->setCurrentIndex(material->findData(material_code(start.material)));
    form->addRow("Material:", material);
    auto* unit = new QComboBox(&dialog);
    unit->addItems({"Zellen", "µm"});
    unit->setCurrentIndex(start.micrometres ? 1 : 0);
    form->addRow("Einheit:", unit);
    // The German locale makes the spin boxes show and accept a decimal comma.
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto number = [&](const char* label, double value) {
        auto* spin = new QDoubleSpinBox(&dialog);
        spin->setLocale(german);
        // setValue clamps a start value to 0 … 10⁷, so a negative start shows as 0.
        spin->setRange(0, 1e7);
        spin->setDecimals(3);
        spin->setValue(value);
        form->addRow(label, spin);
        return spin;
    };
    QDoubleSpinBox* left = number("Links (vom linken Rand des Rasters):", start.left);
    QDoubleSpinBox* bottom = number("Unten (vom unteren Rand des Rasters):", start.bottom);
    QDoubleSpinBox* width = number("Breite:", start.width);
    QDoubleSpinBox* height = number("Höhe:", start.height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    RectangleInput input;
    input.material = static_cast<Material>(material->currentData().toInt());
    // Index 1 is "µm", as added above.
    input.micrometres = unit->currentIndex() == 1;
    input.left = left->value();
    input.bottom = bottom->value();
    input.width = width->value();
    input.height = height->value();
    return input;
}

void QtDialogs::ShowExplanation()
{
    // Raising and activating also bring an already open window to the front.
    explanation_window_->show();
    explanation_window_->raise();
    explanation_window_->activateWindow();
}

void QtDialogs::HideExplanation() { explanation_window_->hide(); }

void QtDialogs::ShowProgress()
{
    // The solve blocks the event loop: the main window's picture and the
    // progress window must be on the screen before it starts.
    main_window_->repaint();
    CentreOnScreen(progress_window_);
    progress_window_->show();
    progress_window_->raise();
    WaitUntilExposed(progress_window_, kExposeLimit);
    progress_window_->repaint();
    // Pending paint and window events are handled here while user input is held back, so no click
    // can start work during the solve.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::HideProgress()
{
    progress_window_->hide();
    // Lets the hide take effect on the screen before the caller goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::ShowAnalysis()
{
    // Without an analysis window nothing is shown, and Analysis() keeps returning no state.
    if (!analysis_) return;
    analysis_shown_ = true;
    analysis_->ShowBesideArrangement(main_window_);
}

void QtDialogs::ResultChanged()
{
    // Both notifications are only forwarded once SetAnalysisWindow has supplied a window.
    if (analysis_) analysis_->Refresh();
}

void QtDialogs::DocumentChanged()
{
    if (analysis_) analysis_->DocumentChanged();
}

void QtDialogs::CloseMainWindow()
{
    // Queued: the request may come from inside the paint event.
    QMetaObject::invokeMethod(main_window_, [main_window = main_window_] { main_window->close(); }, Qt::QueuedConnection);
}

}  // namespace karvento
