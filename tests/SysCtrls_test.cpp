// The single-instance guard: its rules inside one process, the holder's answers to what
// arrives on its channel, copies of a small program meeting as processes, and the guard on
// the game's main window.
#include "GameFixture.h"
#include "platform/InstanceLock.h"
#include "platform/Menus.h"
#include "controls/SysCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef INSTANCE_HELPER_PATH
#error "INSTANCE_HELPER_PATH names the test helper program"
#endif

namespace {

// The line break belongs to the message: as the payload cases below show, the holder leaves
// "ACTIV" unanswered, and also a request with more text after its line break.
const String ActivationRequest = "ACTIVATE\n";
const String ActivationConfirmation = "ACTIVATED\n";
// The end of the box's text, from the bracket that closes the process id onwards; the tests put
// the message, the opening bracket and the number in front of it.
const String NotResponding = "）が応答しません。必要なら終了させてください。";

// A window of this process, shown offscreen.
TForm* ShowWindow(const String& Caption)
{
    // The form belongs to Application, so a test that is done with it calls Free. Handling events
    // before returning lets the activation arrive: the window shown last is the active one when
    // the caller goes on.
    auto* form = new TForm(Application);
    form->Load();
    form->SetCaption(Caption);
    form->SetClientSize(120, 80);
    form->Show();
    QApplication::processEvents();
    return form;
}

// Ask only about a form that has been shown. Without a native window this is null, and IsActive
// would then match whenever no window has the focus.
QWindow* WindowOf(TForm* Form) { return Form->Widget()->windowHandle(); }

// Another program takes the activation: this process has no active window any more.
void LoseActivation()
{
    // A null window tells Qt that none of its windows is active. The event is only queued, so it
    // takes the flush and the event handling below for focusWindow() to become null before the
    // caller looks.
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
}

bool IsActive(TForm* Form) { return QGuiApplication::focusWindow() == WindowOf(Form); }

// The one file in Folder whose name ends with Suffix; empty when there is not exactly one.
QString OnlyFileEndingWith(const QString& Folder, const QString& Suffix)
{
    // Qt lists sockets under QDir::System and not as plain files, so the ".sock" file would be
    // missed without it. Suffix becomes part of a wildcard pattern and must hold no pattern
    // characters.
    const QStringList names = QDir(Folder).entryList({"*" + Suffix}, QDir::Files | QDir::System | QDir::Hidden);
    return names.size() == 1 ? Folder + "/" + names[0] : QString();
}

// Returns a connected, blocking descriptor that the caller has to close, or -1. SOCK_CLOEXEC keeps
// it out of programs started meanwhile, where an inherited copy would hold the connection open.
int ConnectTo(const QString& SocketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = SocketPath.toLocal8Bit();
    // The + 1 copies the terminating null too; path and null together have to fit in sun_path.
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    // For a Unix stream socket connect succeeds once the kernel has queued the connection, so
    // success does not yet mean that the holder has accepted it.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Sends Payload, ends the sending side, and handles events until the holder has closed
// the connection: by then it has done whatever it does with what it received. Answer
// gets what the holder sent back.
bool SendAndWaitForClose(int Socket, const String& Payload, String* Answer = nullptr)
{
    // An empty payload sends nothing, so the holder sees just the end of the stream. MSG_NOSIGNAL
    // turns a closed peer into an error instead of a SIGPIPE that would end the test program. The
    // send blocks while the holder waits for this thread's event loop, so a payload must fit in
    // the socket's buffer; the largest one here is 65536 bytes.
    if (!Payload.empty() && ::send(Socket, Payload.data(), Payload.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Payload.size()))
        return false;
    ::shutdown(Socket, SHUT_WR);
    // The holder is served by the events that qWaitFor handles between two calls of the check. The
    // check must therefore not block, hence MSG_DONTWAIT: a blocking recv would wait for an answer
    // that this very thread has to produce.
    const bool closed = QTest::qWaitFor(
        [&] {
            char byte;
            const ssize_t n = ::recv(Socket, &byte, 1, MSG_DONTWAIT);
            if (n > 0 && Answer)
                *Answer += byte;
            // Zero is an orderly close. An error other than "nothing there yet" counts as closed
            // too: a holder that closes with part of the payload unread shows up as a connection
            // reset.
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        },
        5000);
    ::close(Socket);
    // Handles what the holder may have queued just before it closed, so that a caller can check
    // the active window straight away.
    QApplication::processEvents();
    return closed;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The guard inside one process. Each test has a runtime folder of its own, so nothing here
// meets a copy of the game that the developer is running.

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Runtime.isValid());
        // Has to come before a guard is loaded or a lock claimed, as it decides where their files
        // go.
        SetInstanceFolderForTesting(Runtime.path().toStdString());
        // FirstInstanceWindow is shared by the whole process. What an earlier test found would
        // otherwise make a later check of Empty() meaningless.
        FirstInstanceWindow.Close();
    }

    void TearDown() override
    {
        FirstInstanceWindow.Close();
        SetInstanceFolderForTesting("");
    }

    // A guard read from a description: made under the loading state, then Loaded.
    TSingleInstance* LoadGuard(const String& Name, TDupInstAction Action, TNotifyEvent OnDuplicate = nullptr)
    {
        auto* guard = new TSingleInstance(&Owner);
        guard->SetUniqueName(Name);
        guard->SetDupInstAction(Action);
        guard->OnDuplicate = std::move(OnDuplicate);
        // The claim, and whatever a duplicate does, happens in this call, so the name, the action
        // and the handler have to be set by now. With diException still in force after the
        // handler, a duplicate throws from here and the caller gets no guard; Owner still has it.
        guard->EndLoading();
        return guard;
    }

    // The order of these members matters: they are destroyed in reverse, so Owner goes, with the
    // guards it still owns, before Runtime deletes the folder their files are in.
    QTemporaryDir Runtime;
    TComponent Owner{nullptr};
    TDialogScript Dialogs;
};

