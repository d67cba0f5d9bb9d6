#include "history/HistoryStore.h"

#include "history/ClickTimes.h"
#include "history/HistoryCheck.h"
#include "platform/RecordFile.h"
#include "platform/SystemErrors.h"
#include "platform/Texts.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every column of a row, in the order the statements below read and bind them.
const char* const Columns =
    "id, started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms, outcome, right_cards, clicks, "
    "new_shortest, presented_us, clicks_us";
// The first layout; kept as it was, for the upgrade and its test.
const char* const CreateVersion1 =
    "CREATE TABLE rounds("
    " id INTEGER PRIMARY KEY,"        // in storage order
    " started INTEGER NOT NULL,"      // milliseconds since 1970-01-01 UTC
    " utc_offset INTEGER NOT NULL,"   // minutes
    " mode INTEGER NOT NULL,"         // 0 fixed time, 1 timed
    " cards INTEGER NOT NULL,"
    " sequential INTEGER NOT NULL,"
    " low INTEGER NOT NULL,"
    " high INTEGER NOT NULL,"
    " shown_ms INTEGER,"              // display or memorising time; NULL when never hidden
    " outcome INTEGER NOT NULL,"      // 0 won, 1 lost, 2 abandoned
    " right_cards INTEGER NOT NULL,"
    " clicks BLOB NOT NULL,"          // ClickTimes.h
    " new_shortest INTEGER NOT NULL)";
const char* const UpgradeTo2 = "ALTER TABLE rounds ADD COLUMN kind INTEGER NOT NULL DEFAULT 0";   // 0 normal
const char* const UpgradeTo3 =
    "CREATE TABLE sessions("
    " id INTEGER PRIMARY KEY,"
    " started INTEGER NOT NULL,"      // milliseconds since 1970-01-01 UTC
    " utc_offset INTEGER NOT NULL,"   // minutes
    " planned INTEGER NOT NULL,"      // trials the session was to have
    " finished INTEGER NOT NULL);"    // 1 when it ran to its end
    "CREATE TABLE trials("
    " round INTEGER PRIMARY KEY,"     // the trial's row in rounds
    " session INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"        // 1 for the session's first trial
    " shown_us INTEGER,"              // how long the numerals stood, measured; NULL when not
    " numerals TEXT NOT NULL,"        // ascending, separated by spaces
    " cells TEXT NOT NULL,"           // each numeral's cell, row by row
    " answer_cells TEXT NOT NULL)";   // each answer's cell
// How long the numbers stood on the screen as the compositor presented them, microseconds;
// NULL when nothing measured it.
const char* const UpgradeTo4 = "ALTER TABLE rounds ADD COLUMN presented_us INTEGER";
// The click times in microseconds, packed as the milliseconds are (ClickTimes.h); NULL for
// the rounds stored before, whose milliseconds are all they have.
const char* const UpgradeTo5 = "ALTER TABLE rounds ADD COLUMN clicks_us BLOB";
// A level round's part: the run it belongs to and its level.
const char* const UpgradeTo6 =
    "CREATE TABLE level_rounds("
    " round INTEGER PRIMARY KEY,"     // the round's row in rounds
    " run INTEGER NOT NULL,"          // the run: when it began, milliseconds since 1970-01-01 UTC
    " level INTEGER NOT NULL)";       // the round's level, its number of cards

// Every object of a database's schema, in one text.
const char* const SchemaQuery = "SELECT group_concat(type || ' ' || name || ' ' || sql, ';') FROM sqlite_schema";

// A schema's text with every run of white space made one space: the layout of the text
// does not change what it makes, but where a space falls does ("h igh" is not "high"),
// and our schema has no quoted text in which spaces would count.
String OneSpaced(const char* Sql)
{
    String text;
    bool space = false;
    for (const char* c = Sql; c && *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c))) {
            space = true;
            continue;
        }
        if (space && !text.empty())
            text += ' ';
        space = false;
        text += *c;
    }
    return text;
}

// The schema of a history at a layout, as SQLite writes it down (white space made single spaces):
// made in memory the same way as in a file.
String SchemaOfVersion(int Version)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, CreateVersion1, nullptr, nullptr, nullptr);
    if (Version >= 2)
        sqlite3_exec(db, UpgradeTo2, nullptr, nullptr, nullptr);
    if (Version >= 3)
        sqlite3_exec(db, UpgradeTo3, nullptr, nullptr, nullptr);
    if (Version >= 4)
        sqlite3_exec(db, UpgradeTo4, nullptr, nullptr, nullptr);
    if (Version >= 5)
        sqlite3_exec(db, UpgradeTo5, nullptr, nullptr, nullptr);
    if (Version >= 6)
        sqlite3_exec(db, UpgradeTo6, nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, SchemaQuery, -1, &s, nullptr);
    String text;
    if (sqlite3_step(s) == SQLITE_ROW)
        text = OneSpaced(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return text;
}

