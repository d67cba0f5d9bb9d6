#include "platform/InstanceLock.h"

#include "QtBridge.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TInstanceLock {
public:
    String Path;   // of the lock file; names the lock within this process
    int File = -1; // held with flock, deliberately never closed
};

namespace {

// The whole request: it asks for nothing but the window to come forward. A copy that was
// handed an activation token adds it after one space, before the line's end.
constexpr char ActivationRequest[] = "ACTIVATE\n";
constexpr qsizetype RequestSize = sizeof ActivationRequest - 1;
constexpr char TokenRequestStart[] = "ACTIVATE ";
constexpr qsizetype TokenRequestStartSize = sizeof TokenRequestStart - 1;
// Tokens are short printable names the compositor made; anything else is no token.
constexpr size_t MaxTokenSize = 255;
constexpr qsizetype MaxRequestSize = TokenRequestStartSize + MaxTokenSize + 1;
// The holder's whole answer: the window has been brought forward.
constexpr char ActivationConfirmation[] = "ACTIVATED\n";
constexpr qsizetype ConfirmationSize = sizeof ActivationConfirmation - 1;
// A holder answers a few connections at a time, each for a short while only.
constexpr int MaxOpenRequests = 8;
constexpr int RequestTimeoutMs = 5000;
constexpr int ConnectRetryMs = 20;
constexpr int ConnectTimeoutMs = 2000;
// However late the request is sent, the holder has this long to confirm it.
constexpr int MinConfirmationWaitMs = 500;
// While waiting for the confirmation, this thread's events are handled this often.
constexpr int ConfirmationSliceMs = 20;
// How long the listener rests when the process has no descriptor left to take a connection.
constexpr int ShortageRestMs = 200;

String& FolderOverride()
{
    static String folder;
    return folder;
}

std::vector<std::unique_ptr<TInstanceLock>>& HeldLocks()
{
    static std::vector<std::unique_ptr<TInstanceLock>> locks;
    return locks;
}

void Note(const String& Text) { std::fprintf(stderr, "single instance: %s\n", Text.c_str()); }

String WithSeparator(const String& Folder) { return Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/"; }

// The runtime folder the desktop gives: it must be this user's, and no one else may
// write into it, or another user could plant the lock or the socket.
bool UsableRuntimeFolder(const char* Path)
{
    struct stat info {};
    return Path && Path[0] == '/' && ::stat(Path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Without a runtime folder: a private folder of this user's own in /tmp, made when
// missing; one that is not a real folder of this user is refused.
String FallbackFolder()
{
    const String path = "/tmp/kvr-runtime-" + IntToStr(::geteuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return {};
    return path + "/";
}

// The file name that stands for a lock name: the name itself when it is a short, plain
// file name, otherwise a digest of it (no separators, no dot files, within the socket
// path's length).
String FileNameOf(const String& Name)
{
    auto plain = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    bool usable = Name.size() <= 64 && Name[0] != '.';
    for (char c : Name)
        usable = usable && plain(c);
    if (usable)
        return Name;
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(Name), QCryptographicHash::Sha256);
    return "~" + digest.toHex().left(32).toStdString();
}

String BasePath(const String& Folder, const String& Name)
{
    return Folder + "kvr-instance-" + IntToStr(::geteuid()) + "-" + FileNameOf(Name);
}

// The credentials of the other end, as the kernel recorded them: a process of this user
// only, or nothing.
bool PeerOfThisUser(int Socket, ucred& Peer)
{
    socklen_t size = sizeof Peer;
    return ::getsockopt(Socket, SOL_SOCKET, SO_PEERCRED, &Peer, &size) == 0 && size == sizeof Peer &&
           Peer.uid == ::geteuid();
}

bool PeerIsThisUser(int Socket)
{
    ucred peer {};
    return PeerOfThisUser(Socket, peer);
}

// ---------------------------------------------------------------------------------------
// The holder's side: which window was active last, and the requests that bring it back.

QPointer<QWindow>& LastActiveWindow()
{
    static QPointer<QWindow> window;
    return window;
}

bool TakesActivation(const QWindow* Window)
{
    return Window && Window->type() != Qt::Popup && Window->type() != Qt::ToolTip;
}

void TrackActiveWindows()
{
    static QPointer<QGuiApplication> tracked;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || tracked == app)
        return;
    tracked = app;
    if (QWindow* window = QGuiApplication::focusWindow(); TakesActivation(window))
        LastActiveWindow() = window;
    // The application keeps no record of it once another program has the focus.
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [](QWindow* window) {
        if (TakesActivation(window))
            LastActiveWindow() = window;
    });
}

// Whether Received can still become a whole request (Whole: is one), and the token it
// carries.
bool ReadsAsRequest(const QByteArray& Received, bool& Whole, String& Token)
{
    Whole = false;
    const QByteArray plain(ActivationRequest, RequestSize);
    if (plain.startsWith(Received)) {
        Whole = Received.size() == RequestSize;
        return true;
    }
    const QByteArray start(TokenRequestStart, TokenRequestStartSize);
    if (!Received.startsWith(start))
        return start.startsWith(Received);
    const QByteArray rest = Received.mid(TokenRequestStartSize);
    const qsizetype end = rest.indexOf('\n');
    const QByteArray token = end < 0 ? rest : rest.left(end);
    if (!IsActivationToken(token.toStdString()) && !(end < 0 && token.isEmpty()))
        return false;
    if (end < 0)
        return true;
    if (end + 1 != rest.size())
        return false;   // more after the line's end
    Whole = true;
    Token = token.toStdString();
    return true;
}

// One request under way: its connection, what came so far, and a deadline. Acts on
// exactly the request and nothing else: any other byte ends the connection. The request
// is confirmed explicitly, so that the asking copy can tell a holder that answers from one
// that only has its connection waiting in the kernel (stopped, or hung).
class TRequestConnection : public QObject {
public:
    TRequestConnection(int Socket, QObject* Parent)
        : QObject(Parent), FSocket(Socket), FNotifier(Socket, QSocketNotifier::Read, this)
    {
        QObject::connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(RequestTimeoutMs, this, [this] { Drop(); });
    }

    ~TRequestConnection() override
    {
        FNotifier.setEnabled(false);
        ::close(FSocket);
    }

private:
    void Read()
    {
        char buffer[MaxRequestSize + 1];
        const ssize_t got =
            ::recv(FSocket, buffer, static_cast<size_t>(MaxRequestSize + 1 - FReceived.size()), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0)
            return Drop();
        FReceived.append(buffer, got);
        bool whole = false;
        String token;
        if (!ReadsAsRequest(FReceived, whole, token))
            return Drop();
        if (whole) {
            BringLastActiveWindowForward(token);
            ::send(FSocket, ActivationConfirmation, ConfirmationSize, MSG_NOSIGNAL | MSG_DONTWAIT);
            Drop();
        }
    }

    void Drop()
    {
        FNotifier.setEnabled(false);
        deleteLater();
    }

    int FSocket;
    QSocketNotifier FNotifier;
    QByteArray FReceived;
};

// The holder's listening socket, answered from the event loop: a few connections at a
// time, from processes of this user only.
class TRequestListener : public QObject {
public:
    TRequestListener(int Socket, QObject* Parent)
        : QObject(Parent), FSocket(Socket), FNotifier(Socket, QSocketNotifier::Read, this)
    {
        QObject::connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
        FPause.setSingleShot(true);
        QObject::connect(&FPause, &QTimer::timeout, this, [this] { FNotifier.setEnabled(true); });
        OpenSpare();
    }

    ~TRequestListener() override
    {
        FNotifier.setEnabled(false);
        ::close(FSocket);
        if (FSpare >= 0)
            ::close(FSpare);
    }

private:
    // A descriptor kept in hand for when the process has run out of them: a connection
    // that cannot be taken stays queued, and the notifier would report it again at once,
    // for as long as the shortage lasts.
    void OpenSpare() { FSpare = ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

    // Takes the waiting connection with the spare descriptor and closes it unanswered: the
    // copy that asked hears that the holder closed the link, and ends as it does then.
    // (Out of descriptors, accept fails so even when no connection waits.) Without a spare
    // the notifier rests a while instead. True when one was turned away (another may wait).
    bool TurnedOneAway()
    {
        if (FSpare >= 0) {
            ::close(FSpare);
            const int socket = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
            const int error = errno;
            if (socket >= 0)
                ::close(socket);
            OpenSpare();
            if (FSpare >= 0 && socket >= 0)
                return true;
            if (FSpare >= 0 && (error == EAGAIN || error == EWOULDBLOCK))
                return false;   // none waiting
        }
        FNotifier.setEnabled(false);
        FPause.start(ShortageRestMs);
        return false;
    }

    void Accept()
    {
        // A spare lost to another thread in a shortage is taken again once there is one.
        if (FSpare < 0)
            OpenSpare();
        for (;;) {
            const int socket = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (socket < 0 && errno == EINTR)
                continue;
            if (socket < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
                if (!TurnedOneAway())
                    return;
                continue;
            }
            if (socket < 0)
                return;   // none left (or one that went away before it was taken)
            if (FOpen >= MaxOpenRequests || !PeerIsThisUser(socket)) {
                ::close(socket);
                continue;
            }
            ++FOpen;
            QObject::connect(new TRequestConnection(socket, this), &QObject::destroyed, this, [this] { --FOpen; });
        }
    }

    int FSocket;
    QSocketNotifier FNotifier;
    QTimer FPause;    // the notifier's rest while no descriptor is to be had
    int FSpare = -1;
    int FOpen = 0;   // connections under way
};

// A plain Unix socket with the event loop's notifiers: the whole network module of the
// toolkit, with the libraries it loads, would cost every start some 15 ms for this.
void StartListening(const String& SocketPath)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    TrackActiveWindows();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (SocketPath.size() >= sizeof address.sun_path) {
        Note("the socket path is too long: " + SocketPath);
        return;
    }
    std::memcpy(address.sun_path, SocketPath.c_str(), SocketPath.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        Note("cannot make a socket: " + String(std::strerror(errno)));
        return;
    }
    // A socket left behind by a holder that was killed; the lock says none is alive.
    ::unlink(SocketPath.c_str());
    // For this user alone (the folder is private too). The queue is long: a copy that
    // connects must not wait in the kernel while idle connections fill it; the limit of
    // requests under way is kept when they are taken.
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(SocketPath.c_str(), 0600) != 0 || ::listen(socket, SOMAXCONN) != 0) {
        Note("cannot listen on " + SocketPath + ": " + std::strerror(errno));
        ::close(socket);
        return;
    }
    new TRequestListener(socket, app);
}

} // namespace

String InstanceFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableRuntimeFolder(runtime))
        return WithSeparator(runtime);
    return FallbackFolder();
}

void SetInstanceFolderForTesting(const String& Folder) { FolderOverride() = WithSeparator(Folder); }

TInstanceClaim ClaimInstanceLock(const String& Name, TInstanceLockHandle& Handle)
{
    Handle = nullptr;
    if (Name.empty())
        return TInstanceClaim::icUnavailable;
    const String folder = InstanceFolder();
    if (folder.empty()) {
        Note("no private runtime folder; running without the lock");
        return TInstanceClaim::icUnavailable;
    }
    const String base = BasePath(folder, Name);
    const String path = base + ".lock";
    for (const auto& lock : HeldLocks())
        if (lock->Path == path)
            return TInstanceClaim::icHeld;

    // Close-on-exec: a program started from here must not inherit, and so keep, the lock.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) {
        Note("cannot open " + path + ": " + std::strerror(errno));
        return TInstanceClaim::icUnavailable;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(file);
        if (error == EWOULDBLOCK)
            return TInstanceClaim::icHeld;
        Note("cannot lock " + path + ": " + std::strerror(error));
        return TInstanceClaim::icUnavailable;
    }
    auto lock = std::make_unique<TInstanceLock>();
    lock->Path = path;
    lock->File = file;
    Handle = lock.get();
    HeldLocks().push_back(std::move(lock));
    StartListening(base + ".sock");
    return TInstanceClaim::icFirst;
}

