#pragma once
// Forms (the windows), their descriptions, and the application object.
#include "platform/Controls.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QApplication;
class QEventLoop;
class QObject;
class QMenuBar;
class QPoint;
class QWidget;
class TMainMenu;
class TFormWidget;
class TLabel;

enum class TBorderStyle { bsSizeable, bsDialog, bsSingle };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// A key pressed anywhere in a form's window, before the focused control sees it: the
// virtual key, the modifiers and where the key sits; Handled keeps it from the control.
using TKeyPreviewEvent =
    std::function<void(TObject* Sender, uint16_t Key, TShiftState Shift, TKeyPosition Position, bool& Handled)>;

class TForm : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Builds the form from its description: components in stream order under the loading
    // state, references resolved, Loaded on each in order, then OnCreate.
    void Load();
    // Puts Load off until the form is first shown or EnsureLoaded is called: a window that
    // starts hidden then costs the start-up nothing.
    void LoadWhenNeeded();
    // Loads the form now if its loading was put off.
    void EnsureLoaded();
    bool LoadPending() const { return FLoadPending; }
    // Runs Step once the form is loaded: now when it is, else right after its Load, so that
    // a unit can fit itself to a form whose loading is put off.
    void WhenLoaded(std::function<void()> Step);

    QWidget* ClientWidget() const override;
    int ClientWidth() const override { return FClientWidth; }
    int ClientHeight() const override { return FClientHeight; }
    // A fixed client size; once the form is sizeable, the window's size for that client.
    void SetClientSize(int Width, int Height);
    // Lets the player resize the window, its client area no smaller than given; the client
    // area then follows the window, and OnResize tells of each new size.
    void SetSizeable(int MinClientWidth, int MinClientHeight);
    // The largest client area that the available area of the window's screen holds with
    // the window's frame and menu: where a window's design is larger, it shrinks to this. A
    // sizeable window is kept within it whenever it is shown, its least size too.
    TSize ScreenRoom() const;
    // Moves a window shown whose size changed back inside its screen, as its showing does.
    void StayInsideScreen();
    // The window over the whole screen without its frame, or back as it was.
    void SetFullScreen(bool Value);
    bool FullScreen() const;
    // Outer size and place of the window; the client area is what remains inside the
    // frame, caption and menu.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The window's current place on the screen.
    int Left() const;
    int Top() const;
    // Puts the frame's outer corner at (ALeft, ATop), as a window's left and top are.
    void SetPosition(int ALeft, int ATop);
    // The same in the screen's own pixels, whatever the display scale, for a place kept in
    // a file: it stays the same spot on the screen when the scale changes, and a window that
    // has not moved since reads the numbers it was given back unchanged (at a scale such as
    // 1.5 the screen's pixel may fall between two of the window's).
    void PlaceOnScreen(int ScreenLeft, int ScreenTop);
    int ScreenLeft() const { return ScreenPlace().X; }
    int ScreenTop() const { return ScreenPlace().Y; }
    // Moves the window to the application's main form's place plus (DX, DY); the dialogs
    // open beside the main window. Without a main form the window stays where it is.
    void PlaceNearMainForm(int DX, int DY);

    void SetBorderStyle(TBorderStyle Value);
    void SetBorderIcons(TBorderIcons Value);
    void SetFormStyle(TFormStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetMenu(TMainMenu* Menu);
    TMainMenu* Menu() const { return FMenu; }
    QMenuBar* MenuBar() const { return FMenuBar; }
    void SetActiveControl(TWinControl* Control);
    void SetVisible(bool Value) override;

    // Shows the window modeless and brings it forward.
    void Show();
    void Hide() { SetVisible(false); }
    void Close();
    bool Active() const;
    // Moves the focus to the next (or previous) control in tab order, as Tab would.
    void SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TNotifyEvent OnResize;
    // Keys held down give one call: repeats are not previewed.
    TKeyPreviewEvent OnKeyPreview;

protected:
    // The form's description: create and set up the components, in stream order.
    virtual void ReadDescription() {}
    // A reference by name, resolved after the description is read: "Name" in this form,
    // "Form.Name" in another form (resolved when that form exists), or a form's own name.
    void Reference(const String& Path, std::function<void(TComponent*)> Assign);
    void BeforeDestruction() override;
    void SetText(const TPhrase& Value) override;

    // A label owned by this form on Parent, sized to its caption.
    TLabel* MakeLabel(const String& AName, TWinControl* AParent, int ALeft, int ATop, const String& ACaption);

    // Creates a component owned by this form, named and placed on Parent.
    template <class T>
    T* Make(const String& AName, TWinControl* AParent = nullptr)
    {
        T* c = new T(this);
        c->SetName(AName);
        if constexpr (std::is_base_of_v<TControl, T>)
            if (AParent)
                c->SetParent(AParent);
        return c;
    }

private:
    friend class TFormWidget;
    friend class TApplication;
    friend class TKeyPreviewFilter;
    friend class TClientResizeFilter;
    void ApplyWindowFlags();
    void KeepWithMainForm();
    void KeepSizeWithinScreen();
    // Where the frame stands in the screen's pixels; moves keep it up to date.
    TPoint ScreenPlace() const;
    void FollowMove();
    void CloseRequested(bool& Accept);
    void Shown();

    TFormWidget* FWindow;
    QWidget* FClient;
    bool FLoadPending = false;
    std::vector<std::function<void()>> FAfterLoad;
    QMenuBar* FMenuBar = nullptr;
    TMainMenu* FMenu = nullptr;
    int FClientWidth = 0, FClientHeight = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    bool FCloseAfterWait = false;
    bool FSizeable = false;
    TSize FLeastClient;   // a sizeable window's least client size, where the screen holds it
    // The place given by PlaceOnScreen, and the frame's corner in the window system's
    // pixels that it became; the frame's place as last seen there.
    std::optional<TPoint> FPlaceGiven, FPlaceBecame, FPlaceSeen;
};