// A prepared statement that is finalised however the scope is left.
class TStatement {
public:
    TStatement(sqlite3* Db, const char* Sql) { FCode = sqlite3_prepare_v2(Db, Sql, -1, &FStatement, nullptr); }
    ~TStatement() { sqlite3_finalize(FStatement); }
    int Code() const { return FCode; }
    operator sqlite3_stmt*() const { return FStatement; }

private:
    sqlite3_stmt* FStatement = nullptr;
    int FCode;
};

// Reading a file that opened, before anything is written: a failure that is not the disk's
// or a lock's means content that cannot be read (a damaged or foreign file). Out of memory
// counts too: a damaged header makes the library ask for absurd sizes.
int AsReadingTheSchema(int Code)
{
    switch (Code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Code;
    case SQLITE_IOERR:
        return Code == SQLITE_IOERR_SHORT_READ ? SQLITE_NOTADB : Code;
    default:
        return SQLITE_NOTADB;
    }
}

// A write refused for the room on the disk, another program's lock or a passing fault of
// the disk: the connection itself is sound.
bool KeepsTheConnection(int Code)
{
    switch (Code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

bool IsDamage(int Code)
{
    const int primary = Code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Text, and after it the system's reason for Error when there is one.
TPhrase WithSystemReason(const char* Text, int Error)
{
    return Error ? TPhrase(Texts::Ja("%1：%2"), {Text, SystemErrorText(Error)}) : TPhrase(Text);
}

// Why a step failed, in the player's words.
TPhrase Reason(sqlite3* Db, int Code)
{
    const int error = Db ? sqlite3_system_errno(Db) : 0;
    if (Code == SQLITE_CANTOPEN_SYMLINK)
        return Texts::Ja("シンボリックリンクです");
    switch (Code & 0xFF) {
    case SQLITE_FULL:
        return Texts::Ja("ディスクがいっぱいです");
    case SQLITE_READONLY:
        return WithSystemReason(Texts::Ja("書き込みが許されていません"), error);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Texts::Ja("ほかのプログラムが使っています");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Texts::Ja("ファイルが壊れています");
    case SQLITE_CANTOPEN:
        if (error == EISDIR)
            return Texts::Ja("同じ名前のフォルダーがあります");
        if (error == EROFS || error == EACCES || error == EPERM)
            return WithSystemReason(Texts::Ja("書き込みが許されていません"), error);
        return WithSystemReason(Texts::Ja("開けません"), error);
    case SQLITE_IOERR:
        if (error == ENOSPC)
            return Texts::Ja("ディスクがいっぱいです");
        return WithSystemReason(Texts::Ja("読み書きに失敗しました"), error);
    case SQLITE_NOMEM:
        return SystemErrorText(ENOMEM);
    case SQLITE_TOOBIG:
        return SystemErrorText(EFBIG);
    default:
        // The library's own words are English: a step that failed for a reason of the
        // file's contents (a row of another program's in the way) is told as the disk's
        // faults are, in the player's language.
        return SystemErrorText(error ? error : EIO);
    }
}

String Stamp(const char* Format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, Format, &local);
    return text;
}

bool Exists(const String& Path)
{
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0;
}

// The file's header asks for a later file format than the library writes (its write or
// read version, bytes 18 and 19, above 2): the library can at most read it, so it is left
// alone like a later layout of ours.
bool LaterFileFormat(const String& Path)
{
    std::ifstream in(Path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header))
        return false;
    return static_cast<unsigned char>(header[18]) > 2 || static_cast<unsigned char>(header[19]) > 2;
}

// The file is there and this user may read it, but not write it or make its log beside it.
bool MayOnlyRead(const String& Path)
{
    // As the file system will judge the opening: by the identity it checks (AT_EACCESS).
    const auto may = [](const String& Name, int Mode) { return ::faccessat(AT_FDCWD, Name.c_str(), Mode, AT_EACCESS) == 0; };
    if (!may(Path, R_OK))
        return false;
    const size_t slash = Path.rfind('/');
    const String folder = slash == String::npos ? String(".") : slash == 0 ? String("/") : Path.substr(0, slash);
    return !may(Path, W_OK) || !may(folder, W_OK | X_OK);
}

// A path as a file URI's path: every byte but letters, digits, "-._~" and "/" escaped.
String UriPath(const String& Path)
{
    static const char digits[] = "0123456789ABCDEF";
    String uri;
    for (const char c : Path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            (c != 0 && std::strchr("-._~/", c))) {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0xF];
        }
    }
    return uri;
}

