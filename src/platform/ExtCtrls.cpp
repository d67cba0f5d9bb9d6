#include "platform/ExtCtrls.h"

#include "QtBridge.h"
#include "platform/Forms.h"
#include "X11Fill.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPixmap>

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
    const QIcon icon = IconAt(FPath);
    FHasPicture = !icon.isNull();
    static_cast<QLabel*>(Widget())->setPixmap(icon.pixmap(QSize(Width(), Height())));
}

// ---------------------------------------------------------------------------------------

class TPaintBoxWidget : public QWidget {
public:
    explicit TPaintBoxWidget(TPaintBox* Box) : FBox(Box)
    {
        // Every pixel is painted each time: Qt need not clear the widget first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        TCanvas& canvas = FBox->FCanvas;
        canvas.SetSize(width(), height(), devicePixelRatioF());
        // OnPaint draws the whole picture; only what was asked for is painted, on the
        // canvas as on the screen.
        canvas.SetClip(&Event->region());
        CallGuarded([this] { if (FBox->OnPaint) FBox->OnPaint(FBox); });
        canvas.SetClip(nullptr);
        QPainter(this).drawImage(QPoint(0, 0), *canvas.Image());   // clipped to what was asked for
    }

private:
    TPaintBox* FBox;
};

TClass TPaintBox::StaticClass()
{
    static const TClassInfo info{"TPaintBox", TControl::StaticClass(),
                                 [](TComponent* o) { return new TPaintBox(o); }, {}, {}};
    return &info;
}

TPaintBox::TPaintBox(TComponent* AOwner) : TControl(AOwner)
{
    InstallAccessibility();
    SetWidget(new TPaintBoxWidget(this));
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::SetAccessibleParts(std::vector<TAccessiblePart> Parts)
{
    const auto same = [](const TAccessiblePart& A, const TAccessiblePart& B) {
        return A.Role == B.Role && A.Name == B.Name && A.Bounds == B.Bounds && bool(A.Press) == bool(B.Press);
    };
    const bool changed = !std::equal(Parts.begin(), Parts.end(), FParts.begin(), FParts.end(), same);
    FParts = std::move(Parts);
    if (changed)
        AnnounceParts(this);
}

void TPaintBox::LanguageChanged()
{
    TControl::LanguageChanged();
    if (!FParts.empty())
        AnnounceParts(this);
}

void TPaintBox::InvalidateRect(const TRect& R) { Widget()->update(R.Left, R.Top, R.Width(), R.Height()); }

std::chrono::steady_clock::time_point TPaintBox::FillOnScreen(const std::vector<TRect>& Rects, TColor Color)
{
    // Asked for first, painted only once the event loop runs: on X11 the picture follows
    // the fill, elsewhere it is the change itself.
    std::vector<QRect> rects;
    for (const TRect& r : Rects) {
        InvalidateRect(r);
        rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    }
    TSteadyTime onScreen;
    if (FillOnX11(Widget(), rects, ToQColor(Color), &onScreen)) {
        Application->NoteChangeOnScreen();
        return onScreen;
    }
    Application->UpdateScreen();
    return std::chrono::steady_clock::now();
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

namespace {
// A group box laid out as its design size expects: the caption stands on the frame's top
// line (the line runs through the caption's middle), and the items share what lies
// between the caption and the bottom edge. The style's own group box puts the caption
// above the frame, which leaves too little room inside the small design sizes.
class GroupBoxWidget : public QGroupBox {
public:
    static constexpr int CaptionLeft = 8, CaptionPadding = 2;

    // Where the items go in a box of this size.
    QRect Contents(QSize Size) const
    {
        return QRect(QPoint(2, fontMetrics().height()), QPoint(Size.width() - 3, Size.height() - 3));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics metrics = fontMetrics();
        const int top = metrics.height() / 2, right = width() - 1, bottom = height() - 1;
        // An etched frame, each line a filled rectangle so that it covers whole device
        // pixels on a scaling screen.
        const auto frame = [&](const QColor& colour, int l, int t, int r, int b) {
            p.fillRect(QRect(QPoint(l, t), QPoint(r, t)), colour);
            p.fillRect(QRect(QPoint(l, b), QPoint(r, b)), colour);
            p.fillRect(QRect(QPoint(l, t), QPoint(l, b)), colour);
            p.fillRect(QRect(QPoint(r, t), QPoint(r, b)), colour);
        };
        frame(palette().color(QPalette::Light), 1, top + 1, right, bottom);
        frame(palette().color(QPalette::Dark), 0, top, right - 1, bottom - 1);
        if (title().isEmpty())
            return;
        const int textWidth = metrics.horizontalAdvance(title(), Qt::TextShowMnemonic);
        const QRect caption(CaptionLeft, 0, textWidth + 2 * CaptionPadding, metrics.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
    }
};
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidget(new GroupBoxWidget);
    SetBounds(0, 0, 185, 105);
}

void TRadioGroup::SetText(const TPhrase& Value)
{
    TControl::SetText(Value);
    static_cast<QGroupBox*>(Widget())->setTitle(QStr(Value.Shown()));
}

void TRadioGroup::LanguageChanged()
{
    TWinControl::LanguageChanged();
    for (size_t i = 0; i < FButtons.size() && i < FItems.size(); ++i)
        static_cast<QRadioButton*>(FButtons[i])->setText(QStr(TPhrase(FItems[i]).Shown()));
    ArrangeButtons();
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
    // An exclusive group keeps its checked button when asked to uncheck it: "none" is
    // shown with exclusiveness lifted for the moment, so that what is shown is the index.
    if (FGroup)
        FGroup->setExclusive(false);
    for (size_t i = 0; i < FButtons.size(); ++i)
        static_cast<QRadioButton*>(FButtons[i])->setChecked(static_cast<int>(i) == Value);
    if (FGroup)
        FGroup->setExclusive(true);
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
    delete FGroup;
    auto* group = FGroup = new QButtonGroup(Widget());
    for (size_t i = 0; i < FItems.size(); ++i) {
        auto* button = new QRadioButton(QStr(TPhrase(FItems[i]).Shown()), Widget());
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
    // Below the caption, inside the frame: items in columns of equal width, top to bottom
    // then across, each row centred on its share of the height.
    const QRect inside = static_cast<GroupBoxWidget*>(Widget())->Contents(QSize(Width(), Height()));
    const int rows = (static_cast<int>(FButtons.size()) + FColumns - 1) / FColumns;
    const int columnWidth = (inside.width() - 8) / FColumns;
    // A row lower than the button's hint takes the button at the row's height: the hint
    // has a margin round the circle and the text, which the small design sizes leave out.
    const int rowHeight = inside.height() / rows;
    const int buttonHeight = std::min(FButtons.front()->sizeHint().height(), rowHeight);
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
