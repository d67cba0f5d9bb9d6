// Control arrays: binding members at load, indexed events, growing and shrinking, and the
// worker that binds members of windows created later.
#include "controls/ArrCtrl.h"
#include "platform/Exceptions.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "controls/StdArr.h"
#include "platform/StdCtrls.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One counter serves both window classes, so a number is never handed out twice: BoardForm1 may be
// followed by HostForm2. The forms refer to themselves by name while loading, so a name shared by
// two windows could resolve to the wrong one.
String UniqueName(const String& Base)
{
    static int count = 0;
    return Base + IntToStr(++count);
}

// Processes Qt events until Done holds; false when a generous deadline passes first.
bool ProcessUntil(const std::function<bool()>& Done)
{
    // Done is tested before the clock, so a condition that already holds returns true without
    // processing events. The qWait between tests keeps the event loop of this thread running; a
    // plain sleep would block work that has to be delivered here.
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > 10000)
            return false;
        QTest::qWait(2);
    }
    return true;
}

bool IsPending(const TArCntrl* Array)
{
    // A single call supplies both iterators, since two calls need not return the same container.
    // The array is compared by address and never dereferenced, which lets a test ask about an
    // array it has already freed.
    const auto pending = PendingArrays();
    return std::find(pending.begin(), pending.end(), Array) != pending.end();
}

// Equality covers sender and index together, so a whole expected click history can be compared in
// one EXPECT_EQ, including its order and length.
struct TCall {
    TObject* Sender;
    int Index;
    bool operator==(const TCall&) const = default;
};

// A window laid out like the game's board: 16 buttons, then the array over them.
class TBoardForm : public TForm {
public:
    explicit TBoardForm(TComponent* AOwner) : TForm(AOwner) { SetName(UniqueName("BoardForm")); }
    TArButton* ArButton1 = nullptr;
    std::vector<TCall> Clicks;

protected:
    // ArButton1 stays null until this has run, so tests must call Load before they use it.
    void ReadDescription() override
    {
        SetClientSize(220, 220);
        // Four buttons to a row, with a margin of 10 around the grid: k = 6 gives column 1, row 1
        // and so the place (60, 60). The last column ends at 210, which leaves 10 of the 220 wide
        // client area.
        for (int k = 1; k <= 16; ++k)
            Make<TButton>("ArButton1_" + IntToStr(k), this)->SetBounds(10 + 50 * ((k - 1) % 4), 10 + 50 * ((k - 1) / 4), 50, 50);
        ArButton1 = Make<TArButton>("ArButton1");
        // Item k - 1 is meant for button k. The items are added in order here, and each callback
        // keeps its own item pointer, so the index does not depend on when a reference is
        // resolved. A component that is not a control arrives as null through the dynamic_cast.
        for (int k = 1; k <= 16; ++k) {
            TCntrlItem* item = ArButton1->Collection()->Add();
            Reference("ArButton1_" + IntToStr(k), [item](TComponent* c) { item->SetCntrl(dynamic_cast<TControl*>(c)); });
        }
        // The count is set after the items exist and matches them; during loading it describes the
        // members listed above and must not create new ones.
        ArButton1->SetNumOfArry(16);
        // The window looks itself up by its own name, which is why that name has to be unique.
        Reference(Name(), [this](TComponent* c) { ArButton1->SetArryParent(dynamic_cast<TWinControl*>(c)); });
        ArButton1->OnClick = [this](TObject* Sender, int Index) { Clicks.push_back({Sender, Index}); };
    }
};

class ArrCtrlBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before Load, because an earlier test in the same process may already have started
        // a worker. Comparing with this value shows whether loading started another, where a test
        // for null would depend on the order of the tests.
        WorkerBeforeLoad = SetterThread();
        Form = new TBoardForm(Application);
        Form->Load();
        Form->Show();
        // The clicks are sent to real widgets, so the window has to be on screen first. A failed
        // ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    }
    void TearDown() override { Form->Free(); }

    // Buttons count from 1 and array indexes from 0, so button k is expected at index k - 1 as
    // long as nothing has been removed.
    TButton* Button(int k) const { return dynamic_cast<TButton*>(Form->FindComponent("ArButton1_" + IntToStr(k))); }
    void Click(int k) const { QTest::mouseClick(Button(k)->Widget(), Qt::LeftButton); }

    TEventSetThread* WorkerBeforeLoad = nullptr;
    TBoardForm* Form = nullptr;
};

