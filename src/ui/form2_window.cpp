#include "ui/form2_window.hpp"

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

// Every line of both memos is this high, so that Memo2 lies exactly over
// the empty lines of Memo1.
constexpr int kLineHeight = 14;
constexpr int kMemo1Top = 8;
constexpr int kMemo2Top = 294;

// A read-only memo whose first line starts `first_line_top` pixels below its top edge.
QTextEdit* MakeMemo(QWidget* parent, const std::vector<std::string>& lines, const QFont& font,
                    QFrame::Shape frame_shape, int first_line_top)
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
    frame.setTopMargin(std::max(0, first_line_top - memo->frameWidth()));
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
    // Memo1's first line starts far enough down for its empty lines to
    // begin exactly where Memo2 lies.
    const int memo1_first_line = (kMemo2Top - kMemo1Top) - Memo1WarningLine() * kLineHeight;
    memo1_ = MakeMemo(this, Memo1Lines(), arial, QFrame::Box, memo1_first_line);
    memo1_->setGeometry(8, kMemo1Top, 880, 603);

    memo2_ = MakeMemo(this, Memo2Lines(), tahoma, QFrame::NoFrame, 0);
    memo2_->setGeometry(8, kMemo2Top, 873, 71);
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette red = memo2_->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, Qt::white);
    memo2_->setPalette(red);

    close_button_ = new QPushButton(this);
    close_button_->setGeometry(752, 624, 129, 30);
    AddWrappingCaption(close_button_, "Zurück zum Programm");
    connect(close_button_, &QPushButton::clicked, this, [this] {
        if (on_close_button_) on_close_button_();
    });
}

Form3Window::Form3Window()
{
    setWindowTitle(ToQString(ProgressCaption()));
    setFixedSize(979, 2);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

}  // namespace karvento
