// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.hpp"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include "drawing/cells.hpp"
#include "ui/import_dialog.hpp"
#include "ui/main_window_layout.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// An icon of two short lines of text: a value's number above its unit.
QIcon CaptionIcon(const QString& caption, QFont font)
{
    // The icon is a transparent 40 × 40 square in two halves: the number is bottom-aligned in the
    // upper 20 pixels and the unit is top-aligned in the lower 20, so the two lines meet at the
    // middle.
    const int size = 40;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The caption splits at its last space, so "25 µm" gives "25" and "µm". A caption with no
    // space is all number, and the unit line stays empty.
    const int space = caption.lastIndexOf(' ');
    const QString number = space < 0 ? caption : caption.left(space), unit = space < 0 ? QString() : caption.mid(space + 1);
    // The number starts bold at 17 pixels. The loop below takes one pixel off at a time while it
    // is wider than 40 pixels, and it stops at 9 pixels even if the number is still too wide.
    font.setPixelSize(17);
    font.setBold(true);
    // The number as wide as the icon allows.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(number) > size) font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, size, size / 2), Qt::AlignHCenter | Qt::AlignBottom, number);
    // The unit line is plain text at a fixed 16 pixels and is never narrowed to the icon's width.
    font.setBold(false);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(QRect(0, size / 2, size, size / 2), Qt::AlignHCenter | Qt::AlignTop, unit);
    return QIcon(pixmap);
}

// Radio groups show their items in columns below the title.
constexpr int kRadioColumns = 2;
// Space left free on each side of the group box before the item columns begin.
constexpr int kRadioInset = 8;
// Top of every item, below the group's title.
constexpr int kRadioTop = 15;

// Each item's column is its index modulo kRadioColumns. For example, a group 200 wide and 40 high
// gives columns (200 − 16) / 2 = 92 wide, so item 1 sits at x = 8 + 92 = 100, y = 15, sized 92 ×
// 23.
QRect RadioItemRect(int group_width, int group_height, int index)
{
    const int column_width = (group_width - 2 * kRadioInset) / kRadioColumns;
    return {kRadioInset + (index % kRadioColumns) * column_width, kRadioTop, column_width,
            group_height - kRadioTop - 2};
}

// The handler of each button and tool button.
constexpr std::pair<Control, void (MainWindowLogic::*)()> kClickHandlers[] = {
    {Control::ExplanationButton, &MainWindowLogic::OnExplanationClicked},
    {Control::PlusButton, &MainWindowLogic::OnPlusClicked},
    {Control::MinusButton, &MainWindowLogic::OnMinusClicked},
    {Control::Resistor1Button, &MainWindowLogic::OnResistor1Clicked},
    {Control::Resistor2Button, &MainWindowLogic::OnResistor2Clicked},
    {Control::InsulatorButton, &MainWindowLogic::OnInsulatorClicked},
    {Control::CalculateButton, &MainWindowLogic::OnCalculateClicked},
    {Control::ResistanceButton, &MainWindowLogic::OnResistanceClicked},
    {Control::EquipotentialsButton, &MainWindowLogic::OnEquipotentialsClicked},
    {Control::QuitButton, &MainWindowLogic::OnQuitClicked},
    {Control::OpenButton, &MainWindowLogic::OnOpenClicked},
    {Control::SaveButton, &MainWindowLogic::OnSaveClicked},
    {Control::SaveAsButton, &MainWindowLogic::OnSaveAsClicked},
    {Control::ExportButton, &MainWindowLogic::OnExportClicked},
    {Control::UndoButton, &MainWindowLogic::OnUndoClicked},
    {Control::RedoButton, &MainWindowLogic::OnRedoClicked},
    {Control::AnalysisButton, &MainWindowLogic::OnAnalysisClicked},
    {Control::RefineButton, &MainWindowLogic::OnRefineClicked},
    {Control::CoarsenButton, &MainWindowLogic::OnCoarsenClicked},
    {Control::RectangleButton, &MainWindowLogic::OnRectangleClicked},
    {Control::CellSizeButton, &MainWindowLogic::OnCellSizeClicked},
    {Control::CopyButton, &MainWindowLogic::OnCopyClicked},
    {Control::CutButton, &MainWindowLogic::OnCutClicked},
    {Control::PasteButton, &MainWindowLogic::OnPasteClicked},
    {Control::ReportButton, &MainWindowLogic::OnReportClicked},
};

// Linear search of kClickHandlers. A control missing from the table gives nullptr, which Forward
// ignores, so clicking such a button does nothing.
void (MainWindowLogic::*ClickHandler(Control c))()
{
    for (const auto& [control, handler] : kClickHandlers)
        if (control == c) return handler;
    return nullptr;
}

