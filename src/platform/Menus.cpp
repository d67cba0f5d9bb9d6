/*
 * Keeps a tree of menu items as plain state and turns it into Qt menus on demand. Caption, enabled
 * and check state live in each TMenuItem, so they can be set before any Qt object exists; Build
 * then creates a QAction or QMenu from them, going down the tree, and later setter calls update
 * both. A click travels back from the QAction through CallGuarded to Click and OnClick.
 */
#include "platform/Menus.h"

#include "QtBridge.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

TClass TMenuItem::StaticClass()
{
    static const TClassInfo info{"TMenuItem", TComponent::StaticClass(),
                                 [](TComponent* o) { return new TMenuItem(o); },
                                 {PublishedEvent<TMenuItem>("OnClick", &TMenuItem::OnClick)}, {}};
    return &info;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    if (FParent) {
        auto& siblings = FParent->FItems;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The children are not owned: they lose their parent but live on, and must not reach back into
    // this item when they are destroyed later.
    for (TMenuItem* item : FItems)
        item->FParent = nullptr;
    delete FSubMenu;
}

void TMenuItem::SetCaption(const TPhrase& Value)
{
    FCaption = Value;
    if (FAction)
        FAction->setText(QStr(Value.Shown()));
    if (FSubMenu)
        FSubMenu->setTitle(QStr(Value.Shown()));
}

void TMenuItem::LanguageChanged()
{
    SetCaption(FCaption);
    TComponent::LanguageChanged();
}

void TMenuItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (FAction)
        FAction->setEnabled(Value);
    if (FSubMenu)
        FSubMenu->setEnabled(Value);
}

void TMenuItem::SetChecked(bool Value)
{
    FChecked = Value;
    // Even SetChecked(false) makes the item checkable for good; Build gives the flag to actions
    // created later.
    FCheckable = true;
    if (FAction) {
        FAction->setCheckable(true);
        FAction->setChecked(Value);
    }
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    Item->FParent = this;
    // Index is held to 0..Count(): with three items, 10 becomes 3 and -1 becomes 0.
    FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), Item);
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

void TMenuItem::Build(QMenuBar* Bar, QMenu* Menu)
{
    // A rebuilt menu bar gets new menus; the old ones go with it.
    delete FSubMenu;
    FSubMenu = nullptr;
    if (!FItems.empty()) {
        delete FSubMenu;   // the menu of a bar built before
        FSubMenu = new QMenu(QStr(FCaption.Shown()));
        FSubMenu->setEnabled(FEnabled);
        for (TMenuItem* item : FItems)
            item->Build(nullptr, FSubMenu);
        if (Bar)
            FAction = Bar->addMenu(FSubMenu);
        else
            FAction = Menu->addMenu(FSubMenu);
        return;
    }
    FAction = Bar ? Bar->addAction(QStr(FCaption.Shown())) : Menu->addAction(QStr(FCaption.Shown()));
    FAction->setEnabled(FEnabled);
    FAction->setCheckable(FCheckable);
    FAction->setChecked(FChecked);
    // The check mark is the handler's to set: a click leaves it as it was.
    QObject::connect(FAction, &QAction::triggered, FAction, [this] {
        // Qt has flipped the mark before triggered arrives: with FChecked false it is on here and
        // goes off again, until OnClick calls SetChecked.
        FAction->setChecked(FChecked);
        CallGuarded([this] { Click(); });
    });
}

TClass TMainMenu::StaticClass()
{
    static const TClassInfo info{"TMainMenu", TComponent::StaticClass(),
                                 [](TComponent* o) { return new TMainMenu(o); }, {}, {}};
    return &info;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner) {}

void TMainMenu::BuildMenuBar(QMenuBar* Bar)
{
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Items(i)->Build(Bar, nullptr);
}