TEST_F(SingleInstance, ANewGuardHasItsDefaultsAndCountsItself)
{
    EXPECT_EQ(InstanceCount, 0);
    auto* guard = new TSingleInstance(&Owner);
    // InstanceCount counts the guards alive now, not those ever made: 0, then 1, and 0 again after
    // Free.
    EXPECT_EQ(InstanceCount, 1);
    EXPECT_EQ(guard->ErrorMessage(), "すでに起動されています");
    EXPECT_EQ(guard->DupInstAction(), diActivateFirst);
    // Pins the number as well. The comparison by name above would still pass if the enumeration
    // were reordered.
    EXPECT_EQ(static_cast<int>(guard->DupInstAction()), 0);
    EXPECT_EQ(guard->UniqueName(), "");
    EXPECT_FALSE(guard->OnDuplicate);
    EXPECT_EQ(guard->MutexHandle(), nullptr);
    EXPECT_EQ(guard->ClassName(), "TSingleInstance");
    const auto events = ListEventProps(guard);
    // The event also has to be found by name through the property list, which a check of the C++
    // member alone would not show.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const TEventPropInfo* e) { return e->Name == "OnDuplicate"; }));
    guard->Free();
    EXPECT_EQ(InstanceCount, 0);
}

TEST_F(SingleInstance, InAFormDesignerItGetsARandomNameAndClaimsNothing)
{
    // Set before the guard is made, because the name is expected right after construction, before
    // EndLoading.
    Owner.SetDesigning(true);
    auto* guard = new TSingleInstance(&Owner);
    // Accepts 0 to 9999 without leading zeros: "Ident0" and "Ident5796" match, "Ident007" and
    // "Ident10000" do not.
    const QRegularExpressionMatch match = QRegularExpression("^Ident(0|[1-9][0-9]{0,3})$").match(QString::fromStdString(guard->UniqueName()));
    EXPECT_TRUE(match.hasMatch()) << guard->UniqueName();
    guard->EndLoading();
    EXPECT_EQ(guard->MutexHandle(), nullptr);
    EXPECT_TRUE(QDir(Runtime.path()).entryList(QDir::Files | QDir::System).isEmpty());
}

TEST_F(SingleInstance, ASecondGuardInOneProcessIsRefused)
{
    TSingleInstance* first = LoadGuard("Ident5796", diActivateFirst);
    // Taken with the first guard already in, so an equal count afterwards means that the
    // constructor that threw also took its guard off the owner's list.
    const int components = Owner.ComponentCount();
    try {
        new TSingleInstance(&Owner);
        FAIL() << "a second guard was made";
    } catch (const EMultiSingleInstance& e) {
        EXPECT_STREQ(e.what(), "Only single component allowed");
    }
    // The refused guard is not counted either; otherwise the one Free below could not bring the
    // count back to 0.
    EXPECT_EQ(InstanceCount, 1);
    EXPECT_EQ(Owner.ComponentCount(), components);   // the refused one is not left behind
    first->Free();
    EXPECT_EQ(InstanceCount, 0);
    // With the first one gone, a guard can be made again (on another window, for example).
    TComponent other(nullptr);
    EXPECT_NO_THROW(new TSingleInstance(&other));
    // The count is kept per process and not per owner: a guard on a different owner is allowed
    // here only because the first one is gone.
    EXPECT_EQ(InstanceCount, 1);
}

TEST_F(SingleInstance, TheFirstGuardClaimsTheNameForTheLifeOfTheProcess)
{
    TSingleInstance* guard = LoadGuard("Ident5796", diTerminate);
    EXPECT_NE(guard->MutexHandle(), nullptr);
    // Just the end of the file name is checked; whatever stands before the "-" is left open.
    EXPECT_FALSE(OnlyFileEndingWith(Runtime.path(), "-Ident5796.lock").isEmpty());
    EXPECT_FALSE(OnlyFileEndingWith(Runtime.path(), "-Ident5796.sock").isEmpty());
    guard->Free();

    // The claim outlives the guard: the next guard of that name is a duplicate.
    int duplicates = 0;
    TSingleInstance* next = LoadGuard("Ident5796", diTerminate, [&](TObject*) { ++duplicates; });
    EXPECT_EQ(duplicates, 1);
    // A null handle marks a guard that does not hold the name, even though this same process does
    // hold it.
    EXPECT_EQ(next->MutexHandle(), nullptr);
    // Terminate only records the request. The test goes on running, and Run() is what acts on it.
    EXPECT_TRUE(Application->Terminated());
    next->Free();

    // Another name is free.
    TSingleInstance* other = LoadGuard("Ident1234", diTerminate, [&](TObject*) { ++duplicates; });
    // Still 1 from the guard before: the handler is passed in just to show that it does not run
    // for a name nobody holds.
    EXPECT_EQ(duplicates, 1);
    EXPECT_NE(other->MutexHandle(), nullptr);
}

TEST_F(SingleInstance, AGuardWithoutANameRunsAsTheFirst)
{
    int duplicates = 0;
    // diException makes the check strict: if an empty name were taken for a duplicate, EndLoading
    // would throw and fail the test.
    TSingleInstance* guard = LoadGuard("", diException, [&](TObject*) { ++duplicates; });
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(guard->MutexHandle(), nullptr);
    EXPECT_TRUE(QDir(Runtime.path()).entryList(QDir::Files | QDir::System).isEmpty());
}

// What a duplicate does, after its OnDuplicate handler (if any) had its say.
struct TDuplicateCase {
    const char* Name;
    TDupInstAction Configured;
    bool HandlerSet;
    // Read only when HandlerSet is true; the rows without a handler repeat Configured here.
    TDupInstAction HandlerChangesTo;
    bool Raises;          // EMultiAppInstance with the ErrorMessage
    bool FindsTheFirst;   // FindFirstInstance ran and found this process's listener
};

