// The return-advancing edit: Return moves the focus on as Tab does, in the settings dialog
// and in a small form of its own.
#include "platform/ExtCtrls.h"
#include "GameFixture.h"
#include "platform/Menus.h"
#include "controls/RetEdit.h"

#include <algorithm>

namespace {
// Shows a form and makes it the active window, so that the focus moves as for a player.
void Activate(TForm* Form)
{
    Form->Show();
    QApplication::setActiveWindow(Form->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form->Widget()));
}

QWidget* FocusOf(TForm* Form) { return Form->Widget()->focusWidget(); }

// Where the key takes the focus from Start; the focus is put back on Start afterwards.
QWidget* FocusAfter(TWinControl* Start, Qt::Key Key)
{
    Start->SetFocus();
    QTest::keyClick(Start->Widget(), Key);
    QWidget* target = Start->Widget()->window()->focusWidget();
    Start->SetFocus();
    return target;
}

// A form with two return-advancing edits around controls that Tab passes over.
class TReturnForm : public TForm {
public:
    explicit TReturnForm(TComponent* AOwner) : TForm(AOwner) {}

    TRetEdit* First = nullptr;
    TButton* NoTabStop = nullptr;
    TButton* Disabled = nullptr;
    TButton* Middle = nullptr;
    TRetEdit* Last = nullptr;

protected:
    void ReadDescription() override
    {
        SetName("ReturnForm");
        SetClientSize(300, 60);
        // Created out of tab order, so that only the tab order can put them in line.
        Last = Make<TRetEdit>("Last", this);
        Last->SetBounds(200, 8, 60, 20);
        Last->SetTabOrder(4);
        Middle = Make<TButton>("Middle", this);
        Middle->SetBounds(150, 8, 40, 25);
        Middle->SetTabOrder(3);
        First = Make<TRetEdit>("First", this);
        First->SetBounds(8, 8, 60, 20);
        First->SetTabOrder(0);
        NoTabStop = Make<TButton>("NoTabStop", this);
        NoTabStop->SetBounds(70, 8, 40, 25);
        NoTabStop->SetTabOrder(1);
        NoTabStop->SetTabStop(false);
        Disabled = Make<TButton>("Disabled", this);
        Disabled->SetBounds(110, 8, 40, 25);
        Disabled->SetTabOrder(2);
        Disabled->SetEnabled(false);
    }
};

class ReturnEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->CreateForm(Form);
        Activate(Form);
        for (TRetEdit* edit : {Form->First, Form->Last})
            edit->OnKeyPress = [this](TObject* Sender, char16_t& Key) {
                Pressed.push_back({static_cast<TRetEdit*>(Sender), Key});
            };
    }

    void TearDown() override { Form->Free(); }

    struct TPress {
        TRetEdit* Edit;
        char16_t Key;
        bool operator==(const TPress&) const = default;
    };

    TReturnForm* Form = nullptr;
    std::vector<TPress> Pressed;
};
}

TEST(RetEditClass, IsAnEditWithItsEventsAndReturnNextOnByDefault)
{
    TComponent* made = TRetEdit::StaticClass()->Create(nullptr);
    auto* edit = dynamic_cast<TRetEdit*>(made);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->ReturnNext());
    EXPECT_TRUE(edit->InheritsFrom(TEdit::StaticClass()));
    std::vector<String> events;
    for (const TEventPropInfo* e : ListEventProps(edit))
        events.push_back(e->Name);
    for (const char* name : {"OnChange", "OnKeyPress", "OnKeyDown", "OnEnter"})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
    made->Free();
}

