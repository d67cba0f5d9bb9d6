#pragma once
// The history file History.db: an SQLite database in the data folder with one row per
// round. Opened on first use, kept open while the program runs (locked for this process
// alone from the first use on, in write-ahead-log mode) and written one transaction per
// round, on the disk before Append returns. Used by one thread at a time. Every failure raises EHistoryError; a damaged
// file is set aside, never deleted (see Open). A link in the file's place is followed, as
// for the other data files. A file this user may only read (or one in a folder where its
// log cannot be made) is opened read-only: it is read as it is, and every write fails.
// Every value read back is checked against its column's meaning (HistoryCheck.h).
#include "history/HistoryRow.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <functional>
#include <optional>

struct sqlite3;
struct THistoryRead;
class TUnusableRows;

class EHistoryError : public Exception {
public:
    EHistoryError(const TPhrase& Message, bool Damaged, bool Foreign = false)
        : Exception(Message), FDamaged(Damaged || Foreign), FForeign(Foreign)
    {
    }
    // The file cannot serve as the history: its contents are broken, or it is not ours.
    bool Damaged() const { return FDamaged; }
    // Of those, a sound database of another program's (none of our layouts, no rounds).
    bool Foreign() const { return FForeign; }

private:
    bool FDamaged;
    bool FForeign;
};

// The layout of the file, in PRAGMA user_version. 1: the first form, without the kind
// column; 2: the kind column added (0 for the rounds of version 1); 3: the challenge's
// sessions and the whole of each trial beside its round; 4: the time the numbers stood on
// the screen by the compositor's account (NULL for the rounds before); 5: the click times in
// microseconds beside the milliseconds (NULL for the rounds before, which keep their
// milliseconds alone).
constexpr int HistorySchemaVersion = 5;

inline const char* const HistoryFileName = "History.db";

class THistoryStore {
public:
    // Path: the file; nothing is opened yet.
    explicit THistoryStore(String Path);
    ~THistoryStore();
    THistoryStore(const THistoryStore&) = delete;
    THistoryStore& operator=(const THistoryStore&) = delete;

    const String& Path() const { return FPath; }
    // Another file for the next Open; the store must be closed.
    void SetPath(String Path) { FPath = std::move(Path); }
    bool IsOpen() const { return FDb != nullptr; }
    // Opened read-only (a file or a folder this user may not write): it can be read, and
    // every write fails as "書き込みが許されていません".
    bool ReadOnly() const { return FDb && FReadOnly; }

    // Opens the file, making it when it is missing and bringing an older layout up to
    // date. A file that is damaged raises with Damaged(): SetAside then moves it away.
    void Open();
    void Close();
    // Moves the (closed) damaged or foreign file, with its log, to a name beside it that
    // says which and carries the date and time; gives the new path. The next Open starts a
    // new history.
    String SetAside(bool Foreign = false);

    // Stores Row as one transaction (its Id is ignored); gives the new row's id.
    int64_t Append(const THistoryRow& Row);
    // A challenge trial whole, as one transaction: the row of its session when the history
    // has none of Session.Id (0: not stored yet) made first, the trial's round and its part,
    // and the session's end when Finishes. Gives the ids it was stored under.
    struct TStoredTrial {
        int64_t Round = 0;
        int64_t Session = 0;
    };
    TStoredTrial AppendTrial(const THistoryRow& Row, const THistorySession& Session, bool Finishes);
    // Stores many rows as one transaction (a history brought in at once).
    void AppendAll(const std::vector<THistoryRow>& Rows);
    // Every round, oldest first, as read and checked (HistoryCheck.h): Visit gets each in
    // turn, a trial whose round is missing among them in its round's place. Without
    // WithClicks the click times are not read.
    void ForEachRead(const std::function<void(const THistoryRead&)>& Visit, bool WithClicks = true);
    // The challenge's trials alone (the rounds with a trial's part, the trials without a
    // round), oldest first: quicker than ForEachRead when the game's rounds are many.
    void ForEachTrialRead(const std::function<void(const THistoryRead&)>& Visit);
    // The same, of the rows that can be used only: for a reader that shows nothing of
    // those that cannot.
    void ForEach(const std::function<void(const THistoryRow&)>& Visit, bool WithClicks = true);
    void ForEachTrial(const std::function<void(const THistoryRow&)>& Visit);
    std::vector<THistoryRow> Rows(bool WithClicks = true);
    int64_t Count();
    // A challenge session begun (unfinished); gives its id.
    int64_t BeginSession(const THistorySession& Session);
    void FinishSession(int64_t Id);
    // The sessions that can be used; those that cannot are counted in Unusable when given.
    std::vector<THistorySession> Sessions(TUnusableRows* Unusable = nullptr);
    // Empties the history; a session KeepSession (one under way) keeps its row and trials.
    void Clear(std::optional<int64_t> KeepSession = std::nullopt);

private:
    void Exec(const char* Sql, const char* Doing = Texts::Ja("開けません"));
    void Configure();
    int OpenReadOnly();
    void Migrate();
    void CheckPages();
    void CheckSchema(int Version);
    // The id after every one in use by the query's (0 at the top of the range).
    int64_t FreeId(const char* Sql);
    int64_t Insert(const THistoryRow& Row);
    bool HasSession(int64_t Id);
    int64_t InsertSession(const THistorySession& Session);
    void MarkFinished(int64_t Id);
    void InsertTrial(int64_t Round, const THistoryTrial& Trial);
    void Select(const std::vector<String>& Queries, const std::function<void(const THistoryRead&)>& Visit, bool WithClicks);
    [[noreturn]] void Fail(const String& Doing, int Code);

    class TWriting;
    bool FWriting = false;   // a write of rows under way (TWriting)
    String FPath;
    String FTarget;   // the file that FPath names, through its links
    bool FLaterFileFormat = false;   // its header, read before the library opened it
    bool FReadOnly = false;
    sqlite3* FDb = nullptr;
};