TInstanceLink ConnectToInstance(const String& Name, int WaitMs)
{
    const String folder = InstanceFolder();
    if (Name.empty() || folder.empty())
        return {};
    const String path = BasePath(folder, Name) + ".sock";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int32_t start = MonotonicMs();
    for (;;) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return {};
        // A holder that accepts nothing cannot hold this process up for long.
        timeval timeout {ConnectTimeoutMs / 1000, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            if (ucred peer {}; PeerOfThisUser(socket, peer))
                return TInstanceLink(socket, static_cast<int>(peer.pid));
            ::close(socket);
            return {};
        }
        const int error = errno;
        ::close(socket);
        // The holder has claimed the name but is not listening yet (or a killed holder's
        // socket is still there and the next holder is about to replace it).
        const bool notYet = error == ENOENT || error == ECONNREFUSED || error == EAGAIN || error == EINTR;
        if (!notYet || ElapsedMs(start, MonotonicMs()) >= WaitMs)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(ConnectRetryMs));
    }
}

TInstanceLink::TInstanceLink(int Socket, int HolderPid) : FSocket(Socket), FHolderPid(HolderPid) {}

TInstanceLink::TInstanceLink(TInstanceLink&& Other) noexcept : FSocket(Other.FSocket), FHolderPid(Other.FHolderPid)
{
    Other.FSocket = -1;
    Other.FHolderPid = 0;
}