// GoogleTest finds this overload by the parameter's type and names the case with it; without it a
// failure would print the struct's raw bytes.
void PrintTo(const TDuplicateCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SingleInstanceDuplicate : public SingleInstance, public ::testing::WithParamInterface<TDuplicateCase> {};

TEST_P(SingleInstanceDuplicate, ReadsTheActionOnlyAfterOnDuplicate)
{
    const TDuplicateCase& c = GetParam();
    // Free is needed as well as the claim: only one guard may exist at a time, and the claim stays
    // with the process after its guard is gone.
    LoadGuard("Ident5796", diActivateFirst)->Free();   // this process holds the name now

    auto* guard = new TSingleInstance(&Owner);
    // Built by hand instead of with LoadGuard, because the handler needs the guard's own pointer
    // and the ErrorMessage has to be set before EndLoading.
    guard->SetUniqueName("Ident5796");
    guard->SetDupInstAction(c.Configured);
    guard->SetErrorMessage("二重起動です");
    std::vector<TDupInstAction> seen;
    if (c.HandlerSet)
        guard->OnDuplicate = [&](TObject* Sender) {
            EXPECT_EQ(Sender, guard);
            seen.push_back(guard->DupInstAction());
            // This change has to win over the configured action. With diException configured and
            // diActivateFirst set here, EndLoading must not throw and must look for the first copy
            // instead. The captured locals are still alive, as the handler runs inside EndLoading
            // below.
            guard->SetDupInstAction(c.HandlerChangesTo);
        };
    if (c.Raises) {
        try {
            guard->EndLoading();
            FAIL() << "no error";
        } catch (const EMultiAppInstance& e) {
            EXPECT_STREQ(e.what(), "二重起動です");
        }
    } else {
        EXPECT_NO_THROW(guard->EndLoading());
        // Activating the first copy ends the program just as diTerminate does, so both kinds of
        // row expect the request to end.
        EXPECT_TRUE(Application->Terminated());
    }
    if (c.HandlerSet) {
        // One entry, holding the configured action: the handler ran once, and before anything was
        // done about the duplicate.
        EXPECT_EQ(seen, std::vector<TDupInstAction>{c.Configured});
    }
    // Goes by the action in force after the handler, so a row configured with diActivateFirst and
    // changed to diTerminate expects no search for the first copy.
    EXPECT_EQ(!FirstInstanceWindow.Empty(), c.FindsTheFirst);
    EXPECT_EQ(guard->MutexHandle(), nullptr);
}

// The names become parts of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Actions, SingleInstanceDuplicate,
                         ::testing::Values(TDuplicateCase{"ActivateFirst", diActivateFirst, false, diActivateFirst, false, true},
                                           TDuplicateCase{"Terminate", diTerminate, false, diTerminate, false, false},
                                           TDuplicateCase{"Exception", diException, false, diException, true, false},
                                           TDuplicateCase{"HandlerTurnsActivateIntoTerminate", diActivateFirst, true, diTerminate, false, false},
                                           TDuplicateCase{"HandlerTurnsExceptionIntoActivate", diException, true, diActivateFirst, false, true},
                                           TDuplicateCase{"HandlerTurnsTerminateIntoException", diTerminate, true, diException, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SingleInstance, TheEndOfTheProgramBringsTheFirstCopysLastActiveWindowForward)
{
    // This process plays both copies: it claims the name here, and the guard loaded further down
    // is then the duplicate.
    LoadGuard("Ident5796", diActivateFirst)->Free();
    TForm* first = ShowWindow("first");
    // Shown second, so it is the last active window and the one that has to come back, not
    // "first".
    TForm* dialog = ShowWindow("dialog");
    ASSERT_TRUE(IsActive(dialog));
    // Without this the dialog would still be active at the end, and the last check would pass with
    // no request sent.
    LoseActivation();
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

    LoadGuard("Ident5796", diActivateFirst);
    ASSERT_FALSE(FirstInstanceWindow.Empty());
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr) << "nothing comes forward before the program ends";

    // The request goes out here and not while the guard loads. The call also empties
    // FirstInstanceWindow.
    FinalizeSysCtrls();
    EXPECT_TRUE(FirstInstanceWindow.Empty());
    EXPECT_TRUE(Dialogs->Boxes.empty()) << "the first copy confirmed: no box";
    // The confirmation can arrive before the focus change has been handled, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(dialog); }, 5000));
    first->Free();
    dialog->Free();
}

TEST_F(SingleInstance, AFirstCopyThatDoesNotAnswerIsNotWaitedForLong)
{
    LoadGuard("Ident5796", diActivateFirst)->Free();
    // The holder has the name but no channel (as a holder between its claim and its listener).
    ASSERT_TRUE(QFile::remove(OnlyFileEndingWith(Runtime.path(), ".sock")));
    // The name is still claimed, so this is a duplicate, but there is no socket to connect to.
    // FirstInstanceWindow stays empty and the copy ends all the same.
    LoadGuard("Ident5796", diActivateFirst);
    EXPECT_TRUE(FirstInstanceWindow.Empty());
    EXPECT_TRUE(Application->Terminated());
}

// A first copy of this process whose channel is a plain socket, which a thread of the
// test serves as the case says: as a stopped copy (the kernel takes the connection, no
// one reads it), or as copies that answer otherwise than by confirming.
struct THolderCase {
    const char* Name;
    // Runs on the holder thread, which accepts the connection before the call and closes it after,
    // so a case that merely returns stands for a copy that hangs up.
    std::function<void(int Connection)> Serve;   // nullptr: never accepts
    // Whether the asking copy shows its box. Silence alone leads to it: a hang-up or a wrong
    // answer still shows that someone is there.
    bool Reported;
};

void PrintTo(const THolderCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Takes the request off the socket before the case answers or hangs up. Closing with it unread
// could reach the asking side as a reset instead of a plain end of the stream.
void ReadRequestOf(int Connection)
{
    char buffer[16];
    (void)::recv(Connection, buffer, sizeof buffer, 0);
}

const THolderCase HolderCases[] = {
    {"Stopped", nullptr, true},
    {"Confirms",
     [](int c) {
         ReadRequestOf(c);
         ::send(c, ActivationConfirmation.data(), ActivationConfirmation.size(), MSG_NOSIGNAL);
     },
     false},
    {"ConfirmsInTwoParts",
     [](int c) {
         // "ACTIV" and "ATED\n" make up the ten bytes of the confirmation. The pause of 100 ms
         // between them lets the first part be read alone, so the asking side has to go on
         // collecting and must not judge the first five bytes.
         ReadRequestOf(c);
         ::send(c, "ACTIV", 5, MSG_NOSIGNAL);
         ::usleep(100000);
         ::send(c, "ATED\n", 5, MSG_NOSIGNAL);
     },
     false},
    // It ended meanwhile, or an older copy that does not confirm: nothing to report.
    {"ClosesUnanswered", [](int c) { ReadRequestOf(c); }, false},
    {"AnswersSomethingElse",
     [](int c) {
         ReadRequestOf(c);
         ::send(c, "NO\n", 3, MSG_NOSIGNAL);
     },
     false},
};

class SingleInstanceHolderAnswer : public SingleInstance, public ::testing::WithParamInterface<THolderCase> {};

TEST_P(SingleInstanceHolderAnswer, OnlyAnUnconfirmedRequestIsReportedWithTheHoldersProcessId)
{
    const THolderCase& c = GetParam();
    LoadGuard("Ident5796", diActivateFirst)->Free();
    const QString socketPath = OnlyFileEndingWith(Runtime.path(), ".sock");
    // bind fails on a path that exists, so the file has to go first. The real listener of this
    // process stays open but can no longer be reached through the path.
    ASSERT_TRUE(QFile::remove(socketPath));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // QString::size() counts UTF-16 units, which equals the number of bytes only for an ASCII
    // path, as the temporary folder has here.
    std::memcpy(address.sun_path, socketPath.toLocal8Bit().constData(), static_cast<size_t>(socketPath.size()) + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening before the thread starts and before the guard loads means that the connection is
    // queued whenever it comes, even if nobody accepts it.
    ASSERT_EQ(::listen(listener, 4), 0);
    // A thread is needed because FinalizeSysCtrls keeps the main thread busy while it waits for
    // the answer. In the "Stopped" case the thread ends at once and the connection stays in the
    // kernel's queue.
    std::thread holder([&] {
        if (!c.Serve)
            return;
        // Waits ten seconds at most, so that join() returns even if no connection ever comes.
        pollfd ready {listener, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            return;
        const int connection = ::accept(listener, nullptr, nullptr);
        c.Serve(connection);
        ::close(connection);
    });

    LoadGuard("Ident5796", diActivateFirst);
    // The listener was made by this process, so the holder's id is our own; the text of the box
    // below is built from the same number.
    ASSERT_EQ(FirstInstanceWindow.HolderPid(), ::getpid());
    FinalizeSysCtrls();
    // The thread uses listener and c by reference, so it has to end before the descriptor is
    // closed and the locals go.
    holder.join();
    ::close(listener);

    if (!c.Reported) {
        // The text after << is evaluated only when the check fails, which is when there is a
        // Boxes[0] to read.
        EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text;
        return;
    }
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text,
              "すでに起動されています\n起動中のプログラム（プロセス ID " + IntToStr(::getpid()) + NotResponding);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Kivora");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONWARNING);
}

INSTANTIATE_TEST_SUITE_P(Answers, SingleInstanceHolderAnswer, ::testing::ValuesIn(HolderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SingleInstance, AfterATerminateRequestAtStartUpRunReturnsWithoutShowingTheMainWindow)
{
    // Claims the name without a guard, which leaves the one place for a guard free for the form
    // below.
    TInstanceLockHandle handle = nullptr;
    ASSERT_EQ(ClaimInstanceLock("Ident5796", handle), TInstanceClaim::icFirst);

    struct TGuardedForm : TForm {
        using TForm::TForm;
        TSingleInstance* SingleInstance1 = nullptr;
        // Counted besides isVisible(): a window shown briefly and hidden again would pass the
        // check of visibility alone.
        int Shows = 0;
        void ReadDescription() override
        {
            // The guard is made while the form is loading, so setting its name and action claims
            // nothing yet. The claim has been tried by the time CreateForm returns, as the check
            // of Terminated() shows.
            SingleInstance1 = Make<TSingleInstance>("SingleInstance1");
            SingleInstance1->SetDupInstAction(diTerminate);
            SingleInstance1->SetUniqueName("Ident5796");
            OnShow = [this](TObject*) { ++Shows; };
        }
    };
    TGuardedForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    ASSERT_TRUE(Application->Terminated());
    Application->Run();   // would block in the message loop, had the request been lost
    EXPECT_FALSE(form->Widget()->isVisible());
    EXPECT_EQ(form->Shows, 0);
    form->Free();
}

// ---------------------------------------------------------------------------------------
// The holder's side of the channel: what it answers, and to whom.

class InstanceHolder : public SingleInstance {
protected:
    void SetUp() override
    {
        // The base class sets the folder, so it has to run before the claim.
        SingleInstance::SetUp();
        TInstanceLockHandle handle = nullptr;
        // The claim opens the channel too: the socket file is looked up right after it. The handle
        // can be dropped, since the claim lasts as long as the process.
        ASSERT_EQ(ClaimInstanceLock("Ident5796", handle), TInstanceClaim::icFirst);
        SocketPath = OnlyFileEndingWith(Runtime.path(), "-Ident5796.sock");
        ASSERT_FALSE(SocketPath.isEmpty());
        Window = ShowWindow("holder");
        // The tests start with no active window, so a window that is active later can only have
        // been brought forward by a request.
        LoseActivation();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT ended SetUp early, and then there may be no
        // window.
        if (Window)
            Window->Free();
        SingleInstance::TearDown();
    }

    QString SocketPath;
    TForm* Window = nullptr;
};

struct TPayloadCase {
    const char* Name;
    String Payload;
    // Stands for both effects at once: the window comes forward and the confirmation is sent, or
    // neither happens.
    bool Answered;
};

void PrintTo(const TPayloadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class InstanceHolderPayload : public InstanceHolder, public ::testing::WithParamInterface<TPayloadCase> {};

TEST_P(InstanceHolderPayload, AnswersTheExactRequestAndNothingElse)
{
    const int socket = ConnectTo(SocketPath);
    ASSERT_GE(socket, 0);
    String answer;
    ASSERT_TRUE(SendAndWaitForClose(socket, GetParam().Payload, &answer)) << "the holder kept the connection open";
    // No waiting here: the holder has closed the connection and its events have been handled, so
    // the result is final.
    EXPECT_EQ(IsActive(Window), GetParam().Answered);
    EXPECT_EQ(answer, GetParam().Answered ? ActivationConfirmation : String());
    // Whatever came before, the holder still answers.
    ASSERT_TRUE(SendAndWaitForClose(ConnectTo(SocketPath), ActivationRequest));
    // In the rows that were answered the window is active already; in the others this is the first
    // activation, which shows that the refused payload did no lasting harm.
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(Window); }, 5000));
}

// "BinaryBytes" passes a length of 3 because its text starts with a null byte and would otherwise
// be empty. In the token rows one space parts the token from the word and the line break ends it,
// so a token that is empty, holds a space or control byte, or is 256 characters long makes the
// whole request invalid.
INSTANTIATE_TEST_SUITE_P(
    Payloads, InstanceHolderPayload,
    ::testing::Values(TPayloadCase{"TheRequest", ActivationRequest, true},
                      TPayloadCase{"Nothing", "", false},
                      TPayloadCase{"PartOfTheRequest", "ACTIV", false},
                      TPayloadCase{"OtherCase", "activate\n", false},
                      TPayloadCase{"RequestWithMore", ActivationRequest + "rm -rf /\n", false},
                      TPayloadCase{"BinaryBytes", String("\0\xff\x01", 3) + ActivationRequest, false},
                      TPayloadCase{"ALotOfGarbage", String(65536, 'A'), false},
                      TPayloadCase{"TheRequestWithAToken", "ACTIVATE kwin-1_2.3:x\n", true},
                      TPayloadCase{"AnEmptyToken", "ACTIVATE \n", false},
                      TPayloadCase{"ATokenWithASpace", "ACTIVATE one two\n", false},
                      TPayloadCase{"ATokenWithAControlByte", "ACTIVATE one\ttwo\n", false},
                      TPayloadCase{"ATokenTooLong", "ACTIVATE " + String(256, 't') + "\n", false},
                      TPayloadCase{"ATokenWithMore", "ACTIVATE tok\nrm -rf /\n", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A second copy's activation token reaches the holder's activation, and only a token: one
// that could be no token is not sent (the request goes as ever). Outside Wayland (here
// offscreen) the holder does not hand it to the platform.
TEST_F(InstanceHolder, ASecondCopysTokenReachesTheActivationAndOnlyWaylandIsGivenIt)
{
    // What is put in the environment, and what the holder should hear. "two words" would break the
    // request's format at its space, so it is left out: the holder hears an empty token and still
    // confirms.
    const struct {
        const char* Given;
        const char* Arrives;
    } cases[] = {{"kwin-7_a.b:c", "kwin-7_a.b:c"}, {"", ""}, {"two words", ""}, {"line\nbreak", ""}};
    std::vector<std::pair<String, bool>> heard;
    // The watcher writes to a local vector, so it has to be taken off before the test ends, as the
    // last line does.
    WatchActivationTokensForTesting([&](const String& Token, bool InEnvironment) { heard.emplace_back(Token, InEnvironment); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        // Emptied in each round, so that a size of 1 means one activation for this token and
        // nothing left from the round before.
        heard.clear();
        LoseActivation();
        ASSERT_TRUE(qputenv("XDG_ACTIVATION_TOKEN", c.Given));
        // The guard can go at once: the connection to the first copy is kept in
        // FirstInstanceWindow, not in the guard, and the next round needs the place for its own.
        LoadGuard("Ident5796", diActivateFirst)->Free();
        ASSERT_FALSE(FirstInstanceWindow.Empty());
        FinalizeSysCtrls();
        EXPECT_TRUE(Dialogs->Boxes.empty()) << "the holder confirmed: no box";
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, String(c.Arrives));
        // False means that the token was not put in this process's environment for the platform to
        // pick up.
        EXPECT_FALSE(heard[0].second);
        EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(Window); }, 5000));
    }
    // Environment variables and the watcher belong to the process, so later tests would see them.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    WatchActivationTokensForTesting(nullptr);
}

TEST_F(InstanceHolder, ManyIdleConnectionsDoNotBlockTheRequest)
{
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(ConnectTo(SocketPath));
    // Gives the event loop time to accept the twenty connections, which send nothing. The check
    // after it shows that connecting alone activates no window.
    QTest::qWait(200);
    EXPECT_FALSE(IsActive(Window));
    for (int fd : idle)
        ::close(fd);
    // The request goes out after the idle connections are closed and the holder has had time to
    // notice, so it checks that they leave nothing behind that keeps the holder from answering.
    QTest::qWait(100);
    ASSERT_TRUE(SendAndWaitForClose(ConnectTo(SocketPath), ActivationRequest));
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(Window); }, 5000));
}

