#pragma once
// The history as CSV (RFC 4180): a header row, then one line per round with every stored
// field, lines ending in CR LF; a value the game could not use is written as stored,
// marked. The file starts with a UTF-8 byte-order mark, by which
// spreadsheet programs tell UTF-8 from the local code page.
#include "history/HistoryRow.h"

struct THistoryRead;
#include "platform/SysUtils.h"

inline const char* const CsvByteOrderMark = "\xEF\xBB\xBF";

// A field as RFC 4180 writes it: in quotes, with inner quotes doubled, when it holds a
// comma, a quote, CR or LF; otherwise as it is.
String CsvField(const String& Text);
String CsvHeader();
String CsvLine(const THistoryRow& Row);
// A round as read back: a value that could not be used is written as stored after
// UnusableMark (nothing for a field made of more than one value), and the line's last
// field says which and why.
String CsvLine(const THistoryRead& Read);
inline const char* const UnusableMark = "?";

// UTC milliseconds as ISO 8601 with milliseconds and "Z".
String IsoUtc(int64_t UtcMs);
// The local time of the round, in the offset it was played in, to the second, as
// spreadsheets read a date and time: "YYYY-MM-DD HH:MM:SS".
String LocalDateTime(int64_t UtcMs, int32_t OffsetMinutes);
