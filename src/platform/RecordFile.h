#pragma once
// Whole-record file access for the data files in the data folder. Every failure raises
// EInOutError naming the file and the system's reason. A write replaces the file
// atomically: a crash or a full disk never leaves a cut record, and the old file survives
// a failed write.
//
// Nothing here waits on what stands in a data file's place: a FIFO, socket or device is
// refused at once, and never opened in a way that could block. A data file that is a
// symbolic link is read and written through the link, which stays.
#include "platform/SysUtils.h"

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// The folder that holds the executable, with its trailing separator.
String ProgramFolder();
// The folder of the data files, with its trailing separator: the program's folder, or in
// a system-wide build (KVR_SYSTEM_WIDE), where players cannot write beside the program,
// each user's own $XDG_DATA_HOME/kivora, made with mode 0700 when first needed.
String DataFolder();
// Test-only: the program's folder and the data folder of the whole process are Folder.
void SetProgramFolderForTesting(const String& Folder);
// Test-only: the data folder alone is Folder, apart from the program's (as in a system-wide
// build); "" gives it back to the program's folder.
void SetDataFolderForTesting(const String& Folder);

// Path of a data file in the data folder. Names match without regard to ASCII case:
// an existing file of any spelling is found; otherwise the name is used as given.
String DataFilePath(const String& Name);

bool FileExists(const String& Path);
int64_t FileSizeOf(const String& Path);
// Reads the first Size bytes; a shorter file raises.
TBytes ReadRecord(const String& Path, size_t Size);
// Replaces the file with exactly Record. For a symbolic link, its target is replaced (the
// temporary file beside it) and the link stays; a dangling link gets its target created.
void WriteRecord(const String& Path, const TBytes& Record);
// From this call until FlushNewFiles, a write that makes a new data file (none stood in
// its place) is done as ever, its file there whole at once, but for its flush to the disk,
// which FlushNewFiles does: a first start shows its window without waiting for the disk.
// A file that is replaced is still flushed before the old one goes.
void PutOffFlushOfNewFiles();
// Flushes the files made since PutOffFlushOfNewFiles, and their folders, and ends putting
// off; a failed flush raises, naming the first file that failed (after the others are
// flushed).
void FlushNewFiles();
// Removes the temporary files that a killed write of one of the data files Names left
// in Folder; any other file, also one named like a temporary file, stays.
void RemoveStaleTempFiles(const String& Folder, const std::vector<String>& Names);

// The checks behind the calls above, for data files that others open or replace (a
// database, the settings of a later mode). Each raises EInOutError naming Path.
//
// Refuses a Path that is, or links to, a FIFO, socket or device ("not a regular file"),
// and links that loop. A missing file or a folder passes: what is done with it next
// reports that.
void CheckDataFileKind(const String& Path);
// Opens Path for reading without ever blocking, after the checks of CheckDataFileKind;
// what was swapped in between the check and the open is refused too. The caller closes
// the descriptor.
int OpenDataFileForReading(const String& Path);
// The file that replacing Path replaces: Path itself, or the end of its chain of symbolic
// links (a relative link read from its own folder), which may not exist yet. A loop or
// a chain too long raises.
String DataFileTarget(const String& Path);

// A fault-injection seam for tests: when set, each step of a write asks it first and fails
// with the returned errno when it is not 0. Steps: "open", "write", "flush", "rename".
using TRecordFileFault = int (*)(const char* Step, const String& Path);
void SetRecordFileFaultForTesting(TRecordFileFault Fault);
