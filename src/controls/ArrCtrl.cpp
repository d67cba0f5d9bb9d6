#include "controls/ArrCtrl.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/Texts.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace {

// A published dispatcher: bound to an array, it has exactly the type of the member's own
// event slot of the same name, so the slot takes it as it is.
template <class A, class... Args>
TMethodInfo Dispatcher(const char* Name, void (A::*Method)(TObject*, Args...))
{
    return {Name, [Method](TObject* Instance) -> std::any {
                auto* array = dynamic_cast<A*>(Instance);
                if (!array)
                    return {};
                return std::function<void(TObject*, Args...)>([array, Method](TObject* Sender, Args... args) {
                    (array->*Method)(Sender, std::forward<Args>(args)...);
                });
            }};
}

void ShowMessage(const TPhrase& Text)
{
    MessageBox(Text, Application ? Application->Title() : String(), MB_OK);
}

// The arrays waiting for the worker, and the worker. Constant-initialised, so it exists
// before any array can be loaded; its destructor is the unit's end.
struct TArrayUnit {
    std::mutex Lock;
    std::vector<TArCntrl*> Pending;
    std::unique_ptr<TEventSetThread> Worker;

    ~TArrayUnit() { EndWorker(); }

    void Add(TArCntrl* Array);
    void Remove(TArCntrl* Array);
    TArCntrl* At(int Position);
    void EndWorker();
};

TArrayUnit ArrayUnit;

void EndOfProgram() { ArrayUnit.EndWorker(); }

// The worker must be gone while the Qt application still exists: its steps are posted
// to it. The unit's own end is only the fallback for a program without one.
void StopWorkerWithApplication()
{
    static const QCoreApplication* registeredFor = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app != registeredFor) {
        qAddPostRoutine(EndOfProgram);
        registeredFor = app;
    }
}

void TArrayUnit::Add(TArCntrl* Array)
{
    std::unique_ptr<TEventSetThread> ended;   // joined after the lock is released
    {
        std::lock_guard lock(Lock);
        if (std::find(Pending.begin(), Pending.end(), Array) != Pending.end())
            return;
        TEventSetThread* worker = Worker.get();
        if (worker && !worker->LoopEnded() && !worker->Terminated()) {
            // The running worker decides under this lock whether its loop is over, so it
            // is certain to see the new entry.
            worker->Hold();
            Pending.push_back(Array);
            worker->Release();
            return;
        }
        // No worker, or one whose loop is over: the retry loop must run off this thread.
        Pending.push_back(Array);
        ended = std::move(Worker);
        Worker = std::make_unique<TEventSetThread>();
    }
    StopWorkerWithApplication();
}

void TArrayUnit::Remove(TArCntrl* Array)
{
    std::lock_guard lock(Lock);
    Pending.erase(std::remove(Pending.begin(), Pending.end(), Array), Pending.end());
}

TArCntrl* TArrayUnit::At(int Position)
{
    std::lock_guard lock(Lock);
    if (Position < 0 || Position >= static_cast<int>(Pending.size()))
        return nullptr;
    return Pending[static_cast<size_t>(Position)];
}

void TArrayUnit::EndWorker()
{
    std::unique_ptr<TEventSetThread> worker;
    {
        std::lock_guard lock(Lock);
        worker = std::move(Worker);
    }
    // Not under the lock: while it waits, the worker's last step may still run here.
    worker.reset();
    std::lock_guard lock(Lock);
    Pending.clear();
}

} // namespace

std::vector<TArCntrl*> PendingArrays()
{
    std::lock_guard lock(ArrayUnit.Lock);
    return ArrayUnit.Pending;
}

TEventSetThread* SetterThread()
{
    std::lock_guard lock(ArrayUnit.Lock);
    return ArrayUnit.Worker.get();
}

// ---------------------------------------------------------------------------------------
// Items

TClass TCntrlItem::StaticClass()
{
    static const TClassInfo info{"TCntrlItem", TCollectionItem::StaticClass(), {}, {}, {}};
    return &info;
}

void TCntrlItem::Assign(const TCollectionItem* Source)
{
    if (const auto* item = dynamic_cast<const TCntrlItem*>(Source))
        FCntrl = item->FCntrl;
    else
        TCollectionItem::Assign(Source);
}

TClass TCntrls::StaticClass()
{
    static const TClassInfo info{"TCntrls", TCollection::StaticClass(), {}, {}, {}};
    return &info;
}

TCntrls::TCntrls() : TCollection([](TCollection* c) { return new TCntrlItem(c); }) {}

TCntrlItem* TCntrls::Add() { return static_cast<TCntrlItem*>(TCollection::Add()); }

