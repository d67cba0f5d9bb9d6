#pragma once
// Starting other programs.
#include "platform/SysUtils.h"

#include <functional>
#include <vector>

// Starts Program (looked up on PATH unless it names a path) with Arguments, each handed
// over exactly as it is — no shell reads them — and does not wait for it. False when it
// could not be started.
bool StartDetached(const String& Program, const std::vector<String>& Arguments);

// As StartDetached, but the program stays a child of this one so that its end is seen:
// OnEnded gets its exit code when it ends. False, and OnEnded is never called, when it
// could not be started. A program still running when this one ends is left running.
bool StartWatched(const String& Program, const std::vector<String>& Arguments, std::function<void(int ExitCode)> OnEnded);