// A small drawn icon for the tools the platform's theme may lack.
QIcon DrawnIcon(const std::string& name)
{
    // Every icon is drawn on a transparent 20 × 20 pixmap with a dark grey 1.5-pixel pen. A name
    // that no branch matches returns that empty transparent pixmap.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    if (name == "zoom-in") {          // a cell split into 2 × 2
        p.drawRect(3, 3, 14, 14);
        p.drawLine(10, 3, 10, 17);
        p.drawLine(3, 10, 17, 10);
    } else if (name == "zoom-out") {  // 2 × 2 merged into one
        p.drawRect(3, 3, 14, 14);
        // The dividing lines are light and dotted, unlike the solid ones of "zoom-in", to show
        // that the split is gone.
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        p.drawLine(10, 3, 10, 17);
        p.drawLine(3, 10, 17, 10);
    } else if (name == "draw-rectangle") {
        p.setBrush(QColor(204, 255, 102));
        p.drawRect(2, 5, 16, 10);
    } else if (name == "measure") {   // a length between two ticks
        p.drawLine(3, 5, 3, 15);
        p.drawLine(17, 5, 17, 15);
        p.drawLine(3, 10, 17, 10);
        p.drawLine(3, 10, 6, 7);
        p.drawLine(3, 10, 6, 13);
        p.drawLine(17, 10, 14, 7);
        p.drawLine(17, 10, 14, 13);
    } else if (name == "edit-copy") {
        p.drawRect(2, 2, 10, 12);
        // The second sheet is filled white, so it covers the outline of the first where they
        // overlap and seems to lie in front.
        p.setBrush(Qt::white);
        p.drawRect(7, 6, 10, 12);
    } else if (name == "edit-cut") {
        p.drawEllipse(QPointF(6, 15), 3, 3);
        p.drawEllipse(QPointF(14, 15), 3, 3);
        p.drawLine(7, 12, 14, 2);
        p.drawLine(13, 12, 6, 2);
    } else if (name == "edit-paste") {
        p.drawRect(3, 4, 14, 14);
        // A filled dark tab over the top edge of the board.
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(7, 2, 6, 4);
    }
    return QIcon(pixmap);
}

// The platform theme's icon, or a standard one of the style (or a drawn
// one) where the theme has none.
QIcon ToolIcon(const QWidget* widget, const std::string& name)
{
    // Theme names for which the style has a standard icon to fall back on.
    static const std::pair<const char*, QStyle::StandardPixmap> kFallbacks[] = {
        {"document-open", QStyle::SP_DialogOpenButton}, {"document-save", QStyle::SP_DialogSaveButton},
        {"document-save-as", QStyle::SP_DriveFDIcon},   {"image-x-generic", QStyle::SP_FileDialogContentsView},
        {"edit-undo", QStyle::SP_ArrowBack},            {"edit-redo", QStyle::SP_ArrowForward},
        {"utilities-system-monitor", QStyle::SP_FileDialogInfoView},
        {"x-office-document", QStyle::SP_FileDialogDetailedView},
    };
    // QIcon::fromTheme returns its second argument when the theme lacks the name. The listed names
    // fall back to the style's icon; every other name falls back to DrawnIcon, which is blank for
    // names it does not draw.
    for (const auto& [theme_name, pixmap] : kFallbacks)
        if (name == theme_name)
            return QIcon::fromTheme(QString::fromStdString(name), widget->style()->standardIcon(pixmap));
    return QIcon::fromTheme(QString::fromStdString(name), DrawnIcon(name));
}

// A drop-down list as wide as its widest item.
void FitPopupToItems(QComboBox* combo)
{
    // Only the popup's minimum width is set; the closed box keeps its own width. For example, a
    // widest item of 80 pixels and a 1-pixel frame give 80 + 2 + 24 = 106.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(widest + 2 * combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 24);
}

// Narrows the letter spacing of a one-line label until its text fits the width.
void FitTextToWidth(QLabel* label, int width)
{
    // Letter spacing is tried from 100 % down to 80 % in 1 % steps. The first value at which the
    // text plus both margins fits is kept. If none fits, the label stays at 80 %, and its pixel
    // size never changes.
    QFont font = label->font();
    for (int spacing = 100; spacing >= 80; --spacing) {
        font.setLetterSpacing(QFont::PercentageSpacing, spacing);
        if (QFontMetrics(font).horizontalAdvance(label->text()) + 2 * label->margin() <= width) break;
    }
    label->setFont(font);
}