TCntrlItem* TCntrls::Items(int Index) const { return static_cast<TCntrlItem*>(TCollection::Items(Index)); }

// ---------------------------------------------------------------------------------------
// TArCntrl

TClass TArCntrl::StaticClass()
{
    static const TClassInfo info{"TArCntrl", TComponent::StaticClass(),
                                 [](TComponent* o) { return new TArCntrl(o); }, {},
                                 {Dispatcher("EOnClick", &TArCntrl::EOnClick),
                                  Dispatcher("EOnDblClick", &TArCntrl::EOnDblClick),
                                  Dispatcher("EOnDragOver", &TArCntrl::EOnDragOver),
                                  Dispatcher("EOnDragDrop", &TArCntrl::EOnDragDrop),
                                  Dispatcher("EOnEndDrag", &TArCntrl::EOnEndDrag),
                                  Dispatcher("EOnMouseDown", &TArCntrl::EOnMouseDown),
                                  Dispatcher("EOnMouseMove", &TArCntrl::EOnMouseMove),
                                  Dispatcher("EOnMouseUp", &TArCntrl::EOnMouseUp),
                                  Dispatcher("EOnStartDrag", &TArCntrl::EOnStartDrag)}};
    return &info;
}

TArCntrl::TArCntrl(TComponent* AOwner)
    : TComponent(AOwner), FCntrlClass(TControl::StaticClass()), FCollection(std::make_unique<TCntrls>())
{
}

TArCntrl::~TArCntrl()
{
    ReleaseMembers();
    FCollection.reset();
}

void TArCntrl::ReleaseMembers()
{
    if (FReleased)
        return;
    FReleased = true;
    ArrayUnit.Remove(this);
    for (int i = 0; i < FNumOfArry; ++i)
        ResetEvents(GetCntrl(i));
}

TControl* TArCntrl::GetCntrl(int Index) const
{
    if (Index < 0 || Index >= FNumOfArry || Index >= FCollection->Count())
        return nullptr;
    return FCollection->Items(Index)->Cntrl();
}

int TArCntrl::IndexOfCntrl(const TObject* Control) const
{
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i)->Cntrl() == Control)
            return i;
    return -1;
}

TControl* TArCntrl::CreateCntrl(int Number, TComponent* AOwner)
{
    (void)Number;
    if (!FCntrlClass->Create)
        throw EInvalidOperation(TPhrase(Texts::Ja("%1 のコントロールは作れません"), {FCntrlClass->Name}));
    TComponent* made = FCntrlClass->Create(AOwner);
    auto* control = dynamic_cast<TControl*>(made);
    if (!control) {
        made->Free();
        throw EInvalidOperation(TPhrase(Texts::Ja("%1 はコントロールではありません"), {FCntrlClass->Name}));
    }
    return control;
}

bool TArCntrl::SetEvents(TControl* Control)
{
    if (!Control)
        return false;
    Control->FreeNotification(this);
    for (const TEventPropInfo* prop : ListEventProps(Control)) {
        const std::any dispatcher = MethodAddress(this, "E" + prop->Name);
        if (dispatcher.has_value())
            prop->Set(Control, dispatcher);
        else if (IsDesigning())
            ShowMessage(TPhrase(Texts::Ja("オブジェクト %1 のイベント %2 に対するハンドラはありません"), {Control->Name(), prop->Name}));
    }
    return true;
}

void TArCntrl::ResetEvents(TControl* Control)
{
    if (!Control)
        return;
    for (const TEventPropInfo* prop : ListEventProps(Control))
        if (MethodAddress(this, "E" + prop->Name).has_value())
            prop->Clear(Control);
}

int TArCntrl::AddCntrl(TControl* Control)
{
    if (!Control)
        return -1;
    if (!CanAccept(Control))
        throw EInvalidOperation(TPhrase(Texts::Ja("%1 オブジェクトは受け入れられません"), {Control->ClassName()}));
    SetEvents(Control);
    FCollection->Add()->SetCntrl(Control);
    if (!IsLoading())
        ++FNumOfArry;
    return FCollection->Count() - 1;
}

bool TArCntrl::CanAccept(const TObject* Object) const
{
    if (!Object)
        return false;
    // Deliberately also an object whose class is an ancestor of the member class.
    return Object->InheritsFrom(FCntrlClass) || ClassInheritsFrom(FCntrlClass, Object->ClassType());
}

void TArCntrl::DeleteCntrl(int Index)
{
    if (Index < 0 || Index >= FNumOfArry || Index >= FCollection->Count())
        return;
    ResetEvents(GetCntrl(Index));
    FCollection->Delete(Index);
    --FNumOfArry;
}

