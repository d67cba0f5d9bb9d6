// The per-user data folder of a system-wide build: where the base-directory rules put it,
// made private when it is first needed, and folders already there left alone.
#include "platform/UserFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* Name, std::optional<String> Value) : FName(Name)
    {
        if (const char* old = std::getenv(Name))
            FOld = old;
        Value ? ::setenv(Name, Value->c_str(), 1) : ::unsetenv(Name);
    }
    ~TEnvironmentValue() { FOld ? ::setenv(FName, FOld->c_str(), 1) : ::unsetenv(FName); }

private:
    const char* FName;
    std::optional<String> FOld;
};

mode_t ModeOf(const String& Path)
{
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? info.st_mode & 07777 : 0;
}

struct TDataHomeCase {
    const char* Name;
    std::optional<String> DataHome;   // relative to the temporary folder unless it is absolute
    const char* Expected;             // relative to the temporary folder
};

class UserDataFolderWhere : public testing::TestWithParam<TDataHomeCase> {};

} // namespace

TEST_P(UserDataFolderWhere, FollowsTheBaseDirectoryRulesAndMakesEveryNewFolderPrivate)
{
    QTemporaryDir root;
    const String base = root.path().toStdString();
    const TEnvironmentValue home("HOME", base + "/home");
    std::optional<String> dataHome = GetParam().DataHome;
    if (dataHome && !dataHome->empty() && dataHome->front() == '+')
        dataHome = base + dataHome->substr(1);
    const TEnvironmentValue data("XDG_DATA_HOME", dataHome);
    ::umask(022);

    const String expected = base + GetParam().Expected;
    EXPECT_EQ(UserDataFolder("kivora"), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
    // Every folder made on the way is private too, up to the home, which was not there.
    EXPECT_EQ(ModeOf(expected.substr(0, expected.rfind('/', expected.size() - 2))), 0700u);
    // Asking again finds the same folder and keeps it.
    EXPECT_EQ(UserDataFolder("kivora"), expected);
}

// "+" stands for the temporary folder; a relative or empty XDG_DATA_HOME is ignored.
INSTANTIATE_TEST_SUITE_P(, UserDataFolderWhere,
    testing::Values(TDataHomeCase{"Unset", std::nullopt, "/home/.local/share/kivora/"},
                    TDataHomeCase{"Empty", String(""), "/home/.local/share/kivora/"},
                    TDataHomeCase{"Relative", String("relative/data"), "/home/.local/share/kivora/"},
                    TDataHomeCase{"Absolute", String("+/data"), "/data/kivora/"},
                    TDataHomeCase{"TrailingSeparators", String("+/data//"), "/data/kivora/"}),
    [](const testing::TestParamInfo<TDataHomeCase>& info) { return String(info.param.Name); });

TEST(UserDataFolder, LeavesTheModeOfAnExistingDataHomeAlone)
{
    QTemporaryDir root;
    const String data = root.path().toStdString() + "/shared-data";
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    const TEnvironmentValue env("XDG_DATA_HOME", data);
    EXPECT_EQ(UserDataFolder("kivora"), data + "/kivora/");
    EXPECT_EQ(ModeOf(data), 0755u);
    EXPECT_EQ(ModeOf(data + "/kivora"), 0700u);
}

TEST(UserDataFolder, AFolderThatCannotBeMadeIsStillNamedForTheWriteToReport)
{
    QTemporaryDir root;
    const String file = root.path().toStdString() + "/a-file";
    ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
    const TEnvironmentValue env("XDG_DATA_HOME", file);
    EXPECT_EQ(UserDataFolder("kivora"), file + "/kivora/");
    EXPECT_EQ(ModeOf(file + "/kivora"), 0u);
}
