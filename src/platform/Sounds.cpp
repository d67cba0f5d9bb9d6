#include "platform/Sounds.h"

#include "platform/XSettings.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <canberra.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// libcanberra, loaded when the sound thread first needs it rather than with the program,
// so that start-up does not pay for it (nor for the libraries it brings).
struct TCanberra {
    decltype(&ca_context_create) Create = nullptr;
    decltype(&ca_context_change_props) ChangeProps = nullptr;
    decltype(&ca_context_open) Open = nullptr;
    decltype(&ca_context_play) Play = nullptr;
    decltype(&ca_context_cancel) Cancel = nullptr;
    decltype(&ca_strerror) Error = nullptr;

    bool Load()
    {
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        const auto find = [library](auto& Function, const char* Name) {
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(library, Name));
            return Function != nullptr;
        };
        return find(Create, "ca_context_create") && find(ChangeProps, "ca_context_change_props") &&
               find(Open, "ca_context_open") && find(Play, "ca_context_play") && find(Cancel, "ca_context_cancel") &&
               find(Error, "ca_strerror");
    }
};

// Every sound of the program shares one id, so that one cancel stops them all.
constexpr uint32_t SoundId = 1;
// Requests that wait for the sound thread beyond this are dropped, the oldest first: a
// sound that late would no longer belong to what the player did.
constexpr size_t MostWaiting = 8;

struct TRequest {
    enum class TKind { Play, Silence, Prepare } Kind;
    String Name, Description;
};

// Who is playing, as the desktop's sound server lists its clients.
struct TProgramName {
    String Name, Id;
};

class TDesktopSounds final : public TSoundPort {
public:
    void Play(const String& EventName, const String& Description) override
    {
        Push({TRequest::TKind::Play, EventName, Description});
    }
    void Silence() override { Push({TRequest::TKind::Silence, {}, {}}); }
    void Prepare() override { Push({TRequest::TKind::Prepare, {}, {}}); }

    TDesktopSoundCounts Counts()
    {
        std::lock_guard lock(FLock);
        return FCounts;
    }

private:
    // On the game's thread: a few microseconds under the lock; the thread is started by
    // the first request.
    void Push(TRequest Request)
    {
        std::lock_guard lock(FLock);
        if (!FStarted) {
            FStarted = true;
            // Read here, where Qt may be asked; the sound thread never touches Qt.
            std::thread(&TDesktopSounds::Run, this, DisplayName(), ProgramName()).detach();
        }
        if (Request.Kind == TRequest::TKind::Silence)
            std::erase_if(FWaiting, [](const TRequest& r) { return r.Kind == TRequest::TKind::Play; });
        if (FWaiting.size() >= MostWaiting)
            FWaiting.pop_front();
        FWaiting.push_back(std::move(Request));
        ++FCounts.Requested;
        FWake.notify_one();
    }

    static String DisplayName()
    {
        if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr; x11 && x11->display())
            return DisplayString(x11->display());
        const char* display = std::getenv("DISPLAY");
        return display ? display : "";
    }

    static TProgramName ProgramName()
    {
        return {QGuiApplication::applicationDisplayName().toStdString(), QGuiApplication::desktopFileName().toStdString()};
    }

    // The sound thread: loads the library, then plays what is asked, one request at a time.
    // It runs until the process ends (the port is never destroyed): a sound server that
    // does not answer must not hold up the program's exit.
    void Run(String Display, TProgramName Program)
    {
        TCanberra canberra;
        ca_context* context = nullptr;
        const bool loaded = canberra.Load() && canberra.Create(&context) == CA_SUCCESS;
        {
            std::lock_guard lock(FLock);
            FCounts.Loaded = loaded;
        }
        if (loaded) {
            canberra.ChangeProps(context, CA_PROP_APPLICATION_NAME, Program.Name.c_str(), CA_PROP_APPLICATION_ID,
                                 Program.Id.c_str(), CA_PROP_APPLICATION_ICON_NAME, Program.Id.c_str(), nullptr);
        }
        TXSettingsReader desktop(Display);
        String enabled, theme;   // as last given to the library
        for (;;) {
            TRequest request;
            {
                std::unique_lock lock(FLock);
                FWake.wait(lock, [this] { return !FWaiting.empty(); });
                request = std::move(FWaiting.front());
                FWaiting.pop_front();
            }
            if (!loaded)
                continue;   // no library: every sound is silence
            switch (request.Kind) {
            case TRequest::TKind::Prepare:
                canberra.Open(context);   // reaches the sound server; a failure is tried again at the next sound
                break;
            case TRequest::TKind::Silence:
                canberra.Cancel(context, SoundId);
                break;
            case TRequest::TKind::Play: {
                FollowDesktop(canberra, context, desktop, enabled, theme);
                const int result = canberra.Play(context, SoundId, CA_PROP_EVENT_ID, request.Name.c_str(),
                                                 CA_PROP_EVENT_DESCRIPTION, request.Description.c_str(),
                                                 CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
                std::lock_guard lock(FLock);
                if (result == CA_SUCCESS) {
                    ++FCounts.Started;
                } else {
                    ++FCounts.Failed;
                    FCounts.LastFailure = canberra.Error(result);
                }
                break;
            }
            }
        }
    }

    // The desktop's switch and theme as they stand now (the player may have changed them
    // since the last sound), told to the library, which then plays or refuses.
    static void FollowDesktop(const TCanberra& Canberra, ca_context* Context, TXSettingsReader& Desktop, String& Enabled,
                              String& Theme)
    {
        const std::optional<TXSettingMap> settings = Desktop.Read();
        // Where the desktop says nothing, event sounds are on, in the freedesktop theme.
        const String enabled = settings && XSettingNumber(*settings, "Net/EnableEventSounds").value_or(1) == 0 ? "0" : "1";
        String theme = settings ? XSettingText(*settings, "Net/SoundThemeName").value_or("") : "";
        if (theme.empty())
            theme = "freedesktop";
        if (enabled != Enabled)
            Canberra.ChangeProps(Context, CA_PROP_CANBERRA_ENABLE, enabled.c_str(), nullptr);
        if (theme != Theme)
            Canberra.ChangeProps(Context, CA_PROP_CANBERRA_XDG_THEME_NAME, theme.c_str(), nullptr);
        Enabled = enabled;
        Theme = theme;
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TRequest> FWaiting;
    bool FStarted = false;
    TDesktopSoundCounts FCounts;
};

TDesktopSounds& Desktop()
{
    // Never destroyed: its thread may still be inside the library when the program ends.
    static auto* sounds = new TDesktopSounds;
    return *sounds;
}

TSoundPort* InUse = nullptr;

} // namespace

TSoundPort& SoundPort() { return InUse ? *InUse : Desktop(); }

TSoundPort* SetSoundPort(TSoundPort* Port)
{
    TSoundPort* before = InUse;
    InUse = Port;
    return before;
}

TDesktopSoundCounts DesktopSoundCounts() { return Desktop().Counts(); }
