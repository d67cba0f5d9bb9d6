#pragma once
// The canvas: a brush, a pen and a font over an image whose pixels can be read back.
// Coordinates are logical pixels; a rectangle excludes its right and bottom edges. On a
// screen that scales (QT_SCALE_FACTOR, a high-density display) the image holds device
// pixels, Ratio() to a logical one: texts are drawn at the device's resolution, and each
// logical pixel (of a fill, a thin line, a dot) covers whole device pixels, so that no
// edge is smeared over two.
#include "platform/Graphics.h"

#include <memory>

class QImage;
class QPainter;
class QRegion;

class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Paints on Image, which the canvas does not own; nullptr paints nowhere.
    void SetImage(QImage* Image);
    QImage* Image() const { return FImage; }
    // Gives the canvas an image of its own of this logical size at Ratio device pixels to
    // a logical one, filled white (kept when size and ratio are already right).
    void SetSize(int Width, int Height, double Ratio = 1.0);
    int Width() const;
    int Height() const;
    double Ratio() const;
    // While set, every drawing operation stays inside Region (logical pixels), as a
    // window's canvas does during its paint: what lies outside is not asked for, and
    // painting it would only cost time. nullptr lifts it.
    void SetClip(const QRegion* Region);

    TBrush& Brush() { return FBrush; }
    TPen& Pen() { return FPen; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    TPoint PenPos() const { return FPenPos; }

    // Fills the rectangle with the brush; a clear brush paints nothing.
    void FillRect(const TRect& R);
    // The text with its top-left corner at (X, Y), in the font's colour; the background
    // of the text's box is the brush unless the brush is clear.
    void TextOut(int X, int Y, const String& Text);
    // As TextOut, clipped to R; a solid brush fills R first.
    void TextRect(const TRect& R, int X, int Y, const String& Text);
    int TextWidth(const String& Text) const;
    int TextHeight(const String& Text) const;
    // Where the strokes of Text fall when TextOut draws it at (0, 0): less than its box,
    // for a text that is to stand inside a shape.
    TRect TextInkRect(const String& Text) const;

    void MoveTo(int X, int Y);
    // A line from the pen position to (X, Y), the end point itself excluded.
    void LineTo(int X, int Y);
    // Fills with the brush and outlines with the pen inside (X1, Y1)-(X2, Y2). With a
    // clear pen the filled part is (X1, Y1)-(X2 - 1, Y2 - 1), edges excluded as always.
    void Rectangle(int X1, int Y1, int X2, int Y2);

    // Fills the ellipse inside (X1, Y1)-(X2, Y2) with the brush and outlines it with the
    // pen, edges smoothed; a clear brush or pen leaves out that part.
    void Ellipse(int X1, int Y1, int X2, int Y2);
    // The colour of a logical pixel (red in the low byte), read from its first device
    // pixel; -1 outside the image.
    TColor Pixels(int X, int Y) const;
    // Paints every device pixel of the logical pixel.
    void SetPixel(int X, int Y, TColor Color);

private:
    void FillArea(int Left, int Top, int Right, int Bottom);
    void PlotPenPixel(int X, int Y);
    // The first device pixel of logical coordinate V; V + 1 gives the end of its span.
    int Device(int V) const;
    bool Inside(int X, int Y) const;
    void DrawText(int X, int Y, const String& Text, const TRect* Clip);
    // Keeps P, which paints on the image in logical pixels, inside the clip; on a view of
    // the image in device pixels when DevicePixels.
    void Clip(QPainter& P, bool DevicePixels = false) const;
    bool Clipped(int X, int Y) const;

    QImage* FImage = nullptr;
    std::unique_ptr<QImage> FOwnImage;
    std::unique_ptr<QRegion> FClip;
    TBrush FBrush;
    TPen FPen;
    TFont FFont;
    TPoint FPenPos;
};