TInstanceLink& TInstanceLink::operator=(TInstanceLink&& Other) noexcept
{
    if (this != &Other) {
        Close();
        FSocket = Other.FSocket;
        FHolderPid = Other.FHolderPid;
        Other.FSocket = -1;
        Other.FHolderPid = 0;
    }
    return *this;
}

TInstanceLink::~TInstanceLink() { Close(); }

namespace {

// Reads the holder's answer until it is the whole confirmation, something else, the end
// of the connection, or the deadline. A stopped holder still has the connection accepted
// by the kernel: only the confirmation tells that it answers.
TActivationAnswer WaitForConfirmation(int Socket, int32_t Deadline)
{
    // A holder in this same process answers from this thread's event loop.
    QCoreApplication* app = QCoreApplication::instance();
    const bool handleEvents = app && app->thread() == QThread::currentThread();
    QByteArray received;
    const QByteArray expected(ActivationConfirmation, ConfirmationSize);
    for (;;) {
        const int32_t left = ElapsedMs(MonotonicMs(), Deadline);
        if (left <= 0)
            return TActivationAnswer::aaNoAnswer;
        pollfd ready {Socket, POLLIN, 0};
        const int n = ::poll(&ready, 1, handleEvents ? std::min(left, ConfirmationSliceMs) : left);
        if (n < 0 && errno != EINTR)
            return TActivationAnswer::aaClosed;
        if (n > 0) {
            char buffer[ConfirmationSize + 1];
            const ssize_t got = ::recv(Socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return TActivationAnswer::aaClosed;
            if (got > 0)
                received.append(buffer, got);
            if (!expected.startsWith(received))
                return TActivationAnswer::aaClosed;
            if (received.size() == ConfirmationSize)
                return TActivationAnswer::aaConfirmed;
        }
        if (handleEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

bool IsActivationToken(const String& Token)
{
    return !Token.empty() && Token.size() <= MaxTokenSize &&
           std::all_of(Token.begin(), Token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

TActivationAnswer TInstanceLink::RequestActivation(int32_t Deadline, const String& Token)
{
    if (FSocket < 0)
        return TActivationAnswer::aaNoLink;
    const String request =
        IsActivationToken(Token) ? TokenRequestStart + Token + "\n" : String(ActivationRequest, RequestSize);
    const auto size = static_cast<ssize_t>(request.size());
    // A holder gone meanwhile must not end this process with SIGPIPE.
    TActivationAnswer answer = TActivationAnswer::aaClosed;
    if (::send(FSocket, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == size) {
        const int32_t now = MonotonicMs();
        answer = WaitForConfirmation(
            FSocket, ElapsedMs(now, Deadline) >= MinConfirmationWaitMs ? Deadline : LaterMs(now, MinConfirmationWaitMs));
    }
    Close();
    return answer;
}

void TInstanceLink::Close()
{
    if (FSocket >= 0)
        ::close(FSocket);
    FSocket = -1;
}

namespace {

std::function<void(const String&, bool)>& TokenWatch()
{
    static std::function<void(const String&, bool)> watch;
    return watch;
}

// Asks for the activation with the token the asking copy was handed, where the platform
// takes one: Qt's Wayland platform reads it from the environment as it asks. It never
// stays there, so that no program started later (the help viewer) takes it for its own.
void RequestActivationWithToken(QWindow* Window, const String& Token)
{
    const bool withToken = !Token.empty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (withToken)
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(Token));
    if (TokenWatch())
        TokenWatch()(Token, withToken);
    Window->requestActivate();
    if (withToken)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace

void WatchActivationTokensForTesting(std::function<void(const String&, bool)> Watch) { TokenWatch() = std::move(Watch); }

void BringLastActiveWindowForward(const String& Token)
{
    QWindow* window = LastActiveWindow();
    if (!window || !window->isVisible()) {
        // The last active one is gone or hidden: its owner, as a window's last active
        // pop-up falls back to the window itself.
        window = nullptr;
        QWindow* dialog = nullptr;
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            if (!candidate->isVisible() || !TakesActivation(candidate))
                continue;
            if (!candidate->transientParent()) {
                window = candidate;
                break;
            }
            if (!dialog)
                dialog = candidate;
        }
        if (!window)
            window = dialog;
    }
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized) {
        window->alert(0);
        return;
    }
    window->raise();
    RequestActivationWithToken(window, Token);
}
