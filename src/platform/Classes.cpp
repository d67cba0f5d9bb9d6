/*
 * Provides run-time class records, a tree of components that own one another, and collections of
 * items. The class records are linked by Parent, and lookups of ancestors, events and methods walk
 * that chain. A component is freed with its owner, and on its end it notifies the components
 * linked to it and then its owner, which passes the notice down to what it owns. Collection items
 * enter and leave their collection's list in their own constructor and destructor, and change
 * notices are held back while an update count is above zero.
 */
#include "platform/Classes.h"

#include "platform/Exceptions.h"
#include "platform/Texts.h"

#include <algorithm>
#include <strings.h>

// A class counts as its own ancestor; a null Class gives false.
bool ClassInheritsFrom(TClass Class, TClass Ancestor)
{
    for (TClass c = Class; c; c = c->Parent)
        if (c == Ancestor)
            return true;
    return false;
}

TClass TObject::StaticClass()
{
    // Built on the first call, so a parent's record exists before a descendant's takes its
    // address. That address is the identity of the class: ClassInheritsFrom compares pointers, not
    // names.
    static const TClassInfo info{"TObject", nullptr, {}, {}, {}};
    return &info;
}

String TObject::ClassName() const { return ClassType()->Name; }

// Walks from the root class down, so inherited events come first. A redeclared event keeps its
// place but points to the descendant's record: a base with A and B and a descendant with B and C
// give A, the descendant's B, C.
std::vector<const TEventPropInfo*> ListEventProps(const TObject* Instance)
{
    std::vector<TClass> chain;
    for (TClass c = Instance->ClassType(); c; c = c->Parent)
        chain.push_back(c);
    std::vector<const TEventPropInfo*> list;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& prop : (*it)->Events) {
            auto same = [&](const TEventPropInfo* p) { return p->Name == prop.Name; };
            auto found = std::find_if(list.begin(), list.end(), same);
            if (found == list.end())
                list.push_back(&prop);
            else
                *found = &prop;   // a descendant republishes it
        }
    return list;
}

// Searches from the object's own class upwards, so a descendant's method hides an inherited one of
// the same name, in whatever letter case. No match gives an empty any.
std::any MethodAddress(TObject* Instance, const String& Name)
{
    for (TClass c = Instance->ClassType(); c; c = c->Parent)
        for (const auto& method : c->Methods)
            if (::strcasecmp(method.Name.c_str(), Name.c_str()) == 0)
                return method.Bind(Instance);
    return {};
}

// ---------------------------------------------------------------------------------------
// TComponent

TClass TComponent::StaticClass()
{
    static const TClassInfo info{"TComponent", TObject::StaticClass(),
                                 [](TComponent* owner) { return new TComponent(owner); }, {}, {}};
    return &info;
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) {
        // The owner's opInsert notice runs here, before the constructors of descendants, so its
        // handlers meet an object that is still just a TComponent.
        AOwner->InsertComponent(this);
        // A component made while its owner reads its description is read with it.
        if (AOwner->IsLoading())
            FComponentState |= csLoading;
        if (AOwner->IsDesigning())
            FComponentState |= csDesigning;
    }
}

