#include "platform/RecordFile.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrors.h"
#include "platform/UserFolders.h"
#include "platform/Texts.h"

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

String& FolderOverride()
{
    static String folder;
    return folder;
}

String& DataFolderOverride()
{
    static String folder;
    return folder;
}

String WithSeparator(const String& Folder) { return Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/"; }

TRecordFileFault& Fault()
{
    static TRecordFileFault fault = nullptr;
    return fault;
}

const char* const TempMarker = ".kvrtmp-";
// The random part that mkostemp puts in place of its XXXXXX.
constexpr size_t TempSuffixLength = 6;
// As the kernel's own limit on links followed in one path.
constexpr int MaxLinkHops = 40;
const char* const NotRegularReason = NotRegularFileText;

// The new files whose flush to the disk is put off (PutOffFlushOfNewFiles), in the order
// they were made; putting off is on while this holds a list.
std::optional<std::vector<String>>& PutOffFlushes()
{
    static std::optional<std::vector<String>> files;
    return files;
}

int Injected(const char* step, const String& path)
{
    return Fault() ? Fault()(step, path) : 0;
}

// Cannot is the whole predicate ("開けません"): the verbs do not share one ending.
[[noreturn]] void Fail(const char* cannot, const String& path, const TPhrase& reason)
{
    throw EInOutError(TPhrase(Texts::Ja("ファイル %1 を%2（%3）"), {path, cannot, reason}));
}

[[noreturn]] void Fail(const char* cannot, const String& path, int error)
{
    Fail(cannot, path, SystemErrorText(error));
}

// A FIFO, socket or device: opening one may wait for a peer or act on hardware. Folders
// are left to the operation, which reports them with the system's reason.
bool IsSpecial(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

String FolderOf(const String& path)
{
    const auto slash = path.rfind('/');
    return slash == String::npos ? String("./") : path.substr(0, slash + 1);
}

String BaseName(const String& path)
{
    const auto slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// A link's target as a path: a relative one counts from the link's own folder.
String LinkTarget(const String& link, const String& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n < 0)
        Fail(Texts::Ja("開けません"), path, errno);
    if (static_cast<size_t>(n) >= sizeof buffer)
        Fail(Texts::Ja("開けません"), path, ENAMETOOLONG);
    const String target(buffer, static_cast<size_t>(n));
    return target[0] == '/' ? target : FolderOf(link) + target;
}

bool WriteAll(int fd, const uint8_t* data, size_t size, int& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const String& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

String ProgramFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    static const String folder = [] {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0)
            return String("./");
        return FolderOf(String(buffer, static_cast<size_t>(n)));
    }();
    return folder;
}

String DataFolder()
{
    if (!DataFolderOverride().empty())
        return DataFolderOverride();
#ifdef KVR_SYSTEM_WIDE
    if (FolderOverride().empty())
        return UserDataFolder("kivora");
#endif
    return ProgramFolder();
}

void SetProgramFolderForTesting(const String& Folder) { FolderOverride() = WithSeparator(Folder); }

void SetDataFolderForTesting(const String& Folder) { DataFolderOverride() = WithSeparator(Folder); }

String DataFilePath(const String& Name)
{
    const String folder = DataFolder();
    if (FileExists(folder + Name))
        return folder + Name;
    if (DIR* dir = ::opendir(folder.c_str())) {
        String found;
        while (const dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, Name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
        if (!found.empty())
            return folder + found;
    }
    return folder + Name;
}

bool FileExists(const String& Path)
{
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

int64_t FileSizeOf(const String& Path)
{
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0)
        Fail(Texts::Ja("開けません"), Path, errno);
    if (S_ISDIR(info.st_mode))
        Fail(Texts::Ja("開けません"), Path, EISDIR);
    if (IsSpecial(info.st_mode))
        Fail(Texts::Ja("開けません"), Path, NotRegularReason);
    return info.st_size;
}

// By what stat says, which never blocks.
void CheckDataFileKind(const String& Path)
{
    struct stat info {};
    if (::stat(Path.c_str(), &info) == 0) {
        if (IsSpecial(info.st_mode))
            Fail(Texts::Ja("開けません"), Path, NotRegularReason);
    } else if (errno == ELOOP) {
        Fail(Texts::Ja("開けません"), Path, ELOOP);
    }
}

int OpenDataFileForReading(const String& Path)
{
    CheckDataFileKind(Path);
    // Non-blocking, and never a controlling terminal: a FIFO or device put in the file's
    // place after the check above cannot hold the open up.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        Fail(Texts::Ja("開けません"), Path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || IsSpecial(info.st_mode)) {
        ::close(fd);
        Fail(Texts::Ja("開けません"), Path, NotRegularReason);
    }
    return fd;
}

String DataFileTarget(const String& Path)
{
    String current = Path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            // A dangling link: the write creates its target. A target in a folder that is
            // not there fails when the write makes its temporary file beside it.
            if (errno == ENOENT)
                return current;
            Fail(Texts::Ja("開けません"), Path, errno);
        }
        if (!S_ISLNK(info.st_mode))
            return current;
        current = LinkTarget(current, Path);
    }
    Fail(Texts::Ja("開けません"), Path, ELOOP);
}

