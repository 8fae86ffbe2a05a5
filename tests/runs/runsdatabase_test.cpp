// Which database the program and the command use, the folder of the user's runs, and how a
// database's name is read and named in messages.
#include "runsdatabase.h"
#include "tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvale;

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(RunsDatabase, TheOptionThenTheEnvironmentThenTheSettingThenTheUsersFile)
{
    const QString file = QStringLiteral("/home/u/.local/share/quorvale/runs.sqlite");
    EXPECT_EQ(ChooseRunsDatabase("a.sqlite", "b.sqlite", "c.sqlite", file), "a.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, "b.sqlite", "c.sqlite", file), "b.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, {}, "c.sqlite", file), "c.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, {}, {}, file), file);
}

TEST(RunsDatabase, TheDataFolderIsTheUsersAloneAndItsFileTooOrItSaysWhy)
{
    test::TempDir home;
    const std::string data = home.path() + "/.local/share/quorvale";
    // A relative XDG_DATA_HOME is invalid and ignored; the folders are made, the last one for the user alone.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "data"}) {
        const RunsDataFolder folder = OpenRunsDataFolder(xdg, home.path().c_str());
        ASSERT_TRUE(folder.usable) << folder.usable.reason;
        EXPECT_EQ(folder.path.toStdString(), data);
        EXPECT_EQ(modeOf(data), 0700u);
    }
    // A trailing slash names the same folder; one left open to others is closed.
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    const RunsDataFolder folder = OpenRunsDataFolder((home.path() + "/.local/share/").c_str(), nullptr);
    ASSERT_TRUE(folder.usable) << folder.usable.reason;
    EXPECT_EQ(folder.databaseFile().toStdString(), data + "/runs.sqlite");
    EXPECT_EQ(modeOf(data), 0700u);

    // The file is made for the user alone; an older one readable by others is closed.
    ASSERT_TRUE(MakeUserDatabase(folder));
    const std::string file = data + "/runs.sqlite";
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(MakeUserDatabase(folder));
    EXPECT_EQ(modeOf(file), 0600u);

    // A link planted in the file's place or the folder's is refused, and what it points to is left alone.
    const std::string target = home.path() + "/elsewhere";
    std::filesystem::create_directory(target);
    std::filesystem::remove(file);
    std::filesystem::create_symlink(target + "/runs.sqlite", file);
    Result made = MakeUserDatabase(folder);
    EXPECT_FALSE(made);
    EXPECT_EQ(made.reason, "'" + file + "' is not a file of the user's own");
    EXPECT_FALSE(std::filesystem::exists(target + "/runs.sqlite"));
    std::filesystem::remove_all(data);
    std::filesystem::create_directory_symlink(target, data);
    const RunsDataFolder linked = OpenRunsDataFolder(nullptr, home.path().c_str());
    EXPECT_FALSE(linked.usable);
    EXPECT_EQ(linked.usable.reason, "'" + data + "' is not a folder of the user's own");
    EXPECT_FALSE(MakeUserDatabase(linked));
    EXPECT_TRUE(std::filesystem::is_empty(target));

    // Another user's folder is not used (the tests run as root, which may hand it to nobody).
    if (::geteuid() == 0) {
        std::filesystem::remove(data);
        std::filesystem::create_directory(data);
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
        const RunsDataFolder theirs = OpenRunsDataFolder(nullptr, home.path().c_str());
        EXPECT_EQ(theirs.usable.reason, "'" + data + "' is not a folder of the user's own");
    }

    const RunsDataFolder none = OpenRunsDataFolder(nullptr, nullptr);
    EXPECT_FALSE(none.usable);
    EXPECT_TRUE(none.usable.reason.starts_with("neither HOME nor XDG_DATA_HOME names a folder")) << none.usable.reason;
    EXPECT_EQ(none.databaseFile(), "");
    EXPECT_FALSE(MakeUserDatabase(none));
}

TEST(RunsDatabase, ServersByEitherUriOrSettingsFilesByPathAndNoOtherUri)
{
    for (const char* server :
         {"postgresql://qc@db/runs", "postgres://qc@db/runs", "host=db dbname=runs", " dbname = runs", "service=plant"})
        EXPECT_TRUE(IsServerDatabase(QString::fromLatin1(server)) && CheckDatabaseName(QString::fromLatin1(server)))
            << server;
    for (const char* file : {"runs.sqlite", "/home/u/runs.sqlite", "./host=db", "a folder/runs db.sqlite"}) {
        EXPECT_FALSE(IsServerDatabase(QString::fromLatin1(file))) << file;
        EXPECT_TRUE(CheckDatabaseName(QString::fromLatin1(file))) << file;
    }
    // Never a file named after a mistyped address, and never the password in the reason or the name.
    for (const char* wrong : {"postgresq://qc:s3cret@db/runs", "sqlite:///home/u/runs.sqlite", "postgresql:s3cret",
                              "POSTGRES://qc:s3cret@db", "postgresql://qc:s3cret@db:99999/runs",
                              "host=db password=s3cret sslmod=require", "host=db password='s3cret"}) {
        const Result checked = CheckDatabaseName(QString::fromLatin1(wrong));
        EXPECT_FALSE(checked) << wrong;
        EXPECT_EQ(checked.reason.find("s3cret"), std::string::npos) << checked.reason;
        EXPECT_FALSE(DescribeDatabase(QString::fromLatin1(wrong)).contains("s3cret")) << wrong;
    }
    EXPECT_FALSE(CheckDatabaseName({}));
}

TEST(RunsDatabase, NamesTheServerWithoutItsPassword)
{
    EXPECT_EQ(DescribeDatabase("postgresql://qc:secret@db.plant.example:6432/runs"),
              "the server db.plant.example:6432, database runs, user qc");
    EXPECT_EQ(DescribeDatabase("postgres:///runs?password=secret"), "the server localhost, database runs");
    EXPECT_EQ(DescribeDatabase("password=secret host=db user=qc"), "the server db, user qc");
    EXPECT_EQ(DescribeDatabase("service=plant password=secret"), "the server of service plant");
    EXPECT_FALSE(DescribeDatabase("postgresql://qc:secret@host:nope/runs").contains("secret"));
    EXPECT_EQ(DescribeDatabase("/home/u/runs.sqlite"), "/home/u/runs.sqlite");
}

} // namespace