// Binding has to be complete straight from loading when every referenced member is in the same
// window: all items are flagged, the array is not pending, and the worker is the same as before.
TEST_F(ArrCtrlBoardTest, AllMembersFoundAtLoadAreBoundWithoutTheWorker)
{
    TArButton* array = Form->ArButton1;
    EXPECT_EQ(array->NumOfArry(), 16);
    EXPECT_EQ(array->ArryParent(), Form);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(array->Collection()->Items(i)->EventSeted()) << i;
        EXPECT_TRUE(Button(i + 1)->OnClick) << i;
    }
    EXPECT_FALSE(IsPending(array));
    EXPECT_EQ(SetterThread(), WorkerBeforeLoad);
}

// Takes a middle member, the last and the first. Looking at the newest call after each click ties
// it to its button, and the final size of 3 rules out a click that was reported twice.
TEST_F(ArrCtrlBoardTest, AClickOnAMemberReachesTheHandlerWithItsIndex)
{
    for (int k : {5, 16, 1}) {
        Click(k);
        ASSERT_FALSE(Form->Clicks.empty()) << k;
        EXPECT_EQ(Form->Clicks.back(), (TCall{Button(k), k - 1})) << k;
    }
    EXPECT_EQ(Form->Clicks.size(), 3u);
}

TEST_F(ArrCtrlBoardTest, WithoutAHandlerAClickGoesNoFurtherThanTheDispatcher)
{
    TDialogScript dialogs;   // an error escaping the dispatcher would show up as a box
    // Only the array's handler is cleared. The member's slot stays filled because it holds the
    // dispatcher and not the handler, so the handler can be changed after binding without binding
    // again.
    Form->ArButton1->OnClick = nullptr;
    Click(5);
    EXPECT_TRUE(Button(5)->OnClick);
    EXPECT_TRUE(dialogs->Boxes.empty());
    EXPECT_TRUE(Form->Clicks.empty());
}

TEST_F(ArrCtrlBoardTest, GetCntrlGivesTheMemberInsideTheRangeOnly)
{
    // 15 is the last valid index and 16 the first one past the end; an index outside the range
    // gives null instead of an exception.
    struct Case { int index; TButton* expected; };
    for (const Case& c : {Case{0, Button(1)}, Case{15, Button(16)}, Case{16, nullptr}, Case{-1, nullptr}, Case{100, nullptr}})
        EXPECT_EQ(Form->ArButton1->GetCntrl(c.index), c.expected) << c.index;
}

TEST_F(ArrCtrlBoardTest, ADestroyedMemberLeavesAndTheOnesBehindMoveUp)
{
    // The names stay as they were while the indexes close up: index 3 now holds button 5 and index
    // 14 holds button 16, hence i + 2 below. The clicks must report these new positions, so an
    // index remembered from binding time would be wrong.
    Button(4)->Free();   // index 3
    TArButton* array = Form->ArButton1;
    EXPECT_EQ(array->NumOfArry(), 15);
    EXPECT_EQ(array->Collection()->Count(), 15);
    for (int i = 3; i < 15; ++i)
        EXPECT_EQ(array->GetCntrl(i), Button(i + 2)) << i;
    Click(5);
    Click(16);
    EXPECT_EQ(Form->Clicks, (std::vector<TCall>{{Button(5), 3}, {Button(16), 14}}));
}

TEST_F(ArrCtrlBoardTest, AddCntrlRefusesAnEditAndAppendsAButton)
{
    TArButton* array = Form->ArButton1;
    // Owned by the form, so it is released with the form although the array refuses it.
    auto* edit = new TEdit(Form);
    try {
        array->AddCntrl(edit);
        ADD_FAILURE() << "an edit was accepted";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "TEdit オブジェクトは受け入れられません");
    }
    // The refusal must come before anything is changed: no item is left behind, the count is the
    // same, and the edit's own slot is still empty.
    EXPECT_EQ(array->NumOfArry(), 16);
    EXPECT_EQ(array->Collection()->Count(), 16);
    EXPECT_FALSE(edit->OnClick);

    auto* extra = new TButton(Form);
    extra->SetParent(Form);
    // The return value is the index of the new member, which equals the old count of 16. The
    // handler set at load serves the added button too.
    EXPECT_EQ(array->AddCntrl(extra), 16);
    EXPECT_EQ(array->NumOfArry(), 17);
    extra->PerformClick();
    EXPECT_EQ(Form->Clicks, (std::vector<TCall>{{extra, 16}}));
}

// ---------------------------------------------------------------------------------------
// Arrays that make and destroy their own members.

class TDestructionLog : public TComponent {
public:
    TDestructionLog() : TComponent(nullptr) {}
    std::vector<String> Names;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // The name is read inside the notice, while the component can still answer for it. Other
        // operations are ignored, so the list holds removals only, in the order they happen.
        if (Operation == opRemove)
            Names.push_back(AComponent->Name());
    }
};

class ArrCtrlGrowingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The array is created in code and not loaded, so here setting the count really creates
        // and destroys buttons. The form owns the array and its new members, and freeing it in
        // TearDown releases them.
        Form = new TForm(nullptr);
        Form->SetClientSize(600, 400);
        Array = new TArButton(Form);
        // New members take this name as their prefix: A_1, A_2 and so on.
        Array->SetName("A");
        Array->SetLeft(100);
        Array->SetTop(100);
    }
    void TearDown() override { Form->Free(); }

    std::vector<String> MemberNames() const
    {
        std::vector<String> names;
        for (int i = 0; i < Array->NumOfArry(); ++i)
            names.push_back(Array->GetCntrl(i)->Name());
        return names;
    }

    TForm* Form = nullptr;
    TArButton* Array = nullptr;
};

TEST_F(ArrCtrlGrowingTest, NewMembersTakeTheNextFreeNameAndBelongToTheWindow)
{
    auto* other = new TButton(Form);
    // Occupies a name the array would use next. Growing to 1 gives A_1; growing to 3 then has to
    // skip A_2 and gives A_3 and A_4. A matching name alone does not make this button a member.
    other->SetName("A_2");
    Array->SetNumOfArry(1);
    Array->SetNumOfArry(3);
    EXPECT_EQ(MemberNames(), (std::vector<String>{"A_1", "A_3", "A_4"}));
    EXPECT_EQ(Array->IndexOfCntrl(other), -1);
    EXPECT_EQ(Array->ArryParent(), Form);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Array->GetCntrl(i)->Owner(), Form) << i;
        EXPECT_EQ(Array->GetCntrl(i)->Parent(), Form) << i;
        EXPECT_TRUE(Array->GetCntrl(i)->OnClick) << i;
    }
}

TEST_F(ArrCtrlGrowingTest, LoweringTheCountDestroysTheLastMembersFirst)
{
    Array->SetNumOfArry(5);
    TDestructionLog log;
    // The log has no owner in common with the buttons, so it hears of their destruction only if it
    // registers with each of them.
    for (int i = 0; i < 5; ++i)
        Array->GetCntrl(i)->FreeNotification(&log);
    Array->SetNumOfArry(3);
    // Going from 5 to 3 removes index 4 and then index 3, so the remaining members keep their
    // indexes and names.
    EXPECT_EQ(log.Names, (std::vector<String>{"A_5", "A_4"}));
    EXPECT_EQ(MemberNames(), (std::vector<String>{"A_1", "A_2", "A_3"}));
    EXPECT_EQ(Form->FindComponent("A_4"), nullptr);
}

TEST_F(ArrCtrlGrowingTest, ANewArrayParentTakesInTheMembersOfItsWindow)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    Array->SetNumOfArry(2);
    // As a local object it is destroyed when the test body ends, before TearDown frees the form
    // and the array that still refer to it.
    TButton stranger(nullptr);   // owned elsewhere: stays where it is
    stranger.SetParent(Form);
    Array->AddCntrl(&stranger);

    Array->SetArryParent(panel);
    EXPECT_EQ(Array->GetCntrl(0)->Parent(), panel);
    EXPECT_EQ(Array->GetCntrl(1)->Parent(), panel);
    EXPECT_EQ(stranger.Parent(), Form);

    Array->SetArryParent(nullptr);   // stands for the owner
    EXPECT_EQ(Array->ArryParent(), Form);
    EXPECT_EQ(Array->GetCntrl(1)->Parent(), Form);
}

struct TPlacementCase {
    const char* name;
    int clientWidth, clientHeight;
    std::vector<int> counts;   // NumOfArry set to each in turn
    // Left and Top of all members after the last count was set, in index order.
    std::vector<std::pair<int, int>> places;
};

// GoogleTest picks this overload up by argument lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const TPlacementCase& Case, std::ostream* Stream) { *Stream << Case.name; }

class ArrCtrlPlacementTest : public ArrCtrlGrowingTest, public ::testing::WithParamInterface<TPlacementCase> {};

