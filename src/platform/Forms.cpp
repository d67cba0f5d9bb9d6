#include "platform/Forms.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/InputClock.h"
#include "platform/Menus.h"
#include "QtBridge.h"
#include "QtInput.h"
#include "platform/StdCtrls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>

TApplication* Application = nullptr;

void ReportException(const std::exception_ptr& Error)
{
    if (Application) {
        Application->HandleException(Error);
        return;
    }
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown error\n");
    }
}

// The top-level window of a form.
class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm* Form) : FForm(Form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        bool accept = true;
        CallGuarded([&] { FForm->CloseRequested(accept); });
        event->setAccepted(accept);
    }

    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (!event->spontaneous())
            CallGuarded([this] { FForm->Shown(); });
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (!event->spontaneous())
            CallGuarded([this] { if (FForm->OnHide) FForm->OnHide(FForm); });
    }

private:
    TForm* FForm;
    friend class TKeyPreviewFilter;
};

// Offers each key press to the form whose window it was typed in, before the focused
// widget. Installed on the application once, as only it sees every widget's keys.
class TKeyPreviewFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* window = dynamic_cast<TFormWidget*>(static_cast<QWidget*>(watched)->window());
        if (!window || key->isAutoRepeat() || !window->FForm->OnKeyPreview)
            return false;
        bool handled = false;
        TForm* form = window->FForm;
        CallGuarded([&] { form->OnKeyPreview(form, VirtualKeyOf(key), ShiftOf(key), KeyPositionOf(key), handled); });
        return handled;
    }
};

namespace {
// Window frame of the design: border on each side, caption, and the menu line.
constexpr int FrameWidth = 8;
constexpr int CaptionHeight = 27;
constexpr int MenuHeight = 19;

struct TPendingReference {
    const TForm* From;
    String Root;
    String Name;
    std::function<void(TComponent*)> Assign;
};

std::vector<TPendingReference>& PendingReferences()
{
    static std::vector<TPendingReference> list;
    return list;
}

TForm* FindForm(const String& Name)
{
    if (!Application)
        return nullptr;
    TComponent* c = Application->FindComponent(Name);
    return dynamic_cast<TForm*>(c);
}
}

void ResolveGlobalReferences()
{
    auto& list = PendingReferences();
    for (size_t i = 0; i < list.size();) {
        TForm* root = FindForm(list[i].Root);
        TComponent* target = root && !list[i].Name.empty() ? root->FindComponent(list[i].Name) : root;
        if (target) {
            auto assign = std::move(list[i].Assign);
            list.erase(list.begin() + static_cast<long>(i));
            assign(target);
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------------------
// TForm

TClass TForm::StaticClass()
{
    static const TClassInfo info{"TForm", TWinControl::StaticClass(), {}, {}, {}};
    return &info;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FWindow = new TFormWidget(this);
    auto* layout = new QVBoxLayout(FWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FClient = new QWidget;
    layout->addWidget(FClient);
    SetWidget(FWindow);
    TControl::SetVisible(false);   // forms are made hidden
    ApplyWindowFlags();
}

TForm::~TForm()
{
    Destroying();
    NotifyDestruction();
    // What this form still waited for would be written into components that are gone.
    auto& pending = PendingReferences();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [this](const auto& r) { return r.From == this; }),
                  pending.end());
}

void TForm::BeforeDestruction()
{
    TWinControl::BeforeDestruction();
    CallGuarded([this] { if (OnDestroy) OnDestroy(this); });
}

void TForm::Load()
{
    BeginLoading();
    ReadDescription();
    ResolveGlobalReferences();
    EndLoading();
    for (int i = 0; i < ComponentCount(); ++i)
        if (Components(i)->IsLoading())
            Components(i)->EndLoading();
    ApplyTabOrder();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Components(i)))
            w->ApplyTabOrder();
    CallGuarded([this] { if (OnCreate) OnCreate(this); });
}

void TForm::Reference(const String& Path, std::function<void(TComponent*)> Assign)
{
    const auto dot = Path.find('.');
    String root = dot == String::npos ? String() : Path.substr(0, dot);
    String name = dot == String::npos ? Path : Path.substr(dot + 1);
    if (root.empty() && (name == Name() || name == "Owner")) {
        root = Name();
        name.clear();
    } else if (root.empty()) {
        root = Name();
    }
    if (root == Name()) {
        // Within this form: resolved now or never.
        TComponent* target = name.empty() ? this : FindComponent(name);
        Assign(target);
        return;
    }
    PendingReferences().push_back({this, root, name, std::move(Assign)});
}