// Whether the window system lets the program place its top-level windows and tells it
// where they stand. X11 does; Wayland does neither: the compositor places every window,
// and a window's place read there is only what the program last asked for.
bool WindowSystemPlacesWindows();

// Resolves references still waiting for a form that has now been created.
void ResolveGlobalReferences();

// Puts a top-level window's frame's outer corner at Place, before and after the window
// manager has framed it.
void MoveFrameTo(QWidget* Window, QPoint Place);

// Places a top-level window inside the available area of the screen it stands on (or the
// one nearest, when it stands on none): a window that may be resized is made no larger
// than that area, within its least size; one too large still shows its top left corner.
void FitInsideScreen(QWidget* Window);
// Fits a window of Qt's own (a file dialog) inside its screen each time it is shown, as the
// forms are.
void KeepInsideScreen(QWidget* Window);

class TApplication : public TComponent {
    KVR_CLASS_INFO
public:
    // Uses the running QApplication, or makes one from the program's arguments.
    TApplication(int& argc, char** argv);
    // How Qt is to reach the window system; done by the constructor before it makes Qt's
    // application object, and by programs that make that object themselves first.
    static void PrepareWindowSystem();
    // Takes back what PrepareWindowSystem set for a platform that Qt did not start.
    static void ForgetOtherPlatforms();
    ~TApplication() override;

    const String& Title() const { return FTitle; }
    void SetTitle(const String& Value);
    // The icon of every window, from a file or resource path (see TImage::LoadPicture).
    void SetIcon(const String& Path);
    // The name of the program's desktop entry (without ".desktop"), by which the desktop
    // matches its windows to the entry and its icon.
    void SetDesktopFileName(const String& Name);
    TForm* MainForm() const { return FMainForm; }

    // When CreateForm loads a form: at once, or (for a window that starts hidden) after the
    // main form's first frame, so that the player sees that frame sooner.
    enum class TFormLoading { Now, AfterFirstFrame };
    template <class T>
    void CreateForm(T*& Reference, TFormLoading Loading = TFormLoading::Now)
    {
        Reference = new T(this);
        if (!FMainForm)
            FMainForm = Reference;
        if (Loading == TFormLoading::Now)
            Reference->Load();
        else
            LoadAfterFirstFrame(Reference);
    }
    // Puts off the loading of Form (see TForm::LoadWhenNeeded) until the main form, shown
    // by Run, has painted its first frame; forms put off are loaded then in the order they
    // were given, each earlier when it is shown or needed before.
    void LoadAfterFirstFrame(TForm* Form);

    // Shows the main form and runs the message loop until the main form closes. Until the
    // main form's first frame is painted, new data files are flushed to the disk only after
    // it (PutOffFlushOfNewFiles), and the forms put off are loaded after it.
    void Run();
    // From now on SIGTERM and SIGHUP (a desktop's logout, a service manager's stop) close
    // the main form as the player's own exit does, from the message loop, so that every
    // exit step runs; without it they end the process where it stands. The end is prompt:
    // a wait without input ends at once, a box or dialog standing is answered as cancelled
    // and none is shown after it. A signal ignored when the program started (nohup) stays
    // ignored.
    void CloseOnSessionEnd();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // The desktop's session is ending (SIGTERM, SIGHUP): the main form is being closed for
    // it, and nothing may stop that to ask the player or wait for the time of a display.
    bool SessionEnding() const { return FSessionEnding; }
    void ProcessMessages();

    // The default error report: a message box with the error's message.
    void HandleException(const std::exception_ptr& Error);
    void ShowException(const std::exception& Error);

