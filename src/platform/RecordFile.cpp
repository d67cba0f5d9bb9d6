#include "platform/RecordFile.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <climits>
#include <cstring>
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

TRecordFileFault& Fault()
{
    static TRecordFileFault fault = nullptr;
    return fault;
}

const char* const TempMarker = ".kvrtmp-";

int Injected(const char* step, const String& path)
{
    return Fault() ? Fault()(step, path) : 0;
}

// Cannot is the whole predicate ("開けません"): the verbs do not share one ending.
[[noreturn]] void Fail(const char* cannot, const String& path, int error)
{
    throw EInOutError("ファイル " + path + " を" + cannot + "（" + std::strerror(error) + "）");
}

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

void SetProgramFolderForTesting(const String& Folder)
{
    FolderOverride() = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
}

String DataFilePath(const String& Name)
{
    const String folder = ProgramFolder();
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
        Fail("開けません", Path, errno);
    if (!S_ISREG(info.st_mode))
        Fail("開けません", Path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return info.st_size;
}

TBytes ReadRecord(const String& Path, size_t Size)
{
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("開けません", Path, errno);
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
        Fail("読み込めません", Path, error);
    if (got < Size)
        throw EInOutError("ファイル " + Path + " を読み込めません（" + std::to_string(Size) +
                          " バイトの記録に対して " + std::to_string(got) + " バイトしかありません）");
    return record;
}

void WriteRecord(const String& Path, const TBytes& Record)
{
    const String folder = FolderOf(Path);
    String temp = folder + "." + BaseName(Path) + TempMarker + "XXXXXX";

    int error = Injected("open", Path);
    const int fd = error ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail("作成できません", Path, error ? error : errno);

    auto abandon = [&](int reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        Fail("書き込めません", Path, reason);
    };

    // Keep the permissions of the file being replaced; a new one gets the usual 0666 & ~umask.
    struct stat old {};
    if (::stat(Path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if ((error = Injected("write", Path)) != 0 || !WriteAll(fd, Record.data(), Record.size(), error))
        abandon(error);
    if ((error = Injected("flush", Path)) != 0 || ::fsync(fd) != 0)
        abandon(error ? error : errno);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        Fail("書き込めません", Path, error);
    }
    if ((error = Injected("rename", Path)) != 0 || ::rename(temp.c_str(), Path.c_str()) != 0) {
        error = error ? error : errno;
        ::unlink(temp.c_str());
        Fail("書き込めません", Path, error);
    }
    SyncFolder(folder);
}

void RemoveStaleTempFiles(const String& Folder)
{
    DIR* dir = ::opendir(Folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const String name = entry->d_name;
        if (name.size() > 1 && name[0] == '.' && name.find(TempMarker) != String::npos)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

void SetRecordFileFaultForTesting(TRecordFileFault F) { Fault() = F; }
