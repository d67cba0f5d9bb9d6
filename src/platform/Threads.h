#pragma once
// Threads that can run a method on the user-interface thread and wait for it.
#include "platform/Classes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TThread : public TObject {
    KVR_CLASS_INFO
public:
    // The thread starts at once unless CreateSuspended; then Start starts it.
    explicit TThread(bool CreateSuspended);
    // Tells the thread to stop, lets it go if held, and waits for it.
    ~TThread() override;

    void Start();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    bool Finished() const { return FFinished; }
    void WaitFor();

    // Holds the thread at its next check point, and lets it go again.
    void Hold();
    void Release();

protected:
    virtual void Execute() = 0;
    // Runs Method on the user-interface thread and waits until it has run. Returns false
    // when the thread was told to stop before Method could run.
    bool Synchronize(const std::function<void()>& Method);
    // Where a held thread waits.
    void CheckHold();

private:
    void Run();
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::mutex FLock;
    std::condition_variable FWake;
    int FHoldCount = 0;
    bool FStarted = false;
};

// Runs the methods that worker threads have posted; for loops that are not Qt's own.
void CheckSynchronize();