// The order matters: the notices go out while the owned components still exist, and those are
// freed before the object's own fields go.
TComponent::~TComponent()
{
    Destroying();
    NotifyDestruction();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::Free()
{
    // Marks the whole tree while the object is still complete; the destructor's own call to
    // Destroying then returns at once.
    BeforeDestruction();
    delete this;
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying()
{
    if (FComponentState & csDestroying)
        return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::NotifyDestruction()
{
    if (FNoticesSent)
        return;
    FNoticesSent = true;
    // Tell everyone who asked; then the owner, which passes it on to its other components.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& back = other->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

bool TComponent::IsValidIdent(const String& Text)
{
    if (Text.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(Text[0]))
        return false;
    return std::all_of(Text.begin() + 1, Text.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// An empty name is allowed and may repeat. Others must be unique within the owner regardless of
// case; changing edit1 to Edit1 finds the component itself and passes. A refused name throws
// before FName changes.
void TComponent::SetName(const String& NewName)
{
    if (NewName == FName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(TPhrase(Texts::Ja("'%1' は正しいコンポーネント名ではありません"), {NewName}));
    if (!NewName.empty() && FOwner) {
        TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this)
            throw EComponentError(TPhrase(Texts::Ja("%1 という名前のコンポーネントはすでに存在します"), {NewName}));
    }
    FName = NewName;
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (::strcasecmp(c->FName.c_str(), AName.c_str()) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

// Takes the component out without freeing it. The notice goes out while it is still listed and has
// its owner; a component not in the list is ignored.
void TComponent::RemoveComponent(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it == FComponents.end())
        return;
    Notification(AComponent, opRemove);
    // Notification may have changed the list; look again.
    it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // The loop ends because each component's destructor takes it out of FComponents.
    while (!FComponents.empty())
        FComponents.back()->Free();   // the last made goes first
}

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    for (TComponent* c : FComponents)
        c->SetDesigning(Value);
}

void TComponent::EndLoading()
{
    // Cleared first, so that Loaded already sees a component that is no longer loading.
    FComponentState &= ~csLoading;
    Loaded();
}

// The link is entered on both sides, once each, so whichever component goes first tells the other.
void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    auto add = [](std::vector<TComponent*>& list, TComponent* c) {
        if (std::find(list.begin(), list.end(), c) == list.end())
            list.push_back(c);
    };
    add(FFreeNotifies, AComponent);
    add(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    auto& list = FFreeNotifies;
    list.erase(std::remove(list.begin(), list.end(), AComponent), list.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Pass the notice on to everything this component owns (a copy: handlers may change it).
    const auto owned = FComponents;
    // A handler may have freed a later entry of the copy, so each one is looked up in the live
    // list before it is called.
    for (TComponent* c : owned)
        if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------
// Collections

TClass TCollectionItem::StaticClass()
{
    static const TClassInfo info{"TCollectionItem", TObject::StaticClass(), {}, {}, {}};
    return &info;
}

// The item enters the list here, so Add must not append it; Add sends the change notice once the
// item is fully built.
TCollectionItem::TCollectionItem(TCollection* ACollection) : FCollection(ACollection)
{
    if (FCollection)
        FCollection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection) {
        auto& items = FCollection->FItems;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
        FCollection->Changed(nullptr);
    }
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::Assign(const TCollectionItem* Source)
{
    const String from = Source ? Source->ClassName() : String("nil");
    throw EConvertError(TPhrase(Texts::Ja("%1 を %2 に代入できません"), {from, ClassName()}));
}

// A null item stands for a change of the whole list, a pointer for a change of that item alone.
void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection)
        FCollection->Changed(AllItems ? nullptr : this);
}

TClass TCollection::StaticClass()
{
    static const TClassInfo info{"TCollection", TObject::StaticClass(), {}, {}, {}};
    return &info;
}

TCollection::TCollection(TItemFactory Factory) : FFactory(std::move(Factory)) {}

TCollection::~TCollection()
{
    ++FUpdateCount;   // no change notices while everything goes
    Clear();
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = FFactory(this);
    Changed(nullptr);
    return item;
}

TCollectionItem* TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ERangeError(TPhrase(Texts::Ja("リストのインデックスが範囲を超えています (%1)"), {IntToStr(Index)}));
    return FItems[static_cast<size_t>(Index)];
}

// The item's destructor takes it out of the list; a bad index throws in Items before anything is
// deleted.
void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    // Each deleted item reports a change, and the update count merges these into one notice at the
    // end. An empty collection sends none.
    BeginUpdate();
    while (!FItems.empty())
        delete FItems.back();
    EndUpdate();
}

// With nested updates just the outermost end sends the notice: a count of 2 drops to 1 silently,
// then to 0 with it. A call without an open update does nothing.
void TCollection::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* Item)
{
    if (FUpdateCount == 0)
        Update(Item);
}

void TCollection::Update(TCollectionItem* Item)
{
    if (OnUpdate)
        OnUpdate(Item);
}

void TComponent::LanguageChanged()
{
    // The list itself is walked, not a copy, so nothing run from here may add or remove components
    // of this owner.
    for (TComponent* component : FComponents)
        component->LanguageChanged();
}
