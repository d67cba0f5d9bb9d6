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
    for (TMenuItem* item : FItems)
        item->FParent = nullptr;
    delete FSubMenu;
}

void TMenuItem::SetCaption(const String& Value)
{
    FCaption = Value;
    if (FAction)
        FAction->setText(QStr(Value));
    if (FSubMenu)
        FSubMenu->setTitle(QStr(Value));
}

void TMenuItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (FAction)
        FAction->setEnabled(Value);
    if (FSubMenu)
        FSubMenu->setEnabled(Value);
}

void TMenuItem::Add(TMenuItem* Item)
{
    Item->FParent = this;
    FItems.push_back(Item);
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

void TMenuItem::Build(QMenuBar* Bar, QMenu* Menu)
{
    if (!FItems.empty()) {
        FSubMenu = new QMenu(QStr(FCaption));
        FSubMenu->setEnabled(FEnabled);
        for (TMenuItem* item : FItems)
            item->Build(nullptr, FSubMenu);
        if (Bar)
            FAction = Bar->addMenu(FSubMenu);
        else
            FAction = Menu->addMenu(FSubMenu);
        return;
    }
    FAction = Bar ? Bar->addAction(QStr(FCaption)) : Menu->addAction(QStr(FCaption));
    FAction->setEnabled(FEnabled);
    QObject::connect(FAction, &QAction::triggered, FAction, [this] { CallGuarded([this] { Click(); }); });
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