TEST_F(InstanceHolder, ARequestFromAnotherUserIsIgnored)
{
    // The child has to change its user id, which takes root's rights.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user here";
    // Let another user reach the socket at all, as a careless runtime folder would.
    ASSERT_EQ(::chmod(Runtime.path().toLocal8Bit().constData(), 0755), 0);
    // Connecting to a Unix socket takes write permission on the socket and search permission on
    // its folder; the two chmod calls grant these. What refuses the request must then be the
    // holder itself and not the file system.
    ASSERT_EQ(::chmod(SocketPath.toLocal8Bit().constData(), 0777), 0);

    // Converted before the fork, because converting allocates memory, which the child must not do.
    // For the same reason the child sends a plain literal and not the String constant.
    const QByteArray path = SocketPath.toLocal8Bit();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first: once setuid has given up root, the child may no longer change
    // its group.
    if (child == 0) {
        // Only async-signal-safe calls here.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(11);
        if (::send(fd, "ACTIVATE\n", 9, MSG_NOSIGNAL) != 9)
            ::_exit(12);
        // A connection closed by the other side counts as readable, so poll returns 1 both for an
        // answer and for a hang-up. The recv below tells them apart: a byte gives 14, the end of
        // the stream gives 0.
        pollfd wait {fd, POLLIN, 0};
        if (::poll(&wait, 1, 5000) != 1)
            ::_exit(13);   // the holder kept the connection open
        char byte;
        ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 14 : 0);
    }
    int status = 0;
    // The holder that the child is talking to lives in this process, so events have to be handled
    // while waiting. A blocking waitpid would stop the holder until the child's own five seconds
    // ran out, and the child would end with 13.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    // Two more codes are possible: 12 when the request was not sent whole, and 14 when the holder
    // sent an answer.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no other user, 11: no connection, 13: not closed by the holder";
    // Leaves time for an activation that might come late; checking at once could miss it.
    QTest::qWait(100);
    EXPECT_FALSE(IsActive(Window));
    // The same request from this user is answered.
    ASSERT_TRUE(SendAndWaitForClose(ConnectTo(SocketPath), ActivationRequest));
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(Window); }, 5000));
}