// A value of the current row of S as stored.
// A store's connection is used by one thread at a time (the history's writer and its readers
// take turns under a lock of their own), so the library need not lock it at every call: a
// read of 100 000 rounds makes a million of them.
constexpr int OneUserAtATime = SQLITE_OPEN_NOMUTEX;

TStoredValue StoredValue(sqlite3_stmt* S, int Column)
{
    TStoredValue value;
    switch (sqlite3_column_type(S, Column)) {
    case SQLITE_INTEGER:
        value.Type = TStoredValue::Integer;
        value.Number = sqlite3_column_int64(S, Column);
        break;
    case SQLITE_FLOAT:
        value.Type = TStoredValue::Real;
        break;
    case SQLITE_TEXT:
        value.Type = TStoredValue::Text;
        break;
    case SQLITE_BLOB:
        value.Type = TStoredValue::Blob;
        break;
    default:
        return value;
    }
    if (value.Type == TStoredValue::Blob) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(S, Column));
        value.Bytes.assign(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(S, Column)));
    } else if (value.Type != TStoredValue::Integer) {
        // A real in SQLite's own text of it, a text with every byte it holds.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(S, Column));
        value.Bytes.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(S, Column)));
    }
    return value;
}

// Columns as the checker names them, for a query.
String ColumnList(const std::vector<String>& Columns)
{
    String list;
    for (const String& column : Columns)
        list += (list.empty() ? "" : ", ") + column;
    return list;
}

// Queries of rounds and their trials, each giving first the number the rows are visited
// in order of, then the columns of HistoryRoundColumns(), ordered by that number.
String RoundQuery(const char* From)
{
    return "SELECT coalesce(rounds.id, trials.round), " + ColumnList(HistoryRoundColumns()) + " " + From;
}
// Every round with its trial's part and its level round's part, when it has them.
const char* const AllRounds = "FROM rounds LEFT JOIN trials ON trials.round = rounds.id"
                              " LEFT JOIN level_rounds ON level_rounds.round = rounds.id ORDER BY rounds.id";
// Trials whose round is missing (and so no level round's part).
const char* const RoundlessTrials =
    "FROM trials LEFT JOIN rounds ON rounds.id = trials.round"
    " LEFT JOIN level_rounds ON level_rounds.round = rounds.id WHERE rounds.id IS NULL ORDER BY trials.round";
// The rounds that have a trial.
const char* const TrialRounds = "FROM rounds JOIN trials ON trials.round = rounds.id"
                                " LEFT JOIN level_rounds ON level_rounds.round = rounds.id ORDER BY rounds.id";

} // namespace

String TextOfNumbers(const std::vector<int>& Numbers)
{
    String text;
    for (int n : Numbers)
        text += (text.empty() ? "" : " ") + IntToStr(n);
    return text;
}

