#pragma once
// What a window shows on an X server, read back from outside the program that drew it.
#include <QString>

#include <cstdint>

// A digest of the pixels Window (a decimal or 0x id) shows now on Display; 0 when it
// cannot be read (gone, unmapped, no server).
uint64_t WindowPictureDigest(const QString& Display, const QString& Window);