// Sets the letters of a wrapping label closer, and if need be smaller,
// until its text fits the label's height.
void FitWrappedText(QLabel* label)
{
    // With no text or no height there is nothing to measure against, so the font is left as it is.
    if (label->text().isEmpty() || label->height() <= 0) return;
    QFont font = label->font();
    const int width = label->contentsRect().width();
    // Lays the text out word-wrapped in a box of the label's contents width and 10000 pixels'
    // height, then compares the height it needs with the label's contents height.
    const auto fits = [&](const QFont& f) {
        return QFontMetrics(f).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, label->text()).height() <=
               label->contentsRect().height();
    };
    // Spacing goes back to 100 % first, so narrowing from an earlier call does not carry over to a
    // new text or size.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    // The first pass keeps the current size and tries spacing from 100 % down to 85 %. Each later
    // pass is one pixel smaller and is first tested with the spacing the last pass left, so the
    // first fitting pair on this path wins. At 9 pixels the search ends fitting or not. A font
    // with no pixel size (pixelSize() −1) skips the loop.
    for (int pixels = font.pixelSize(); pixels >= 9 && !fits(font); --pixels) {
        font.setPixelSize(pixels);
        for (int spacing = 100; spacing >= 85 && !fits(font); --spacing)
            font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    }
    label->setFont(font);
}

// "Importieren…" for the window's document; the file is asked for when
// `path` is empty.
void ImportDrawing(QWidget* window, MainWindowLogic& logic, const std::string& path)
{
    // The dialog starts from the window's size, the document's pitch and both sheet values. Its
    // callback passes the imported arrangement and the name of its source to the logic.
    const Arrangement& a = logic.arrangement();
    RunImportDialog(window, {logic.window_width(), logic.window_height(), a.pitch_um, a.sheet1, a.sheet2},
                    [&logic](const Arrangement& a, const std::string& source) { logic.ImportArrangement(a, source); },
                    path);
}

}  // namespace

// Builds the main window. The controls must exist before the actions below, because the open
// button's menu is filled from its entry.
MainWindow::MainWindow()
{
    setWindowTitle(ToQString(TitleLine()));
    // CustomizeWindowHint replaces the default decorations with the listed ones: a title, a system
    // menu and a close button, with no minimise or maximise hints.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Child widgets inherit this 11-pixel font. Because it is given in pixels, FitWrappedText has
    // a pixel size to shrink from.
    QFont font("Arial");
    font.setPixelSize(11);
    setFont(font);
    SetBackground(this, {255, 255, 255});
    // paintEvent fills the exposed rectangle white itself before copying the canvas, so a
    // background fill by the widget would only be painted over.
    setAutoFillBackground(false);   // the canvas covers the client area
    // A starting size only; PlaceWindow later fixes the real one. BuildControls runs after this,
    // and ControlLeft receives width(), so the first placement of the controls is measured against
    // 1139.
    resize(1139, 822);
    setMouseTracking(true);   // the point read-out follows the mouse
    setAcceptDrops(true);     // a dropped .kvt file is opened
    BuildControls();
    AddKeys();
    // Ctrl+P prints the report (the report's tool button saves it as a PDF).
    auto* print = new QAction("Bericht drucken…", this);
    // QKeySequence::Print is the platform's standard print key. The shortcut has no button of its
    // own.
    print->setShortcut(QKeySequence::Print);
    // Window context: the key works wherever the focus is inside this window, but not in the other
    // windows.
    print->setShortcutContext(Qt::WindowShortcut);
    addAction(print);
    connect(print, &QAction::triggered, this, [this] { Forward(&MainWindowLogic::OnPrintClicked); });
    // Ctrl+Shift+T: the report's title block (project, part, revision, author).
    auto* title = new QAction("Titelblock…", this);
    title->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    title->setShortcutContext(Qt::WindowShortcut);
    addAction(title);
    connect(title, &QAction::triggered, this, [this] { Forward(&MainWindowLogic::OnTitleBlockClicked); });
    // "Importieren…" (Ctrl+I): a drawing or picture as the document; in the
    // open button's menu beside "Öffnen…".
    auto* import = new QAction("Importieren…", this);
    import->setToolTip("Zeichnung oder Bild importieren… (Strg+I)");
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    import->setShortcutContext(Qt::WindowShortcut);
    addAction(import);
    // Does the same as Forward: run the action, call the after-event hook, repaint. It is written
    // out because ImportDrawing is not a member of MainWindowLogic, so Forward cannot take it.
    connect(import, &QAction::triggered, this, [this] {
        if (!logic_) return;
        ImportDrawing(this, *logic_, "");
        if (after_event_) after_event_();
        update();
    });
    // The open button is declared as a tool button, so its widget is a QToolButton. In
    // MenuButtonPopup mode a click on the button runs "Öffnen…", and the arrow shows the menu
    // holding both "Öffnen…" and "Importieren…".
    auto* open = static_cast<QToolButton*>(entry(Control::OpenButton).widget);
    auto* menu = new QMenu(open);
    menu->addAction(entry(Control::OpenButton).action);
    menu->addAction(import);
    open->setMenu(menu);
    open->setPopupMode(QToolButton::MenuButtonPopup);
}