TEST_F(InstanceHolder, AMinimisedWindowIsNotRestored)
{
    Window->Widget()->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    LoseActivation();
    ASSERT_TRUE(SendAndWaitForClose(ConnectTo(SocketPath), ActivationRequest));
    QTest::qWait(100);
    // windowState() is a set of flags, so the one bit is tested and not the whole value.
    EXPECT_TRUE(Window->Widget()->windowState() & Qt::WindowMinimized);
}

TEST_F(InstanceHolder, AHiddenLastWindowHandsOverToAShownOne)
{
    TForm* dialog = ShowWindow("dialog");
    LoseActivation();
    // The dialog was active last and is now hidden, so the holder has to pass over it and take the
    // window still on screen.
    dialog->Hide();
    ASSERT_TRUE(SendAndWaitForClose(ConnectTo(SocketPath), ActivationRequest));
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(Window); }, 5000));
    dialog->Free();
}

// ---------------------------------------------------------------------------------------
// Copies of a small program holding a guard, started as processes, meet through the
// runtime folder they are given (XDG_RUNTIME_DIR, the desktop's own variable).

namespace {

// Runs one helper process and collects its output. A helper still running is killed with the
// object, so a test that stops at a failed ASSERT leaves no process behind to hold the name.
class THelper {
public:
    explicit THelper(const QProcessEnvironment& Environment) { FProcess.setProcessEnvironment(Environment); }
    ~THelper()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    void Start(const QStringList& Arguments) { FProcess.start(INSTANCE_HELPER_PATH, Arguments); }
    QProcess& Process() { return FProcess; }
    bool Running() const { return FProcess.state() == QProcess::Running; }