// The step is added to the starting point even for the first member: (115, 70) plus (15, 30) gives
// (130, 100), and the next is (145, 130). In the small window x starts again from 0 for the first
// member, giving 15, while y still fits at 100; for the second, y starts again and gives 30 while
// x goes on to 30.
TEST_P(ArrCtrlPlacementTest, EachNewMemberLies15RightAnd30BelowTheOneBefore)
{
    const TPlacementCase& c = GetParam();
    // The size must be set before the array grows, because it decides when a direction starts
    // again.
    Form->SetClientSize(c.clientWidth, c.clientHeight);
    for (int count : c.counts)
        Array->SetNumOfArry(count);
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < Array->NumOfArry(); ++i)
        places.emplace_back(Array->GetCntrl(i)->Left(), Array->GetCntrl(i)->Top());
    EXPECT_EQ(places, c.places);
}

// Buttons are 75 x 25; the first starts from the array's place (100, 100) plus (15, -30).
INSTANTIATE_TEST_SUITE_P(Grow, ArrCtrlPlacementTest, ::testing::Values(
    TPlacementCase{"FromNothing", 600, 400, {2}, {{130, 100}, {145, 130}}},
    TPlacementCase{"FromTheLastMember", 600, 400, {1, 3}, {{130, 100}, {145, 130}, {160, 160}}},
    // Too narrow for the first (115+15+75 > 200), too low for the second (100+30+25 > 150).
    TPlacementCase{"EachDirectionStartsAgainByItself", 200, 150, {2}, {{15, 100}, {30, 30}}}),
    [](const auto& info) { return String(info.param.name); });

// ---------------------------------------------------------------------------------------
// Events without a window.

class TRoundButton : public TButton {
    KVR_CLASS_INFO
public:
    using TButton::TButton;
};

TClass TRoundButton::StaticClass()
{
    // A function-local static is built once, on the first call, and keeps its address, so the
    // returned pointer can stand for the class. The link to TButton's class makes this one count
    // as its descendant.
    static const TClassInfo info{"TRoundButton", TButton::StaticClass(), {}, {}, {}};
    return &info;
}

TEST(ArrCtrl, CanAcceptTheMemberClassItsDescendantsAndItsAncestors)
{
    using Make = std::function<TControl*()>;
    // A control passes when its class is the member class, descends from it or is one of its
    // ancestors. TEdit, TCheckBox and TLabel are on other branches than TButton and are refused,
    // while the arrays with a wider member class take some of them.
    struct Case { const char* control; TClass arrayClass; Make make; bool accepted; };
    const Case cases[] = {
        {"TButton", TArButton::StaticClass(), [] { return new TButton(nullptr); }, true},
        {"TRoundButton", TArButton::StaticClass(), [] { return new TRoundButton(nullptr); }, true},
        {"TButtonControl", TArButton::StaticClass(), [] { return new TButtonControl(nullptr); }, true},
        {"TWinControl", TArButton::StaticClass(), [] { return new TWinControl(nullptr); }, true},
        {"TControl", TArButton::StaticClass(), [] { return new TControl(nullptr); }, true},
        {"TEdit", TArButton::StaticClass(), [] { return new TEdit(nullptr); }, false},
        {"TCheckBox", TArButton::StaticClass(), [] { return new TCheckBox(nullptr); }, false},
        {"TLabel", TArButton::StaticClass(), [] { return new TLabel(nullptr); }, false},
        {"TEdit", TArWinCtrl::StaticClass(), [] { return new TEdit(nullptr); }, true},
        {"TLabel", TArWinCtrl::StaticClass(), [] { return new TLabel(nullptr); }, false},
        {"TLabel", TArCntrl::StaticClass(), [] { return new TLabel(nullptr); }, true},
    };
    for (const Case& c : cases) {
        // The array is created through its class reference, so one loop serves all array types.
        // The static_cast below relies on the table naming only TArCntrl and its descendants.
        TComponent* array = c.arrayClass->Create(nullptr);
        TControl* control = c.make();
        EXPECT_EQ(static_cast<TArCntrl*>(array)->CanAccept(control), c.accepted) << c.arrayClass->Name << " / " << c.control;
        control->Free();
        array->Free();
    }
    EXPECT_FALSE(TArButton(nullptr).CanAccept(nullptr));
}

TEST(ArrCtrl, TheButtonArrayPublishesTheButtonsEventsAndFindsItsDispatchersByName)
{
    TArButton buttons(nullptr);
    std::vector<String> names;
    for (const TEventPropInfo* prop : ListEventProps(&buttons))
        names.push_back(prop->Name);
    // The comparison includes the order, so moving an event in the published list fails here as
    // well.
    EXPECT_EQ(names, (std::vector<String>{"OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag", "OnEnter",
                                          "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove",
                                          "OnMouseUp"}));

    TArCntrl plain(nullptr);
    struct Case { TArCntrl* array; const char* method; bool found; };
    // A dispatcher is found under the event's name with an E in front. The plain array has none
    // for key and focus events, the button array adds them, and OnChange has none in either.
    for (const Case& c : {Case{&plain, "EOnClick", true}, Case{&plain, "EOnStartDrag", true}, Case{&plain, "EOnKeyPress", false},
                          Case{&plain, "EOnExit", false}, Case{&buttons, "EOnKeyPress", true}, Case{&buttons, "EOnExit", true},
                          Case{&buttons, "EOnChange", false}})
        EXPECT_EQ(MethodAddress(c.array, c.method).has_value(), c.found) << c.array->ClassName() << "." << c.method;
}

