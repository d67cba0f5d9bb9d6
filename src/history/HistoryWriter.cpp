#include "history/HistoryWriter.h"

THistoryWriter::THistoryWriter() = default;

THistoryWriter::~THistoryWriter() { Close(); }

void THistoryWriter::Push(TWrite Write)
{
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return;
        FQueue.push_back(std::move(Write));
        FHeld = false;
        ++FAsked;
        // Started with the first write: a run that keeps nothing has no thread, and the
        // thread takes the identity of the one that gives the first write.
        if (!FThread.joinable())
            FThread = std::thread([this] { Loop(); });
    }
    FWake.notify_one();
}

bool THistoryWriter::Flush()
{
    std::unique_lock lock(FLock);
    if (FClosed || !FThread.joinable())
        return FQueue.empty();
    FHeld = false;
    ++FAsked;
    FWake.notify_one();
    FDone.wait(lock, [this] { return FQueue.empty() || FHeld; });
    return FQueue.empty();
}

size_t THistoryWriter::Close()
{
    Flush();
    {
        std::lock_guard lock(FLock);
        FClosed = true;
    }
    FWake.notify_one();
    if (FThread.joinable())
        FThread.join();
    std::lock_guard lock(FLock);
    return FQueue.size();
}

size_t THistoryWriter::Waiting()
{
    std::lock_guard lock(FLock);
    return FQueue.size();
}

void THistoryWriter::Exclusive(const std::function<void()>& Work)
{
    std::lock_guard store(FStoreLock);
    Work();
}

void THistoryWriter::Loop()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FWake.wait(lock, [this] { return FClosed || (!FQueue.empty() && !FHeld); });
        if (FClosed)
            return;
        // The head stays in the queue while it runs: a Flush meanwhile waits for it.
        TWrite write = FQueue.front();
        const unsigned asked = FAsked;
        lock.unlock();
        bool done;
        {
            std::lock_guard store(FStoreLock);
            done = write();
        }
        lock.lock();
        if (done)
            FQueue.pop_front();
        else
            FHeld = FAsked == asked;   // a write or a Flush that came meanwhile tries again at once
        if (FQueue.empty() || FHeld)
            FDone.notify_all();
    }
}
