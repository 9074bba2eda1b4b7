// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form2_window.hpp"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include "ui/explanation_text.hpp"
#include "ui/form1_layout.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// Every line of both memos is this high, so that Memo2 covers exactly the
// empty lines of Memo1.
constexpr int kLineHeight = 14;

// A read-only memo with fixed line heights.
QTextEdit* MakeMemo(QWidget* parent, const std::vector<std::string>& lines, const QFont& font, QFrame::Shape frame_shape)
{
    auto* memo = new QTextEdit(parent);
    memo->setReadOnly(true);
    memo->setAcceptRichText(false);
    memo->setLineWrapMode(QTextEdit::NoWrap);
    memo->setFont(font);
    memo->setFrameShape(frame_shape);
    memo->document()->setDocumentMargin(0);
    QStringList text;
    for (const std::string& line : lines) text << ToQString(line);
    memo->setPlainText(text.join('\n'));
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    QTextFrameFormat frame = memo->document()->rootFrame()->frameFormat();
    frame.setLeftMargin(4);
    frame.setRightMargin(4);
    frame.setTopMargin(2);
    frame.setBottomMargin(2);
    memo->document()->rootFrame()->setFrameFormat(frame);
    return memo;
}

}  // namespace

Form2Window::Form2Window()
{
    setWindowTitle("Form2");
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(938, 655);

    QFont arial("Arial");
    arial.setPixelSize(11);
    memo1_ = MakeMemo(this, Memo1Lines(), arial, QFrame::Box);
    memo1_->setGeometry(8, 8, 880, 603);

    // Memo2 lies over the empty lines in the middle of Memo1 and scrolls
    // with its text, so it never covers a line of it.
    memo2_ = MakeMemo(memo1_->viewport(), Memo2Lines(), tahoma, QFrame::NoFrame);
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette red = memo2_->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, Qt::white);
    memo2_->setPalette(red);
    connect(memo1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceWarning(); });
    connect(memo1_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceWarning(); });
    PlaceWarning();

    close_button_ = new QPushButton(this);
    close_button_->setGeometry(752, 624, 129, 30);
    AddWrappingCaption(close_button_, "Zurück zum Programm");
    connect(close_button_, &QPushButton::clicked, this, [this] {
        if (on_close_button_) on_close_button_();
    });
}

void Form2Window::PlaceWarning()
{
    // The first empty line's place in the viewport; the five empty lines
    // below it are the note's.
    QTextBlock line = memo1_->document()->findBlockByNumber(Memo1WarningLine());
    const QRect first = memo1_->cursorRect(QTextCursor(line));
    const int lines = static_cast<int>(Memo2Lines().size());
    memo2_->setGeometry(first.left(), first.top() + (first.height() - kLineHeight) / 2,
                        memo1_->viewport()->width() - first.left() - 4, lines * kLineHeight);
}

void Form2Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceWarning();
}

void Form2Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PlaceWarning();
}

Form3Window::Form3Window()
{
    // An ordinary sizeable window whose client area is 979 × 2 pixels.
    setWindowTitle(ToQString(ProgressCaption()));
    setMinimumSize(0, 0);
    resize(979, 2);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

}  // namespace karvento
