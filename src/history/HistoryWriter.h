#pragma once
// The history's one writer: a thread of its own that takes the writes in the order they
// were given and runs each while nobody else uses the store. A write that fails stays at the
// head of the queue, with everything behind it, and is tried again when the next write comes
// (or at a Flush): nothing is dropped because the disk refused it once, and the rows reach
// the file in the order they were played. The game's thread never waits on the disk unless
// it asks to (Flush, Close, Exclusive).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class THistoryWriter {
public:
    // One write, run on the writer's thread: true when it is done with (written, or not to
    // be tried again), false when it failed and stays at the head.
    using TWrite = std::function<bool()>;

    THistoryWriter();
    // Close.
    ~THistoryWriter();
    THistoryWriter(const THistoryWriter&) = delete;
    THistoryWriter& operator=(const THistoryWriter&) = delete;

    // Queues Write behind the others and wakes the writer, which tries a failed head again
    // first.
    void Push(TWrite Write);
    // Tries what is queued once more and waits until it is written or the head has failed
    // again; true when nothing is left.
    bool Flush();
    // Flushes, then ends the thread; gives the number of writes that could not be made. The
    // writer takes no more writes after it.
    size_t Close();
    // Writes still queued (a failed head among them).
    size_t Waiting();

    // Runs Work while no write runs: the store is the caller's for that time.
    void Exclusive(const std::function<void()>& Work);

private:
    void Loop();

    std::mutex FLock;
    std::condition_variable FWake;   // a write given, a retry asked, or the end
    std::condition_variable FDone;   // the queue emptied, or its head failed
    std::deque<TWrite> FQueue;
    bool FHeld = false;   // the head failed and waits for the next write or a Flush
    unsigned FAsked = 0;   // writes given and Flushes asked, for a head that failed meanwhile
    bool FClosed = false;   // no more writes taken; the thread ends
    std::mutex FStoreLock;   // held by a write as it runs, and by Exclusive
    std::thread FThread;
};
