#pragma once
// Whole-record file access for the data files beside the program. Every failure raises
// EInOutError naming the file and the system's reason. A write replaces the file
// atomically: a crash or a full disk never leaves a cut record, and the old file survives
// a failed write.
#include "platform/SysUtils.h"

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// The folder that holds the executable, with its trailing separator.
String ProgramFolder();
// Test-only: data files of the whole process go to Folder instead.
void SetProgramFolderForTesting(const String& Folder);

// Path of a data file in the program's folder. Names match without regard to ASCII case:
// an existing file of any spelling is found; otherwise the name is used as given.
String DataFilePath(const String& Name);

bool FileExists(const String& Path);
int64_t FileSizeOf(const String& Path);
// Reads the first Size bytes; a shorter file raises.
TBytes ReadRecord(const String& Path, size_t Size);
// Replaces the file with exactly Record.
void WriteRecord(const String& Path, const TBytes& Record);
// Removes temporary files left in Folder by a write that was killed.
void RemoveStaleTempFiles(const String& Folder);

// A fault-injection seam for tests: when set, each step of a write asks it first and fails
// with the returned errno when it is not 0. Steps: "open", "write", "flush", "rename".
using TRecordFileFault = int (*)(const char* Step, const String& Path);
void SetRecordFileFaultForTesting(TRecordFileFault Fault);
