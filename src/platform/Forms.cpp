#include "platform/Forms.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/InputClock.h"
#include "platform/Menus.h"
#include "platform/Presentation.h"
#include "platform/RecordFile.h"
#include "QtBridge.h"
#include "QtInput.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformwindow.h>

#include <xcb/xcb.h>

#include <cstdlib>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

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
        if (!event->spontaneous()) {
            CallGuarded([this] { FForm->Shown(); });
            FForm->KeepSizeWithinScreen();
            // Where the form's show step placed it, kept inside the screen. The main window
            // goes where its settings put it.
            if (!Application || FForm != Application->MainForm())
                FitInsideScreen(this);
        }
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        FForm->FollowMove();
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

// The available area of the screen a window stands on (or the one nearest, when it stands
// on none), without the desktop's panels.
QRect AvailableArea(const QWidget* Window)
{
    QScreen* screen = QGuiApplication::screenAt(Window->frameGeometry().center());
    if (!screen)
        screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// What the frame adds to a window's size. It is known once the window manager has framed
// the window; before, the design's frame stands in for it.
QSize FrameAround(const QWidget* Window)
{
    const QRect frame = Window->frameGeometry(), inner = Window->geometry();
    return frame != inner ? QSize(frame.width() - inner.width(), frame.height() - inner.height())
                          : QSize(2 * FrameWidth, CaptionHeight + FrameWidth);
}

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
    FLoadPending = false;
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
    for (const auto& step : std::exchange(FAfterLoad, {}))
        step();
}

void TForm::LoadWhenNeeded() { FLoadPending = true; }

void TForm::EnsureLoaded()
{
    if (FLoadPending)
        Load();
}

void TForm::WhenLoaded(std::function<void()> Step)
{
    if (FLoadPending)
        FAfterLoad.push_back(std::move(Step));
    else
        Step();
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
    if (FSizeable) {
        FWindow->resize(Width, Height + (FMenuBar ? FMenuBar->sizeHint().height() : 0));
        return;
    }
    FClientWidth = Width;
    FClientHeight = Height;
    FClient->setFixedSize(Width, Height);
}

// Keeps a sizeable form's client size and tells the form of each change.
class TClientResizeFilter : public QObject {
public:
    explicit TClientResizeFilter(TForm* Form) : QObject(Form->FClient), FForm(Form) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            FForm->FClientWidth = size.width();
            FForm->FClientHeight = size.height();
            CallGuarded([this] { if (FForm->OnResize) FForm->OnResize(FForm); });
        }
        return false;
    }

private:
    TForm* FForm;
};

void TForm::SetSizeable(int MinClientWidth, int MinClientHeight)
{
    if (!FSizeable) {
        FSizeable = true;
        FWindow->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        FClient->setMinimumSize(0, 0);
        FClient->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        FClient->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        FClient->installEventFilter(new TClientResizeFilter(this));
    }
    FLeastClient = {MinClientWidth, MinClientHeight};
    FClient->setMinimumSize(MinClientWidth, MinClientHeight);
}

TSize TForm::ScreenRoom() const
{
    const QRect area = AvailableArea(FWindow);
    const QSize border = FrameAround(FWindow);
    const int menu = FMenuBar ? FMenuBar->sizeHint().height() : 0;
    return {std::max(area.width() - border.width(), 1), std::max(area.height() - border.height() - menu, 1)};
}

void TForm::StayInsideScreen()
{
    if (!FWindow->isVisible())
        return;
    FWindow->layout()->activate();   // the window's new size now, not when the loop gets to it
    FitInsideScreen(FWindow);
}

void TForm::KeepSizeWithinScreen()
{
    if (!FSizeable)
        return;
    const TSize room = ScreenRoom();
    const int menu = FMenuBar ? FMenuBar->sizeHint().height() : 0;
    FClient->setMinimumSize(std::min(FLeastClient.Width, room.Width), std::min(FLeastClient.Height, room.Height));
    FWindow->setMinimumSize(FClient->minimumSize() + QSize(0, menu));
    // Over the whole screen (F11) it is as large as the screen.
    if (!FullScreen())
        FWindow->setMaximumSize(room.Width, room.Height + menu);
}

