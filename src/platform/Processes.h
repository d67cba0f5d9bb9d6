#pragma once
// Starting other programs.
#include "platform/SysUtils.h"

#include <vector>

// Starts Program (looked up on PATH unless it names a path) with Arguments, each handed
// over exactly as it is — no shell reads them — and does not wait for it. False when it
// could not be started.
bool StartDetached(const String& Program, const std::vector<String>& Arguments);