    QStringList Lines()
    {
        // The process hands over its output only once, so it is gathered in FOutput and split
        // afresh on each call. After "ready\nact" the result is just "ready"; "act" is returned
        // once its line break has come. With no output yet the list is empty.
        FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
        QStringList lines = FOutput.split('\n');
        lines.removeLast();   // the part after the last line break
        return lines;
    }
    // Compares whole lines: "ready" does not match a longer line that contains it.
    bool Said(const QString& Line) { return Lines().contains(Line); }
    bool WaitFor(const QString& Line, int TimeoutMs = 30000)
    {
        // QProcess reads its pipe and notices the end of its program through the event loop, so
        // waiting has to handle events; a plain sleep would never see the line.
        return QTest::qWaitFor([&] { return Said(Line); }, TimeoutMs);
    }
    // Lines printed after Line.
    QStringList LinesAfter(const QString& Line)
    {
        const QStringList lines = Lines();
        const auto at = lines.indexOf(Line);
        // Counts from the first time Line was printed. The list is also empty when Line has not
        // come yet, so wait for it before reading anything into an empty result.
        return at < 0 ? QStringList() : lines.mid(at + 1);
    }
    bool WaitForEnd(int TimeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return FProcess.state() == QProcess::NotRunning; }, TimeoutMs);
    }

private:
    QProcess FProcess;
    QString FOutput;
};

} // namespace

class InstanceCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Runtime.isValid());
        // Starts from the real environment, so the helper finds its libraries as usual, and
        // replaces just the two variables. They are set for the helpers alone and not for the test
        // program.
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
    }

    // The caller has to keep the returned pointer: dropping it kills the copy.
    std::unique_ptr<THelper> Start(const QStringList& Arguments)
    {
        auto helper = std::make_unique<THelper>(Environment);
        helper->Start(Arguments);
        return helper;
    }

    QTemporaryDir Runtime;
    QProcessEnvironment Environment;
};

struct TCopyCase {
    const char* Name;
    QStringList First;
    QStringList Second;
    int ExitCode;
    QString Says;        // a line the second copy prints besides "duplicate"
    QString Activated;   // the first copy's window that comes forward; empty: none
};

void PrintTo(const TCopyCase& Case, std::ostream* Out) { *Out << Case.Name; }

class InstanceCopiesAction : public InstanceCopies, public ::testing::WithParamInterface<TCopyCase> {};

TEST_P(InstanceCopiesAction, ASecondCopyEndsWithItsActionWhileTheFirstRuns)
{
    const TCopyCase& c = GetParam();
    auto first = Start(QStringList{"Ident5796"} + c.First);
    // The second copy starts only when the first has reported "ready", so it is settled which one
    // holds the name.
    ASSERT_TRUE(first->WaitFor("ready")) << first->Lines().join('|').toStdString();

    auto second = Start(QStringList{"Ident5796"} + c.Second);
    ASSERT_TRUE(second->WaitForEnd()) << "the second copy kept running";
    EXPECT_EQ(second->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->Process().exitCode(), c.ExitCode);
    EXPECT_TRUE(second->Said("duplicate"));
    EXPECT_FALSE(second->Said("ready")) << "the second copy showed its window";
    if (!c.Says.isEmpty()) {
        EXPECT_TRUE(second->Said(c.Says)) << second->Lines().join('|').toStdString();
    }
    EXPECT_TRUE(second->Lines().filter(QRegularExpression("^box ")).isEmpty()) << "the first copy answers: no box";

    if (c.Activated.isEmpty()) {
        // That nothing happens can only be shown by leaving time for it. The check after the wait
        // is strict: no line at all may follow "ready".
        QTest::qWait(1500);
        EXPECT_EQ(first->LinesAfter("ready"), QStringList());
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return first->LinesAfter("ready").contains("active " + c.Activated); }, 10000))
            << first->Lines().join('|').toStdString();
    }
    EXPECT_TRUE(first->Running());
    // The first copy must not have taken itself for a duplicate either.
    EXPECT_FALSE(first->Said("duplicate"));
}