void TForm::SetFullScreen(bool Value)
{
    if (Value == FullScreen())
        return;
    if (Value)
        FWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FWindow->setWindowState(FWindow->windowState() ^ Qt::WindowFullScreen);
    if (!Value)
        KeepSizeWithinScreen();
}

bool TForm::FullScreen() const { return FWindow->windowState() & Qt::WindowFullScreen; }

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    SetPosition(ALeft, ATop);
    SetClientSize(AWidth - FrameWidth, AHeight - CaptionHeight - (FMenu ? MenuHeight : 0));
}

int TForm::Left() const { return FWindow->pos().x(); }
int TForm::Top() const { return FWindow->pos().y(); }

void MoveFrameTo(QWidget* Window, QPoint Place)
{
    Window->move(Place);
    // Until the window manager has framed the window Qt knows no frame and takes the place
    // for the inside's corner; asked for as the frame's, the window manager puts the frame
    // there. The window's size goes with it, as its showing would otherwise set both again,
    // the place as the inside's. A window not made yet is placed when it is shown.
    QWindow* window = Window->windowHandle();
    if (window && window->handle() && !window->isVisible()) {
        window->resize(Window->size());
        window->setFramePosition(Place);
    }
}

void FitInsideScreen(QWidget* Window)
{
    const QRect area = AvailableArea(Window);
    if (area.isEmpty())
        return;
    const QRect frame = Window->frameGeometry();
    const QSize border = FrameAround(Window);
    if (Window->minimumSize() != Window->maximumSize()) {
        const QSize least = Window->minimumSize().expandedTo(Window->minimumSizeHint());
        Window->resize(Window->size().boundedTo(area.size() - border).expandedTo(least));
    }
    const QSize outer = Window->size() + border;
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - outer.height()));
    // A window not framed yet is placed in any case, so that its frame goes where asked.
    if (QPoint(x, y) != frame.topLeft() || !Window->windowHandle() || !Window->windowHandle()->isVisible())
        MoveFrameTo(Window, QPoint(x, y));
}

namespace {
class TInsideScreenKeeper : public QObject {
public:
    explicit TInsideScreenKeeper(QWidget* Window) : QObject(Window), FWindow(Window) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWindow && Event->type() == QEvent::Show && !Event->spontaneous())
            FitInsideScreen(FWindow);
        return false;
    }

private:
    QWidget* FWindow;
};
} // namespace

void KeepInsideScreen(QWidget* Window) { Window->installEventFilter(new TInsideScreenKeeper(Window)); }

void TForm::SetPosition(int ALeft, int ATop) { MoveFrameTo(FWindow, QPoint(ALeft, ATop)); }

namespace {
// A window's frame's corner in the window system's pixels, once it is mapped.
std::optional<QPoint> NativeFrameCorner(QWindow* Window)
{
    const QPlatformWindow* native = Window ? Window->handle() : nullptr;
    if (!native || !Window->isVisible())
        return std::nullopt;
    const QMargins frame = native->frameMargins();
    return native->geometry().topLeft() - QPoint(frame.left(), frame.top());
}
} // namespace

void TForm::PlaceOnScreen(int ScreenLeft, int ScreenTop)
{
    QWindow* window = FWindow->windowHandle();
    const QPoint place = QHighDpi::fromNativeGlobalPosition(QPoint(ScreenLeft, ScreenTop), window);
    SetPosition(place.x(), place.y());
    const QPoint became = QHighDpi::toNativeGlobalPosition(place, window);
    FPlaceGiven = TPoint{ScreenLeft, ScreenTop};
    FPlaceBecame = TPoint{became.x(), became.y()};
    FPlaceSeen = FPlaceBecame;
}

