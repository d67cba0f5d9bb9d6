#include "platform/ExtCtrls.h"

#include "QtBridge.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {
class PanelWidget : public QWidget {
public:
    TPanelBevel Inner = TPanelBevel::bvNone;
    TPanelBevel Outer = TPanelBevel::bvRaised;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect().adjusted(0, 0, -1, -1);
        for (TPanelBevel bevel : {Outer, Inner}) {
            if (bevel == TPanelBevel::bvNone)
                continue;
            const QColor light = palette().color(QPalette::Light);
            const QColor dark = palette().color(QPalette::Dark);
            const bool raised = bevel == TPanelBevel::bvRaised;
            p.setPen(raised ? light : dark);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(raised ? dark : light);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
    }
};
}

TClass TPanel::StaticClass()
{
    static const TClassInfo info{"TPanel", TWinControl::StaticClass(), [](TComponent* o) { return new TPanel(o); },
                                 {}, {}};
    return &info;
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidget(new PanelWidget);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    static_cast<PanelWidget*>(Widget())->Inner = Value;
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    static_cast<PanelWidget*>(Widget())->Outer = Value;
    Invalidate();
}

// ---------------------------------------------------------------------------------------

TClass TImage::StaticClass()
{
    static const TClassInfo info{"TImage", TControl::StaticClass(), [](TComponent* o) { return new TImage(o); },
                                 {}, {}};
    return &info;
}

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    SetWidget(label);
    SetBounds(0, 0, 105, 105);
}

void TImage::LoadPicture(const String& Path)
{
    FPath = Path;
    Render();
}

void TImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    Render();
}

void TImage::Render()
{
    if (FPath.empty())
        return;
    const QIcon icon(QStr(FPath));
    FHasPicture = !icon.isNull();
    static_cast<QLabel*>(Widget())->setPixmap(icon.pixmap(QSize(Width(), Height())));
}

// ---------------------------------------------------------------------------------------

TClass TRadioGroup::StaticClass()
{
    static const TClassInfo info{"TRadioGroup", TWinControl::StaticClass(),
                                 [](TComponent* o) { return new TRadioGroup(o); },
                                 {PublishedEvent<TRadioGroup>("OnClick", &TRadioGroup::OnClick),
                                  PublishedEvent<TRadioGroup>("OnEnter", &TRadioGroup::OnEnter),
                                  PublishedEvent<TRadioGroup>("OnExit", &TRadioGroup::OnExit)},
                                 {}};
    return &info;
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidget(new QGroupBox);
    SetBounds(0, 0, 185, 105);
}

void TRadioGroup::SetText(const String& Value)
{
    TControl::SetText(Value);
    static_cast<QGroupBox*>(Widget())->setTitle(QStr(Value));
}

void TRadioGroup::ApplyFont()
{
    TWinControl::ApplyFont();
    ArrangeButtons();   // the caption's height moves the frame
}

void TRadioGroup::SetItems(const std::vector<String>& Items)
{
    FItems = Items;
    Rebuild();
}

void TRadioGroup::SetColumns(int Value)
{
    FColumns = Value < 1 ? 1 : Value;
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int Value)
{
    // Past the last item means the last item; below -1 means none.
    Value = std::clamp(Value, -1, static_cast<int>(FItems.size()) - 1);
    FItemIndex = Value;
    for (size_t i = 0; i < FButtons.size(); ++i)
        static_cast<QRadioButton*>(FButtons[i])->setChecked(static_cast<int>(i) == Value);
}

void TRadioGroup::ClickItem(int Index)
{
    if (Index >= 0 && Index < static_cast<int>(FButtons.size()))
        static_cast<QRadioButton*>(FButtons[static_cast<size_t>(Index)])->click();
}

QWidget* TRadioGroup::ItemWidget(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(FButtons.size()) ? FButtons[static_cast<size_t>(Index)] : nullptr;
}

void TRadioGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    ArrangeButtons();
}

void TRadioGroup::Rebuild()
{
    for (QWidget* b : FButtons)
        delete b;
    FButtons.clear();
    auto* group = new QButtonGroup(Widget());
    for (size_t i = 0; i < FItems.size(); ++i) {
        auto* button = new QRadioButton(QStr(FItems[i]), Widget());
        group->addButton(button, static_cast<int>(i));
        button->show();
        FButtons.push_back(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked, Widget(), [this](int id) {
        CallGuarded([this, id] {
            const bool changed = id != FItemIndex;
            FItemIndex = id;
            if (changed)
                Click();
        });
    });
    SetItemIndex(FItemIndex);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    if (FButtons.empty())
        return;
    // Inside the frame that the style draws below the caption: items in columns of equal
    // width, top to bottom then across, each row centred on its share of the height.
    auto* group = static_cast<QGroupBox*>(Widget());
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.rect = QRect(0, 0, Width(), Height());
    const QRect inside =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
    const int rows = (static_cast<int>(FButtons.size()) + FColumns - 1) / FColumns;
    const int columnWidth = (inside.width() - 8) / FColumns;
    const int buttonHeight = FButtons.front()->sizeHint().height();
    const int rowHeight = std::max(buttonHeight, inside.height() / rows);
    for (size_t i = 0; i < FButtons.size(); ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        const int top = inside.top() + row * rowHeight + (rowHeight - buttonHeight) / 2;
        FButtons[i]->setGeometry(inside.left() + 8 + column * columnWidth, top, columnWidth - 4, buttonHeight);
    }
}

// ---------------------------------------------------------------------------------------

namespace {
// The OK kind's glyph, a green check mark; drawn here rather than looked up in the icon
// theme, which costs a noticeable part of the start-up.
QIcon OkGlyph()
{
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return QIcon(glyph);
}
}

TClass TBitBtn::StaticClass()
{
    static const TClassInfo info{"TBitBtn", TButton::StaticClass(), [](TComponent* o) { return new TBitBtn(o); },
                                 {}, {}};
    return &info;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    auto* button = static_cast<QPushButton*>(Widget());
    if (Value == TBitBtnKind::bkOK) {
        SetCaption("OK");
        SetModalResult(mrOk);
        SetDefault(true);
        button->setIcon(OkGlyph());
    }
}
