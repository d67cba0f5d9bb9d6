#pragma once
// Panels, images, radio groups and bitmap buttons.
#include "platform/Accessibility.h"
#include "platform/Canvas.h"
#include "platform/StdCtrls.h"

#include <chrono>

class QButtonGroup;

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TPanel(TComponent* AOwner);
    TPanelBevel BevelInner() const { return FBevelInner; }
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelInner(TPanelBevel Value);
    void SetBevelOuter(TPanelBevel Value);

private:
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
};

class TImage : public TControl {
    KVR_CLASS_INFO
public:
    explicit TImage(TComponent* AOwner);
    // Shows the picture of a file or a resource path, scaled to the control; a folder of PNG
    // files holds the same picture in several sizes, and the one nearest the control's is
    // drawn.
    void LoadPicture(const String& Path);
    bool HasPicture() const { return FHasPicture; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

private:
    void Render();
    String FPath;
    bool FHasPicture = false;
};

// A control that draws itself: OnPaint draws the whole picture on the canvas, which holds
// it at the screen's density; what was asked for (Invalidate, InvalidateRect) is put on the
// screen from it.
class TPaintBox : public TControl {
    KVR_CLASS_INFO
public:
    explicit TPaintBox(TComponent* AOwner);
    TCanvas& Canvas() { return FCanvas; }
    // Asks for a new picture of R alone: only that part is put on the screen, so that a
    // small change reaches it as quickly as a small window's would.
    void InvalidateRect(const TRect& R);
    // Puts Rects filled with Color on the screen now, ahead of the next picture, which
    // OnPaint must paint the same there (it is asked for those parts right after). Where
    // the window system can fill them itself (X11) nothing is painted on the way; the
    // fill is then the quickest change a window can make, and a timed display's end is
    // made with it. Gives the moment the change reached the screen (as the window system
    // tells it, where it fills itself; after the picture was handed over, elsewhere).
    std::chrono::steady_clock::time_point FillOnScreen(const std::vector<TRect>& Rects, TColor Color);
    TNotifyEvent OnPaint;

    // The parts of the picture that assistive tools are told of; a change is announced
    // when it differs from the parts before.
    const std::vector<TAccessiblePart>& AccessibleParts() const { return FParts; }
    void SetAccessibleParts(std::vector<TAccessiblePart> Parts);
    void LanguageChanged() override;

private:
    friend class TPaintBoxWidget;
    TCanvas FCanvas;
    std::vector<TAccessiblePart> FParts;
};

class TRadioGroup : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TRadioGroup(TComponent* AOwner);
    void SetItems(const std::vector<String>& Items);
    const std::vector<String>& Items() const { return FItems; }
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    // Chooses an item as a click on its button would.
    void ClickItem(int Index);
    QWidget* ItemWidget(int Index) const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void SetText(const TPhrase& Value) override;
    void LanguageChanged() override;
    void ApplyFont() override;

private:
    void Rebuild();
    void ArrangeButtons();
    std::vector<String> FItems;
    std::vector<QWidget*> FButtons;
    QButtonGroup* FGroup = nullptr;
    int FColumns = 1;
    int FItemIndex = -1;
};

enum class TBitBtnKind { bkCustom, bkOK };

class TBitBtn : public TButton {
    KVR_CLASS_INFO
public:
    explicit TBitBtn(TComponent* AOwner);
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);

private:
    TBitBtnKind FKind = TBitBtnKind::bkCustom;
};