TLabel* TForm::MakeLabel(const String& AName, TWinControl* AParent, int ALeft, int ATop, const String& ACaption)
{
    auto* label = Make<TLabel>(AName, AParent);
    label->SetBounds(ALeft, ATop, 0, 0);
    label->SetCaption(ACaption);
    return label;
}

QWidget* TForm::ClientWidget() const { return FClient; }

void TForm::SetClientSize(int Width, int Height)
{
    FClientWidth = Width;
    FClientHeight = Height;
    FClient->setFixedSize(Width, Height);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    SetPosition(ALeft, ATop);
    SetClientSize(AWidth - FrameWidth, AHeight - CaptionHeight - (FMenu ? MenuHeight : 0));
}

int TForm::Left() const { return FWindow->pos().x(); }
int TForm::Top() const { return FWindow->pos().y(); }

void TForm::SetPosition(int ALeft, int ATop) { FWindow->move(ALeft, ATop); }

void TForm::PlaceNearMainForm(int DX, int DY)
{
    if (const TForm* main = Application ? Application->MainForm() : nullptr)
        SetPosition(main->Left() + DX, main->Top() + DY);
}

void TForm::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons Value)
{
    FBorderIcons = Value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    const bool dialog = FBorderStyle == TBorderStyle::bsDialog;
    Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!dialog && (FBorderIcons & biMinimize))
        flags |= Qt::WindowMinimizeButtonHint;
    if (!dialog && (FBorderIcons & biMaximize))
        flags |= Qt::WindowMaximizeButtonHint;
    if (FFormStyle == TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    const bool visible = FWindow->isVisible();
    const QPoint place = FWindow->pos();
    FWindow->setWindowFlags(flags);
    FWindow->move(place);
    if (visible)
        FWindow->show();
}

void TForm::SetMenu(TMainMenu* Menu)
{
    FMenu = Menu;
    if (FMenuBar) {
        delete FMenuBar;
        FMenuBar = nullptr;
    }
    if (Menu) {
        FMenuBar = new QMenuBar;
        FMenuBar->setNativeMenuBar(false);
        Menu->BuildMenuBar(FMenuBar);
        static_cast<QVBoxLayout*>(FWindow->layout())->setMenuBar(FMenuBar);
    }
}

