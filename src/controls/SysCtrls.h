#pragma once
// The one-copy guard (single-instance guard): a non-visual component that keeps a program
// from running twice. Placed on the main window, it claims its name when the window has
// been loaded; a second copy finds the name claimed and, as configured, brings the first
// copy forward and ends, raises an error, or simply ends.
#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/InstanceLock.h"

enum TDupInstAction { diActivateFirst, diException, diTerminate };

KVR_DECLARE_EXCEPTION(EMultiSingleInstance, Exception)   // a second guard in one process
KVR_DECLARE_EXCEPTION(EMultiAppInstance, Exception)      // a second copy, with diException

class TSingleInstance : public TComponent {
    KVR_CLASS_INFO
public:
    // Raises EMultiSingleInstance when this process already has a live guard.
    explicit TSingleInstance(TComponent* AOwner);
    ~TSingleInstance() override;

    // The lock this copy created; empty until then, and in a second copy.
    TInstanceLockHandle MutexHandle() const { return FMutexHandle; }
    TDupInstAction DupInstAction() const { return FDupInstAction; }
    void SetDupInstAction(TDupInstAction Value) { FDupInstAction = Value; }
    const String& ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const String& Value) { FErrorMessage = Value; }
    const String& UniqueName() const { return FUniqueName; }
    void SetUniqueName(const String& Value) { FUniqueName = Value; }

    // Called in a second copy before the action is read, so that it may still change it.
    TNotifyEvent OnDuplicate;

    // Finds the first copy, the holder of UniqueName, and keeps the way to it in
    // FirstInstanceWindow; the end of the program asks it to bring its window forward.
    void FindFirstInstance();

protected:
    void Loaded() override;

private:
    TInstanceLockHandle FMutexHandle = nullptr;
    TDupInstAction FDupInstAction = diActivateFirst;
    String FErrorMessage;
    String FUniqueName;
};

// The number of live guards in this process.
extern int InstanceCount;
// The first copy, found by FindFirstInstance; empty when none was found.
extern TInstanceLink FirstInstanceWindow;

// The unit's end-of-program step, run when the program ends (after its windows are
// gone): asks the first copy, when one was found, to bring its last active window
// forward. A minimised window is not restored. A first copy that has not confirmed the
// request about two seconds after this program started (it is stopped or hung) is
// reported in a warning box with the guard's message and its process id.
void FinalizeSysCtrls();
