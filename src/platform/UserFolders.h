#pragma once
// The per-user data folder of the freedesktop base-directory rules: $XDG_DATA_HOME, or
// ~/.local/share when it is unset, empty or not an absolute path.
#include "platform/SysUtils.h"

// "<data home>/App/", with the trailing separator. The folder and any missing parent are
// made with mode 0700 when they do not exist yet; when that fails the path is returned
// all the same, and the first write into it reports why.
String UserDataFolder(const String& App);