// Creates one widget per design entry and records it in that control's entry. A child is created
// inside entry(*design.parent).widget, so the parent's widget must already exist, which means it
// has to come earlier in MainWindowControls().
void MainWindow::BuildControls()
{
    for (const ControlDesign& design : MainWindowControls()) {
        Entry& e = entry(design.id);
        QWidget* parent = design.parent ? entry(*design.parent).widget : this;
        const QString caption = ToQString(design.caption);
        switch (design.kind) {
        case ControlKind::Button: {
            auto* button = new QPushButton(parent);
            button->resize(design.width, design.height);
            // The caption is a separate label inside the button, so e.label differs from e.widget.
            // SetBounds and SetCaption use that difference to treat it as a button caption, not a
            // free label.
            e.label = AddWrappingCaption(button, caption);
            e.widget = button;
            const Control id = design.id;
            // The handler is looked up at click time. Forward then runs the logic's handler, calls
            // the hook and repaints.
            connect(button, &QPushButton::clicked, this, [this, id] { Forward(ClickHandler(id)); });
            break;
        }
        case ControlKind::ToolButton: {
            auto* button = new QToolButton(parent);
            // The action carries the icon, caption, tooltip and shortcuts. The button shows and
            // triggers it through setDefaultAction, and SetEnabled and SetToolTip change the
            // action too, so a disabled tool also loses its keys.
            auto* action = new QAction(ToolIcon(this, design.icon), caption, this);
            action->setToolTip(caption);
            QList<QKeySequence> keys;
            for (const std::string& key : design.shortcuts) keys << QKeySequence(QString::fromStdString(key));
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);   // the shortcuts work wherever the focus is in the window
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            // Leaves 4 pixels around the icon on each side; a 40 × 40 button gets a 32 × 32 icon.
            button->setIconSize(QSize(design.width - 8, design.height - 8));
            const Control id = design.id;
            connect(action, &QAction::triggered, this, [this, id] { Forward(ClickHandler(id)); });
            e.widget = button;
            e.action = action;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(design.wrap);
            if (design.selectable) {
                label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                // The filled background also marks the label for SetBounds and SetCaption: such
                // labels keep their width and narrow their letters, while other single-line labels
                // grow to fit their text.
                label->setAutoFillBackground(true);   // readable where it lies over the drawing area
            }
            e.label = label;
            e.widget = label;
            break;
        }
        case ControlKind::Panel: {
            auto* panel = new QWidget(parent);
            // Panels are coloured here, falling back to light grey. The general colouring below
            // skips panels so this is not done twice.
            SetBackground(panel, design.colour.value_or(Colour{240, 240, 240}));
            e.widget = panel;
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            for (const std::string& item : design.items) combo->addItem(ToQString(item));
            combo->setCurrentIndex(design.item_index);
            combo->setMaxVisibleItems(design.rows);
            // The narrow boxes need every pixel for their text.
            combo->setStyleSheet("QComboBox { padding-left: 1px; }");
            FitPopupToItems(combo);
            e.combo = combo;
            e.widget = combo;
            // Only these four lists have handlers. Any other combo forwards nullptr, which Forward
            // ignores.
            void (MainWindowLogic::*handler)() = nullptr;
            if (design.id == Control::RasterList) handler = &MainWindowLogic::OnRasterChosen;
            if (design.id == Control::Sheet1List) handler = &MainWindowLogic::OnSheet1Chosen;
            if (design.id == Control::Sheet2List) handler = &MainWindowLogic::OnSheet2Chosen;
            if (design.id == Control::LineCountList) handler = &MainWindowLogic::OnLineCountChosen;
            // QComboBox::activated fires only on a choice made by the user. The index set by
            // SetItemIndex, with signals blocked anyway, never reaches the logic.
            connect(combo, &QComboBox::activated, this, [this, handler](int) { Forward(handler); });
            if (design.editable) {
                // A value typed in counts when Return is pressed or the focus
                // leaves, and only when something was typed.
                combo->setEditable(true);
                // Typed values are not added to the list as new items.
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->lineEdit()->setToolTip("Wählen oder eingeben, z. B. 100, 4k7, 10k, 2,5 MΩ (Ω/□)");
                QLineEdit* edit = combo->lineEdit();
                connect(edit, &QLineEdit::editingFinished, this, [this, edit, handler] {
                    // editingFinished fires on Return and again when the focus leaves. Clearing
                    // the modified flag makes one typed value forward once. SetText and
                    // SetItemIndex clear the flag too, so text set by the program is never taken
                    // as typed.
                    if (!edit->isModified()) return;
                    edit->setModified(false);
                    Forward(handler);
                });
            }
            break;
        }
        case ControlKind::ButtonRow: {
            // Checkable letter buttons, at most one pressed; laid out by SetBounds.
            auto* row = new QWidget(parent);
            // An exclusive group starts with no button pressed. Once one is pressed, clicking it
            // again does not release it; only SetItemIndex with −1 clears the row.
            auto* group = new QButtonGroup(row);
            group->setExclusive(true);
            for (int i = 0; i < static_cast<int>(design.items.size()); ++i) {
                const QString item = ToQString(design.items[static_cast<std::size_t>(i)]);
                auto* button = new QToolButton(row);
                button->setText(item);
                button->setCheckable(true);
                // The caption is a template: "{1}" becomes this button's letter. It is copied
                // first because QString::replace changes the string in place.
                button->setToolTip(QString(caption).replace("{1}", item));
                // The id is the item's index. SetBounds uses it to place the button, ItemIndex
                // reports it, and SetItemColour finds the button by it.
                group->addButton(button, i);
            }
            e.group = group;
            e.widget = row;
            // idClicked also fires when the pressed button is clicked again, so the logic hears
            // every click on the row.
            connect(group, &QButtonGroup::idClicked, this, [this](int) { Forward(&MainWindowLogic::OnTerminalChosen); });
            break;
        }
        case ControlKind::RadioGroup: {
            auto* box = new QGroupBox(caption, parent);
            box->resize(design.width, design.height);
            auto* group = new QButtonGroup(box);
            group->setExclusive(true);
            for (int i = 0; i < static_cast<int>(design.items.size()); ++i) {
                auto* radio = new QRadioButton(ToQString(design.items[static_cast<std::size_t>(i)]), box);
                radio->setGeometry(RadioItemRect(design.width, design.height, i));
                group->addButton(radio, i);
            }
            // An item_index of −1 leaves every radio unchecked. The toggle connection is made
            // below, so this first check is not forwarded.
            if (design.item_index >= 0) group->button(design.item_index)->setChecked(true);
            e.box = box;
            e.group = group;
            e.widget = box;
            // Only a change of the selection is a click.
            auto handler = design.id == Control::BackgroundChoice ? &MainWindowLogic::OnBackgroundChosen : &MainWindowLogic::OnViewChosen;
            // A change of selection toggles two buttons: the old one off and the new one on. Only
            // the one turned on forwards, so each change reaches the logic once, and clicking the
            // checked radio forwards nothing.
            connect(group, &QButtonGroup::idToggled, this, [this, handler](int, bool checked) {
                if (checked) Forward(handler);
            });
            break;
        }
        }
        if (design.colour && design.kind != ControlKind::Panel) SetBackground(e.widget, *design.colour);
        // The first placement comes from the design. SetBounds can replace it later.
        e.widget->setGeometry(ControlLeft(design, width()), design.top, design.width, design.height);
    }
}

