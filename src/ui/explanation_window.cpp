// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/explanation_window.hpp"

#include <QHBoxLayout>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ui/explanation_text.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// The sections one after the other: a bold title, its paragraphs, a rule
// below; the warning in red.
void WriteExplanation(QTextDocument* document, const QFont& text_font, const QFont& warning_font)
{
    // A fresh QTextDocument already holds one empty block, and the cursor starts inside it; the
    // first title is written there.
    QTextCursor cursor(document);
    QTextBlockFormat paragraph;
    paragraph.setBottomMargin(4);
    QTextBlockFormat rule = paragraph;
    // This property makes every block formatted with `rule` end in a horizontal line across the
    // full width. Each section's closing block therefore draws the separator beneath that section.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    bool first = true;
    for (const ExplanationSection& section : ExplanationSections()) {
        QTextCharFormat plain;
        plain.setFont(section.warning ? warning_font : text_font);
        if (section.warning) plain.setForeground(Qt::red);
        QTextCharFormat title = plain;
        title.setFontWeight(QFont::Bold);
        // No block is inserted before the first title, so the document does not open with an empty
        // line. Each later title starts after the rule block of the section before it.
        if (!first) cursor.insertBlock(paragraph);
        first = false;
        // The first block was not made by insertBlock, so it gets the paragraph margin here.
        cursor.setBlockFormat(paragraph);
        cursor.insertText(ToQString(section.title), title);
        for (const std::string& text : section.paragraphs) {
            cursor.insertBlock(paragraph);
            cursor.insertText(ToQString(text), plain);
        }
        cursor.insertBlock(rule);
    }
}

}  // namespace

ExplanationWindow::ExplanationWindow()
{
    setWindowTitle("Erklärung");
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(938, 655);

    QFont arial("Arial");
    arial.setPixelSize(11);
    explanation_ = new QTextEdit(this);
    explanation_->setReadOnly(true);
    explanation_->setLineWrapMode(QTextEdit::WidgetWidth);   // no line is cut at the right edge
    explanation_->setFont(arial);
    explanation_->setFrameShape(QFrame::Box);
    // Arial is passed as the text font and the window's Tahoma as the warning font, so the red
    // section also differs in typeface.
    WriteExplanation(explanation_->document(), arial, tahoma);

    close_button_ = new QPushButton(this);
    close_button_->setFixedSize(129, 30);
    AddWrappingCaption(close_button_, "Zurück zum Programm");
    // Clicking before a handler is set does nothing.
    connect(close_button_, &QPushButton::clicked, this, [this] {
        if (on_close_button_) on_close_button_();
    });

    // The text takes the window's size; the button sits below its right edge.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 4);
    // Stretch factor 1 gives all spare height to the text; the button row keeps its fixed size.
    column->addWidget(explanation_, 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(close_button_);
    column->addLayout(row);
}

}  // namespace karvento
