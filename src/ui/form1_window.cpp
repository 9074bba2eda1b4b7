/*
 * Builds the main window's controls from the design list Form1Controls and passes button clicks,
 * combo choices, radio changes, painting and mouse presses to the MainFormLogic held in logic_.
 * After each forwarded action or mouse press the window repaints. Each control's widgets are kept
 * in an Entry looked up by its Control id, and the setters (bounds, caption, colour, selection)
 * work through that Entry. Painting asks the logic to draw into its canvas and copies the exposed
 * rectangle of those pixels onto the window. SetItemIndex changes a selection with signals
 * blocked, so only the user's own choices reach the logic.
 */
#include "ui/form1_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ui/form1_layout.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

// Radio groups show their items in columns below the title.
constexpr int kRadioColumns = 2;
constexpr int kRadioInset = 8;
constexpr int kRadioTop = 15;

// Puts item index in column index % kRadioColumns of the width left between the two insets, and
// every item at the same top. Example: width 200 and height 40 give columns of (200 - 16) / 2 = 92
// pixels, so item 1 sits at x = 100, y = 15 and is 40 - 17 = 23 pixels high.
QRect RadioItemRect(int group_width, int group_height, int index)
{
    const int column_width = (group_width - 2 * kRadioInset) / kRadioColumns;
    return {kRadioInset + (index % kRadioColumns) * column_width, kRadioTop, column_width,
            group_height - kRadioTop - 2};
}

}  // namespace

// The controls are built last, after the resize, because BuildControls reads width() when it asks
// ControlLeft for each left edge.
Form1Window::Form1Window()
{
    setWindowTitle("Form1");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont font("Arial");
    font.setPixelSize(11);
    setFont(font);
    SetBackground(this, {255, 255, 255});
    // paintEvent fills each exposed rectangle with white itself and then draws the canvas over it.
    setAutoFillBackground(false);   // the canvas covers the client area
    resize(1139, 822);
    BuildControls();
}

void Form1Window::BuildControls()
{
    // A child's parent widget is read from the parent's Entry as it stands at that moment, so the
    // order of Form1Controls matters.
    for (const ControlDesign& design : Form1Controls()) {
        Entry& e = entry(design.id);
        QWidget* parent = design.parent ? entry(*design.parent).widget : this;
        const QString caption = ToQString(design.caption);
        switch (design.kind) {
        case ControlKind::Button: {
            auto* button = new QPushButton(parent);
            button->resize(design.width, design.height);
            e.label = AddWrappingCaption(button, caption);
            e.widget = button;
            const Control id = design.id;
            connect(button, &QPushButton::clicked, this, [this, id] {
                // The table is searched on every click. A button whose id is not in it calls
                // nothing.
                static constexpr std::pair<Control, void (MainFormLogic::*)()> kHandlers[] = {
                    {Control::B_text, &MainFormLogic::B_textClick},
                    {Control::B_plus, &MainFormLogic::B_plusClick},
                    {Control::B_minus, &MainFormLogic::B_minusClick},
                    {Control::B_wid1, &MainFormLogic::B_wid1Click},
                    {Control::B_wid2, &MainFormLogic::B_wid2Click},
                    {Control::B_iso, &MainFormLogic::B_isoClick},
                    {Control::B_rechnen, &MainFormLogic::B_rechne},
                    {Control::B_ranz, &MainFormLogic::B_ranzClick},
                    {Control::B_aequi, &MainFormLogic::B_aequiClick},
                    {Control::B_ende, &MainFormLogic::B_endeClick},
                };
                for (const auto& [control, handler] : kHandlers)
                    if (control == id) Forward(handler);
            });
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(design.wrap);
            e.label = label;
            e.widget = label;
            break;
        }
        case ControlKind::Panel: {
            auto* panel = new QWidget(parent);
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
            e.combo = combo;
            e.widget = combo;
            // Combos other than these three keep a null handler, which Forward ignores. activated
            // is emitted only for the user's own choices, not for setCurrentIndex.
            void (MainFormLogic::*handler)() = nullptr;
            if (design.id == Control::CB_raster) handler = &MainFormLogic::CB_rasterClick;
            if (design.id == Control::CB_rfl2) handler = &MainFormLogic::CB_rfl2Click;
            if (design.id == Control::CB_anzaequi) handler = &MainFormLogic::CB_anzaequiClick;
            connect(combo, &QComboBox::activated, this, [this, handler](int) { Forward(handler); });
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
            // An item_index of -1 leaves every radio button unchecked.
            if (design.item_index >= 0) group->button(design.item_index)->setChecked(true);
            e.box = box;
            e.group = group;
            e.widget = box;
            // Only a change of the selection is a click.
            auto handler = design.id == Control::RG_higr ? &MainFormLogic::RG_higrClick : &MainFormLogic::RG_anz_wahlClick;
            // A change of selection toggles the old button off and the new one on. Filtering on
            // checked makes that a single call.
            connect(group, &QButtonGroup::idToggled, this, [this, handler](int, bool checked) {
                if (checked) Forward(handler);
            });
            break;
        }
        }
        // Panels already have their colour, the design's or the grey default. Other kinds are
        // coloured only when the design gives a colour.
        if (design.colour && design.kind != ControlKind::Panel) SetBackground(e.widget, *design.colour);
        e.widget->setGeometry(ControlLeft(design, width()), design.top, design.width, design.height);
    }
}

