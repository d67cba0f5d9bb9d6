/*
 * Wraps a std::thread whose work is Execute, with stopping, holding and calls into the UI thread.
 * Stopping is cooperative: Terminate only sets a flag and wakes waiters, and Execute has to notice
 * it and return. FLock guards the start flag and the hold count, while the two atomic flags are
 * read without it.
 */
#include "platform/Threads.h"

#include "QtBridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>

TClass TThread::StaticClass()
{
    static const TClassInfo info{"TThread", TObject::StaticClass(), {}, {}, {}};
    return &info;
}

TThread::TThread(bool CreateSuspended)
{
    if (!CreateSuspended)
        Start();
}

TThread::~TThread()
{
    Terminate();
    WaitFor();
}

void TThread::Start()
{
    std::lock_guard lock(FLock);
    if (FStarted)
        return;
    FStarted = true;
    // FThread is assigned under the lock that Run takes first, so Execute cannot begin before the
    // assignment is done.
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    // The object may be created in a constructor of a derived class: start its work
    // only once that has finished, which Start's lock ensures.
    { std::lock_guard lock(FLock); }
    Execute();
    FFinished = true;
    FWake.notify_all();
}

void TThread::Terminate()
{
    FTerminated = true;
    FWake.notify_all();
}

void TThread::WaitFor()
{
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) {
        // A worker waiting for the UI thread in Synchronize sees Terminated and gives up.
        while (!FFinished) {
            // On the UI thread, posted Synchronize calls are run here, since the event loop is
            // blocked while this loop waits.
            if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
                QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            std::unique_lock lock(FLock);
            FWake.wait_for(lock, std::chrono::milliseconds(5));
        }
        FThread.join();
    }
}

void TThread::Hold()
{
    std::lock_guard lock(FLock);
    ++FHoldCount;
}

void TThread::Release()
{
    {
        std::lock_guard lock(FLock);
        if (FHoldCount > 0)
            --FHoldCount;
    }
    FWake.notify_all();
}

void TThread::CheckHold()
{
    std::unique_lock lock(FLock);
    // Holds are counted: after two calls of Hold, one Release leaves the thread waiting. Terminate
    // ends the wait whatever the count.
    FWake.wait(lock, [this] { return FHoldCount == 0 || FTerminated; });
}

bool TThread::Synchronize(const std::function<void()>& Method)
{
    auto* app = QCoreApplication::instance();
    // Queuing a call to itself and waiting would block the UI thread for ever, so Method runs
    // directly.
    if (!app || QThread::currentThread() == app->thread()) {
        Method();
        return true;
    }
    // Shared with the posted call, which may run after this thread stopped waiting.
    struct TCall {
        std::mutex Lock;
        std::condition_variable Done;
        bool Ran = false;
        bool Abandoned = false;
    };
    auto call = std::make_shared<TCall>();
    QMetaObject::invokeMethod(app, [call, Method] {
        std::lock_guard lock(call->Lock);
        if (call->Abandoned)
            return;
        // The call's lock stays held while Method runs, so the worker cannot mark the call
        // abandoned midway.
        CallGuarded(Method);
        call->Ran = true;
        call->Done.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock lock(call->Lock);
    while (!call->Ran) {
        if (FTerminated) {
            call->Abandoned = true;
            return false;
        }
        call->Done.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

void CheckSynchronize()
{
    if (auto* app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}
