#pragma once
// What the history's rows hold, checked against what each column means before anything is
// shown or counted: the file may have been edited by hand or by another program. A value
// is used only when it is of its column's type and within its column's range (a list of
// the right length, numbers where numbers belong, click times in their packing, no text
// read as numbers); a row with a value that is not is kept out of the figures and counted,
// so that the window or the export can say how many rows could not be used and why, and the
// export can write what is stored. The columns' meanings are a table (HistoryCheck.cpp): a
// new column or kind is a line there.
#include "history/HistoryRow.h"
#include "platform/Texts.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

// A value as the file holds it: SQLite's storage class and the value in it.
struct TStoredValue {
    enum TType { Null, Integer, Real, Text, Blob };
    TType Type = Null;
    int64_t Number = 0;   // an integer's value
    String Bytes;   // a text or a blob as stored; a real as SQLite writes it in text

    // As stored, for the export: an integer or a real in decimal, a text as it is, a blob
    // in hexadecimal as SQL writes one (X'0A0B'), nothing for NULL.
    String AsStored() const;
};

// Why a value could not be used.
enum class THistoryFault {
    NotInteger,     // a text, a real or a blob where a whole number belongs
    OutOfRange,     // a whole number outside what the column can mean
    UnknownValue,   // none of the kinds or outcomes the game knows
    NotNumbers,     // not decimal numbers separated by single spaces
    WrongLength,    // a list of another length than its round has
    NotClickTimes,  // not the click times' packing
    NoRound,        // a trial whose round is missing
    NotTrialRound,  // a trial whose round is of another kind
    NotLevelRound,  // a level round's part whose round is of another kind
    NoSession,      // a trial whose session is missing or could not be used
};

struct TFieldFault {
    String Column;   // "rounds.shown_ms"; a table's name alone where its whole row is missing
    THistoryFault Fault;
    bool operator==(const TFieldFault&) const = default;
};

// The columns of a round as the store reads them (its trial's part and its level round's
// part beside it), in order.
const std::vector<String>& HistoryRoundColumns();
// The columns of a challenge session as the store reads them, in order.
const std::vector<String>& HistorySessionColumns();

// A round read back: the row as far as its values could be used (the unusable ones left at
// their defaults), each column as stored, and what could not be used.
struct THistoryRead {
    THistoryRow Row;
    std::vector<TStoredValue> Stored;   // one per HistoryRoundColumns()
    std::vector<TFieldFault> Faults;    // none: the row can be used

    bool Usable() const { return Faults.empty(); }
    // Whether Column (of HistoryRoundColumns()) holds a value that could not be used.
    bool Faulty(std::string_view Column) const;
    // As stored, for the export: the value of Column.
    const TStoredValue& StoredOf(std::string_view Column) const;
};

// Checks a round's stored values (one per HistoryRoundColumns(), its trial's part NULL when
// it has none; the round's part NULL when only its trial is stored). A part whose key
// (rounds.id, trials.round) is NULL is not looked at. WithClicks: the click
// times were read (else their column is NULL and left unchecked).
THistoryRead CheckRound(std::vector<TStoredValue> Stored, bool WithClicks);
// The same in place, of Read.Stored: for a reader of many rows, which keeps one THistoryRead.
void CheckRead(THistoryRead& Read, bool WithClicks);

// A session read back, as CheckRound does a round.
struct TSessionRead {
    THistorySession Session;
    std::vector<TFieldFault> Faults;
    bool Usable() const { return Faults.empty(); }
};
TSessionRead CheckSession(const std::vector<TStoredValue>& Stored);

// The rows a reader could not use, counted by what was wrong with them.
class TUnusableRows {
public:
    void Add(const std::vector<TFieldFault>& Faults);
    void Add(const TFieldFault& Fault) { Add(std::vector<TFieldFault>{Fault}); }
    int Count() const { return FRows; }
    // "" when every row could be used; else how many could not, and why.
    TPhrase Note() const;

private:
    int FRows = 0;
    std::map<std::pair<String, THistoryFault>, int> FByFault;
};

// A fault in the player's words: "範囲外".
TPhrase FaultText(THistoryFault Fault);
// The faults of a row in one text, for the export: "rounds.shown_ms：範囲外".
TPhrase FaultsText(const std::vector<TFieldFault>& Faults);

// What a reader of the history says beside what it shows: the rows it could not use, and,
// for a history open read-only, that new rounds are not kept; "" when neither.
TPhrase HistoryReadNote(const TUnusableRows& Unusable, bool ReadOnly);
