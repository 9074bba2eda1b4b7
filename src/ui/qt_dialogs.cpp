#include "ui/qt_dialogs.hpp"

#include <QCoreApplication>
#include <QPushButton>
#include <QShowEvent>
#include <chrono>

#include "ui/form2_window.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

constexpr std::chrono::milliseconds kExposeLimit{3000};

// Takes its final size when shown, then centres itself on the screen.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

const char* TitleOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return "Warnung";
    case MessageKind::Error: return "Fehler";
    case MessageKind::Information: return "Informationen";
    }
    return "";
}

QMessageBox::Icon IconOf(MessageKind kind)
{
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
    box->setText(ToQString(text).replace('\r', '\n'));
    if (buttons == MessageButtons::YesNo) {
        QPushButton* yes = box->addButton("&Ja", QMessageBox::YesRole);
        QPushButton* no = box->addButton("&Nein", QMessageBox::NoRole);
        box->setDefaultButton(yes);
        box->setEscapeButton(no);
    } else {
        QPushButton* ok = box->addButton("OK", QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    return box;
}

Answer QtDialogs::Message(MessageKind kind, const std::string& text, MessageButtons buttons)
{
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(kind, text, buttons, form1_);
    box->exec();
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    QAbstractButton* clicked = box->clickedButton();
    return clicked && box->buttonRole(clicked) == QMessageBox::YesRole ? Answer::Yes : Answer::No;
}

void QtDialogs::ShowForm2()
{
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}

void QtDialogs::HideForm2() { form2_->hide(); }

void QtDialogs::ShowForm3()
{
    // The solve blocks the event loop: the main window's picture and the
    // progress window must be on the screen before it starts.
    form1_->repaint();
    CentreOnScreen(form3_);
    form3_->show();
    form3_->raise();
    WaitUntilExposed(form3_, kExposeLimit);
    form3_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::HideForm3()
{
    form3_->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::CloseForm1()
{
    // Queued: the request may come from inside the paint event.
    QMetaObject::invokeMethod(form1_, [form1 = form1_] { form1->close(); }, Qt::QueuedConnection);
}

}  // namespace karvento