// Window-wide shortcuts with no widget. Each one only forwards to its logic handler.
void MainWindow::AddKeys()
{
    // Keys without a button: Delete clears the selection, Esc ends a drag,
    // the selection or the choice of a cut.
    const std::pair<const char*, void (MainWindowLogic::*)()> keys[] = {
        {"Delete", &MainWindowLogic::OnDeleteClicked}, {"Escape", &MainWindowLogic::OnEscape}};
    for (const auto& [key, handler] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        // The structured binding is copied into a named capture, which every C++ standard accepts
        // in a lambda.
        connect(action, &QAction::triggered, this, [this, handler = handler] { Forward(handler); });
    }
}

// A missing logic or handler does nothing at all, not even the hook or a repaint. Otherwise the
// order is fixed: the handler, then the after-event hook, then a repaint of the whole window.
void MainWindow::Forward(void (MainWindowLogic::*handler)())
{
    if (!logic_ || !handler) return;
    (logic_->*handler)();
    if (after_event_) after_event_();
    update();
}

// ---------------------------------------------------------------- events

void MainWindow::paintEvent(QPaintEvent* event)
{
    if (!logic_) return;
    // The logic brings its canvas up to date first, so the copy below shows the current state.
    logic_->OnPaint();
    const Canvas& canvas = logic_->canvas();
    QPainter painter(this);
    // Covers any part of the exposed area that lies outside the canvas.
    painter.fillRect(event->rect(), Qt::white);
    if (canvas.width() <= 0 || canvas.height() <= 0) return;
    // This QImage constructor wraps the canvas buffer without copying it, at 4 bytes per pixel
    // with rows width × 4 bytes apart. The canvas must therefore stay unchanged until drawImage
    // returns.
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels().data()), canvas.width(), canvas.height(),
                       canvas.width() * 4, QImage::Format_RGB32);
    // Only the exposed rectangle is copied, to the same place in the window.
    painter.drawImage(event->rect().topLeft(), image, event->rect());
    // Over the picture, not in it: the selection, the cells a release
    // would paint, and the scale bar.
    const Colour frame = logic_->colours().frame_colour;
    painter.setBrush(Qt::NoBrush);
    if (const auto selection = logic_->selection_outline()) {
        painter.setPen(QPen(QColor(0, 90, 230), 2, Qt::DashDotLine));
        // QRect built from two points includes both corners, so the outline runs through the right
        // and bottom coordinates as given.
        painter.drawRect(QRect(QPoint(selection->left, selection->top), QPoint(selection->right, selection->bottom)));
    }
    if (const auto outline = logic_->drag_outline()) {
        painter.setPen(QPen(ToQColor(frame), 2, Qt::DashLine));
        painter.drawRect(QRect(QPoint(outline->left, outline->top), QPoint(outline->right, outline->bottom)));
    }
    if (const auto bar = logic_->scale_bar()) {
        painter.setPen(QPen(ToQColor(frame), 1));
        // The bar lies one pixel above the text baseline, with 3-pixel ticks rising at both ends.
        const int y = bar->baseline - 1;
        painter.drawLine(bar->left, y, bar->left + bar->pixels, y);
        painter.drawLine(bar->left, y - 3, bar->left, y);
        painter.drawLine(bar->left + bar->pixels, y - 3, bar->left + bar->pixels, y);
        QFont small = font();
        // The text is 2 pixels smaller than the height the logic gives, but never under 7 pixels.
        small.setPixelSize(std::max(7, bar->text_height - 2));
        painter.setFont(small);
        const QString text = ToQString(bar->caption + "    " + bar->label);
        const int width = QFontMetrics(small).horizontalAdvance(text);
        // The text ends 6 pixels left of the bar. For example, a bar at x 900 and a text 60 wide
        // start the text at 834.
        painter.drawText(QPoint(bar->left - width - 6, bar->baseline - 1), text);
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (!logic_) return;
    const QPoint p = event->position().toPoint();
    // Middle and extra buttons all arrive as Other. The logic also learns whether Shift was held.
    const MouseButton button = event->button() == Qt::LeftButton    ? MouseButton::Left
                               : event->button() == Qt::RightButton ? MouseButton::Right
                                                                    : MouseButton::Other;
    // Takes the focus from any list or label, so the window's shortcuts reach the drawing area's
    // actions.
    setFocus();   // keys (Esc, Delete, Ctrl+C) go to the drawing area's actions
    logic_->OnMousePress(p.x(), p.y(), button, event->modifiers().testFlag(Qt::ShiftModifier));
    update();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!logic_) return;
    const QPoint p = event->position().toPoint();
    logic_->OnMouseRelease(p.x(), p.y());
    update();
}

