/*
 * Gives tests raw file access, little-endian reads and writes at byte offsets, and objects that
 * swap a program hook for their own lifetime. TTestFolder, TDialogScript and TWriteFault each set
 * their hook in the constructor and put back an empty value or null in the destructor, not
 * whatever was set before, so two of one kind should not overlap. Scripted answers are used up
 * front to back, while boxes and queries are recorded for the test to check afterwards.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/RecordFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <strings.h>

Bytes ReadFileBytes(const String& Path)
{
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + Path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const String& Path, const Bytes& Data)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// Each byte adds seven bits, lowest group first, and a clear top bit ends a gap. F4 03 gives 0x74
// + (3 << 7) = 500; a following 05 gives 505, since gaps add up. A last gap whose end byte is
// absent yields no time.
std::vector<int64_t> ClickTimesOf(const Bytes& Packed)
{
    std::vector<int64_t> times;
    int64_t gap = 0, at = 0;
    int shift = 0;
    for (uint8_t b : Packed) {
        gap |= int64_t(b & 0x7F) << shift;
        shift += 7;
        if (!(b & 0x80)) {
            times.push_back(at += gap);
            gap = shift = 0;
        }
    }
    return times;
}

// The low byte comes first: FE FF reads as 0xFFFE, which is -2. The at() calls throw
// std::out_of_range when the value would run past the end.
int16_t I16At(const Bytes& Data, size_t Offset)
{
    return static_cast<int16_t>(Data.at(Offset) | (Data.at(Offset + 1) << 8));
}

int32_t I32At(const Bytes& Data, size_t Offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | Data.at(Offset + static_cast<size_t>(i));
    return static_cast<int32_t>(v);
}

double F64At(const Bytes& Data, size_t Offset)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | Data.at(Offset + static_cast<size_t>(i));
    double d;
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&d, &v, sizeof d);
    return d;
}

void PutI16(Bytes& Data, size_t Offset, int16_t Value)
{
    Data.at(Offset) = static_cast<uint8_t>(Value & 0xFF);
    Data.at(Offset + 1) = static_cast<uint8_t>((static_cast<uint16_t>(Value) >> 8) & 0xFF);
}

void PutI32(Bytes& Data, size_t Offset, int32_t Value)
{
    for (size_t i = 0; i < 4; ++i)
        Data.at(Offset + i) = static_cast<uint8_t>((static_cast<uint32_t>(Value) >> (8 * i)) & 0xFF);
}

void PutF64(Bytes& Data, size_t Offset, double Value)
{
    uint64_t v;
    std::memcpy(&v, &Value, sizeof v);
    for (size_t i = 0; i < 8; ++i)
        Data.at(Offset + i) = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

TTestFolder::TTestFolder()
{
    if (!FDir.isValid())
        throw std::runtime_error("no temporary folder");
    SetProgramFolderForTesting(Folder());
}

TTestFolder::~TTestFolder() { SetProgramFolderForTesting(""); }

String TTestFolder::Folder() const { return FDir.path().toStdString() + "/"; }

String TTestFolder::Path(const String& Name) const { return Folder() + Name; }

int TScriptedDialogs::MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags)
{
    // Recorded before the callback and the answer, so OnBox sees the box as the newest entry.
    Boxes.push_back({Text, Caption, Flags});
    if (OnBox)
        OnBox(Boxes.back());
    // The low four bits hold the button set. Boxes other than Yes/No return here without using up
    // an answer.
    if ((Flags & 0x0F) != MB_YESNO)
        return IDOK;
    if (Answers.empty())
        return IDYES;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

bool TScriptedDialogs::InputQuery(const TPhrase& Caption, const TPhrase& Prompt, String& Value)
{
    Queries.push_back({Caption, Prompt, Value});
    // With no input left the query counts as cancelled, and Value keeps its default on either
    // cancel path.
    if (Inputs.empty())
        return false;
    const String input = Inputs.front();
    Inputs.pop_front();
    if (input == CancelInput)
        return false;
    Value = input;
    return true;
}

TDialogScript::TDialogScript()
{
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // The provider takes ownership on the next line, so this plain pointer is kept for the test's
    // access and must not be deleted here.
    FDialogs = dialogs.get();
    SetDialogProvider(std::move(dialogs));
}

TDialogScript::~TDialogScript() { SetDialogProvider(nullptr); }

namespace {
// Shared by all TWriteFault objects, because the hook is a plain function; a new one overwrites
// the step, file and count.
struct TWriteFaultState {
    String Step, FileName;
    int Error = 0;
    int Hits = 0;
} WriteFaultState;

int InjectWriteFault(const char* Step, const String& Path)
{
    const TWriteFaultState& f = WriteFaultState;
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const String name = Path.substr(Path.rfind('/') + 1);
    if (!f.FileName.empty() && ::strcasecmp(name.c_str(), f.FileName.c_str()) != 0)
        return 0;
    if (f.Step != "*" && f.Step != Step)
        return 0;
    // Counted only once both file name and step match; a zero return above lets the write go on.
    ++WriteFaultState.Hits;
    return f.Error;
}
} // namespace

TWriteFault::TWriteFault(const String& Step, int Error, const String& FileName)
{
    WriteFaultState = {Step, FileName, Error, 0};
    SetRecordFileFaultForTesting(InjectWriteFault);
}

TWriteFault::~TWriteFault() { SetRecordFileFaultForTesting(nullptr); }

int TWriteFault::Hits() const { return WriteFaultState.Hits; }

String JapaneseReason(int Error)
{
    static const std::map<int, String> reasons{
        {ENOSPC, "ディスクがいっぱいです"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {EACCES, "アクセスが許可されていません"},
        {EPERM, "操作が許可されていません"},
        {EISDIR, "同じ名前のフォルダーがあります"},
        {EBUSY, "ほかのプログラムが使っています"},
        {EIO, "入出力エラーが起きました"},
        {ENOENT, "ファイルまたはフォルダーがありません"},
        {ELOOP, "シンボリックリンクがループしています"},
        {EDQUOT, "ディスクの使用量の上限を超えています"},
    };
    const auto found = reasons.find(Error);
    return found == reasons.end() ? "(no Japanese reason written for error " + std::to_string(Error) + ")" : found->second;
}

bool FillDiskLeaving(const String& Path, long Room)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const Bytes block(4096, 0);
    off_t size = 0;
    // A short or failed write ends the loop, and only full blocks count towards size. With 256
    // blocks written and Room 10000, the file is cut from 1048576 to 1038576 bytes.
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
        size += 4096;
    const bool made = size >= Room && ::ftruncate(fd, size - Room) == 0;
    ::close(fd);
    return made;
}