// Marks a write under way for its time: a failure in it rolls back.
class THistoryStore::TWriting {
public:
    explicit TWriting(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TWriting() { FFlag = false; }

private:
    bool& FFlag;
};

THistoryStore::THistoryStore(String Path) : FPath(std::move(Path)) {}

THistoryStore::~THistoryStore() { Close(); }

void THistoryStore::Close()
{
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void THistoryStore::Fail(const String& Doing, int Code)
{
    const TPhrase message(Texts::Ja("履歴ファイル %1 を%2（%3）"), {FPath, Doing, Reason(FDb, Code)});
    // A write that the disk or another program refused is rolled back and the connection
    // kept, with its lock: the file stays this run's, and can still be read on a full disk.
    // Any other failure drops the connection: the next use starts from a fresh open (a file
    // opened read-only, say, may be writable by then). The log gives back what the failed
    // write took of the disk, which the game's own files may need.
    if (FWriting && FDb && !FReadOnly && KeepsTheConnection(Code)) {
        sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(FDb, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    } else
        Close();
    throw EHistoryError(message, IsDamage(Code));
}

void THistoryStore::Exec(const char* Sql, const char* Doing)
{
    if (const int code = sqlite3_exec(FDb, Sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
        Fail(Doing, code);
}

void THistoryStore::Open()
{
    if (FDb)
        return;
    // As for the other data files: a link is followed to its target and stays, and a
    // FIFO, socket or device in the file's place is refused before anything opens it.
    try {
        FTarget = DataFileTarget(FPath);
        CheckDataFileKind(FPath);
    } catch (const EInOutError& e) {
        throw EHistoryError(TPhrase(Texts::Ja("履歴%1"), {e.Phrase()}), false);   // "ファイル … を開けません（…）"
    }
    struct stat info {};
    if (::stat(FTarget.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw EHistoryError(TPhrase(Texts::Ja("履歴ファイル %1 を開けません（同じ名前のフォルダーがあります）"), {FPath}), false);
    // The header is read before the library opens the file: the system's locks on a file
    // belong to the process and go with the first descriptor of it that closes, so a read
    // of ours after the open would leave the file unlocked for good.
    FLaterFileFormat = LaterFileFormat(FTarget);
    // A file that this user may only read, or one in a folder where its log cannot be made,
    // is opened read-only: it can be looked at, and every round written to it fails.
    FReadOnly = MayOnlyRead(FTarget);
    int code = FReadOnly ? OpenReadOnly()
                         : sqlite3_open_v2(FTarget.c_str(), &FDb,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | OneUserAtATime,
                                           nullptr);
    if (code == SQLITE_OK && !FReadOnly && sqlite3_db_readonly(FDb, "main") == 1) {
        FReadOnly = true;
        sqlite3_close_v2(FDb);
        code = OpenReadOnly();
    }
    if (code != SQLITE_OK)
        Fail(Texts::Ja("開けません"), code);
    sqlite3_extended_result_codes(FDb, 1);
    // The file may come from anywhere: nothing in its schema may run with side effects.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another program reading the file gets a moment to finish; then it counts as locked.
    sqlite3_busy_timeout(FDb, 250);
    // Exclusive before the log is first used: the game runs once per user, and so the log
    // needs no shared-memory file beside it. (A read-only file cannot take that lock.)
    if (!FReadOnly)
        Exec("PRAGMA locking_mode = EXCLUSIVE");
    Migrate();
}

int THistoryStore::OpenReadOnly()
{
    // Without a log beside it, the file holds every round; the library reads it as a file
    // that does not change, which needs no log or shared memory made in a folder that may be
    // read-only. A log left beside it (a run that ended without folding it in) is read too.
    if (Exists(FTarget + "-wal"))
        return sqlite3_open_v2(FTarget.c_str(), &FDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | OneUserAtATime,
                               nullptr);
    return sqlite3_open_v2(("file:" + UriPath(FTarget) + "?immutable=1").c_str(), &FDb,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI | OneUserAtATime, nullptr);
}

void THistoryStore::Configure()
{
    // Write-ahead log: a round is one append to the log. FULL: the log is flushed at every commit, so a round is on the disk when
    // its outcome is shown; NORMAL would flush it only at checkpoints and could lose the
    // last rounds to a power cut.
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = FULL");
    // The file is this run's from its first use to the exit: in the exclusive locking mode
    // the lock of a write is kept after it, so another program can neither read the log
    // away nor write between two rounds.
    Exec("BEGIN EXCLUSIVE");
    Exec("COMMIT");
}

void THistoryStore::Migrate()
{
    int version = 0;
    int tables = 0;
    {
        TStatement read(FDb, "SELECT (SELECT user_version FROM pragma_user_version),"
                             " (SELECT count(*) FROM sqlite_schema)");
        if (read.Code() != SQLITE_OK)
            Fail(Texts::Ja("開けません"), AsReadingTheSchema(read.Code()));
        if (const int code = sqlite3_step(read); code != SQLITE_ROW)
            Fail(Texts::Ja("開けません"), AsReadingTheSchema(code));
        version = sqlite3_column_int(read, 0);
        tables = sqlite3_column_int(read, 1);
    }
    if (version > HistorySchemaVersion || FLaterFileFormat) {
        Close();
        throw EHistoryError(TPhrase(Texts::Ja("履歴ファイル %1 を開けません（新しい版のゲームが作った形式です）"), {FPath}), false);
    }
    // Before anything is written: our one table as we make it and nothing else (no
    // trigger, view, index or constraint of someone else's), or the file is not a history
    // of ours and is set aside as it was.
    if (version > 0 || tables > 0)
        CheckSchema(version);
    // Every page read before the first write: damage met later, after the switch to the
    // log or the new table, would set aside a file that is no longer as it was found.
    CheckPages();
    // The layout is brought up to date in the file's own journal mode, before the switch
    // to the log: a file that cannot take it (a damaged header can pass every read, yet
    // fail when the changed schema is read back) is rolled back untouched and set aside.
    // Read-only, a layout before ours cannot be brought up to date, and our queries need it.
    if (version < HistorySchemaVersion && FReadOnly) {
        Close();
        throw EHistoryError(TPhrase(Texts::Ja("履歴ファイル %1 を開けません（古い形式のファイルで、書き込みが許されていません）"), {FPath}),
                            false);
    }
    if (version < HistorySchemaVersion) {
        const auto step = [this](const char* Sql) {
            if (const int code = sqlite3_exec(FDb, Sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
                Fail(Texts::Ja("開けません"), AsReadingTheSchema(code));
        };
        step("BEGIN IMMEDIATE");
        if (version == 0)
            step(CreateVersion1);
        if (version < 2)
            step(UpgradeTo2);
        if (version < 3)
            step(UpgradeTo3);
        if (version < 4)
            step(UpgradeTo4);
        if (version < 5)
            step(UpgradeTo5);
        step(UpgradeTo6);
        step("PRAGMA user_version = 6");
        // A damaged record of the schema can take the change and come out other than ours.
        CheckSchema(HistorySchemaVersion);
        step("COMMIT");
    }
    if (!FReadOnly)
        Configure();
}

void THistoryStore::CheckSchema(int Version)
{
    static const String expected[] = {String(), SchemaOfVersion(1), SchemaOfVersion(2), SchemaOfVersion(3),
                                      SchemaOfVersion(4), SchemaOfVersion(5), SchemaOfVersion(6)};
    static_assert(std::size(expected) == HistorySchemaVersion + 1);
    TStatement schema(FDb, SchemaQuery);
    if (schema.Code() != SQLITE_OK)
        Fail(Texts::Ja("開けません"), AsReadingTheSchema(schema.Code()));
    if (const int code = sqlite3_step(schema); code != SQLITE_ROW)
        Fail(Texts::Ja("開けません"), AsReadingTheSchema(code));
    const auto* found = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    if (Version >= 1 && found && OneSpaced(found) == expected[Version])
        return;
    // Neither a layout of ours nor a table of rounds: another program's database, which
    // no damage of ours can have made.
    if (Version == 0) {
        TStatement rounds(FDb, "SELECT count(*) FROM sqlite_schema WHERE name = 'rounds'");
        if (rounds.Code() == SQLITE_OK && sqlite3_step(rounds) == SQLITE_ROW && sqlite3_column_int(rounds, 0) == 0) {
            Close();
            throw EHistoryError(TPhrase(Texts::Ja("履歴ファイル %1 を開けません（Kivora の履歴ではありません）"), {FPath}), false, true);
        }
    }
    Fail(Texts::Ja("開けません"), SQLITE_NOTADB);
}

void THistoryStore::CheckPages()
{
    TStatement check(FDb, "PRAGMA quick_check");
    if (check.Code() != SQLITE_OK)
        Fail(Texts::Ja("開けません"), AsReadingTheSchema(check.Code()));
    const int code = sqlite3_step(check);
    if (code != SQLITE_ROW)
        Fail(Texts::Ja("開けません"), AsReadingTheSchema(code));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (!verdict || String(verdict) != "ok")
        Fail(Texts::Ja("開けません"), SQLITE_CORRUPT);
}

String THistoryStore::SetAside(bool Foreign)
{
    Close();
    // The damaged file itself: where a link leads, the link stays and gets a new file.
    const String damaged = FTarget.empty() ? FPath : FTarget;
    const String stem = damaged.ends_with(".db") ? damaged.substr(0, damaged.size() - 3) : damaged;
    const String base = stem + (Foreign ? "-foreign-" : "-damaged-") + Stamp("%Y%m%d-%H%M%S");
    String target = base + ".db";
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + IntToStr(n) + ".db";
    if (std::rename(damaged.c_str(), target.c_str()) != 0)
        throw EHistoryError(TPhrase(Texts::Ja("履歴ファイル %1 を %2 に移せません（%3）"), {FPath, target, SystemErrorText(errno)}),
                            false);
    // The log belongs to the damaged file; it must not meet the new one.
    for (const char* suffix : {"-wal", "-journal", "-shm"})
        if (Exists(damaged + suffix))
            std::rename((damaged + suffix).c_str(), (target + suffix).c_str());
    return target;
}

int64_t THistoryStore::Append(const THistoryRow& Row)
{
    Open();
    const TWriting writing(FWriting);
    // A failed step closes the connection, which rolls the transaction back: a round goes
    // in with its parts in other tables.
    Exec("BEGIN IMMEDIATE", Texts::Ja("書き込めません"));
    const int64_t id = Insert(Row);
    InsertParts(id, Row);
    Exec("COMMIT", Texts::Ja("書き込めません"));
    return id;
}

void THistoryStore::InsertParts(int64_t Round, const THistoryRow& Row)
{
    if (Row.Trial)
        InsertTrial(Round, *Row.Trial);
    if (Row.Level)
        InsertLevel(Round, *Row.Level);
}

void THistoryStore::InsertLevel(int64_t Round, const THistoryLevel& Level)
{
    TStatement insert(FDb, "INSERT INTO level_rounds(round, run, level) VALUES(?, ?, ?)");
    if (insert.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), insert.Code());
    sqlite3_bind_int64(insert, 1, Round);
    sqlite3_bind_int64(insert, 2, Level.Run);
    sqlite3_bind_int(insert, 3, Level.Level);
    if (const int code = sqlite3_step(insert); code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
}

THistoryStore::TStoredTrial THistoryStore::AppendTrial(const THistoryRow& Row, const THistorySession& Session,
                                                       bool Finishes)
{
    Open();
    const TWriting writing(FWriting);
    // The session's row, the trial and the session's end go in together: a kill or a full
    // disk leaves the whole trial or none of it, never a session without its trial or a
    // session that ran to its end marked as stopped.
    Exec("BEGIN IMMEDIATE", Texts::Ja("書き込めません"));
    TStoredTrial stored;
    stored.Session = Session.Id != 0 && HasSession(Session.Id) ? Session.Id : InsertSession(Session);
    stored.Round = Insert(Row);
    THistoryTrial trial = Row.Trial.value_or(THistoryTrial{});
    trial.Session = stored.Session;
    InsertTrial(stored.Round, trial);
    if (Finishes)
        MarkFinished(stored.Session);
    Exec("COMMIT", Texts::Ja("書き込めません"));
    return stored;
}

bool THistoryStore::HasSession(int64_t Id)
{
    TStatement find(FDb, "SELECT 1 FROM sessions WHERE id = ?");
    if (find.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), find.Code());
    sqlite3_bind_int64(find, 1, Id);
    const int code = sqlite3_step(find);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
    return code == SQLITE_ROW;
}

int64_t THistoryStore::InsertSession(const THistorySession& Session)
{
    // As for the rounds: an id that no trial names yet. Only a whole number can name one (a
    // text there would stand above every number in the maximum).
    const int64_t id = FreeId("SELECT max(coalesce((SELECT max(id) FROM sessions), 0),"
                              " coalesce((SELECT max(session) FROM trials WHERE typeof(session) = 'integer'), 0))");
    TStatement insert(FDb, "INSERT INTO sessions(id, started, utc_offset, planned, finished) VALUES(?, ?, ?, ?, ?)");
    if (insert.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), insert.Code());
    if (id > 0)
        sqlite3_bind_int64(insert, 1, id);
    else
        sqlite3_bind_null(insert, 1);
    sqlite3_bind_int64(insert, 2, Session.StartedUtcMs);
    sqlite3_bind_int(insert, 3, Session.UtcOffsetMinutes);
    sqlite3_bind_int(insert, 4, Session.Planned);
    sqlite3_bind_int(insert, 5, Session.Finished ? 1 : 0);
    if (const int code = sqlite3_step(insert); code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
    return sqlite3_last_insert_rowid(FDb);
}

void THistoryStore::MarkFinished(int64_t Id)
{
    TStatement update(FDb, "UPDATE sessions SET finished = 1 WHERE id = ?");
    if (update.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), update.Code());
    sqlite3_bind_int64(update, 1, Id);
    if (const int code = sqlite3_step(update); code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
}

void THistoryStore::InsertTrial(int64_t Round, const THistoryTrial& Trial)
{
    TStatement insert(FDb, "INSERT INTO trials(round, session, place, shown_us, numerals, cells, answer_cells)"
                           " VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (insert.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), insert.Code());
    const String numerals = TextOfNumbers(Trial.Numerals), cells = TextOfNumbers(Trial.Cells),
                 answers = TextOfNumbers(Trial.AnswerCells);
    sqlite3_bind_int64(insert, 1, Round);
    sqlite3_bind_int64(insert, 2, Trial.Session);
    sqlite3_bind_int(insert, 3, Trial.Place);
    if (Trial.ShownUs)
        sqlite3_bind_int(insert, 4, *Trial.ShownUs);
    else
        sqlite3_bind_null(insert, 4);
    sqlite3_bind_text(insert, 5, numerals.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, cells.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 7, answers.c_str(), -1, SQLITE_TRANSIENT);
    if (const int code = sqlite3_step(insert); code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
}

int64_t THistoryStore::BeginSession(const THistorySession& Session)
{
    Open();
    THistorySession unfinished = Session;
    unfinished.Finished = false;
    return InsertSession(unfinished);
}

void THistoryStore::FinishSession(int64_t Id)
{
    Open();
    MarkFinished(Id);
}

std::vector<THistorySession> THistoryStore::Sessions(TUnusableRows* Unusable)
{
    Open();
    TStatement select(FDb, ("SELECT " + ColumnList(HistorySessionColumns()) + " FROM sessions ORDER BY id").c_str());
    if (select.Code() != SQLITE_OK)
        Fail(Texts::Ja("読み込めません"), select.Code());
    std::vector<THistorySession> sessions;
    int code;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        std::vector<TStoredValue> stored;
        for (int c = 0; c < static_cast<int>(HistorySessionColumns().size()); ++c)
            stored.push_back(StoredValue(select, c));
        const TSessionRead read = CheckSession(stored);
        if (read.Usable())
            sessions.push_back(read.Session);
        else if (Unusable)
            Unusable->Add(read.Faults);
    }
    if (code != SQLITE_DONE)
        Fail(Texts::Ja("読み込めません"), code);
    return sessions;
}

void THistoryStore::AppendAll(const std::vector<THistoryRow>& Rows)
{
    Open();
    const TWriting writing(FWriting);
    Exec("BEGIN IMMEDIATE", Texts::Ja("書き込めません"));
    for (const THistoryRow& row : Rows) {
        InsertParts(Insert(row), row);
    }
    Exec("COMMIT", Texts::Ja("書き込めません"));
}

int64_t THistoryStore::FreeId(const char* Sql)
{
    TStatement next(FDb, Sql);
    if (next.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), next.Code());
    if (const int code = sqlite3_step(next); code != SQLITE_ROW)
        Fail(Texts::Ja("書き込めません"), code);
    // At the top of the range the library chooses an unused id itself (0: let it).
    const int64_t highest = sqlite3_column_int64(next, 0);
    return highest < INT64_MAX ? highest + 1 : 0;
}

int64_t THistoryStore::Insert(const THistoryRow& Row)
{
    // An id that no row refers to yet, not only one that no round has: a trial that
    // another program left pointing at the next free round would otherwise join the new
    // round (or, for a trial, stop it with a clash of keys).
    const int64_t id = FreeId("SELECT max(coalesce((SELECT max(id) FROM rounds), 0),"
                              " coalesce((SELECT max(round) FROM trials), 0), coalesce((SELECT max(round) FROM level_rounds), 0))");
    const String sql = String("INSERT INTO rounds(") + Columns + ") VALUES(?16, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";
    TStatement insert(FDb, sql.c_str());
    if (insert.Code() != SQLITE_OK)
        Fail(Texts::Ja("書き込めません"), insert.Code());
    if (id > 0)
        sqlite3_bind_int64(insert, 16, id);
    else
        sqlite3_bind_null(insert, 16);
    const std::vector<uint8_t> clicks = PackClickTimes(Row.ClickMs);
    sqlite3_bind_int64(insert, 1, Row.StartedUtcMs);
    sqlite3_bind_int(insert, 2, Row.UtcOffsetMinutes);
    sqlite3_bind_int(insert, 3, static_cast<int>(Row.Kind));
    sqlite3_bind_int(insert, 4, Row.DisplayMode);
    sqlite3_bind_int(insert, 5, Row.CardCount);
    sqlite3_bind_int(insert, 6, Row.Sequential ? 1 : 0);
    sqlite3_bind_int(insert, 7, Row.NumberLow);
    sqlite3_bind_int(insert, 8, Row.NumberHigh);
    if (Row.ShownMs)
        sqlite3_bind_int(insert, 9, *Row.ShownMs);
    else
        sqlite3_bind_null(insert, 9);
    sqlite3_bind_int(insert, 10, static_cast<int>(Row.Outcome));
    sqlite3_bind_int(insert, 11, Row.RightClicks);
    // No clicks is an empty blob, not NULL.
    if (clicks.empty())
        sqlite3_bind_zeroblob(insert, 12, 0);
    else
        sqlite3_bind_blob(insert, 12, clicks.data(), static_cast<int>(clicks.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 13, Row.NewShortest ? 1 : 0);
    if (Row.PresentedUs)
        sqlite3_bind_int(insert, 14, *Row.PresentedUs);
    else
        sqlite3_bind_null(insert, 14);
    // Times in microseconds only beside as many milliseconds; an empty list is an empty blob.
    if (Row.ClickUs && Row.ClickUs->size() == Row.ClickMs.size()) {
        const std::vector<uint8_t> us = PackClickTimesUs(*Row.ClickUs);
        if (us.empty())
            sqlite3_bind_zeroblob(insert, 15, 0);
        else
            sqlite3_bind_blob(insert, 15, us.data(), static_cast<int>(us.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(insert, 15);
    }
    if (const int code = sqlite3_step(insert); code != SQLITE_DONE)
        Fail(Texts::Ja("書き込めません"), code);
    return sqlite3_last_insert_rowid(FDb);
}

void THistoryStore::ForEachRead(const std::function<void(const THistoryRead&)>& Visit, bool WithClicks)
{
    Select({RoundQuery(AllRounds), RoundQuery(RoundlessTrials)}, Visit, WithClicks);
}

void THistoryStore::ForEachTrialRead(const std::function<void(const THistoryRead&)>& Visit)
{
    Select({RoundQuery(TrialRounds), RoundQuery(RoundlessTrials)}, Visit, true);
}

void THistoryStore::ForEach(const std::function<void(const THistoryRow&)>& Visit, bool WithClicks)
{
    ForEachRead(
        [&Visit](const THistoryRead& read) {
            if (read.Usable())
                Visit(read.Row);
        },
        WithClicks);
}

void THistoryStore::ForEachTrial(const std::function<void(const THistoryRow&)>& Visit)
{
    ForEachTrialRead([&Visit](const THistoryRead& read) {
        if (read.Usable())
            Visit(read.Row);
    });
}

void THistoryStore::Select(const std::vector<String>& Queries, const std::function<void(const THistoryRead&)>& Visit,
                           bool WithClicks)
{
    Open();
    // Each query in the order of its first column; together, merged in that order.
    std::vector<std::unique_ptr<TStatement>> statements;
    std::vector<bool> pending;
    const auto step = [this](TStatement& s) {
        const int code = sqlite3_step(s);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            Fail(Texts::Ja("読み込めません"), code);
        return code == SQLITE_ROW;
    };
    for (const String& sql : Queries) {
        statements.push_back(std::make_unique<TStatement>(FDb, sql.c_str()));
        if (statements.back()->Code() != SQLITE_OK)
            Fail(Texts::Ja("読み込めません"), statements.back()->Code());
        pending.push_back(step(*statements.back()));
    }
    THistoryRead read;
    const int columns = static_cast<int>(HistoryRoundColumns().size());
    const auto columnOf = [](const char* Name) {
        return 1 + static_cast<int>(std::find(HistoryRoundColumns().begin(), HistoryRoundColumns().end(), Name) -
                                    HistoryRoundColumns().begin());
    };
    const int clicks = columnOf("rounds.clicks"), clicksUs = columnOf("rounds.clicks_us");
    for (;;) {
        size_t next = statements.size();
        for (size_t i = 0; i < statements.size(); ++i)
            if (pending[i] && (next == statements.size() ||
                               sqlite3_column_int64(*statements[i], 0) < sqlite3_column_int64(*statements[next], 0)))
                next = i;
        if (next == statements.size())
            return;
        TStatement& s = *statements[next];
        // One read for every row: its room is allocated once. A part the joins did not find
        // (a round without a trial, a trial without its round) reads NULL throughout, its
        // key (a row id) included.
        read.Stored.resize(static_cast<size_t>(columns));
        for (int c = 1; c <= columns; ++c)
            read.Stored[static_cast<size_t>(c - 1)] =
                WithClicks || (c != clicks && c != clicksUs) ? StoredValue(s, c) : TStoredValue();
        CheckRead(read, WithClicks);
        Visit(read);
        pending[next] = step(s);
    }
}

std::vector<THistoryRow> THistoryStore::Rows(bool WithClicks)
{
    std::vector<THistoryRow> rows;
    ForEach([&rows](const THistoryRow& row) { rows.push_back(row); }, WithClicks);
    return rows;
}

int64_t THistoryStore::Count()
{
    Open();
    TStatement count(FDb, "SELECT count(*) FROM rounds");
    if (count.Code() != SQLITE_OK)
        Fail(Texts::Ja("読み込めません"), count.Code());
    if (const int code = sqlite3_step(count); code != SQLITE_ROW)
        Fail(Texts::Ja("読み込めません"), code);
    return sqlite3_column_int64(count, 0);
}

void THistoryStore::Clear(std::optional<int64_t> KeepSession)
{
    Open();
    // A failed step closes the connection, which rolls the transaction back.
    Exec("BEGIN IMMEDIATE", Texts::Ja("消去できません"));
    // Every round but the trials of the session kept, then the other sessions' trials and
    // rows, and every level round's part (a level run under way goes on with its next round).
    for (const char* sql : {"DELETE FROM rounds WHERE id NOT IN (SELECT round FROM trials WHERE session = ?1)",
                            "DELETE FROM trials WHERE session IS NOT ?1", "DELETE FROM sessions WHERE id IS NOT ?1",
                            "DELETE FROM level_rounds"}) {
        TStatement remove(FDb, sql);
        if (remove.Code() != SQLITE_OK)
            Fail(Texts::Ja("消去できません"), remove.Code());
        if (KeepSession)
            sqlite3_bind_int64(remove, 1, *KeepSession);
        if (const int code = sqlite3_step(remove); code != SQLITE_DONE)
            Fail(Texts::Ja("消去できません"), code);
    }
    Exec("COMMIT", Texts::Ja("消去できません"));
    // The freed pages go back to the disk; the old rows leave the file.
    sqlite3_exec(FDb, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_exec(FDb, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}