// Qt sends the second press of a double click as a separate event, and it is handed on as an
// ordinary press.
void MainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!logic_) return;
    const QPoint p = event->position().toPoint();
    // The window is repainted only while a drag outline is shown, or just after one disappears
    // (had_outline), so the last outline is erased. Plain moves leave painting to the logic's own
    // calls.
    const bool had_outline = logic_->drag_outline().has_value();
    logic_->OnMouseMove(p.x(), p.y(), event->buttons() != Qt::NoButton);
    if (had_outline || logic_->drag_outline()) update();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Unsaved changes are asked for; closing the main window then ends the
    // program, whatever else is open.
    if (logic_ && !logic_->OnCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the event loop, so every other window closes with the main one.
    QCoreApplication::quit();
}

namespace {

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* data)
{
    // Exactly one URL, and that one a local file. Two files or a remote link give an empty string,
    // and dragEnterEvent then refuses the drag.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptance here, Qt offers no drop and dropEvent is never called.
    if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty() || !logic_) return;
    event->acceptProposedAction();
    const std::string file = path.toStdString();
    // Opened once the drop is over: opening may ask questions in boxes.
    QMetaObject::invokeMethod(this, [this, file] {
        // IsDrawingFile chooses between the two ways in: a drawing goes through the import dialog,
        // any other file goes to the logic's FileDropped.
        if (IsDrawingFile(file))
            ImportDrawing(this, *logic_, file);   // a drawing goes through the import dialog
        else
            logic_->FileDropped(file);
        // The same hook and repaint as Forward, which cannot be used here because the import is
        // not a logic member.
        if (after_event_) after_event_();
        update();
    }, Qt::QueuedConnection);
}

