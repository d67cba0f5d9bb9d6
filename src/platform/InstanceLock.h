#pragma once
// Per-user named locks that last exactly as long as the process holding them, and the
// channel through which a later process asks the holder to bring its window forward.
//
// A lock lives in the user's runtime folder (XDG_RUNTIME_DIR, or a private folder of the
// user's own when that is unset): a lock file held with flock, which the kernel lets go
// when the process ends however it ends, and beside it a local socket on which the
// holder listens. Claiming and testing are one step, so two processes started at the
// same instant never both win.
#include "platform/SysUtils.h"

#include <functional>

class TInstanceLock;
// A lock this process holds. It is never released: the claim ends with the process.
using TInstanceLockHandle = const TInstanceLock*;

enum class TInstanceClaim {
    icFirst,         // no live process held the name; this one holds it now
    icHeld,          // a live process of this user holds the name (this process too, from an earlier claim)
    icUnavailable    // no lock can be made (no usable runtime folder, an empty name)
};

// Claims Name for this user. On icFirst, Handle is the new lock and the process starts
// answering requests on the lock's channel; otherwise Handle is nullptr.
TInstanceClaim ClaimInstanceLock(const String& Name, TInstanceLockHandle& Handle);

// What became of a request to bring the holder's window forward.
enum class TActivationAnswer {
    aaNoLink,      // there was no holder to ask
    aaConfirmed,   // the holder confirmed the request
    aaNoAnswer,    // the holder did not confirm in time: it runs but does not respond
    aaClosed       // the holder closed the link unanswered (it ended, or had too many requests)
};

// A connection to the process that holds a name; empty when there is none.
class TInstanceLink {
public:
    TInstanceLink() = default;
    // HolderPid as the kernel gave it for the connection's other end.
    TInstanceLink(int Socket, int HolderPid);
    TInstanceLink(TInstanceLink&& Other) noexcept;
    TInstanceLink& operator=(TInstanceLink&& Other) noexcept;
    TInstanceLink(const TInstanceLink&) = delete;
    TInstanceLink& operator=(const TInstanceLink&) = delete;
    ~TInstanceLink();

    bool Empty() const { return FSocket < 0; }
    // The holder's process id; 0 on an empty link.
    int HolderPid() const { return FHolderPid; }
    // Sends the one request the holder understands, to bring its last active window
    // forward, waits for the holder to confirm it and closes the link. The wait ends at
    // Deadline (on the MonotonicMs clock), but gives the holder a short while after the
    // request in any case; while it lasts, this thread's events are handled (a holder
    // in this very process answers through them). Nothing happens on an empty link.
    // Token, when it is an activation token (IsActivationToken), goes with the request:
    // the one the desktop handed this process, by which the holder may take the front.
    TActivationAnswer RequestActivation(int32_t Deadline, const String& Token = {});
    void Close();

private:
    int FSocket = -1;
    int FHolderPid = 0;
};

// Connects to the process of this user that holds Name. A holder that has claimed the
// name but does not listen yet is waited for, up to WaitMs milliseconds.
TInstanceLink ConnectToInstance(const String& Name, int WaitMs);

// The folder the locks of this process live in, with a trailing separator; empty when
// there is no usable one.
String InstanceFolder();

// Test-only: the locks of the whole process live in Folder instead ("" goes back to the
// user's runtime folder).
void SetInstanceFolderForTesting(const String& Folder);

// Whether Token can be an activation token (xdg-activation): 1 to 255 printable
// characters without spaces. Nothing else is ever sent or taken as one.
bool IsActivationToken(const String& Token);

// The holder's answer to a request: the window that was active last comes forward; a
// minimised one is not restored but asks for attention. The holder then confirms the
// request on the link. On Wayland, the asking copy's activation token (when it sent one)
// goes with the activation, which a compositor may otherwise refuse.
void BringLastActiveWindowForward(const String& Token = {});

// Test-only: Watch hears, at each activation the holder asks for, the token the request
// carried (empty for none) and whether it was put in the environment for the platform.
void WatchActivationTokensForTesting(std::function<void(const String&, bool)> Watch);
