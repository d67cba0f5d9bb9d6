#pragma once
// Reading painted cells back: where a text was drawn, found from its ink and compared
// with the same text drawn at a known point, so that no glyph size is assumed.
#include "platform/Canvas.h"
#include "platform/Grids.h"

#include <QWidget>

#include <algorithm>

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const TRect& r)
{
    return out << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

inline std::ostream& operator<<(std::ostream& out, const TPoint& p) { return out << "(" << p.X << "," << p.Y << ")"; }

// The smallest rectangle holding every pixel of Area that is not Background; empty when
// there is none.
inline TRect InkBox(const TCanvas& Canvas, const TRect& Area, TColor Background)
{
    const TColor paper = ColorToRGB(Background);
    TRect box{Area.Right, Area.Bottom, Area.Left, Area.Top};
    bool any = false;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if (const_cast<TCanvas&>(Canvas).Pixels(x, y) != paper) {
                any = true;
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return any ? box : TRect{};
}

// The ink of Text drawn once with its top-left corner at (0, 0) in Font on Background.
inline TRect ReferenceInk(const TFont& Font, const String& Text, TColor Background)
{
    TCanvas canvas;
    canvas.Font().Assign(Font);
    const int w = canvas.TextWidth(Text) + 8, h = canvas.TextHeight(Text) + 8;
    canvas.SetSize(w, h);
    canvas.Brush().SetColor(Background);
    canvas.FillRect(Rect(0, 0, w, h));
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(0, 0, Text);
    return InkBox(canvas, Rect(0, 0, w, h), Background);
}

// Where Text in Font was drawn inside Area: the point that its top-left corner was given.
inline TPoint TextOrigin(const TCanvas& Canvas, const TRect& Area, TColor Background, const TFont& Font,
                         const String& Text)
{
    const TRect ink = InkBox(Canvas, Area, Background);
    const TRect reference = ReferenceInk(Font, Text, Background);
    return {ink.Left - reference.Left, ink.Top - reference.Top};
}

// The size of Text in Font as a canvas measures it.
inline TPoint TextSize(const TFont& Font, const String& Text)
{
    TCanvas canvas;
    canvas.Font().Assign(Font);
    return {canvas.TextWidth(Text), canvas.TextHeight(Text)};
}

// Paints a grid's widget as the screen would, so that its canvas holds the picture.
inline void PaintGrid(TStringGrid* Grid) { Grid->Widget()->grab(); }