bool TArCntrl::SetAllEvents()
{
    bool all = true;
    for (int i = 0; i < FCollection->Count(); ++i) {
        TCntrlItem* item = FCollection->Items(i);
        if (item->EventSeted())
            continue;
        if (SetEvents(GetCntrl(i)))
            item->SetEventSeted(true);
        else
            all = false;
    }
    return all;
}

void TArCntrl::Loaded()
{
    TComponent::Loaded();
    if (!SetAllEvents())
        ArrayUnit.Add(this);
}

void TArCntrl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FArryParent)
        FArryParent = nullptr;
    auto* control = dynamic_cast<TControl*>(AComponent);
    if (!control)
        return;
    // Every item of the destroyed control goes, not only the first: one left behind
    // would be reached again when the array resets its members' events.
    for (int i = FNumOfArry - 1; i >= 0; --i)
        if (GetCntrl(i) == control)
            DeleteCntrl(i);
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i)->Cntrl() == control)
            FCollection->Items(i)->SetCntrl(nullptr);
}

void TArCntrl::SetNumOfArry(int Value)
{
    Value = std::max(Value, 0);
    if (IsLoading()) {
        FNumOfArry = Value;
        return;
    }
    if (Value == FNumOfArry)
        return;
    if (!FArryParent)
        FArryParent = dynamic_cast<TWinControl*>(Owner());
    if (Value > FNumOfArry)
        Grow(Value);
    else
        Shrink(Value);
    FNumOfArry = Value;
}

TComponent* TArCntrl::MemberOwner() const
{
    if (!FArryParent)
        return Owner();
    // A form's own owner is the application: members of a form belong to the form.
    if (FArryParent->Owner() != Owner() && dynamic_cast<TForm*>(FArryParent))
        return FArryParent;
    return FArryParent->Owner();
}

void TArCntrl::NameMember(TControl* Member, int Number) const
{
    for (int k = Number;; ++k) {
        try {
            Member->SetName(Name() + "_" + IntToStr(k));
            return;
        } catch (const Exception&) {
            // taken: the next number
        }
    }
}

void TArCntrl::Grow(int Value)
{
    TComponent* owner = MemberOwner();
    int x = FLeft + 15;
    int y = FTop - 30;
    if (TControl* last = GetCntrl(FNumOfArry - 1)) {
        x = last->Left();
        y = last->Top();
    }
    for (int n = FNumOfArry + 1; n <= Value; ++n) {
        TControl* member = CreateCntrl(n, owner);
        NameMember(member, n);
        if (FArryParent && FArryParent->ClientHeight() < y + 30 + member->Height())
            y = 0;
        if (FArryParent && FArryParent->ClientWidth() < x + 15 + member->Width())
            x = 0;
        member->SetBounds(x + 15, y + 30, member->Width(), member->Height());
        member->SetParent(FArryParent);
        AddCntrl(member);
        x += 15;
        y += 30;
    }
}

void TArCntrl::Shrink(int Value)
{
    for (int i = FNumOfArry - 1; i >= Value; --i) {
        TControl* member = GetCntrl(i);
        DeleteCntrl(i);
        if (member)
            member->Free();
    }
}

void TArCntrl::SetArryParent(TWinControl* Value)
{
    if (!Value)
        Value = dynamic_cast<TWinControl*>(Owner());
    if (Value == FArryParent)
        return;
    if (Value && !IsLoading())
        for (int i = 0; i < FNumOfArry; ++i)
            if (TControl* member = GetCntrl(i); member && (member->Owner() == Value->Owner() || member->Owner() == Value))
                member->SetParent(Value);
    if (FArryParent)
        FArryParent->Repaint();
    FArryParent = Value;
    if (FArryParent) {
        FArryParent->FreeNotification(this);   // so a parent that goes first is not kept
        FArryParent->Repaint();
    }
}

void TArCntrl::EOnClick(TObject* Sender)
{
    if (OnClick)
        OnClick(Sender, IndexOfCntrl(Sender));
}

void TArCntrl::EOnDblClick(TObject* Sender)
{
    if (OnDblClick)
        OnDblClick(Sender, IndexOfCntrl(Sender));
}

void TArCntrl::EOnDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    if (OnDragOver)
        OnDragOver(Sender, IndexOfCntrl(Sender), Source, X, Y, State, Accept);
}

void TArCntrl::EOnDragDrop(TObject* Sender, TObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(Sender, IndexOfCntrl(Sender), Source, X, Y);
}

void TArCntrl::EOnEndDrag(TObject* Sender, TObject* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(Sender, IndexOfCntrl(Sender), Target, X, Y);
}

