/*
 * Registers a SQLite VFS in front of the system's default one. Opening a file puts a small header
 * with our method table ahead of the real file's storage, and SQLite's later calls on that file
 * come in through the table and go on to the real methods. Writes and syncs first pass a shared
 * counter that can end the process at a chosen operation. The settings are read at the time of the
 * call, so a test may change them while a database is open. InstallSqliteFaults must run before
 * the connections it should cover, because a file gets its methods when it is opened.
 */
#include "SqliteFaults.h"

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

TSqliteFaults Faults;
sqlite3_vfs* Base = nullptr;
sqlite3_vfs Layer;
sqlite3_io_methods Methods;

struct TFile {
    sqlite3_file Base;      // ours: its methods are Methods
    sqlite3_file* Real;     // the system layer's, right behind it in the same block
};

sqlite3_file* Real(sqlite3_file* File) { return reinterpret_cast<TFile*>(File)->Real; }

// Counts one operation; true when it is the one to die at.
bool CountAndCheck()
{
    // The atomic increment hands concurrent callers different numbers, so one call alone matches:
    // with KillAt 3, the third counted since the reset. Counting goes on when KillAt is 0.
    const int n = ++Faults.Operations;
    return Faults.KillAt != 0 && n == Faults.KillAt;
}

[[noreturn]] void Die()
{
    // SIGKILL cannot be caught, so no destructor, exit handler or SQLite cleanup runs. The loop
    // below keeps the noreturn promise until the signal takes effect.
    std::raise(SIGKILL);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int Write(sqlite3_file* File, const void* Data, int Amount, sqlite3_int64 Offset)
{
    if (CountAndCheck()) {
        // 4096 bytes leave 2048 in the file. A single byte has no half, since 1 / 2 is 0, and is
        // dropped whole.
        if (Faults.Torn && Amount > 1)
            Real(File)->pMethods->xWrite(Real(File), Data, Amount / 2, Offset);
        Die();
    }
    return Real(File)->pMethods->xWrite(Real(File), Data, Amount, Offset);
}

int Sync(sqlite3_file* File, int Flags)
{
    if (CountAndCheck())
        Die();
    if (const int delay = Faults.SyncDelayMs; delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return Real(File)->pMethods->xSync(Real(File), Flags);
}

int Close(sqlite3_file* File) { return Real(File)->pMethods->xClose(Real(File)); }
int Read(sqlite3_file* File, void* Data, int Amount, sqlite3_int64 Offset)
{
    return Real(File)->pMethods->xRead(Real(File), Data, Amount, Offset);
}
int Truncate(sqlite3_file* File, sqlite3_int64 Size) { return Real(File)->pMethods->xTruncate(Real(File), Size); }
int FileSize(sqlite3_file* File, sqlite3_int64* Size) { return Real(File)->pMethods->xFileSize(Real(File), Size); }
int Lock(sqlite3_file* File, int Level) { return Real(File)->pMethods->xLock(Real(File), Level); }
int Unlock(sqlite3_file* File, int Level) { return Real(File)->pMethods->xUnlock(Real(File), Level); }
int CheckReservedLock(sqlite3_file* File, int* Out) { return Real(File)->pMethods->xCheckReservedLock(Real(File), Out); }
int FileControl(sqlite3_file* File, int Op, void* Arg) { return Real(File)->pMethods->xFileControl(Real(File), Op, Arg); }
int SectorSize(sqlite3_file* File) { return Real(File)->pMethods->xSectorSize(Real(File)); }
int DeviceCharacteristics(sqlite3_file* File) { return Real(File)->pMethods->xDeviceCharacteristics(Real(File)); }
int ShmMap(sqlite3_file* File, int Page, int Size, int Extend, void volatile** Out)
{
    return Real(File)->pMethods->xShmMap(Real(File), Page, Size, Extend, Out);
}
int ShmLock(sqlite3_file* File, int Offset, int N, int Flags) { return Real(File)->pMethods->xShmLock(Real(File), Offset, N, Flags); }
void ShmBarrier(sqlite3_file* File) { Real(File)->pMethods->xShmBarrier(Real(File)); }
int ShmUnmap(sqlite3_file* File, int Delete) { return Real(File)->pMethods->xShmUnmap(Real(File), Delete); }

int Open(sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* File, int Flags, int* OutFlags)
{
    auto* ours = reinterpret_cast<TFile*>(File);
    // SQLite allocates szOsFile bytes for the file, which InstallSqliteFaults enlarged by
    // sizeof(TFile) to hold both parts.
    ours->Real = reinterpret_cast<sqlite3_file*>(ours + 1);
    const int code = Base->xOpen(Base, Name, ours->Real, Flags, OutFlags);
    // A file that did not open has no methods of its own, and so none of ours.
    ours->Base.pMethods = ours->Real->pMethods ? &Methods : nullptr;
    return code;
}

} // namespace

TSqliteFaults& InstallSqliteFaults()
{
    // A second run would find Layer as the default and make it forward to itself.
    if (Base)
        return Faults;
    Base = sqlite3_vfs_find(nullptr);
    Layer = *Base;
    Layer.zName = "kvr-test-faults";
    Layer.szOsFile = static_cast<int>(sizeof(TFile)) + Base->szOsFile;
    Layer.xOpen = Open;
    Methods = {};
    // Version 2 includes the shared memory calls that the write-ahead log needs, but not the
    // memory-mapped fetches of version 3, so pages are read through xRead.
    Methods.iVersion = 2;
    Methods.xClose = Close;
    Methods.xRead = Read;
    Methods.xWrite = Write;
    Methods.xTruncate = Truncate;
    Methods.xSync = Sync;
    Methods.xFileSize = FileSize;
    Methods.xLock = Lock;
    Methods.xUnlock = Unlock;
    Methods.xCheckReservedLock = CheckReservedLock;
    Methods.xFileControl = FileControl;
    Methods.xSectorSize = SectorSize;
    Methods.xDeviceCharacteristics = DeviceCharacteristics;
    Methods.xShmMap = ShmMap;
    Methods.xShmLock = ShmLock;
    Methods.xShmBarrier = ShmBarrier;
    Methods.xShmUnmap = ShmUnmap;
    // SQLite keeps this pointer, so Layer has static storage.
    sqlite3_vfs_register(&Layer, 1);
    return Faults;
}
