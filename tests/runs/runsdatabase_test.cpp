// Which database the program and the command use, and how a server's URI is read and named.
#include "runsdatabase.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(RunsDatabase, TheOptionThenTheEnvironmentThenTheSettingThenTheUsersFile)
{
    const QString file = QStringLiteral("/home/u/.local/share/quorvale/runs.sqlite");
    EXPECT_EQ(ChooseRunsDatabase("a.sqlite", "b.sqlite", "c.sqlite", file), "a.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, "b.sqlite", "c.sqlite", file), "b.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, {}, "c.sqlite", file), "c.sqlite");
    EXPECT_EQ(ChooseRunsDatabase({}, {}, {}, file), file);

    EXPECT_EQ(DefaultRunsDatabasePath("/data", "/home/u"), "/data/quorvale/runs.sqlite");
    EXPECT_EQ(DefaultRunsDatabasePath(nullptr, "/home/u"), file);
    // A relative XDG_DATA_HOME is invalid and ignored.
    EXPECT_EQ(DefaultRunsDatabasePath("data", "/home/u"), file);
    EXPECT_EQ(DefaultRunsDatabasePath("", "/home/u"), file);
}

TEST(RunsDatabase, ReadsTheServersUri)
{
    ServerAddress address;
    QString why;
    ASSERT_TRUE(ParseServerAddress(
        "postgresql://qc%40plant:s%3Acret@db.plant.example:6432/runs%20a?sslmode=require&application_name=it's",
        address, why));
    EXPECT_EQ(address.host, "db.plant.example");
    EXPECT_EQ(address.port, 6432);
    EXPECT_EQ(address.databaseName, "runs a");
    EXPECT_EQ(address.user, "qc@plant");
    EXPECT_EQ(address.password, "s:cret");
    EXPECT_EQ(address.options, "sslmode='require';application_name='it\\'s'");

    ASSERT_TRUE(ParseServerAddress("postgresql://[::1]:5433", address, why));
    EXPECT_EQ(address.host, "::1");
    EXPECT_EQ(address.port, 5433);
    ASSERT_TRUE(ParseServerAddress("postgresql://%2Fvar%2Frun%2Fpostgresql/runs", address, why));
    EXPECT_EQ(address.host, "/var/run/postgresql");
    ASSERT_TRUE(ParseServerAddress("postgresql:///runs?host=/tmp/pg&port=5499&user=qc", address, why));
    EXPECT_EQ(address.host, "/tmp/pg");
    EXPECT_EQ(address.port, 5499);
    EXPECT_EQ(address.user, "qc");
    EXPECT_EQ(address.port, 5499);

    for (const char* wrong : {"postgresql://host:99999/runs", "postgresql://host:x/runs", "postgresql:///runs?port=0",
                              "postgresql://a,b/runs", "postgresql:///runs?sslmode", "/home/u/runs.sqlite"}) {
        EXPECT_FALSE(ParseServerAddress(QString::fromLatin1(wrong), address, why)) << wrong;
        EXPECT_FALSE(why.isEmpty()) << wrong;
    }
}

TEST(RunsDatabase, NamesTheServerWithoutItsPassword)
{
    EXPECT_EQ(DescribeDatabase("postgresql://qc:secret@db.plant.example:6432/runs"),
              "the server db.plant.example:6432, database runs, user qc");
    EXPECT_EQ(DescribeDatabase("postgresql:///runs?password=secret"), "the server localhost, database runs");
    EXPECT_FALSE(DescribeDatabase("postgresql://qc:secret@host:nope/runs").contains("secret"));
    EXPECT_EQ(DescribeDatabase("/home/u/runs.sqlite"), "/home/u/runs.sqlite");
}

} // namespace