    // How the picture is changed after a wait: repainted (UpdateScreen), or filled by the
    // window system itself (TPaintBox::FillOnScreen), which takes less time.
    enum class TChange { Repaint, Fill };
    // Puts what the windows show on the screen, then waits without handling any input:
    // repaints go on, clicks, keys and close requests given meanwhile are handled
    // afterwards. Uses no CPU while it waits. When the caller changes the picture right
    // after the wait in the way Then says, the old picture stands there for Milliseconds,
    // to a fraction of a millisecond and never less: the wait ends early by the time such
    // a change has lately taken to reach the screen (each way measured apart), once a few
    // have been measured; until then it keeps the whole time. It ends at once when the
    // session ends (SessionEnding), or does not begin.
    void WaitWithoutInput(int Milliseconds, TChange Then = TChange::Repaint);
    // Paints what changed in every window and hands it to the screen now, rather than when
    // the message loop next gets to it.
    void UpdateScreen();
    // The change after a wait is on the screen now; UpdateScreen calls it, and what puts a
    // change there by other means.
    void NoteChangeOnScreen();
    bool InInputFreeWait() const { return FWaiting; }
    // When the picture that the last wait held had reached the screen.
    std::chrono::steady_clock::time_point LastWaitShown() const { return FWaitShown; }
    // On Wayland, where the compositor reports when each frame reached the screen
    // (presentation feedback), a wait holds its picture for the time asked rounded to whole
    // refresh periods, as the compositor gives the period, and this is how long the picture
    // stood there: from the frame that showed it to the frame of UpdateScreen that replaced
    // it, by the compositor's clock. None where nothing reports frames (X11, offscreen, a
    // compositor without the protocol), when the compositor dropped either frame, when the
    // change after the wait painted nothing in the window that showed the picture, and until
    // the compositor has reported both frames (a few milliseconds after UpdateScreen).
    std::optional<std::chrono::microseconds> LastPresentedDuration() const;
    // Where the compositor reports frames (Wayland), when the change after the last wait
    // reached the screen, by its account, on the steady clock; none elsewhere, and until the
    // compositor has reported that frame presented.
    std::optional<std::chrono::steady_clock::time_point> LastChangePresentedAt() const;
    // How many waits have begun: a caller keeps the count of its own wait, to know later
    // that the last wait is still that one.
    unsigned WaitCount() const { return FWaitCount; }
    // Called right after each wait ends; tests measure with it.
    std::function<void()> OnWaitEnded;

    // Puts Language in use for every text the game shows, its windows' at once; false when
    // it cannot be had (Japanese stays). Qt's own dialogs follow: Japanese, or English as Qt
    // writes them.
    bool SetLanguage(TLanguage Language);
    // Called after each change of language, for what shows texts outside the components.
    void OnLanguageChange(std::function<void()> Listener);

    // Adds a unit's end-of-program step: the application runs it as it ends, after its
    // windows are destroyed and while message boxes can still be shown. Steps run once,
    // the last added first.
    void AddExitStep(std::function<void()> Step);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:

    void SessionEnded();
    // Once the main form has painted its first frame: the new files' flush (see
    // PutOffFlushOfNewFiles), then the forms put off by LoadAfterFirstFrame.
    void AfterMainFormsFirstPaint();
    void LoadLaterForms();

    QApplication* FOwnApp = nullptr;
    std::vector<TForm*> FLaterForms;
    QObject* FKeyPreview = nullptr;
    QObject* FSessionEndNotifier = nullptr;
    String FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FSessionEnding = false;
    bool FWaiting = false;
    QEventLoop* FWaitLoop = nullptr;   // the loop of the wait under way
    std::vector<std::function<void()>> FExitSteps;
    std::vector<std::function<void()>> FLanguageListeners;
    // How long the pictures after the last few waits took to reach the screen.
    class TRecentCosts {
    public:
        void Add(std::chrono::microseconds Cost) { FCosts[FNext++ % FCosts.size()] = Cost; FCount = std::min(FCount + 1, FCosts.size()); }
        // Enough changes measured that the least of them is no longer a slow one: a single
        // change held up by the processor would make the next wait end that much too early.
        bool Known() const { return FCount >= 3; }
        std::chrono::microseconds Least() const { return *std::min_element(FCosts.begin(), FCosts.begin() + static_cast<long>(FCount)); }

    private:
        std::array<std::chrono::microseconds, 8> FCosts{};
        size_t FNext = 0, FCount = 0;
    };
    std::array<TRecentCosts, 2> FChangeCosts;   // by TChange
    TChange FChangeKind = TChange::Repaint;
    std::chrono::steady_clock::time_point FWaitEnded, FWaitShown;
    bool FChangeAfterWait = false;
    unsigned FWaitCount = 0;
    // Wayland: the compositor's reports of the frames that show and replace a wait's picture.
    struct TWaitFrames;
    std::unique_ptr<TWaitFrames> FFrames;
    // Wayland: when to commit the change after a wait's picture committed at Committed.
    std::optional<std::chrono::steady_clock::time_point> PresentedChangeDue(std::chrono::steady_clock::time_point Committed,
                                                                             std::chrono::milliseconds Asked);
};

extern TApplication* Application;