// Lists the 13 events in the order the button array publishes them. Callers compare with vectors
// of exactly 13 values, so a slot added here has to be counted there too.
std::vector<bool> FilledSlots(const TButton& b)
{
    return {bool(b.OnClick), bool(b.OnDragDrop), bool(b.OnDragOver), bool(b.OnEndDrag), bool(b.OnStartDrag),
            bool(b.OnEnter), bool(b.OnExit), bool(b.OnKeyDown), bool(b.OnKeyPress), bool(b.OnKeyUp),
            bool(b.OnMouseDown), bool(b.OnMouseMove), bool(b.OnMouseUp)};
}

TEST(ArrCtrl, SetEventsReplacesTheSlotsAndResetEventsEmptiesThem)
{
    TArButton array(nullptr);
    TButton button(nullptr);
    int own = 0;
    std::vector<TCall> calls;
    button.OnClick = [&](TObject*) { ++own; };
    array.OnClick = [&](TObject* Sender, int Index) { calls.push_back({Sender, Index}); };

    EXPECT_FALSE(array.SetEvents(nullptr));
    ASSERT_TRUE(array.SetEvents(&button));
    EXPECT_EQ(FilledSlots(button), std::vector<bool>(13, true));
    button.PerformClick();
    // The button's earlier handler is replaced and not chained, so it no longer runs. SetEvents
    // binds without adding an item, which is why the dispatcher reports index -1.
    EXPECT_EQ(own, 0);
    EXPECT_EQ(calls, (std::vector<TCall>{{&button, -1}}));   // not an item

    button.OnClick = [&](TObject*) { ++own; };   // whatever a slot holds, it is emptied
    array.ResetEvents(&button);
    EXPECT_EQ(FilledSlots(button), std::vector<bool>(13, false));
}

TEST(ArrCtrl, ADestroyedMemberLeavesThroughItsDestructionNotice)
{
    TArButton array(nullptr);   // neither shares an owner: only the notice can tell
    auto* first = new TButton(nullptr);
    TButton second(nullptr);
    array.AddCntrl(first);
    array.AddCntrl(&second);
    first->Free();
    EXPECT_EQ(array.NumOfArry(), 1);
    EXPECT_EQ(array.GetCntrl(0), &second);
    EXPECT_EQ(array.IndexOfCntrl(&second), 0);
}

TEST(ArrCtrl, TheFirstItemOfAControlGivesItsIndex)
{
    TArButton array(nullptr);
    TButton a(nullptr), b(nullptr);
    // The same control may be added more than once. With the items a, b, a the search stops at
    // index 0, so the item at index 2 is never the one reported for a.
    for (TButton* member : {&a, &b, &a})
        array.AddCntrl(member);
    EXPECT_EQ(array.IndexOfCntrl(&a), 0);
    EXPECT_EQ(array.IndexOfCntrl(&b), 1);
    TButton stranger(nullptr);
    EXPECT_EQ(array.IndexOfCntrl(&stranger), -1);
}

TEST(ArrCtrl, ADestroyedControlLeavesEveryItemThatHeldIt)
{
    TArButton array(nullptr);
    TButton kept(nullptr);
    auto* twice = new TButton(nullptr);
    // The control sits at indexes 0 and 2. Its destruction has to clear both, although the list
    // shrinks while items are being removed; otherwise an item with a dangling pointer would
    // remain.
    for (TButton* member : {twice, &kept, twice})
        array.AddCntrl(member);
    twice->Free();
    ASSERT_EQ(array.NumOfArry(), 1);
    EXPECT_EQ(array.GetCntrl(0), &kept);
    EXPECT_EQ(array.Collection()->Count(), 1);
}