// "Exception" is the one row that ends with an exit code other than 0, and it prints the guard's
// message as an error line. In the row with "--dialog" the dialog is the last active window, so
// "active HelperDialog" is expected instead of "active Helper".
INSTANTIATE_TEST_SUITE_P(
    Actions, InstanceCopiesAction,
    ::testing::Values(TCopyCase{"ActivateFirst", {"activate"}, {"activate"}, 0, {}, "Helper"},
                      TCopyCase{"ActivateFirstsLastActiveWindow", {"activate", "--dialog"}, {"activate"}, 0, {}, "HelperDialog"},
                      TCopyCase{"Terminate", {"activate"}, {"terminate"}, 0, {}, {}},
                      TCopyCase{"Exception", {"activate"}, {"exception"}, 3, "error すでに起動されています", {}},
                      TCopyCase{"OnDuplicateTurnsActivateIntoTerminate", {"activate"}, {"activate", "--duplicate-terminates"}, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstanceCopies, TwentyCopiesStartedAtOnceLeaveExactlyOne)
{
    std::vector<std::unique_ptr<THelper>> copies;
    for (int i = 0; i < 20; ++i)
        copies.push_back(Start({"Ident5796", "activate"}));
    // Counts anything but NotRunning, so a copy that is still starting counts too and the wait
    // cannot end early.
    auto running = [&] {
        return std::count_if(copies.begin(), copies.end(), [](const auto& c) { return c->Process().state() != QProcess::NotRunning; });
    };
    // Waits for "one or none" and tells the two apart afterwards: if all copies ended, the test
    // fails at once instead of waiting out the 90 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running() <= 1; }, 90000)) << running() << " still running";
    ASSERT_EQ(running(), 1);
    for (const auto& copy : copies) {
        // Any of the twenty may be the one that stays, so the role is read from the state and not
        // from the order of starting.
        if (copy->Running()) {
            EXPECT_TRUE(copy->WaitFor("ready"));
            EXPECT_FALSE(copy->Said("duplicate"));
        } else {
            EXPECT_EQ(copy->Process().exitCode(), 0);
            EXPECT_TRUE(copy->Said("duplicate"));
            EXPECT_FALSE(copy->Said("ready"));
        }
    }
}

TEST_F(InstanceCopies, AStoppedFirstCopyIsReportedAndAnswersAgainOnceItGoesOn)
{
    auto first = Start({"Ident5796", "activate"});
    ASSERT_TRUE(first->WaitFor("ready"));
    const auto pid = static_cast<pid_t>(first->Process().processId());
    // A stopped process keeps its lock and its listening socket, so the next copy is a duplicate
    // and can still connect, but nobody reads its request.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // A failed check must not leave it stopped.
    const struct TResume {
        pid_t Pid;
        // On a process that already runs again the signal changes nothing. This object is
        // destroyed before "first", so the id still belongs to that process.
        ~TResume() { ::kill(Pid, SIGCONT); }
    } resume{pid};

    auto second = Start({"Ident5796", "activate"});
    ASSERT_TRUE(second->WaitForEnd(15000)) << "the second copy waited on the stopped one";
    EXPECT_EQ(second->Process().exitCode(), 0);
    // The helper prints a box on one line, with " / " where the text has its line break.
    EXPECT_TRUE(second->Said("box すでに起動されています / 起動中のプログラム（プロセス ID " +
                             QString::number(pid) + QString::fromStdString(NotResponding)))
        << second->Lines().join('|').toStdString();

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    auto third = Start({"Ident5796", "activate"});
    ASSERT_TRUE(third->WaitForEnd());
    EXPECT_TRUE(third->Said("duplicate"));
    EXPECT_TRUE(third->Lines().filter(QRegularExpression("^box ")).isEmpty()) << third->Lines().join('|').toStdString();
    EXPECT_TRUE(first->Running());
}

// The processor time a process has used so far, in seconds, as the kernel counts it.
double ProcessorSeconds(qint64 Pid)
{
    QFile stat(QString("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    // Skipping ") " makes index 0 the third field of the line, so the 14th and 15th are at 11 and
    // 12. From "42 (a b) S 1 ..." the list starts with "S", "1". At least 13 entries are needed,
    // and a shorter line gives -1, as does a file that cannot be opened.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime, the 14th and 15th fields of the line.
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A first copy that has run out of file descriptors cannot take a request: it turns the
// asking copy away at once (which then ends quietly) instead of leaving the connection
// queued and spinning on it, and answers again once it has descriptors.
TEST_F(InstanceCopies, AFirstCopyOutOfDescriptorsTurnsRequestsAwayWithoutSpinning)
{
    // The helper gives its descriptors back once this file exists, so the test decides when that
    // happens.
    const QString release = Runtime.path() + "/release";
    auto first = Start({"Ident5796", "activate", "--exhaust-until", release});
    ASSERT_TRUE(first->WaitFor("exhausted")) << first->Lines().join('|').toStdString();
    const qint64 pid = first->Process().processId();
    // Measured after "exhausted", so neither starting up nor using up the descriptors counts
    // against the limit.
    const double before = ProcessorSeconds(pid);
    ASSERT_GE(before, 0);

    auto second = Start({"Ident5796", "activate"});
    ASSERT_TRUE(second->WaitForEnd(15000)) << "the second copy waited on the first";
    EXPECT_EQ(second->Process().exitCode(), 0);
    EXPECT_TRUE(second->Said("duplicate"));
    EXPECT_TRUE(second->Lines().filter(QRegularExpression("^box ")).isEmpty())
        << "the first copy was taken for a hung one: " << second->Lines().join('|').toStdString();
    // A connection left queued would keep the first copy busy for as long as it lasts.
    QTest::qWait(1500);
    // Covers the second copy's run and the 1.5 seconds after it. Spinning would use close to a
    // full second of processor time per second, well over the 0.3 allowed.
    const double used = ProcessorSeconds(pid) - before;
    EXPECT_LT(used, 0.3) << "the first copy spun on the connection it could not take";
    EXPECT_TRUE(first->Running());

    // Creating the file is enough; the temporary QFile closes it again at the end of the
    // statement.
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first->WaitFor("released"));
    auto third = Start({"Ident5796", "activate"});
    ASSERT_TRUE(third->WaitForEnd());
    EXPECT_TRUE(third->Said("duplicate"));
    EXPECT_TRUE(third->Lines().filter(QRegularExpression("^box ")).isEmpty()) << third->Lines().join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->LinesAfter("ready").contains("active Helper"); }, 10000))
        << first->Lines().join('|').toStdString();
}

TEST_F(InstanceCopies, AFirstCopyKilledWithSigkillDoesNotBlockTheNextStart)
{
    // The helper writes the id of the program it starts here, and a size above 0 means that it has
    // done so.
    const QString spawned = Runtime.path() + "/spawned.pid";
    auto first = Start({"Ident5796", "activate", "--spawn", spawned});
    ASSERT_TRUE(first->WaitFor("ready"));
    // The program the first copy started lives on after it: it must not keep the lock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(spawned).size() > 0; }, 10000));
    QFile pidFile(spawned);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t child = static_cast<pid_t>(pidFile.readAll().trimmed().toInt());
    // toInt() gives 0 for text that is no number, and kill with 0 would signal the whole process
    // group of the test.
    ASSERT_GT(child, 0);
    // Used only to run code at the end of the scope. The deleter ignores its pointer, but
    // unique_ptr calls it only for one that is not null, hence the address of pidFile.
    const std::unique_ptr<void, std::function<void(void*)>> endChild(&pidFile, [child](void*) { ::kill(child, SIGKILL); });

    first->Process().kill();   // SIGKILL: no clean-up at all
    ASSERT_TRUE(first->WaitForEnd());
    // Signal 0 sends nothing and just checks that the process exists. If the child were gone, the
    // next start would prove nothing about a lock it might have inherited.
    ASSERT_EQ(::kill(child, 0), 0) << "the started program should still run";

    auto next = Start({"Ident5796", "activate"});
    EXPECT_TRUE(next->WaitFor("ready")) << next->Lines().join('|').toStdString();
    EXPECT_FALSE(next->Said("duplicate"));
    // And it answers on the channel the killed copy left behind.
    auto third = Start({"Ident5796", "activate"});
    ASSERT_TRUE(third->WaitForEnd());
    EXPECT_TRUE(third->Said("duplicate"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return next->LinesAfter("ready").contains("active Helper"); }, 10000));
}

