#pragma once
// The main menu and its items.
#include "platform/Controls.h"

class QAction;
class QMenu;
class QMenuBar;

class TMenuItem : public TComponent {
    KVR_CLASS_INFO
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // As the program wrote it (in Japanese); the menu shows it in the language in use.
    const String& Caption() const { return FCaption.Japanese(); }
    void SetCaption(const TPhrase& Value);
    void LanguageChanged() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    // A check mark beside the item; an item once checked keeps room for the mark.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    void Add(TMenuItem* Item);
    // Puts Item at Index among the items (at the end when Index is past them). A menu bar
    // already built shows it once its form's menu is set again.
    void Insert(int Index, TMenuItem* Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    TMenuItem* Parent() const { return FParent; }

    // Runs the item's command as choosing it in the menu would.
    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return FAction; }

private:
    friend class TMainMenu;
    void Build(QMenuBar* Bar, QMenu* Menu);
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    TPhrase FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FCheckable = false;
    QAction* FAction = nullptr;
    QMenu* FSubMenu = nullptr;
};

class TMainMenu : public TComponent {
    KVR_CLASS_INFO
public:
    explicit TMainMenu(TComponent* AOwner);
    TMenuItem* Items() { return &FItems; }
    // Fills a window's menu bar with the items.
    void BuildMenuBar(QMenuBar* Bar);

private:
    TMenuItem FItems{nullptr};
};
