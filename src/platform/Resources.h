#pragma once
// Files that come with the program: those built into it (its icon), registered once at
// start, and those installed beside it (its help page).
#include "platform/SysUtils.h"

void InitResources();

// The folder of the files installed with the program, with its trailing separator: the
// program's own folder, or in a system-wide build its read-only shared folder, found
// from the program's place (KVR_SHARED_FILES, relative to it: /usr/games ->
// /usr/share/kivora), so that an unpacked tree works as well as the installed one.
String InstalledFilesFolder();