TBytes ReadRecord(const String& Path, size_t Size)
{
    const int fd = OpenDataFileForReading(Path);
    TBytes record(Size);
    size_t got = 0;
    int error = 0;
    while (got < Size) {
        const ssize_t n = ::read(fd, record.data() + got, Size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (error != 0)
        Fail(Texts::Ja("読み込めません"), Path, error);
    if (got < Size)
        throw EInOutError(TPhrase(Texts::Ja("ファイル %1 を読み込めません（%2 バイトの記録に対して %3 バイトしかありません）"),
                                  {Path, std::to_string(Size), std::to_string(got)}));
    return record;
}

void WriteRecord(const String& Path, const TBytes& Record)
{
    // The rename below replaces whatever has the target's name: a special file there is
    // refused instead of replaced, and a link is written through, not over.
    const String target = DataFileTarget(Path);
    struct stat old {};
    const bool replacing = ::lstat(target.c_str(), &old) == 0;
    if (replacing && IsSpecial(old.st_mode))
        Fail(Texts::Ja("書き込めません"), Path, NotRegularReason);
    const String folder = FolderOf(target);
    String temp = folder + "." + BaseName(target) + TempMarker + "XXXXXX";

    int error = Injected("open", Path);
    const int fd = error ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(Texts::Ja("作成できません"), Path, error ? error : errno);

    auto abandon = [&](int reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        Fail(Texts::Ja("書き込めません"), Path, reason);
    };

    // Keep the permissions of the file being replaced; a new one gets the usual 0666 & ~umask.
    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if ((error = Injected("write", Path)) != 0 || !WriteAll(fd, Record.data(), Record.size(), error))
        abandon(error);
    // A new file has no old one to keep: its flush may wait, while putting off is on.
    const bool flushLater = !replacing && PutOffFlushes().has_value();
    if (!flushLater && ((error = Injected("flush", Path)) != 0 || ::fsync(fd) != 0))
        abandon(error ? error : errno);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        Fail(Texts::Ja("書き込めません"), Path, error);
    }
    if ((error = Injected("rename", Path)) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        error = error ? error : errno;
        ::unlink(temp.c_str());
        Fail(Texts::Ja("書き込めません"), Path, error);
    }
    if (flushLater)
        PutOffFlushes()->push_back(Path);
    else
        SyncFolder(folder);
}

void PutOffFlushOfNewFiles()
{
    if (!PutOffFlushes())
        PutOffFlushes().emplace();
}

void FlushNewFiles()
{
    if (!PutOffFlushes())
        return;
    const std::vector<String> files = std::move(*PutOffFlushes());
    PutOffFlushes().reset();
    std::vector<String> folders;
    std::optional<std::pair<String, int>> failure;   // the first file that failed, and why
    for (const String& path : files) {
        // Through a link, as the write went; a file gone meanwhile has nothing to flush.
        String target;
        try {
            target = DataFileTarget(path);
        } catch (const EInOutError&) {
            continue;
        }
        const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        int error = Injected("flush", path);
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        if (error != 0 && !failure)
            failure.emplace(path, error);
        const String folder = FolderOf(target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const String& folder : folders)
        SyncFolder(folder);
    if (failure)
        Fail(Texts::Ja("書き込めません"), failure->first, failure->second);
}

namespace {

// ".<data file>.kvrtmp-XXXXXX", the data file's name in any case, as DataFilePath finds it.
bool IsTempFileOf(const String& Entry, const String& Name)
{
    const String prefix = "." + Name + TempMarker;
    return Entry.size() == prefix.size() + TempSuffixLength &&
           ::strncasecmp(Entry.c_str(), prefix.c_str(), prefix.size()) == 0;
}

} // namespace

void RemoveStaleTempFiles(const String& Folder, const std::vector<String>& Names)
{
    DIR* dir = ::opendir(Folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const String name = entry->d_name;
        for (const String& own : Names)
            if (IsTempFileOf(name, own)) {
                ::unlinkat(::dirfd(dir), name.c_str(), 0);
                break;
            }
    }
    ::closedir(dir);
}

void SetRecordFileFaultForTesting(TRecordFileFault F) { Fault() = F; }
