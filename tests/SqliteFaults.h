#pragma once
// A file layer put under SQLite in a test process, as the default one: it passes every
// operation on to the system's own layer and counts the writes and syncs of the database
// and its log, so that a test can end the process with SIGKILL at one of them (after tearing
// that write in half, if asked), or make every sync wait as a slow disk does.
#include <atomic>

struct TSqliteFaults {
    // Writes and syncs counted since the count was last reset.
    std::atomic<int> Operations{0};
    // The operation (1 = the first counted) at which the process is killed; 0 for none.
    std::atomic<int> KillAt{0};
    // That operation, when a write, writes its first half before the kill.
    std::atomic<bool> Torn{false};
    // Every sync waits this long first.
    std::atomic<int> SyncDelayMs{0};
};

// Puts the layer in place (once) and gives its settings.
TSqliteFaults& InstallSqliteFaults();
