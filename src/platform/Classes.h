#pragma once
// The component model: class references with published events and methods, components
// with owner, name, state and destruction notices, and collections.
#include "platform/SysUtils.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class TObject;
class TComponent;
struct TClassInfo;
using TClass = const TClassInfo*;

// A published event property: its name, and how to fill or empty the slot of an instance.
struct TEventPropInfo {
    String Name;
    std::function<bool(TObject*, const std::any&)> Set;   // false when the handler type does not fit
    std::function<void(TObject*)> Clear;
};

// A published method: its name, and how to bind it to an instance as an event handler.
struct TMethodInfo {
    String Name;
    std::function<std::any(TObject*)> Bind;
};

struct TClassInfo {
    String Name;
    TClass Parent = nullptr;
    std::function<TComponent*(TComponent* Owner)> Create;   // empty for abstract classes
    std::vector<TEventPropInfo> Events;
    std::vector<TMethodInfo> Methods;
};

bool ClassInheritsFrom(TClass Class, TClass Ancestor);

// Declares the class reference of a class of the layer's object model.
#define KVR_CLASS_INFO                                  \
public:                                                 \
    static TClass StaticClass();                        \
    TClass ClassType() const override { return StaticClass(); }

class TObject {
public:
    virtual ~TObject() = default;
    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    String ClassName() const;
    bool InheritsFrom(TClass Class) const { return ClassInheritsFrom(ClassType(), Class); }
};

// Published event properties of a class, ancestors' first, each name once.
std::vector<const TEventPropInfo*> ListEventProps(const TObject* Instance);
// The published method of that name, bound to the instance; empty when there is none.
std::any MethodAddress(TObject* Instance, const String& Name);

// A published event property of class C whose slot is the public member Field.
template <class C, class Base, class F>
TEventPropInfo PublishedEvent(const char* Name, F Base::*Field)
{
    return {Name,
            [Field](TObject* object, const std::any& handler) {
                auto* instance = dynamic_cast<C*>(object);
                const auto* method = std::any_cast<F>(&handler);
                if (!instance || !method)
                    return false;
                instance->*Field = *method;
                return true;
            },
            [Field](TObject* object) {
                if (auto* instance = dynamic_cast<C*>(object))
                    instance->*Field = nullptr;
            }};
}

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csDesigning = 1u << 1,
    csDestroying = 1u << 2,
};
using TComponentState = unsigned;

class TComponent : public TObject {
    KVR_CLASS_INFO
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or is taken in the owner.
    virtual void SetName(const String& NewName);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    TComponent* FindComponent(const String& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState & csLoading; }
    bool IsDesigning() const { return FComponentState & csDesigning; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    void SetDesigning(bool Value);
    void BeginLoading() { FComponentState |= csLoading; }
    // Ends the loading state and runs Loaded.
    void EndLoading();

    // Ask AComponent to be told (Notification with opRemove) when this one is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Destruction in two steps, so that handlers and notices still see the whole object.
    void Free();

    // The language of the texts changed: the component shows its texts again, and so does
    // everything it owns.
    virtual void LanguageChanged();

protected:
    virtual void Loaded() {}
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Marks this component and everything it owns as being destroyed.
    void Destroying();
    // Sends the destruction notices; runs once, from the most derived destructor that can.
    void NotifyDestruction();
    virtual void BeforeDestruction();

private:
    static bool IsValidIdent(const String& Text);

    TComponent* FOwner = nullptr;
    String FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState = 0;
    bool FNoticesSent = false;
};

class TCollection;

class TCollectionItem : public TObject {
    KVR_CLASS_INFO
public:
    explicit TCollectionItem(TCollection* ACollection);
    ~TCollectionItem() override;
    TCollection* Collection() const { return FCollection; }
    int Index() const;
    // The platform's assignment knows no item class: it raises EConvertError. Item classes
    // override it for the sources they can copy and fall back to it for the rest.
    virtual void Assign(const TCollectionItem* Source);
    // The item as a designer lists it; the class name unless the item class says more.
    virtual String DisplayName() const { return ClassName(); }

protected:
    // Reports a change of this item (AllItems: of the whole collection) to the collection,
    // which calls its Update unless it is inside BeginUpdate/EndUpdate.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection;
};

class TCollection : public TObject {
    KVR_CLASS_INFO
public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
    explicit TCollection(TItemFactory Factory);
    ~TCollection() override;

    TCollectionItem* Add();
    TCollectionItem* Items(int Index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Delete(int Index);
    void Clear();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Called after an item or the whole collection changed (Item is nullptr then).
    std::function<void(TCollectionItem* Item)> OnUpdate;

protected:
    virtual void Update(TCollectionItem* Item);

private:
    friend class TCollectionItem;
    void Changed(TCollectionItem* Item);
    TItemFactory FFactory;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
};