TEST(ArrCtrl, DispatchersPassTheArgumentsOnAndByReferenceValuesBack)
{
    TArButton array(nullptr);
    TButton first(nullptr), second(nullptr);
    array.AddCntrl(&first);
    array.AddCntrl(&second);

    std::vector<std::tuple<TObject*, int, TObject*, int, int, TDragState>> overs;
    array.OnDragOver = [&](TObject* Sender, int Index, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
        overs.emplace_back(Sender, Index, Source, X, Y, State);
        Accept = X > 5;
    };
    // Each call starts with the opposite of the expected answer: true becomes false for X = 3,
    // then false becomes true for X = 9. A dispatcher that passed a copy of Accept would fail both
    // times.
    bool accept = true;
    second.DragOver(&first, 3, 4, TDragState::dsDragMove, accept);
    EXPECT_FALSE(accept);
    second.DragOver(&first, 9, 4, TDragState::dsDragEnter, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(overs, (decltype(overs){{&second, 1, &first, 3, 4, TDragState::dsDragMove},
                                      {&second, 1, &first, 9, 4, TDragState::dsDragEnter}}));

    TDragObject dragObject;
    // Gives an object only for index 1, so a non-null result also proves that the second button
    // was reported under its own index.
    array.OnStartDrag = [&](TObject*, int Index, TDragObject*& DragObject) { DragObject = Index == 1 ? &dragObject : nullptr; };
    TDragObject* started = nullptr;
    second.DoStartDrag(started);
    EXPECT_EQ(started, &dragObject);

    array.OnKeyDown = [&](TObject*, int Index, uint16_t& Key, TShiftState Shift) {
        if (Index == 0 && Shift == ssShift)
            Key = VK_RETURN;
    };
    uint16_t key = VK_SPACE;
    first.KeyDown(key, ssShift);
    EXPECT_EQ(key, VK_RETURN);

    std::vector<std::tuple<int, TMouseButton, TShiftState, int, int>> downs;
    array.OnMouseDown = [&](TObject*, int Index, TMouseButton Button, TShiftState Shift, int X, int Y) {
        downs.emplace_back(Index, Button, Shift, X, Y);
    };
    second.MouseDown(TMouseButton::mbRight, ssCtrl, 7, 8);
    EXPECT_EQ(downs, (decltype(downs){{1, TMouseButton::mbRight, ssCtrl, 7, 8}}));
}

TEST(ArrCtrl, AKeyChangedByTheHandlerIsTheKeyTheMemberTypes)
{
    auto* form = new TForm(nullptr);
    form->SetClientSize(300, 60);
    TEdit* edits[2];
    for (int i = 0; i < 2; ++i) {
        edits[i] = new TEdit(form);
        edits[i]->SetParent(form);
        edits[i]->SetBounds(10 + 140 * i, 10, 121, 21);
    }
    auto* array = new TArWinCtrl(form);
    array->AddCntrl(edits[0]);
    array->AddCntrl(edits[1]);
    // Only the second edit has its key changed. The first receives the same key and keeps its "a",
    // which shows that the index tells the two apart.
    array->OnKeyPress = [](TObject*, int Index, char16_t& Key) {
        if (Index == 1 && Key == u'a')
            Key = u'b';
    };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));

    // The keys go in through the Qt widgets, so the changed character has to travel back from the
    // handler into the control's normal typing before it can appear in Text.
    QTest::keyClick(edits[0]->Widget(), Qt::Key_A);
    QTest::keyClick(edits[1]->Widget(), Qt::Key_A);
    EXPECT_EQ(edits[0]->Text(), "a");
    EXPECT_EQ(edits[1]->Text(), "b");
    form->Free();
}

TEST(ArrCtrl, ADesignerIsToldOfEachEventWithoutADispatcher)
{
    // A message is expected only if the array is in design mode and the member has an event
    // without a matching dispatcher. A missing dispatcher is not a failure: SetEvents still
    // returns true and binds the events it can.
    struct Case {
        const char* name;
        TClass arrayClass;
        std::function<TControl*()> make;
        bool designing;
        std::vector<String> messages;
    };
    const String tail = " に対するハンドラはありません";
    const Case cases[] = {
        {"edit in the designer", TArWinCtrl::StaticClass(), [] { return new TEdit(nullptr); }, true,
         {"オブジェクト M のイベント OnChange" + tail}},
        {"edit outside it", TArWinCtrl::StaticClass(), [] { return new TEdit(nullptr); }, false, {}},
        {"button on a button array", TArButton::StaticClass(), [] { return new TButton(nullptr); }, true, {}},
        {"button on a plain array", TArCntrl::StaticClass(), [] { return new TButton(nullptr); }, true,
         {"オブジェクト M のイベント OnEnter" + tail, "オブジェクト M のイベント OnExit" + tail,
          "オブジェクト M のイベント OnKeyDown" + tail, "オブジェクト M のイベント OnKeyPress" + tail,
          "オブジェクト M のイベント OnKeyUp" + tail}},
    };
    for (const Case& c : cases) {
        // A new script for each case, so boxes from the case before are not counted again.
        TDialogScript dialogs;
        auto* array = static_cast<TArCntrl*>(c.arrayClass->Create(nullptr));
        array->SetDesigning(c.designing);
        TControl* member = c.make();
        member->SetName("M");
        EXPECT_TRUE(array->SetEvents(member)) << c.name;
        std::vector<String> messages;
        for (const auto& box : dialogs->Boxes)
            messages.push_back(box.Text);
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_TRUE(member->OnClick) << c.name;
        array->Free();
        member->Free();
    }
}

