/*
 * Defines the small value types that drawing code passes around, and three drawing tools that
 * report their own changes. Colours stay symbolic until ColorToRGB resolves them, so a system
 * colour follows the palette in force at that moment. TFont, TBrush and TPen keep their state
 * private, change it through setters and call OnChange afterwards, which lets an owner react
 * without polling.
 */
#pragma once
// Colours, rectangles, fonts, brushes and pens.
#include "platform/SysUtils.h"

#include <cstdint>
#include <functional>

// Red in the low byte; values with the top bit set name a system colour of the palette.
using TColor = int32_t;

// Parts are neither masked nor clamped, so each must lie in 0 to 255 or it spills into its
// neighbour. RGB(0, 128, 0) is 0x008000.
constexpr TColor RGB(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clWhite = RGB(255, 255, 255);

// The low byte beside this bit is the index that RoleOf in Graphics.cpp maps to a palette role; a
// new index needs a case there or it shows as the window colour.
constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
// These two lack the top bit, so ColorToRGB hands them back unchanged.
constexpr TColor clDefault = TColor(0x20000000);
constexpr TColor clNone = TColor(0x1FFFFFFF);

// A system colour resolved against the application's palette; plain colours unchanged.
TColor ColorToRGB(TColor Color);

// A rectangle whose right and bottom edges lie outside it.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Negative when the edges are reversed; IsEmpty catches that case as well as zero size.
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

// Takes edges, not a size: Rect(10, 5, 30, 20) is 20 wide and 15 high.
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

// Single bits, joined with |: bold italic is 1 | 2 = 3.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum TFontCharset { DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128 };

class TFont {
public:
    const String& Name() const { return FName; }
    void SetName(const String& Value);
    int Height() const { return FHeight; }          // pixels
    void SetHeight(int Value);
    // The height in points, at the design's 96 pixels per inch.
    int Size() const;
    // Only the pixel height is stored, so a size is rounded to whole pixels on the way in.
    void SetSize(int Points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FCharset; }
    // Does not call OnChange; ToQFont does not read the charset.
    void SetCharset(TFontCharset Value) { FCharset = Value; }
    void Assign(const TFont& Source);

    // Holds one listener, and assigning another replaces it. It may be empty.
    std::function<void()> OnChange;

private:
    void Changed();
    String FName = "ＭＳ Ｐゴシック";
    int FHeight = 12;
    TFontStyles FStyle = 0;
    // A system colour, so default text follows the palette.
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
public:
    TColor Color() const { return FColor; }
    // A colour given to a clear brush makes it solid.
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    void Assign(const TBrush& Source);

    // Called after the fields are updated, so the listener can read the new state.
    std::function<void()> OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TPenMode { pmCopy, pmNot, pmXor };

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);
    void Assign(const TPen& Source);

    std::function<void()> OnChange;

private:
    void Changed();
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
    TPenMode FMode = TPenMode::pmCopy;
};
