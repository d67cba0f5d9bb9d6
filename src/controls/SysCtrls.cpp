#include "controls/SysCtrls.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Texts.h"

#include <cstdlib>

int InstanceCount = 0;
TInstanceLink FirstInstanceWindow;

namespace {
// How long a second copy waits for a first copy that has claimed the name but does not
// listen yet (both started at the same moment).
constexpr int FirstInstanceWaitMs = 2000;
// How long, from its own start, a second copy waits for the first copy to confirm that it
// brings its window forward: the player hears of a copy that does not answer within
// about two seconds of starting the game, however long the start took.
constexpr int ActivationWaitMs = 2000;
const int32_t ProgramStartMs = MonotonicMs();

// The guard's message, kept for the end of the program, when the guard is gone.
String& DuplicateMessage()
{
    static String message;
    return message;
}

// The end-of-program step runs as the application ends, while a box can still be shown;
// the process's own end runs it too, where there is no application (it does nothing twice).
void RunAtApplicationEnd()
{
    static TApplication* registered = nullptr;
    if (Application && Application != registered) {
        registered = Application;
        Application->AddExitStep(FinalizeSysCtrls);
    }
}

// Runs the end-of-program step when the process ends. Defined after FirstInstanceWindow,
// so it is destroyed before it.
struct TSysCtrlsFinalization {
    ~TSysCtrlsFinalization() { FinalizeSysCtrls(); }
} Finalization;

// The application's terminate request: start-up goes on, the message loop never runs.
void Terminate()
{
    if (Application)
        Application->Terminate();
}
}

TClass TSingleInstance::StaticClass()
{
    static const TClassInfo info{"TSingleInstance", TComponent::StaticClass(),
                                 [](TComponent* o) { return new TSingleInstance(o); },
                                 {PublishedEvent<TSingleInstance>("OnDuplicate", &TSingleInstance::OnDuplicate)},
                                 {}};
    return &info;
}

TSingleInstance::TSingleInstance(TComponent* AOwner) : TComponent(AOwner), FErrorMessage(Texts::Ja("すでに起動されています"))
{
    ++InstanceCount;
    if (InstanceCount > 1) {
        // The destructor does not run for an object never made; undo its count here.
        --InstanceCount;
        throw EMultiSingleInstance("Only single component allowed");
    }
    if (IsDesigning()) {
        Randomize();
        FUniqueName = "Ident" + IntToStr(Random(10000));
    }
}

TSingleInstance::~TSingleInstance() { --InstanceCount; }

void TSingleInstance::Loaded()
{
    TComponent::Loaded();
    if (IsDesigning())
        return;
    TInstanceLockHandle handle = nullptr;
    if (ClaimInstanceLock(FUniqueName, handle) != TInstanceClaim::icHeld) {
        // The first copy (or one that can make no lock at all, which runs as the first):
        // the claim lasts until the process ends, past this guard's own destruction.
        FMutexHandle = handle;
        return;
    }
    if (OnDuplicate)
        OnDuplicate(this);
    switch (FDupInstAction) {
    case diActivateFirst:
        FindFirstInstance();
        Terminate();
        break;
    case diException:
        throw EMultiAppInstance(FErrorMessage);
    case diTerminate:
        Terminate();
        break;
    }
}

void TSingleInstance::FindFirstInstance()
{
    FirstInstanceWindow = ConnectToInstance(FUniqueName, FirstInstanceWaitMs);
    DuplicateMessage() = FErrorMessage;
    RunAtApplicationEnd();
}

void FinalizeSysCtrls()
{
    const int pid = FirstInstanceWindow.HolderPid();
    const int32_t deadline = LaterMs(ProgramStartMs, ActivationWaitMs);
    // The token a desktop launcher handed this copy lets the first copy take the front on
    // Wayland; a copy started without one asks as ever.
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    if (FirstInstanceWindow.RequestActivation(deadline, token ? token : "") != TActivationAnswer::aaNoAnswer || !Application)
        return;
    // A first copy that is stopped or hung: without a word, the start would seem to do nothing.
    MessageBox(TPhrase(Texts::Ja("%1\n起動中のプログラム（プロセス ID %2）が応答しません。必要なら終了させてください。"),
                       {DuplicateMessage(), IntToStr(pid)}),
               Application->Title(), MB_OK | MB_ICONWARNING);
}