void TArCntrl::EOnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(Sender, IndexOfCntrl(Sender), Button, Shift, X, Y);
}

void TArCntrl::EOnMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(Sender, IndexOfCntrl(Sender), Shift, X, Y);
}

void TArCntrl::EOnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(Sender, IndexOfCntrl(Sender), Button, Shift, X, Y);
}

void TArCntrl::EOnStartDrag(TObject* Sender, TDragObject*& DragObject)
{
    if (OnStartDrag)
        OnStartDrag(Sender, IndexOfCntrl(Sender), DragObject);
}

// ---------------------------------------------------------------------------------------
// TArWinCtrl

TClass TArWinCtrl::StaticClass()
{
    static const TClassInfo info{"TArWinCtrl", TArCntrl::StaticClass(),
                                 [](TComponent* o) { return new TArWinCtrl(o); }, {},
                                 {Dispatcher("EOnKeyDown", &TArWinCtrl::EOnKeyDown),
                                  Dispatcher("EOnKeyPress", &TArWinCtrl::EOnKeyPress),
                                  Dispatcher("EOnKeyUp", &TArWinCtrl::EOnKeyUp),
                                  Dispatcher("EOnEnter", &TArWinCtrl::EOnEnter),
                                  Dispatcher("EOnExit", &TArWinCtrl::EOnExit)}};
    return &info;
}

TArWinCtrl::TArWinCtrl(TComponent* AOwner) : TArCntrl(AOwner) { FCntrlClass = TWinControl::StaticClass(); }

// Here, not only in the base: only while this is still a TArWinCtrl are the key and
// focus dispatchers found, and with them the member slots that point to them.
TArWinCtrl::~TArWinCtrl() { ReleaseMembers(); }

TWinControl* TArWinCtrl::GetCntrl(int Index) const { return dynamic_cast<TWinControl*>(TArCntrl::GetCntrl(Index)); }

void TArWinCtrl::EOnKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(Sender, IndexOfCntrl(Sender), Key, Shift);
}

void TArWinCtrl::EOnKeyPress(TObject* Sender, char16_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(Sender, IndexOfCntrl(Sender), Key);
}

void TArWinCtrl::EOnKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(Sender, IndexOfCntrl(Sender), Key, Shift);
}

void TArWinCtrl::EOnEnter(TObject* Sender)
{
    if (OnEnter)
        OnEnter(Sender, IndexOfCntrl(Sender));
}

void TArWinCtrl::EOnExit(TObject* Sender)
{
    if (OnExit)
        OnExit(Sender, IndexOfCntrl(Sender));
}

// ---------------------------------------------------------------------------------------
// The worker

TClass TEventSetThread::StaticClass()
{
    static const TClassInfo info{"TEventSetThread", TThread::StaticClass(), {}, {}, {}};
    return &info;
}

// Started here, not by the base: the loop must not run before this object is complete.
TEventSetThread::TEventSetThread() : TThread(true) { Start(); }

// Stops and joins here, while Execute's object is still whole.
TEventSetThread::~TEventSetThread()
{
    Terminate();
    WaitFor();
}

void TEventSetThread::Execute()
{
    int position = 0;
    while (!Terminated()) {
        CheckHold();
        FStepIndex = position;
        if (!Synchronize([this] { SetStep(); }) || !NextStep(position))
            break;
    }
    std::lock_guard lock(ArrayUnit.Lock);
    FLoopEnded = true;
}

// After a step: moves Position on; false when the loop is over.
bool TEventSetThread::NextStep(int& Position)
{
    // Decided under the lock that the UI thread takes to add an array, so an array added
    // now is either seen here or finds the loop ended and starts a new worker.
    std::lock_guard lock(ArrayUnit.Lock);
    const int count = static_cast<int>(ArrayUnit.Pending.size());
    if (!FStepDone)
        ++Position;   // a completed array has left the list, and the next one moved up
    if (Position >= count)
        Position = 0;
    if (count == 0 || Terminated()) {
        FLoopEnded = true;
        return false;
    }
    return true;
}

// Runs on the UI thread. A completed array leaves the list here rather than in the
// worker: arrays are destroyed on this thread too, and a destruction between the step
// and the worker's removal would shift the positions under it.
void TEventSetThread::SetStep()
{
    FStepDone = false;
    try {
        TArCntrl* array = ArrayUnit.At(FStepIndex);
        FStepDone = array && array->SetAllEvents();
        if (FStepDone)
            ArrayUnit.Remove(array);
    } catch (...) {
        // Runs from Qt's event loop: the error is reported here, and the step retried later.
        if (Application)
            Application->HandleException(std::current_exception());
    }
}
