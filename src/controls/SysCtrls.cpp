#include "controls/SysCtrls.h"

#include "platform/Forms.h"

int InstanceCount = 0;
TInstanceLink FirstInstanceWindow;

namespace {
// How long a second copy waits for a first copy that has claimed the name but does not
// listen yet (both started at the same moment).
constexpr int FirstInstanceWaitMs = 2000;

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

TSingleInstance::TSingleInstance(TComponent* AOwner) : TComponent(AOwner), FErrorMessage("すでに起動されています")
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

void TSingleInstance::FindFirstInstance() { FirstInstanceWindow = ConnectToInstance(FUniqueName, FirstInstanceWaitMs); }

void FinalizeSysCtrls() { FirstInstanceWindow.RequestActivation(); }