TEST(ArrCtrl, ADestroyedArrayEmptiesItsMembersSlots)
{
    auto* array = new TArButton(nullptr);
    TButton button(nullptr);
    array->AddCntrl(&button);
    ASSERT_EQ(FilledSlots(button), std::vector<bool>(13, true));
    // The array goes first while its member lives on. Slots left filled would call a dispatcher on
    // a destroyed array at the next click.
    array->Free();
    EXPECT_EQ(FilledSlots(button), std::vector<bool>(13, false));
}

TEST(ArrCtrl, SetAllEventsLeavesItemsBeyondTheCountUnbound)
{
    TArButton array(nullptr);
    TButton a(nullptr), b(nullptr);
    // While loading, the number of items and the count may differ, which gives two items with a
    // count of 1. Only index 0 lies below the count and gets bound.
    array.BeginLoading();
    array.Collection()->Add()->SetCntrl(&a);
    array.Collection()->Add()->SetCntrl(&b);
    array.SetNumOfArry(1);
    EXPECT_FALSE(array.SetAllEvents());
    EXPECT_TRUE(array.Collection()->Items(0)->EventSeted());
    EXPECT_FALSE(array.Collection()->Items(1)->EventSeted());
    EXPECT_TRUE(a.OnClick);
    EXPECT_FALSE(b.OnClick);
}

TEST(ArrCtrl, ACopiedItemTakesTheControlButNotTheBinding)
{
    TCntrls from, to;
    TButton button(nullptr);
    TCntrlItem* source = from.Add();
    source->SetCntrl(&button);
    // Set by hand, since no array is involved. The flag belongs to the item that was bound; if a
    // copy took it over, it would look finished and never get its dispatchers.
    source->SetEventSeted(true);
    TCntrlItem* copy = to.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->Cntrl(), &button);
    EXPECT_FALSE(copy->EventSeted());
}

// ---------------------------------------------------------------------------------------
// The worker.

// Loads an array whose one item has no control yet, so that it becomes pending.
void LoadWithMissingMember(TArCntrl& Array)
{
    // Between BeginLoading and EndLoading the count does not create a button to fill the gap.
    // EndLoading then meets an item without a control and leaves the array pending.
    Array.BeginLoading();
    Array.Collection()->Add();
    Array.SetNumOfArry(1);
    Array.EndLoading();
}

// A window whose array reaches into a window that does not exist yet.
class THostForm : public TForm {
public:
    explicit THostForm(TComponent* AOwner) : TForm(AOwner) { SetName(UniqueName("HostForm")); }
    TArButton* ArButton1 = nullptr;
    std::vector<TCall> Clicks;

protected:
    void ReadDescription() override
    {
        Make<TButton>("Button1", this);
        ArButton1 = Make<TArButton>("ArButton1");
        // The second path names a component in another window and can only be resolved once a
        // window called LateForm exists. Its callback runs long after this method has returned, so
        // it captures the item pointer by value.
        for (const char* path : {"Button1", "LateForm.Button1"}) {
            TCntrlItem* item = ArButton1->Collection()->Add();
            Reference(path, [item](TComponent* c) { item->SetCntrl(dynamic_cast<TControl*>(c)); });
        }
        ArButton1->SetNumOfArry(2);
        Reference(Name(), [this](TComponent* c) { ArButton1->SetArryParent(dynamic_cast<TWinControl*>(c)); });
        ArButton1->OnClick = [this](TObject* Sender, int Index) { Clicks.push_back({Sender, Index}); };
    }
};

class TLateForm : public TForm {
public:
    // A fixed name and not a unique one, because the host's reference spells it out.
    explicit TLateForm(TComponent* AOwner) : TForm(AOwner) { SetName("LateForm"); }
    TButton* Button1 = nullptr;

protected:
    void ReadDescription() override { Button1 = Make<TButton>("Button1", this); }
};