void Form1Window::Forward(void (MainFormLogic::*handler)())
{
    // The check covers clicks that arrive before a logic is attached and controls that have no
    // handler.
    if (!logic_ || !handler) return;
    (logic_->*handler)();
    update();
}

// ---------------------------------------------------------------- events

void Form1Window::paintEvent(QPaintEvent* event)
{
    // FormPaint redraws the canvas before its pixels are read.
    if (!logic_) return;
    logic_->FormPaint();
    const Canvas& canvas = logic_->canvas();
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (canvas.width() <= 0 || canvas.height() <= 0) return;
    // The QImage uses the canvas buffer without copying it. Each pixel is taken as 32 bits and
    // each row as width × 4 bytes.
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels().data()), canvas.width(), canvas.height(),
                       canvas.width() * 4, QImage::Format_RGB32);
    // Only the exposed rectangle is drawn, taken from the same coordinates of the canvas.
    painter.drawImage(event->rect().topLeft(), image, event->rect());
}

void Form1Window::mousePressEvent(QMouseEvent* event)
{
    if (!logic_) return;
    // The position is in window coordinates, rounded to whole pixels.
    const QPoint p = event->position().toPoint();
    logic_->FormMouseDown(p.x(), p.y());
    update();
}

void Form1Window::mouseReleaseEvent(QMouseEvent* event)
{
    if (!logic_) return;
    const QPoint p = event->position().toPoint();
    logic_->FormMouseUp(p.x(), p.y());
    update();
}

void Form1Window::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void Form1Window::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever else is open.
    event->accept();
    // quit also ends the event loop while other windows are still open.
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- Controls

void Form1Window::SetFormCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void Form1Window::PlaceForm(int client_width, int client_height)
{
    // The fixed size stops the user from resizing the window.
    setFixedSize(client_width, client_height);
    move(0, 0);
}

void Form1Window::SetBounds(Control c, int left, int top, int width, int height)
{
    Entry& e = entry(c);
    // A single-line label grows to its text, so the font never cuts it off.
    if (e.label == e.widget && !e.label->wordWrap()) width = std::max(width, e.label->sizeHint().width());
    e.widget->setGeometry(left, top, width, height);
    // A button's caption label is inset 3 pixels left and right and 1 pixel top and bottom. max(0,
    // …) keeps very small bounds from giving negative sizes.
    if (e.label && e.label != e.widget) e.label->setGeometry(3, 1, std::max(0, width - 6), std::max(0, height - 2));
    // The radio items are laid out again for the new width and height, each by its id.
    if (e.group)
        for (QAbstractButton* radio : e.group->buttons())
            radio->setGeometry(RadioItemRect(width, height, e.group->id(radio)));
}

void Form1Window::SetEnabled(Control c, bool enabled) { entry(c).widget->setEnabled(enabled); }

void Form1Window::SetVisible(Control c, bool visible) { entry(c).widget->setVisible(visible); }

void Form1Window::SetCaption(Control c, const std::string& caption)
{
    Entry& e = entry(c);
    if (e.label) e.label->setText(ToQString(caption));
    // A radio group has no label, so its caption is the box title.
    if (e.box) e.box->setTitle(ToQString(caption));
}

void Form1Window::SetColour(Control c, Colour colour) { SetBackground(entry(c).widget, colour); }

int Form1Window::ItemIndex(Control c) const
{
    const Entry& e = entry(c);
    if (e.combo) return e.combo->currentIndex();
    // checkedId is -1 when nothing is checked. The same -1 is returned for controls that have
    // neither a combo nor a group.
    if (e.group) return e.group->checkedId();
    return -1;
}

void Form1Window::SetItemIndex(Control c, int index)
{
    Entry& e = entry(c);
    if (e.combo) {
        // With signals blocked, a selection made from code never reaches the logic as a click.
        const QSignalBlocker blocker(e.combo);
        e.combo->setCurrentIndex(index);
    }
    if (e.group) {
        const QSignalBlocker blocker(e.group);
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