void TForm::FollowMove()
{
    if (const auto corner = NativeFrameCorner(FWindow->windowHandle()))
        FPlaceSeen = TPoint{corner->x(), corner->y()};
}

TPoint TForm::ScreenPlace() const
{
    if (FPlaceSeen && FPlaceSeen == FPlaceBecame)
        return *FPlaceGiven;
    if (FPlaceSeen)
        return *FPlaceSeen;
    const QPoint corner = QHighDpi::toNativeGlobalPosition(FWindow->pos(), FWindow->windowHandle());
    return {corner.x(), corner.y()};
}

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

namespace {
// The menu bar's menus side by side without the style's gaps between them, so that a
// window of the design's width holds its menus and those added beside the game's; each
// menu keeps its own margins around its caption.
class TCompactMenuBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        if (Metric == PM_MenuBarItemSpacing || Metric == PM_MenuBarHMargin)
            return 0;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};
} // namespace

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
        auto* style = new TCompactMenuBarStyle;
        style->setParent(FMenuBar);
        FMenuBar->setStyle(style);
        Menu->BuildMenuBar(FMenuBar);
        static_cast<QVBoxLayout*>(FWindow->layout())->setMenuBar(FMenuBar);
    }
}

void TForm::SetActiveControl(TWinControl* Control)
{
    if (Control && Control->Widget())
        Control->Widget()->setFocus(Qt::OtherFocusReason);
}

void TForm::SetText(const TPhrase& Value)
{
    TControl::SetText(Value);
    FWindow->setWindowTitle(QStr(Value.Shown()));
}

void TForm::SetVisible(bool Value)
{
    if (Value)
        EnsureLoaded();
    TControl::SetVisible(Value);
    if (Value && !WindowSystemPlacesWindows())
        KeepWithMainForm();
    FWindow->setVisible(Value);
}

// Where the program cannot place its windows, the compositor keeps a window transient for
// the main window with it (above it, moved with it); the main window's own place counts
// for nothing there. X11 keeps its placing and stays-on-top as they are.
void TForm::KeepWithMainForm()
{
    const TForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || main == this || !main->FWindow->windowHandle())
        return;
    FWindow->winId();   // the window's handle, made now rather than at its showing
    if (QWindow* window = FWindow->windowHandle())
        window->setTransientParent(main->FWindow->windowHandle());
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

bool WindowSystemPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {
// Whether PrepareWindowSystem set the X11 platform's setting itself.
bool NoSharedMemorySetHere = false;
} // namespace

void TApplication::PrepareWindowSystem()
{
    // The X11 platform hands pictures to the server through shared memory by default;
    // for windows this small that saves nothing, and it makes a paint sometimes wait
    // several milliseconds for the server, which timed displays cannot afford. A choice
    // of the user's own stands. Which platform Qt takes is known only once its
    // application object stands, but the X11 one reads this as it starts: it is set
    // beforehand and taken back where another platform started (ForgetOtherPlatforms).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
        NoSharedMemorySetHere = true;
    }
}

void TApplication::ForgetOtherPlatforms()
{
    // Nothing of X11's stays behind on another platform, not even for the programs the
    // game starts (the help viewer).
    if (NoSharedMemorySetHere && QGuiApplication::platformName() != QLatin1String("xcb")) {
        qunsetenv("QT_XCB_NO_MITSHM");
        NoSharedMemorySetHere = false;
    }
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    PrepareWindowSystem();
    if (!QApplication::instance())
        FOwnApp = new QApplication(argc, argv);
    ForgetOtherPlatforms();
    QApplication::setQuitOnLastWindowClosed(false);
    // The design's Japanese font, here the proportional IPA gothic.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("IPAPGothic"));
    FKeyPreview = new TKeyPreviewFilter;
    qApp->installEventFilter(FKeyPreview);
    UseLanguage(TLanguage::Japanese);
    FollowInputTimes();
    Application = this;
}

