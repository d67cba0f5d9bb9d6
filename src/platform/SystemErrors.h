#pragma once
// The reasons the system gives for a failed file operation, in the player's language: one
// table of the error numbers the game meets, used by every box that names a file.
#include "platform/SysUtils.h"
#include "platform/Texts.h"

// The reason for the system's error number Error, in Japanese (shown in the language in
// use); a number outside the table is given with the system's own text.
TPhrase SystemErrorText(int Error);
// The reason for a FIFO, socket or device where a file was expected.
extern const char* const NotRegularFileText;
