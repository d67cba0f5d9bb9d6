#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

String HomeFolder()
{
    if (const char* home = std::getenv("HOME"); Absolute(home))
        return home;
    // No usable HOME (a service, a stripped environment): the account's own home.
    if (const passwd* account = ::getpwuid(::geteuid()); account && Absolute(account->pw_dir))
        return account->pw_dir;
    return "/";
}

String DataHome()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); Absolute(data))
        return data;
    return HomeFolder() + "/.local/share";
}

// mkdir -p with mode 0700 for each folder it makes; folders already there are left as
// they are (the data home may be shared with other programs).
void MakePrivateFolders(const String& path)
{
    for (size_t slash = path.find('/', 1); slash != String::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

} // namespace

String UserDataFolder(const String& App)
{
    String folder = DataHome();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/" + App;
    MakePrivateFolders(folder);
    return folder + "/";
}