// Where the lock lives for each kind of runtime folder the desktop may give.
struct TRuntimeCase {
    const char* Name;
    enum { Private, Unset, WritableByOthers, Relative } Kind;
    bool UsesFallback;
};

void PrintTo(const TRuntimeCase& Case, std::ostream* Out) { *Out << Case.Name; }

class InstanceRuntimeFolder : public InstanceCopies, public ::testing::WithParamInterface<TRuntimeCase> {};

TEST_P(InstanceRuntimeFolder, TheLockLivesInAPrivateFolderOfTheUser)
{
    const TRuntimeCase& c = GetParam();
    // A name of this test alone, as the fallback folder is shared with everything else.
    const QString name = QString("Probe%1x%2").arg(::getpid()).arg(static_cast<int>(c.Kind));
    // Used by one case only, but checked for all of them below: no lock may appear in it.
    QTemporaryDir open;
    switch (c.Kind) {
    case TRuntimeCase::Private:
        break;
    case TRuntimeCase::Unset:
        // The environment is copied into a helper when it is made, so it has to be changed before
        // Start.
        Environment.remove("XDG_RUNTIME_DIR");
        break;
    case TRuntimeCase::WritableByOthers:
        ASSERT_EQ(::chmod(open.path().toLocal8Bit().constData(), 0777), 0);
        Environment.insert("XDG_RUNTIME_DIR", open.path());
        break;
    case TRuntimeCase::Relative:
        Environment.insert("XDG_RUNTIME_DIR", "relative/folder");
        break;
    }
    // The user's id is part of the name, so different users get different folders.
    const QString fallback = QString("/tmp/kvr-runtime-%1").arg(::geteuid());
    const QString expected = c.UsesFallback ? fallback : Runtime.path();

    auto first = Start({name, "terminate"});
    ASSERT_TRUE(first->WaitFor("ready")) << first->Lines().join('|').toStdString();
    const QString lock = OnlyFileEndingWith(expected, "-" + name + ".lock");
    EXPECT_FALSE(lock.isEmpty()) << "no lock in " << expected.toStdString();
    EXPECT_TRUE(QDir(open.path()).entryList(QDir::Files | QDir::System).isEmpty());
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in place of the folder fails the S_ISDIR
    // check.
    ASSERT_EQ(::lstat(expected.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    if (c.UsesFallback) {
        // The mask drops the file type and leaves the permissions: full access for the owner, none
        // for anyone else.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    auto second = Start({name, "terminate"});
    ASSERT_TRUE(second->WaitForEnd());
    EXPECT_TRUE(second->Said("duplicate"));

    first->Process().kill();
    first->WaitForEnd();
    // The fallback folder outlives the test, so the two files are removed by hand. Otherwise
    // Runtime removes them with its folder.
    if (c.UsesFallback) {
        QFile::remove(lock);
        QFile::remove(OnlyFileEndingWith(fallback, "-" + name + ".sock"));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, InstanceRuntimeFolder,
                         ::testing::Values(TRuntimeCase{"GivenPrivateFolder", TRuntimeCase::Private, false},
                                           TRuntimeCase{"Unset", TRuntimeCase::Unset, true},
                                           TRuntimeCase{"WritableByOthers", TRuntimeCase::WritableByOthers, true},
                                           TRuntimeCase{"RelativePath", TRuntimeCase::Relative, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------
// The guard on the game's main window.

using MainWindowGuard = GameWindows;

TEST_F(MainWindowGuard, TheMainWindowHoldsTheGuardAfterItsMenu)
{
    TSingleInstance* guard = mainform->SingleInstance1;
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(mainform->FindComponent("SingleInstance1"), guard);
    EXPECT_EQ(guard->DupInstAction(), diActivateFirst);
    EXPECT_EQ(guard->ErrorMessage(), "すでに起動されています");
    EXPECT_EQ(guard->UniqueName(), "Ident5796");
    EXPECT_FALSE(guard->OnDuplicate);
    EXPECT_NE(guard->MutexHandle(), nullptr);
    // With -1 for "not found", a missing guard fails the comparison below even if the menu is
    // missing too.
    int menu = -1, at = -1;
    for (int i = 0; i < mainform->ComponentCount(); ++i) {
        if (mainform->Components(i) == mainform->MainMenu1)
            menu = i;
        if (mainform->Components(i) == guard)
            at = i;
    }
    EXPECT_GT(at, menu);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(MainWindowGuard, ASecondStartEndsBeforeItsWindowShowsAndLeavesTheSettingsAlone)
{
    WriteSettingsFile(11, 25, 9, 1, 300, 200);
    // Kept as the reference for the byte-by-byte comparison at the end.
    Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
    PutI16(settings, 18, 2);   // ShortestView
    WriteFileBytes(Folder.Path("kvrgame.dat"), settings);

    // This process holds "Ident5796" through the window made for the test: the windows
    // made now are those of a second copy of the game.
    TearDown();
    // Loads the main form again while this process still holds the name, so its guard is a
    // duplicate that asks the program to end.
    SetUp();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(FirstInstanceWindow.Empty());
    // Returns at once because the end has already been requested; the window must not have been
    // shown on the way.
    Application->Run();
    EXPECT_FALSE(mainform->Widget()->isVisible());
    // The windows have to be gone before the file is compared, so that a save during shutdown
    // would be caught. GoogleTest calls TearDown once more after the test, so it has to bear being
    // called twice.
    TearDown();
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settings);
    // Drops the connection to the first copy, so that nothing is asked of it later and the next
    // test starts with none.
    FirstInstanceWindow.Close();
}
