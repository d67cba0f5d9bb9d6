#pragma once
// Recording a finished round in the session counters, Result.dat and Shortest.dat.
#include <cstdint>

// Outcome: +1 for a won round, anything else is a loss. Clears RoundActive before any file
// is touched, then reads both records, updates them and writes both back (Result.dat
// first). Returns MemorizeTime when a timed win set a new shortest time for its card count
// and number kind, otherwise 0. A failure raises EInOutError at the step that failed.
int32_t RecordOutcome(int32_t Outcome);
