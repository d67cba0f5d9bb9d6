/*
 * Draws fills, lines, frames, ellipses and texts on a QImage that is either borrowed from the
 * caller or owned by the canvas. Callers give logical coordinates, and Device() rounds them to
 * device pixels. Fills go through FillArea, thin lines and rectangle outlines through PlotPenPixel
 * one logical pixel at a time, and texts, thick lines and ellipses through a QPainter in logical
 * units. Each of these paths applies the region kept by SetClip, and without an image nothing is
 * painted.
 */
#include "platform/Canvas.h"

#include "QtBridge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
Qt::BrushStyle PatternOf(TBrushStyle Style)
{
    switch (Style) {
    case TBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TBrushStyle::bsVertical: return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::bsCross: return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// On and off runs of the dashed styles of a one-pixel pen, in pixels.
std::vector<int> DashesOf(TPenStyle Style)
{
    switch (Style) {
    case TPenStyle::psDash: return {18, 6};
    case TPenStyle::psDot: return {3, 3};
    case TPenStyle::psDashDot: return {9, 6, 3, 6};
    case TPenStyle::psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Even entries are on runs, odd ones off, and the pattern repeats. With {18, 6} the period is 24:
// step 20 leaves 2 after the first run, lands in entry 1 and is off; step 24 wraps to 0 and is on.
bool DashOn(const std::vector<int>& Dashes, int Step)
{
    if (Dashes.empty())
        return true;
    int period = 0;
    for (int d : Dashes)
        period += d;
    int at = Step % period;
    for (size_t i = 0; i < Dashes.size(); ++i) {
        if (at < Dashes[i])
            return i % 2 == 0;
        at -= Dashes[i];
    }
    return true;
}

// TColor keeps red in its low byte, QRgb keeps blue there, so the channels are taken apart and
// reassembled; qRgb also makes the alpha opaque.
QRgb RgbOf(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// Just the pointer of a borrowed image is kept, so it must outlive its use here. Another image, or
// nullptr, frees the canvas's own one.
void TCanvas::SetImage(QImage* Image)
{
    FImage = Image;
    if (Image != FOwnImage.get())
        FOwnImage.reset();
}

void TCanvas::SetSize(int Width, int Height, double Ratio)
{
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    Ratio = Ratio > 0 ? Ratio : 1.0;
    if (FOwnImage && FImage == FOwnImage.get() && this->Width() == Width && this->Height() == Height &&
        FOwnImage->devicePixelRatio() == Ratio)
        return;
    FOwnImage = std::make_unique<QImage>(static_cast<int>(std::lround(Width * Ratio)),
                                         static_cast<int>(std::lround(Height * Ratio)), QImage::Format_RGB32);
    FOwnImage->setDevicePixelRatio(Ratio);
    FOwnImage->fill(Qt::white);
    FImage = FOwnImage.get();
}

void TCanvas::SetClip(const QRegion* Region)
{
    if (Region)
        FClip = std::make_unique<QRegion>(*Region);
    else
        FClip.reset();
}

void TCanvas::Clip(QPainter& P, bool DevicePixels) const
{
    if (!FClip)
        return;
    if (!DevicePixels) {
        P.setClipRegion(*FClip);
        return;
    }
    // A QRect's right and bottom are inclusive, so the edge after the last pixel is converted and
    // then stepped back by one. At ratio 1.5, logical columns 1 to 2 become Device(1) = 2 to
    // Device(3) - 1 = 4.
    QRegion device;
    for (const QRect& r : *FClip)
        device += QRect(QPoint(Device(r.left()), Device(r.top())), QPoint(Device(r.right() + 1) - 1, Device(r.bottom() + 1) - 1));
    P.setClipRegion(device);
}

bool TCanvas::Clipped(int X, int Y) const { return FClip && !FClip->contains(QPoint(X, Y)); }

int TCanvas::Width() const { return FImage ? static_cast<int>(std::lround(FImage->width() / Ratio())) : 0; }
int TCanvas::Height() const { return FImage ? static_cast<int>(std::lround(FImage->height() / Ratio())) : 0; }
double TCanvas::Ratio() const { return FImage ? FImage->devicePixelRatio() : 1.0; }

// Both ends of a pixel's span come from this one rounding, so neighbours meet without gap or
// overlap though their sizes differ: at ratio 1.5 pixels 0, 1 and 2 start at 0, 2 and 3.
int TCanvas::Device(int V) const { return static_cast<int>(std::lround(V * Ratio())); }

bool TCanvas::Inside(int X, int Y) const { return FImage && X >= 0 && Y >= 0 && X < Width() && Y < Height(); }

void TCanvas::FillArea(int Left, int Top, int Right, int Bottom)
{
    if (!FImage || Right <= Left || Bottom <= Top || FBrush.Style() == TBrushStyle::bsClear)
        return;
    // In device pixels, on a view of the image without its ratio: every edge on the device
    // pixel that Device() gives, as for the single pixels.
    QImage device(FImage->bits(), FImage->width(), FImage->height(), FImage->bytesPerLine(), FImage->format());
    QPainter p(&device);
    Clip(p, true);
    const QRect area(QPoint(Device(Left), Device(Top)), QPoint(Device(Right) - 1, Device(Bottom) - 1));
    if (FBrush.Style() == TBrushStyle::bsSolid) {
        p.fillRect(area, QColor(RgbOf(FBrush.Color())));
        return;
    }
    // Hatches are drawn in the brush colour over what is there.
    p.setBackgroundMode(Qt::TransparentMode);
    p.fillRect(area, QBrush(QColor(RgbOf(FBrush.Color())), PatternOf(FBrush.Style())));
}

void TCanvas::FillRect(const TRect& R) { FillArea(R.Left, R.Top, R.Right, R.Bottom); }

// Qt places text by its baseline, so the ascent is added to get there from the top edge Y. Clip
// narrows the region already set on the painter instead of replacing it.
void TCanvas::DrawText(int X, int Y, const String& Text, const TRect* Clip)
{
    if (!FImage)
        return;
    const QFont font = ToQFont(FFont);
    const QFontMetrics metrics(font);
    QPainter p(FImage);
    this->Clip(p);
    if (Clip)
        p.setClipRect(QRect(Clip->Left, Clip->Top, Clip->Width(), Clip->Height()), Qt::IntersectClip);
    p.setFont(font);
    p.setPen(QColor(RgbOf(FFont.Color())));
    p.drawText(QPoint(X, Y + metrics.ascent()), QStr(Text));
}

void TCanvas::TextOut(int X, int Y, const String& Text)
{
    FillArea(X, Y, X + TextWidth(Text), Y + TextHeight(Text));
    DrawText(X, Y, Text, nullptr);
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text)
{
    FillRect(R);
    DrawText(X, Y, Text, &R);
}

int TCanvas::TextWidth(const String& Text) const
{
    return QFontMetrics(ToQFont(FFont)).horizontalAdvance(QStr(Text));
}

int TCanvas::TextHeight(const String& Text) const
{
    (void)Text;   // one line of the font, whatever its characters
    return QFontMetrics(ToQFont(FFont)).height();
}

// The tight rectangle is measured from the baseline, with the strokes above it at negative y;
// adding the ascent moves it to TextOut's top-left origin.
TRect TCanvas::TextInkRect(const String& Text) const
{
    const QFontMetrics metrics(ToQFont(FFont));
    const QRect ink = metrics.tightBoundingRect(QStr(Text)).translated(0, metrics.ascent());
    return {ink.left(), ink.top(), ink.right() + 1, ink.bottom() + 1};
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TCanvas::PlotPenPixel(int X, int Y)
{
    if (!Inside(X, Y) || Clipped(X, Y))
        return;
    const QRgb pen = RgbOf(FPen.Color());
    // Rounding can put the end of the last span past the image: 100 device pixels at ratio 1.5
    // count as 67 logical ones, and Device(67) is 101, so it is cut to 100.
    const int right = std::min(Device(X + 1), FImage->width()), bottom = std::min(Device(Y + 1), FImage->height());
    for (int y = Device(Y); y < bottom; ++y)
        for (int x = Device(X); x < right; ++x) {
            const QRgb under = FImage->pixel(x, y);
            switch (FPen.Mode()) {
            case TPenMode::pmCopy: FImage->setPixel(x, y, pen); break;
            // Inverting clears the alpha byte, as does XOR of two opaque colours, so it is set
            // again.
            case TPenMode::pmNot: FImage->setPixel(x, y, ~under | 0xFF000000u); break;
            case TPenMode::pmXor: FImage->setPixel(x, y, (under ^ pen) | 0xFF000000u); break;
            }
        }
}

void TCanvas::LineTo(int X, int Y)
{
    const TPoint from = FPenPos;
    // The pen moves even when nothing is painted, so that the next LineTo starts from the right
    // place.
    FPenPos = {X, Y};
    if (!FImage || FPen.Style() == TPenStyle::psClear)
        return;
    if (FPen.Width() > 1) {
        QPainter p(FImage);
        Clip(p);
        QPen pen(QColor(RgbOf(FPen.Color())), FPen.Width(), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(from.X, from.Y, X, Y);
        return;
    }
    // Bresenham, leaving out the end point as the line's next segment will draw it.
    const std::vector<int> dashes = DashesOf(FPen.Style());
    // dy is kept negative, so err balances both axes. From (0, 0) to (3, 1) err starts at 2 and
    // (0, 0), (1, 0) and (2, 1) are plotted. A line of no length plots nothing.
    const int dx = std::abs(X - from.X), dy = -std::abs(Y - from.Y);
    const int sx = from.X < X ? 1 : -1, sy = from.Y < Y ? 1 : -1;
    int err = dx + dy;
    int x = from.X, y = from.Y;
    for (int step = 0; x != X || y != Y; ++step) {
        if (DashOn(dashes, step))
            PlotPenPixel(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (!FImage || X2 <= X1 || Y2 <= Y1)
        return;
    QPainter p(FImage);
    Clip(p);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pen = FPen.Style() != TPenStyle::psClear;
    // Qt centres the stroke on its path, so the path lies half of w inside the box: width 3 in a
    // box from 0 to 20 puts it at 1.5 to 18.5.
    const double w = pen ? std::max(FPen.Width(), 1) : 0;
    p.setPen(pen ? QPen(QColor(RgbOf(FPen.Color())), w) : QPen(Qt::NoPen));
    p.setBrush(FBrush.Style() == TBrushStyle::bsClear ? QBrush(Qt::NoBrush) : QBrush(QColor(RgbOf(FBrush.Color()))));
    // The pen's line inside the box, as Rectangle draws it.
    p.drawEllipse(QRectF(X1 + w / 2, Y1 + w / 2, X2 - X1 - w, Y2 - Y1 - w));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    if (FPen.Style() == TPenStyle::psClear) {
        FillArea(X1, Y1, X2 - 1, Y2 - 1);
        return;
    }
    const int w = std::max(FPen.Width(), 1);
    // The fill leaves the frame out, so that pmNot and pmXor act on the earlier picture and not on
    // the brush.
    FillArea(X1 + w, Y1 + w, X2 - w, Y2 - w);
    const TPoint keep = FPenPos;
    // Nested one-pixel frames, from the outside in. In a 5 by 5 box with width 3 they span 0 to 4,
    // 1 to 3 and the single pixel 2, which the tests on b and r keep from being plotted twice.
    for (int k = 0; k < w; ++k) {
        const int l = X1 + k, t = Y1 + k, r = X2 - 1 - k, b = Y2 - 1 - k;
        if (r < l || b < t)
            break;
        // Each pixel once, so that the inverting modes invert it once.
        for (int x = l; x <= r; ++x) {
            PlotPenPixel(x, t);
            if (b != t)
                PlotPenPixel(x, b);
        }
        for (int y = t + 1; y < b; ++y) {
            PlotPenPixel(l, y);
            if (r != l)
                PlotPenPixel(r, y);
        }
    }
    FPenPos = keep;
}

TColor TCanvas::Pixels(int X, int Y) const
{
    if (!Inside(X, Y))
        return -1;
    const QRgb c = FImage->pixel(std::min(Device(X), FImage->width() - 1), std::min(Device(Y), FImage->height() - 1));
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    if (!Inside(X, Y) || Clipped(X, Y))
        return;
    const QRgb colour = RgbOf(Color);
    const int right = std::min(Device(X + 1), FImage->width()), bottom = std::min(Device(Y + 1), FImage->height());
    for (int y = Device(Y); y < bottom; ++y)
        for (int x = Device(X); x < right; ++x)
            FImage->setPixel(x, y, colour);
}