bool TApplication::SetLanguage(TLanguage Value)
{
    if (Value == Language())
        return true;
    if (!UseLanguage(Value))
        return false;
    // Every window shows its texts again, and what it paints itself is painted anew.
    LanguageChanged();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
    for (const auto& listener : FLanguageListeners)
        listener();
    return true;
}

void TApplication::OnLanguageChange(std::function<void()> Listener) { FLanguageListeners.push_back(std::move(Listener)); }

namespace {
// A window's frame that the compositor was asked about.
struct TFollowedFrame {
    QPointer<QWindow> Window;
    std::shared_ptr<const TFrameReport> Report;
    std::chrono::steady_clock::time_point CommittedAt{};
    bool Counted = false;   // its latency noted
};
} // namespace

// The frames of the last wait that the compositor was asked about: those of each window
// that painted the picture the wait held, and the one that replaced it in that window; and
// how long the last few frames took from their commit to the screen.
struct TApplication::TWaitFrames {
    TPresentation Presentation;
    std::vector<TFollowedFrame> Shown;
    std::optional<TFollowedFrame> HeldShown, Hidden;
    std::array<std::chrono::nanoseconds, 8> Latencies{};
    size_t LatencyCount = 0;

    // When Frame reached the screen, on the steady clock, once it is reported presented.
    std::optional<std::chrono::steady_clock::time_point> PresentedAt(const TFollowedFrame& Frame) const
    {
        if (!Frame.Report || Frame.Report->State != TFrameReport::TState::Presented)
            return std::nullopt;
        return Frame.Report->PresentedOnSteadyClock;
    }

    // Only the changes after a wait count: they meet a compositor that has shown nothing
    // new for the whole wait, as the next change will, while a wait's picture follows the
    // player's own doings (a dialog closed, a button pressed) that keep it busy.
    void NoteLatency(TFollowedFrame& Frame)
    {
        if (Frame.Counted)
            return;
        if (const auto at = PresentedAt(Frame)) {
            Latencies[LatencyCount++ % Latencies.size()] = *at - Frame.CommittedAt;
            Frame.Counted = true;
        }
    }

    std::optional<std::chrono::nanoseconds> MedianLatency() const
    {
        const size_t count = std::min(LatencyCount, Latencies.size());
        if (count == 0)
            return std::nullopt;
        std::vector<std::chrono::nanoseconds> sorted(Latencies.begin(), Latencies.begin() + static_cast<long>(count));
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(count / 2), sorted.end());
        return sorted[count / 2];
    }
};

namespace {
// While installed, asks the compositor about the next frame of each window that paints (a
// window's paint is followed by its frame's commit), once per window and only of the
// windows Wanted accepts.
class TFrameFollower : public QObject {
public:
    TFrameFollower(TPresentation& Presentation, std::function<bool(QWindow*)> Wanted)
        : FPresentation(Presentation), FWanted(std::move(Wanted))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWindow* window = static_cast<QWidget*>(watched)->window()->windowHandle();
        if (!window || !FWanted(window))
            return false;
        for (const auto& frame : Frames)
            if (frame.Window == window)
                return false;
        if (auto report = FPresentation.Follow(window))
            Frames.push_back({window, std::move(report)});
        return false;
    }

    std::vector<TFollowedFrame> Frames;

private:
    TPresentation& FPresentation;
    std::function<bool(QWindow*)> FWanted;
};
} // namespace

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
    delete FSessionEndNotifier;
    StopFollowingInputTimes();   // while the connections to the window system stand
    FFrames.reset();   // while the connection to the compositor stands
    if (Application == this)
        Application = nullptr;
    delete FOwnApp;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
    if (Operation == opRemove)
        FLaterForms.erase(std::remove(FLaterForms.begin(), FLaterForms.end(), AComponent), FLaterForms.end());
}

void TApplication::LoadAfterFirstFrame(TForm* Form)
{
    Form->LoadWhenNeeded();
    Form->FreeNotification(this);   // a form freed before its loading leaves the list
    FLaterForms.push_back(Form);
}

