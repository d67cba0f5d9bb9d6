#pragma once
// Control arrays: a set of ordinary controls that answer as one indexed unit. The array
// connects each member's event slots to its own dispatchers, which call the array's
// handler with the member's index; members found only after loading are bound later by
// one process-wide worker.
#include "platform/Controls.h"
#include "platform/Threads.h"

#include <atomic>
#include <memory>
#include <vector>

// The array's handlers: the member's own event, with the member's index after Sender.
using TAryNotifyEvent = std::function<void(TObject* Sender, int Index)>;
using TAryMouseEvent = std::function<void(TObject* Sender, int Index, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TAryMouseMoveEvent = std::function<void(TObject* Sender, int Index, TShiftState Shift, int X, int Y)>;
using TAryKeyEvent = std::function<void(TObject* Sender, int Index, uint16_t& Key, TShiftState Shift)>;
using TAryKeyPressEvent = std::function<void(TObject* Sender, int Index, char16_t& Key)>;
using TAryDragOverEvent = std::function<void(TObject* Sender, int Index, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TAryDragDropEvent = std::function<void(TObject* Sender, int Index, TObject* Source, int X, int Y)>;
using TAryEndDragEvent = std::function<void(TObject* Sender, int Index, TObject* Target, int X, int Y)>;
using TArStartDragEvent = std::function<void(TObject* Sender, int Index, TDragObject*& DragObject)>;

// One member of an array.
class TCntrlItem : public TCollectionItem {
    KVR_CLASS_INFO
public:
    explicit TCntrlItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

    TControl* Cntrl() const { return FCntrl; }
    void SetCntrl(TControl* Value) { FCntrl = Value; }
    // Set once the member's events have been connected; never cleared.
    bool EventSeted() const { return FEventSeted; }
    void SetEventSeted(bool Value) { FEventSeted = Value; }
    // Copies the member only: the copy still has its own binding to do.
    void Assign(const TCollectionItem* Source) override;

private:
    TControl* FCntrl = nullptr;
    bool FEventSeted = false;
};

class TCntrls : public TCollection {
    KVR_CLASS_INFO
public:
    TCntrls();
    TCntrlItem* Add();
    TCntrlItem* Items(int Index) const;
};

class TArCntrl : public TComponent {
    KVR_CLASS_INFO
public:
    explicit TArCntrl(TComponent* AOwner);
    ~TArCntrl() override;

    TCntrls* Collection() const { return FCollection.get(); }
    int NumOfArry() const { return FNumOfArry; }
    // Outside loading, grows the array with new members or destroys the last ones.
    void SetNumOfArry(int Value);
    TWinControl* ArryParent() const { return FArryParent; }
    // Empty stands for the owner; outside loading, members of that window move into it.
    void SetArryParent(TWinControl* Value);
    TClass CntrlClass() const { return FCntrlClass; }
    // The array's place on its window in the designer; new members start from here.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    void SetLeft(int Value) { FLeft = Value; }
    void SetTop(int Value) { FTop = Value; }

    // The member at Index, or nullptr outside 0 .. NumOfArry-1.
    TControl* GetCntrl(int Index) const;
    // The first item holding Control, -1 when none does.
    int IndexOfCntrl(const TObject* Control) const;
    // Removes the member at Index without destroying it; any other index does nothing.
    void DeleteCntrl(int Index);
    // Binds every item not bound yet; false while some member is still missing.
    bool SetAllEvents();

    virtual TControl* CreateCntrl(int Number, TComponent* AOwner);
    virtual bool SetEvents(TControl* Control);
    virtual void ResetEvents(TControl* Control);
    // Appends Control as a member and gives its index; -1 (nothing added) for nullptr.
    virtual int AddCntrl(TControl* Control);
    virtual bool CanAccept(const TObject* Object) const;

    // Dispatchers, published by name so that a member's slot OnX finds EOnX.
    virtual void EOnClick(TObject* Sender);
    virtual void EOnDblClick(TObject* Sender);
    virtual void EOnDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void EOnDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    virtual void EOnEndDrag(TObject* Sender, TObject* Target, int X, int Y);
    virtual void EOnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void EOnMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void EOnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void EOnStartDrag(TObject* Sender, TDragObject*& DragObject);

    TAryNotifyEvent OnClick;
    TAryNotifyEvent OnDblClick;
    TAryDragDropEvent OnDragDrop;
    TAryDragOverEvent OnDragOver;
    TAryEndDragEvent OnEndDrag;
    TAryMouseEvent OnMouseDown;
    TAryMouseMoveEvent OnMouseMove;
    TAryMouseEvent OnMouseUp;
    TArStartDragEvent OnStartDrag;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Leaves the pending list and empties the members' slots; once, from the first
    // destructor that runs, while the dispatchers of that class can still be found.
    void ReleaseMembers();

    TClass FCntrlClass;

private:
    TComponent* MemberOwner() const;
    void NameMember(TControl* Member, int Number) const;
    void Grow(int Value);
    void Shrink(int Value);

    std::unique_ptr<TCntrls> FCollection;
    int FNumOfArry = 0;
    TWinControl* FArryParent = nullptr;
    int FLeft = 0, FTop = 0;
    bool FReleased = false;
};

class TArWinCtrl : public TArCntrl {
    KVR_CLASS_INFO
public:
    explicit TArWinCtrl(TComponent* AOwner);
    ~TArWinCtrl() override;

    TWinControl* GetCntrl(int Index) const;

    virtual void EOnKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    virtual void EOnKeyPress(TObject* Sender, char16_t& Key);
    virtual void EOnKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    virtual void EOnEnter(TObject* Sender);
    virtual void EOnExit(TObject* Sender);

    TAryKeyEvent OnKeyDown;
    TAryKeyPressEvent OnKeyPress;
    TAryKeyEvent OnKeyUp;
    TAryNotifyEvent OnEnter;
    TAryNotifyEvent OnExit;
};

// Binds the members of pending arrays as they appear: each step runs on the UI thread,
// where the controls live, while the worker waits. The game does not use it: the board's
// 16 buttons are all present when the main window is loaded, so the worker never starts
// there; it is kept for arrays whose members are created later.
class TEventSetThread : public TThread {
    KVR_CLASS_INFO
public:
    // Starts running at once.
    TEventSetThread();
    ~TEventSetThread() override;

    int StepIndex() const { return FStepIndex; }
    bool StepDone() const { return FStepDone; }
    // True once the loop has finished: the list was empty or the worker was told to stop.
    bool LoopEnded() const { return FLoopEnded; }

protected:
    void Execute() override;
    void SetStep();

private:
    bool NextStep(int& Position);

    int FStepIndex = 0;
    bool FStepDone = false;
    std::atomic<bool> FLoopEnded{false};
};

// The arrays still waiting for members, in the order they became pending (a copy).
std::vector<TArCntrl*> PendingArrays();
// The worker, once one has been needed; it stays after its loop has ended.
TEventSetThread* SetterThread();