void TForm::SetActiveControl(TWinControl* Control)
{
    if (Control && Control->Widget())
        Control->Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::SetText(const String& Value)
{
    TControl::SetText(Value);
    FWindow->setWindowTitle(QStr(Value));
}

void TForm::SetVisible(bool Value)
{
    TControl::SetVisible(Value);
    FWindow->setVisible(Value);
}

void TForm::Show()
{
    SetVisible(true);
    FWindow->raise();
    FWindow->activateWindow();
}

void TForm::Close() { FWindow->close(); }

bool TForm::Active() const { return FWindow->isActiveWindow(); }

void TForm::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop)
{
    QWidget* start = Current ? Current->Widget() : FClient;
    QWidget* w = start;
    do {
        w = GoForward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w->window() != FWindow)
            continue;
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (w->isVisibleTo(FWindow) && w->isEnabled() && (!CheckTabStop || takesTab) && ControlOfWidget(w)) {
            w->setFocus(GoForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != start);
}

void TForm::CloseRequested(bool& Accept)
{
    if (Application && Application->InInputFreeWait()) {
        // Held back like the rest of the input; it is handled when the wait ends.
        FCloseAfterWait = true;
        Accept = false;
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone) {
        Accept = false;
        return;
    }
    Accept = true;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::Shown()
{
    if (OnShow)
        OnShow(this);
}

// ---------------------------------------------------------------------------------------
// TApplication

TClass TApplication::StaticClass()
{
    static const TClassInfo info{"TApplication", TComponent::StaticClass(), {}, {}, {}};
    return &info;
}

void TApplication::PrepareWindowSystem()
{
    // The X11 platform hands pictures to the server through shared memory by default;
    // for windows this small that saves nothing, and it makes a paint sometimes wait
    // several milliseconds for the server, which timed displays cannot afford. A choice
    // of the user's own stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    PrepareWindowSystem();
    if (!QApplication::instance())
        FOwnApp = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The design's Japanese font, here the proportional IPA gothic.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("IPAPGothic"));
    FKeyPreview = new TKeyPreviewFilter;
    qApp->installEventFilter(FKeyPreview);
    FollowInputTimes();
    Application = this;
}

TApplication::~TApplication()
{
    DestroyComponents();
    while (!FExitSteps.empty()) {
        const std::function<void()> step = std::move(FExitSteps.back());
        FExitSteps.pop_back();
        try {
            step();
        } catch (...) {
            // The program is ending: nothing is left to report to.
        }
    }
    delete FKeyPreview;
    if (Application == this)
        Application = nullptr;
    delete FOwnApp;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::SetTitle(const String& Value)
{
    FTitle = Value;
    QApplication::setApplicationName(QStr(Value));
}

void TApplication::SetIcon(const String& Path)
{
    QApplication::setWindowIcon(QIcon(QStr(Path)));
}

void TApplication::SetDesktopFileName(const String& Name) { QGuiApplication::setDesktopFileName(QStr(Name)); }

void TApplication::Run()
{
    // A terminate request made during start-up (a second copy of the program) ends the
    // run before the main window is ever shown.
    if (FTerminated)
        return;
    if (FMainForm)
        FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
}

void TApplication::AddExitStep(std::function<void()> Step) { FExitSteps.push_back(std::move(Step)); }

void TApplication::Terminate()
{
    FTerminated = true;
    QApplication::quit();
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

void TApplication::HandleException(const std::exception_ptr& Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception("不明なエラーが発生しました"));
    }
}

void TApplication::ShowException(const std::exception& Error)
{
    MessageBox(Error.what(), FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::UpdateScreen()
{
    using namespace std::chrono;
    const steady_clock::time_point before = steady_clock::now();
    // Widgets ask for their repaint with a posted request; answering it now paints the
    // changed parts and hands them to the window system, which the platform flushes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (FChangeAfterWait) {
        // From the end of a wait to the new picture on the screen: the change the caller
        // made and its painting. The next waits end that much earlier.
        FChangeAfterWait = false;
        FChangeCosts.Add(duration_cast<microseconds>(steady_clock::now() - FWaitEnded));
    }
    FLastPaint = duration_cast<microseconds>(steady_clock::now() - before);
}

void TApplication::WaitWithoutInput(int Milliseconds)
{
    using namespace std::chrono;
    FWaiting = true;
    // The time counts from the moment the picture to hold reaches the screen, not from
    // the moment it was asked for.
    UpdateScreen();
    FWaitShown = steady_clock::now();
    // The picture that follows the wait takes time to reach the screen too; the wait ends
    // early by the least that this took lately (by this picture's painting the first
    // time), so that the picture changes on time and never early.
    // A quarter of a millisecond is kept in hand for what cannot be seen from here (the
    // window system's handling of the two pictures varies by about that much), so that
    // the picture is never early on the screen.
    const microseconds change =
        std::max((FChangeCosts.Empty() ? FLastPaint : FChangeCosts.Least()) - microseconds(250), microseconds(0));
    const steady_clock::time_point deadline =
        steady_clock::now() + std::max(milliseconds(Milliseconds) - change, microseconds(0));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Most of the wait runs in an event loop that repaints but takes no input. Its sleep
    // may end late: the kernel lets a sleep of t overrun by t / 1000 (1 ms a second), and
    // the loop rounds up to whole milliseconds. So it wakes early by that much...
    for (;;) {
        const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
        const auto early = milliseconds(2) + left / 500;
        if (left <= early)
            break;
        timer.start(static_cast<int>(duration_cast<milliseconds>(left - early).count()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // ...and stays awake for the last few milliseconds, reading the monotonic clock up to
    // the deadline itself. A sleep there would end late by the time an idle processor
    // takes to wake (several milliseconds on a virtual machine); the few milliseconds
    // awake cost about 1 % of the processor during a 0.2 s display and less in longer ones.
    while (steady_clock::now() < deadline) {
    }
    FWaiting = false;
    FWaitEnded = steady_clock::now();
    FChangeAfterWait = true;
    if (OnWaitEnded)
        OnWaitEnded();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Components(i)); form && form->FCloseAfterWait) {
            form->FCloseAfterWait = false;
            form->Close();
        }
}