namespace {
// Calls Then once, from the message loop, after the first paint of the window it watches:
// when the frame that paint belongs to has gone to the window system.
class TAfterFirstPaint : public QObject {
public:
    // Owned by the window it watches, in case that never paints.
    TAfterFirstPaint(QObject* Window, std::function<void()> Then) : QObject(Window), FThen(std::move(Then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, std::move(FThen), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> FThen;
};
} // namespace

void TApplication::AfterMainFormsFirstPaint()
{
    FMainForm->FWindow->installEventFilter(new TAfterFirstPaint(FMainForm->FWindow, [this] {
        CallGuarded([] { FlushNewFiles(); });
        LoadLaterForms();
    }));
}

void TApplication::LoadLaterForms()
{
    // One form at a time: a form's loading may free another, which leaves the list.
    while (!FLaterForms.empty()) {
        TForm* form = FLaterForms.front();
        FLaterForms.erase(FLaterForms.begin());
        CallGuarded([form] { form->EnsureLoaded(); });
    }
}

void TApplication::SetTitle(const String& Value)
{
    FTitle = Value;
    QApplication::setApplicationName(QStr(Value));
}

void TApplication::SetIcon(const String& Path)
{
    QApplication::setWindowIcon(IconAt(Path));
}

void TApplication::SetDesktopFileName(const String& Name) { QGuiApplication::setDesktopFileName(QStr(Name)); }

void TApplication::Run()
{
    // A terminate request made during start-up (a second copy of the program) ends the
    // run before the main window is ever shown.
    if (FTerminated)
        return;
    if (FMainForm) {
        // What the player does not see in the first frame waits until it is on the screen:
        // the disk's flush of the files a first start makes, the windows that start hidden.
        PutOffFlushOfNewFiles();
        AfterMainFormsFirstPaint();
        FMainForm->Show();
    }
    if (!FTerminated)
        QApplication::exec();
    CallGuarded([] { FlushNewFiles(); });   // after a run that ended before its first frame
}

namespace {

// The self-pipe between the signal handler and the message loop: a handler may do almost
// nothing safely, so it only writes a byte, and the loop does the closing.
int SessionEndPipe[2] = {-1, -1};

void WriteSessionEnd(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(SessionEndPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void TApplication::CloseOnSessionEnd()
{
    if (FSessionEndNotifier || ::pipe2(SessionEndPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(SessionEndPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] { SessionEnded(); });
    FSessionEndNotifier = notifier;
    struct sigaction action {};
    action.sa_handler = WriteSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP}) {
        // A signal set aside when the game started (nohup, a service manager) stays aside:
        // a game started under nohup keeps playing when its terminal closes.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void TApplication::SessionEnded()
{
    char bytes[16];
    while (::read(SessionEndPipe[0], bytes, sizeof bytes) > 0) {
    }
    // As 終了 does: the main form closes and its close ends the run. A logout waits on
    // nothing: a box or dialog standing is answered as cancelled (which changes nothing,
    // a question's no), later ones are not shown (see MessageBox), and a wait without input
    // ends now, the close it held back following at once.
    FSessionEnding = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    if (FWaitLoop)
        FWaitLoop->quit();
    if (FMainForm && FMainForm->FWindow->isVisible())
        FMainForm->Close();
    else
        Terminate();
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
        ShowException(Exception(Texts::Ja("不明なエラーが発生しました")));
    }
}

void TApplication::ShowException(const std::exception& Error)
{
    const auto* error = dynamic_cast<const Exception*>(&Error);
    MessageBox(error ? error->Phrase() : TPhrase(Error.what()), FTitle, MB_OK | MB_ICONERROR);
}

namespace {
// The picture is handed to the X server without waiting for it to be taken, which for a
// large part of a window takes a while; one round trip returns once the server has taken
// everything sent before it. Elsewhere there is nothing to wait for here.
void WaitForXServer()
{
    static xcb_connection_t* const connection = [] {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }();
    if (connection)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
}

void TApplication::UpdateScreen()
{
    using namespace std::chrono;
    // Where the compositor reports frames, the frames that show a wait's picture are
    // followed, and then the frame that replaces it in a window that showed it.
    const bool showing = FWaiting, replacing = !FWaiting && FChangeAfterWait;
    std::optional<TFrameFollower> follower;
    if (FFrames && FFrames->Presentation.Available() && (showing || replacing)) {
        follower.emplace(FFrames->Presentation, [this, showing](QWindow* Window) {
            return showing || std::any_of(FFrames->Shown.begin(), FFrames->Shown.end(),
                                          [Window](const TFollowedFrame& f) { return f.Window == Window; });
        });
        qApp->installEventFilter(&*follower);
    }
    // Widgets ask for their repaint with a posted request; answering it now paints the
    // changed parts and hands them to the window system, which the platform flushes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    WaitForXServer();
    if (FFrames) {
        // Wayland's requests wait in the connection until the event loop sends them.
        FFrames->Presentation.Flush();
    }
    if (follower) {
        qApp->removeEventFilter(&*follower);
        const steady_clock::time_point committed = steady_clock::now();
        for (TFollowedFrame& frame : follower->Frames)
            frame.CommittedAt = committed;
        if (showing) {
            FFrames->Shown = std::move(follower->Frames);
        } else if (!follower->Frames.empty()) {
            const TFollowedFrame& hidden = follower->Frames.front();
            for (const TFollowedFrame& shown : FFrames->Shown)
                if (shown.Window == hidden.Window) {
                    FFrames->HeldShown = shown;
                    FFrames->Hidden = hidden;
                }
        }
    }
    NoteChangeOnScreen();
}

void TApplication::NoteChangeOnScreen()
{
    using namespace std::chrono;
    if (FChangeAfterWait) {
        // From the end of a wait to the new picture on the screen: the change the caller
        // made and its painting. The next waits before a change of its kind end that much
        // earlier.
        FChangeAfterWait = false;
        FChangeCosts[static_cast<size_t>(FChangeKind)].Add(duration_cast<microseconds>(steady_clock::now() - FWaitEnded));
    }
}

std::optional<std::chrono::microseconds> TApplication::LastPresentedDuration() const
{
    using namespace std::chrono;
    if (!FFrames || !FFrames->HeldShown || !FFrames->Hidden)
        return std::nullopt;
    const TFrameReport &shown = *FFrames->HeldShown->Report, &hidden = *FFrames->Hidden->Report;
    if (shown.State != TFrameReport::TState::Presented || hidden.State != TFrameReport::TState::Presented)
        return std::nullopt;
    return round<microseconds>(hidden.PresentedAt - shown.PresentedAt);
}

std::optional<std::chrono::steady_clock::time_point> TApplication::LastChangePresentedAt() const
{
    if (!FFrames || !FFrames->Hidden)
        return std::nullopt;
    return FFrames->PresentedAt(*FFrames->Hidden);
}

std::optional<std::chrono::steady_clock::time_point> TApplication::PresentedChangeDue(
    std::chrono::steady_clock::time_point Committed, std::chrono::milliseconds Asked)
{
    using namespace std::chrono;
    if (!FFrames || FFrames->Shown.empty())
        return std::nullopt;
    // The compositor shows a new picture only at a refresh of the screen: the picture is
    // held for whole periods, of the length it reported last (the picture's own as soon as
    // its report is in).
    const nanoseconds held = WholeRefreshPeriods(Asked, FFrames->Presentation.LastRefresh());
    // Once the picture's frame is reported, the change is aimed at the refresh that many
    // periods after it, and committed as long before as frames lately took from their
    // commit to the screen (the middle of the time in which a commit makes that refresh
    // where the screen refreshes at fixed times; the same delay as the picture's where a
    // frame reaches the screen a fixed time after its commit, as on weston's headless
    // output). Before any change was measured, the picture's own delay stands in; before
    // its report, the change follows the picture's commit by the same periods.
    const TFollowedFrame& shown = FFrames->Shown.front();
    if (const auto presented = FFrames->PresentedAt(shown))
        return *presented + held - FFrames->MedianLatency().value_or(*presented - shown.CommittedAt);
    return Committed + held;
}

void TApplication::WaitWithoutInput(int Milliseconds, TChange Then)
{
    using namespace std::chrono;
    FWaiting = true;
    ++FWaitCount;
    if (!FFrames && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        FFrames = std::make_unique<TWaitFrames>();
    if (FFrames) {
        // The last wait's change has reached the screen by now: its delay counts.
        if (FFrames->Hidden)
            FFrames->NoteLatency(*FFrames->Hidden);
        FFrames->Shown.clear();
        FFrames->HeldShown.reset();
        FFrames->Hidden.reset();
    }
    // The time counts from the moment the picture to hold reaches the screen, not from
    // the moment it was asked for.
    UpdateScreen();
    FWaitShown = steady_clock::now();
    // The picture that follows the wait takes time to reach the screen too; the wait ends
    // early by the least that this took lately, so that the picture changes on time and
    // never early. Until one such change has been measured the wait keeps to the full time:
    // the picture shown is no measure of the one to come (the numbers take longer to paint
    // than the mask), and a guess could only make the display short; nor until a few have
    // been, as one change held up by the processor is no measure either.
    // A quarter of a millisecond is kept in hand for what cannot be seen from here (the
    // window system's handling of the two pictures varies by about that much), so that
    // the picture is never early on the screen.
    const TRecentCosts& costs = FChangeCosts[static_cast<size_t>(Then)];
    const microseconds change = !costs.Known() ? microseconds(0) : std::max(costs.Least() - microseconds(250), microseconds(0));
    const steady_clock::time_point shown = steady_clock::now();
    const auto deadlineNow = [&] {
        if (const auto due = PresentedChangeDue(shown, milliseconds(Milliseconds)))
            return std::max(*due - change, shown);
        return shown + std::max(milliseconds(Milliseconds) - change, microseconds(0));
    };
    steady_clock::time_point deadline = deadlineNow();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A frame's report may give the refresh period: the deadline is then set again.
    if (FFrames)
        FFrames->Presentation.OnReport = [&loop] { loop.quit(); };
    // Most of the wait runs in an event loop that repaints but takes no input. Its sleep
    // may end late: the kernel lets a sleep of t overrun by t / 1000 (1 ms a second), and
    // the loop rounds up to whole milliseconds. So it wakes early by that much...
    FWaitLoop = &loop;
    for (;;) {
        // The run is ending (a logout): nothing is left to show the picture for.
        if (FSessionEnding || FTerminated)
            break;
        deadline = deadlineNow();
        const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
        const auto early = milliseconds(2) + left / 500;
        if (left <= early)
            break;
        timer.start(static_cast<int>(duration_cast<milliseconds>(left - early).count()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    FWaitLoop = nullptr;
    if (FFrames)
        FFrames->Presentation.OnReport = nullptr;
    // ...and stays awake for the last few milliseconds, reading the monotonic clock up to
    // the deadline itself. A sleep there would end late by the time an idle processor
    // takes to wake (several milliseconds on a virtual machine); the few milliseconds
    // awake cost about 1 % of the processor during a 0.2 s display and less in longer ones.
    while (!FSessionEnding && !FTerminated && steady_clock::now() < deadline) {
    }
    FWaiting = false;
    FWaitEnded = steady_clock::now();
    FChangeAfterWait = true;
    FChangeKind = Then;
    if (OnWaitEnded)
        OnWaitEnded();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Components(i)); form && form->FCloseAfterWait) {
            form->FCloseAfterWait = false;
            form->Close();
        }
}