TEST(ArrCtrlWorker, BindsAMemberOfAWindowCreatedLater)
{
    auto* host = new THostForm(Application);
    host->Load();
    TArButton* array = host->ArButton1;
    EXPECT_TRUE(array->Collection()->Items(0)->EventSeted());
    EXPECT_FALSE(array->Collection()->Items(1)->EventSeted());
    EXPECT_TRUE(IsPending(array));
    ASSERT_NE(SetterThread(), nullptr);

    TLateForm* late = nullptr;
    Application->CreateForm(late);
    // The item is bound while events are processed, not within CreateForm, so the test has to wait
    // for it.
    ASSERT_TRUE(ProcessUntil([&] { return array->Collection()->Items(1)->EventSeted(); }));
    EXPECT_FALSE(IsPending(array));
    late->Button1->PerformClick();
    EXPECT_EQ(host->Clicks, (std::vector<TCall>{{late->Button1, 1}}));
    // With no array pending the worker has nothing left to do, and its loop has to end by itself.
    EXPECT_TRUE(ProcessUntil([] { return SetterThread()->LoopEnded(); }));

    // The member goes before its array, so the host's array shrinks to the one button of its own
    // window.
    late->Free();
    EXPECT_EQ(array->NumOfArry(), 1);
    host->Free();
}

TEST(ArrCtrlWorker, AnArrayDestroyedWhilePendingIsDroppedAndTheWorkerEnds)
{
    auto* array = new TArButton(nullptr);
    LoadWithMissingMember(*array);
    ASSERT_TRUE(IsPending(array));
    TEventSetThread* worker = SetterThread();
    ASSERT_NE(worker, nullptr);
    QTest::qWait(20);   // let the worker cycle over it a while
    array->Free();
    // Checked without processing events in between, so the array must have left the pending list
    // by the time Free returns. Otherwise the worker could still reach a destroyed object.
    EXPECT_FALSE(IsPending(array));
    EXPECT_TRUE(ProcessUntil([&] { return worker->LoopEnded(); }));
}

TEST(ArrCtrlWorker, AnArrayPendingAfterTheWorkerEndedIsStillTakenUp)
{
    // Declared before the arrays and therefore destroyed after them, so the arrays can still empty
    // the buttons' slots on their way out.
    TButton first(nullptr), second(nullptr);
    TArButton early(nullptr);
    LoadWithMissingMember(early);
    early.Collection()->Items(0)->SetCntrl(&first);   // the member turns up
    // Waits for the end of the loop as well as for the binding. Without that, the second array
    // could be picked up by a worker that is still running, and the restart would not be tested.
    ASSERT_TRUE(ProcessUntil([&] { return early.Collection()->Items(0)->EventSeted() && SetterThread()->LoopEnded(); }));

    TArButton later(nullptr);
    std::vector<TCall> clicks;
    later.OnClick = [&](TObject* Sender, int Index) { clicks.push_back({Sender, Index}); };
    LoadWithMissingMember(later);
    EXPECT_TRUE(IsPending(&later));
    later.Collection()->Items(0)->SetCntrl(&second);
    ASSERT_TRUE(ProcessUntil([&] { return later.Collection()->Items(0)->EventSeted(); }));
    EXPECT_FALSE(IsPending(&later));
    second.PerformClick();
    EXPECT_EQ(clicks, (std::vector<TCall>{{&second, 0}}));
}

TEST(ArrCtrlWorker, AnArrayStillMissingAMemberDoesNotHoldUpTheOnesBehindIt)
{
    TButton member(nullptr);
    // The incomplete array is registered first, so a worker that waited for the front of the list
    // would never reach the second one. It is destroyed while still pending, and has to leave the
    // list then.
    TArButton stuck(nullptr), behind(nullptr);
    LoadWithMissingMember(stuck);
    LoadWithMissingMember(behind);
    behind.Collection()->Items(0)->SetCntrl(&member);
    ASSERT_TRUE(ProcessUntil([&] { return behind.Collection()->Items(0)->EventSeted(); }));
    EXPECT_TRUE(IsPending(&stuck));
    EXPECT_FALSE(IsPending(&behind));
}

TEST(ArrCtrlWorkerDeathTest, ProgramEndStopsAWorkerThatIsStillWaiting)
{
    // This style runs the test program again for the child process. A bare fork copies only the
    // calling thread, so a worker started by an earlier test would be missing in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 7 is unlike that of a normal end or a crash, so it shows that the shutdown begun
    // by std::exit ran through with the worker still waiting on its array.
    EXPECT_EXIT(
        {
            auto* array = new TArButton(nullptr);   // never completed, still pending at the end
            LoadWithMissingMember(*array);
            QTest::qWait(20);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
