/*
 * Turns the portable colour and font values into their Qt counterparts and holds the setters of
 * the font, brush and pen. A colour goes through ToQColor to ColorToRGB, which looks a system
 * colour up in the application palette by way of RoleOf. A font goes through ToQFont, which asks
 * InstalledFamily for a family that exists on this machine. The setters call OnChange only on a
 * real change, while Assign calls it each time.
 */
#include "platform/Graphics.h"

#include "QtBridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>

namespace {
// Unlisted indexes, such as 0 for clScrollBar, get the window colour. Only 17 leaves the active
// group, so that grey text takes the palette's disabled shade.
QPalette::ColorRole RoleOf(int index, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (index) {
    case 5: return QPalette::Base;
    case 8: return QPalette::Text;
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;
    case 16: return QPalette::Dark;
    case 17: group = QPalette::Disabled; return QPalette::Text;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    default: return QPalette::Window;
    }
}
}

TColor ColorToRGB(TColor Color)
{
    if (!(Color & clSystemColor))
        return Color;
    QPalette::ColorGroup group;
    // The mask strips the system bit: clBtnFace is 0x8000000F, so index 15 gives the Button role.
    const auto role = RoleOf(Color & 0xFF, group);
    const QColor c = QApplication::palette().color(group, role);
    return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

namespace {
// The installed family that stands for a design family: itself, or its substitute.
QString InstalledFamily(const QString& family)
{
    static QHash<QString, QString> known;
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    QString installed;
    for (const QString& candidate : QStringList{family} + QFont::substitutes(family))
        if (QFontDatabase::hasFamily(candidate)) {
            installed = candidate;
            break;
        }
    // An empty result is stored too, so a missing family is searched for once and a font installed
    // later goes unnoticed.
    known.insert(family, installed);
    return installed;
}
}

QFont ToQFont(const TFont& Font)
{
    const QString family = QString::fromStdString(Font.Name());
    const QString installed = InstalledFamily(family);
    QFont f(installed.isEmpty() ? family : installed);
    // The Japanese gothic holds every glyph the game shows: asking Qt to merge in other
    // fonts for missing glyphs only costs start-up time. Without it, Qt's fallbacks stay.
    if (!installed.isEmpty())
        f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(Font.Height() > 0 ? Font.Height() : 12);
    f.setBold(Font.Style() & fsBold);
    f.setItalic(Font.Style() & fsItalic);
    f.setUnderline(Font.Style() & fsUnderline);
    f.setStrikeOut(Font.Style() & fsStrikeOut);
    return f;
}

void TFont::SetName(const String& Value) { if (FName != Value) { FName = Value; Changed(); } }
void TFont::SetHeight(int Value) { if (FHeight != Value) { FHeight = Value; Changed(); } }
void TFont::SetStyle(TFontStyles Value) { if (FStyle != Value) { FStyle = Value; Changed(); } }
void TFont::SetColor(TColor Value) { if (FColor != Value) { FColor = Value; Changed(); } }

// Adding half the divisor rounds to the nearest point, with its sign matched because division
// truncates towards zero: 14 pixels give (1008 + 48) / 96 = 11.
int TFont::Size() const { return (FHeight * 72 + (FHeight >= 0 ? 48 : -48)) / 96; }

// 11 points give (1056 + 36) / 72 = 15 pixels. SetHeight then reports a change only if the pixel
// height differs.
void TFont::SetSize(int Points) { SetHeight((Points * 96 + (Points >= 0 ? 36 : -36)) / 72); }

// OnChange is not copied: the target keeps its own listener, which is told once, after the last
// field is in place.
void TFont::Assign(const TFont& Source)
{
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------------------

void TBrush::SetColor(TColor Value)
{
    // Setting the same colour on a clear brush still counts as a change, because the brush turns
    // solid.
    if (FColor == Value && FStyle != TBrushStyle::bsClear)
        return;
    FColor = Value;
    if (FStyle == TBrushStyle::bsClear)
        FStyle = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) { if (FStyle != Value) { FStyle = Value; Changed(); } }

void TBrush::Assign(const TBrush& Source)
{
    // Written straight to the fields, so a clear source gives a clear brush.
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    Changed();
}

void TBrush::Changed()
{
    if (OnChange)
        OnChange();
}

void TPen::SetColor(TColor Value) { if (FColor != Value) { FColor = Value; Changed(); } }
void TPen::SetWidth(int Value) { if (FWidth != Value) { FWidth = Value; Changed(); } }
void TPen::SetStyle(TPenStyle Value) { if (FStyle != Value) { FStyle = Value; Changed(); } }
void TPen::SetMode(TPenMode Value) { if (FMode != Value) { FMode = Value; Changed(); } }

void TPen::Assign(const TPen& Source)
{
    FColor = Source.FColor;
    FWidth = Source.FWidth;
    FStyle = Source.FStyle;
    FMode = Source.FMode;
    Changed();
}

void TPen::Changed()
{
    if (OnChange)
        OnChange();
}
