// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/explanation_window.hpp"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include "ui/explanation_text.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// Every line of both text boxes is this high, so that the warning covers
// exactly the empty lines of the explanation.
constexpr int kLineHeight = 14;

// A read-only text box with fixed line heights.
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

ExplanationWindow::ExplanationWindow()
{
    setWindowTitle("Form2");
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(938, 655);

    QFont arial("Arial");
    arial.setPixelSize(11);
    explanation_ = MakeMemo(this, ExplanationLines(), arial, QFrame::Box);
    explanation_->setGeometry(8, 8, 880, 603);

    // The warning lies over the empty lines in the middle of the explanation and scrolls
    // with its text, so it never covers a line of it.
    warning_ = MakeMemo(explanation_->viewport(), WarningLines(), tahoma, QFrame::NoFrame);
    warning_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warning_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette red = warning_->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, Qt::white);
    warning_->setPalette(red);
    connect(explanation_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceWarning(); });
    connect(explanation_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceWarning(); });
    PlaceWarning();

    close_button_ = new QPushButton(this);
    close_button_->setGeometry(752, 624, 129, 30);
    AddWrappingCaption(close_button_, "Zurück zum Programm");
    connect(close_button_, &QPushButton::clicked, this, [this] {
        if (on_close_button_) on_close_button_();
    });
}

void ExplanationWindow::PlaceWarning()
{
    // The first empty line's place in the viewport; the five empty lines
    // below it are the note's.
    QTextBlock line = explanation_->document()->findBlockByNumber(ExplanationWarningLine());
    const QRect first = explanation_->cursorRect(QTextCursor(line));
    const int lines = static_cast<int>(WarningLines().size());
    warning_->setGeometry(first.left(), first.top() + (first.height() - kLineHeight) / 2,
                        explanation_->viewport()->width() - first.left() - 4, lines * kLineHeight);
}

void ExplanationWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceWarning();
}

void ExplanationWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PlaceWarning();
}


}  // namespace karvento