bool MainWindow::event(QEvent* e)
{
    // The read-out as the drawing area's tooltip, where the window has no
    // room for its line.
    if (e->type() == QEvent::ToolTip && logic_) {
        auto* help = static_cast<QHelpEvent*>(e);
        const GridGeometry& g = logic_->grid();
        // Shows the read-out only when there is one and the pointer lies left of area_right and
        // above area_bottom; anywhere else the tooltip is hidden. Returning true ends the tooltip
        // event, so Qt's own tooltip handling is skipped.
        if (!area_tooltip_.empty() && help->pos().x() < g.area_right && help->pos().y() < g.area_bottom)
            QToolTip::showText(help->globalPos(), ToQString(area_tooltip_), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- Controls

void MainWindow::SetWindowCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void MainWindow::PlaceWindow(int left, int top, int client_width, int client_height)
{
    // The window can no longer be resized by the user; its size is the client size. For a
    // top-level window, move places the outer corner of the frame.
    setFixedSize(client_width, client_height);
    move(left, top);
}

void MainWindow::SetAreaCursor(AreaCursor cursor)
{
    // Normal removes the window's own cursor, so the parent's or system default cursor shows.
    switch (cursor) {
    case AreaCursor::Normal: unsetCursor(); break;
    case AreaCursor::Pick: setCursor(Qt::CrossCursor); break;
    case AreaCursor::Move: setCursor(Qt::SizeAllCursor); break;
    }
}

std::string MainWindow::Text(Control c) const
{
    const Entry& e = entry(c);
    // Only combo boxes have text; every other control gives an empty string.
    return e.combo ? e.combo->currentText().toStdString() : std::string();
}

void MainWindow::SetText(Control c, const std::string& text)
{
    Entry& e = entry(c);
    if (!e.combo) return;
    // With signals blocked, putting in the text forwards nothing.
    const QSignalBlocker blocker(e.combo);
    // Only editable combos take free text; a fixed list ignores the call. Index −1 means no item
    // matches, the text is marked unmodified so editingFinished ignores it, and the cursor goes to
    // 0 so a narrow box shows the start.
    if (e.combo->isEditable()) {
        e.combo->setCurrentIndex(-1);
        e.combo->setEditText(ToQString(text));
        e.combo->lineEdit()->setModified(false);
        e.combo->lineEdit()->setCursorPosition(0);   // the start shows
    }
}

void MainWindow::SetBounds(Control c, int left, int top, int width, int height)
{
    Entry& e = entry(c);
    // A single-line label grows to its text, so the font never cuts it off;
    // the opaque coloured labels keep their designed width and set their
    // letters closer instead.
    if (e.label == e.widget && !e.label->wordWrap()) {
        if (e.label->autoFillBackground())
            FitTextToWidth(e.label, width);
        else
            width = std::max(width, e.label->sizeHint().width());
    }
    e.widget->setGeometry(left, top, width, height);
    // A wrapping label is refitted once it has its new size, since fitting depends on both width
    // and height.
    if (e.label == e.widget && e.label->wordWrap()) FitWrappedText(e.label);
    // A button caption is inset 3 pixels at the left and 1 at the top, and loses 6 and 2 pixels,
    // clamped at 0. For example, an 80 × 30 button gives a 74 × 28 label at (3, 1).
    if (e.label && e.label != e.widget) e.label->setGeometry(3, 1, std::max(0, width - 6), std::max(0, height - 2));
    if (e.group && e.box)
        for (QAbstractButton* radio : e.group->buttons())
            radio->setGeometry(RadioItemRect(width, height, e.group->id(radio)));
    if (e.group && !e.box) {
        // A button row: side by side in a wide place, one below the other in a tall one.
        const QList<QAbstractButton*> buttons = e.group->buttons();
        const int count = static_cast<int>(buttons.size());
        const bool across = width >= height;
        // The count is checked so an empty row is not divided by zero. For example, 4 buttons in
        // 120 × 24 lie across with a step of 30, each 28 × 24 at x 0, 30, 60 and 90.
        const int step = count == 0 ? 0 : (across ? width : height) / count;
        for (QAbstractButton* button : buttons) {
            const int k = e.group->id(button);
            button->setGeometry(across ? QRect(k * step, 0, step - 2, height) : QRect(0, k * step, width, step - 2));
        }
    }
}

void MainWindow::SetEnabled(Control c, bool enabled)
{
    Entry& e = entry(c);
    // A tool's action is disabled too, which also switches off its shortcuts.
    if (e.action) e.action->setEnabled(enabled);
    e.widget->setEnabled(enabled);
}

void MainWindow::SetToolTip(Control c, const std::string& text)
{
    Entry& e = entry(c);
    // A tool button shows its action's tooltip, so both get the text.
    if (e.action) e.action->setToolTip(ToQString(text));
    e.widget->setToolTip(ToQString(text));
}

void MainWindow::SetChecked(Control c, bool checked)
{
    // Only push buttons take a checked state. They become checkable on first use, and any other
    // kind of control ignores the call.
    if (auto* button = qobject_cast<QPushButton*>(entry(c).widget)) {
        button->setCheckable(true);
        button->setChecked(checked);
    }
}

void MainWindow::SetAreaToolTip(const std::string& text)
{
    // Stored for event(), which shows it on the next tooltip request. An empty text also hides a
    // tooltip that is already showing.
    area_tooltip_ = text;
    if (text.empty()) QToolTip::hideText();
}

void MainWindow::SetVisible(Control c, bool visible) { entry(c).widget->setVisible(visible); }

void MainWindow::SetCaption(Control c, const std::string& caption)
{
    Entry& e = entry(c);
    // A control's caption can go to its label, its group-box title and its action's icon. Combos
    // and panels have none of these and ignore it.
    if (e.label) e.label->setText(ToQString(caption));
    // A free opaque label keeps its width and narrows its letters. A wrapping label is refitted to
    // its current size.
    if (e.label == e.widget && e.label && !e.label->wordWrap() && e.label->autoFillBackground())
        FitTextToWidth(e.label, e.label->width());
    if (e.label == e.widget && e.label && e.label->wordWrap()) FitWrappedText(e.label);
    if (e.box) e.box->setTitle(ToQString(caption));
    // A tool button with a caption shows it in place of its icon, its
    // number above its unit ("25" over "µm").
    if (e.action && !caption.empty()) e.action->setIcon(CaptionIcon(ToQString(caption), font()));
}

void MainWindow::SetColour(Control c, Colour colour) { SetBackground(entry(c).widget, colour); }

int MainWindow::ItemIndex(Control c) const
{
    const Entry& e = entry(c);
    // A combo with no current item gives −1. So does a group with no checked button, through
    // QButtonGroup::checkedId.
    if (e.combo) return e.combo->currentIndex();
    if (e.group) return e.group->checkedId();
    // Every other kind of control gives −1.
    return -1;
}

void MainWindow::SetItemColour(Control c, int index, Colour colour)
{
    const Entry& e = entry(c);
    // Works only on button groups. An index with no button in the group changes nothing.
    QAbstractButton* button = e.group ? e.group->button(index) : nullptr;
    if (!button) return;
    // The letter colour comes from LetterColour, which is given the background colour.
    const Colour text = LetterColour(colour);
    // A pressed button shows a thick frame in the letter's colour.
    button->setStyleSheet(QString("QToolButton { background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6); "
                                  "border: 1px solid rgb(90, 90, 90); font-weight: bold; }"
                                  "QToolButton:checked { border: 3px solid rgb(%4, %5, %6); }")
                              .arg(colour.r)
                              .arg(colour.g)
                              .arg(colour.b)
                              .arg(text.r)
                              .arg(text.g)
                              .arg(text.b));
}

void MainWindow::SetItemIndex(Control c, int index)
{
    Entry& e = entry(c);
    if (e.combo) {
        // With signals blocked, an index set by the program never reaches the logic's handlers. An
        // editable combo is also marked unmodified so editingFinished does not forward it.
        const QSignalBlocker blocker(e.combo);
        e.combo->setCurrentIndex(index);
        if (e.combo->isEditable()) e.combo->lineEdit()->setModified(false);
    }
    if (e.group) {
        const QSignalBlocker blocker(e.group);
        // Index −1 clears the group. Exclusivity is lifted while unchecking, because an exclusive
        // group keeps its checked button, and is restored afterwards.
        if (index < 0) {
            // An exclusive group refuses to uncheck its checked button.
            e.group->setExclusive(false);
            for (QAbstractButton* radio : e.group->buttons()) radio->setChecked(false);
            e.group->setExclusive(true);
        } else if (QAbstractButton* radio = e.group->button(index)) {
            radio->setChecked(true);
        }
    }
}

}  // namespace karvento