TEST_F(ReturnEdit, ReturnGoesWhereTabGoesPassingOverWhatTabPassesOver)
{
    // Tab from the first edit passes over the button without a tab stop and the disabled one;
    // from the last control it goes round to the first.
    EXPECT_EQ(FocusAfter(Form->First, Qt::Key_Tab), Form->Middle->Widget());
    EXPECT_EQ(FocusAfter(Form->Last, Qt::Key_Tab), Form->First->Widget());
    Pressed.clear();

    EXPECT_EQ(FocusAfter(Form->First, Qt::Key_Return), Form->Middle->Widget());
    EXPECT_EQ(FocusAfter(Form->Last, Qt::Key_Return), Form->First->Widget());
    EXPECT_TRUE(Pressed.empty()) << "Return reached OnKeyPress";
}

TEST_F(ReturnEdit, ReturnIsNotTypedAndEveryOtherKeyReachesTheEditUnchanged)
{
    Form->First->SetFocus();
    QTest::keyClicks(Form->First->Widget(), "a1");
    QTest::keyClick(Form->First->Widget(), Qt::Key_Return);
    EXPECT_EQ(Form->First->Text(), "a1");
    EXPECT_EQ(FocusOf(Form), Form->Middle->Widget());

    Form->Last->SetFocus();
    QTest::keyClick(Form->Last->Widget(), Qt::Key_Tab);
    EXPECT_EQ(FocusOf(Form), Form->First->Widget());
    EXPECT_EQ(Pressed, (std::vector<TPress>{{Form->First, u'a'}, {Form->First, u'1'}, {Form->Last, u'\t'}}));
}

TEST_F(ReturnEdit, WithReturnNextOffReturnBehavesAsInAPlainEdit)
{
    Form->First->SetReturnNext(false);
    Form->First->SetFocus();
    QTest::keyClick(Form->First->Widget(), Qt::Key_Return);
    EXPECT_EQ(FocusOf(Form), Form->First->Widget());
    EXPECT_EQ(Pressed, (std::vector<TPress>{{Form->First, u'\r'}}));
    // The other edit still moves on.
    Pressed.clear();
    EXPECT_EQ(FocusAfter(Form->Last, Qt::Key_Return), Form->First->Widget());
    EXPECT_TRUE(Pressed.empty());
}

TEST(RetEditOutsideAForm, ReturnHasNowhereToGoAndStaysAPlainKey)
{
    auto* edit = new TRetEdit(nullptr);
    std::vector<char16_t> pressed;
    edit->OnKeyPress = [&pressed](TObject*, char16_t& Key) { pressed.push_back(Key); };
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(pressed, std::vector<char16_t>{u'\r'});
    edit->Free();
}

using ReturnInSettings = GameWindows;

TEST_F(ReturnInSettings, ReturnMovesOnAsTabWouldAndLeavesTheTextAsTyped)
{
    ShowMain();
    mainform->O1->Click();
    Activate(SetForm);
    ASSERT_TRUE(SetForm->RetEdit1->Focused());
    QTest::keyClicks(SetForm->RetEdit1->Widget(), "12");

    QTest::keyClick(SetForm->RetEdit1->Widget(), Qt::Key_Return);
    EXPECT_TRUE(SetForm->RetEdit2->Focused());
    EXPECT_EQ(SetForm->RetEdit1->Text(), "712");

    QTest::keyClick(SetForm->RetEdit2->Widget(), Qt::Key_Return);
    EXPECT_EQ(FocusOf(SetForm), SetForm->RadioGroup1->ItemWidget(0));
    EXPECT_EQ(SetForm->RetEdit2->Text(), "3.0");
    EXPECT_TRUE(SetForm->Widget()->isVisible());
}

TEST_F(ReturnInSettings, InTheTimedModeReturnInTheCountPassesOverTheDisabledTimeField)
{
    ShowMain();
    mainform->O1->Click();
    Activate(SetForm);
    SetForm->RadioGroup1->ClickItem(1);
    const QWidget* tab = FocusAfter(SetForm->RetEdit1, Qt::Key_Tab);
    EXPECT_TRUE(SetForm->RadioGroup1->Widget()->isAncestorOf(tab));
    EXPECT_EQ(FocusAfter(SetForm->RetEdit1, Qt::Key_Return), tab);
}
