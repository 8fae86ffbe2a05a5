// A server's address as libpq reads it, from a URI of either scheme or from settings.
#include "serveraddress.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace quorvale;

namespace {

TEST(ServerAddress, ReadsTheUri)
{
    ServerAddress address;
    ASSERT_TRUE(ParseServerAddress(
        "postgresql://qc%40plant:s%3Acret@db.plant.example:6432/runs%20a?sslmode=require&application_name=it's",
        address));
    EXPECT_EQ(address.host, "db.plant.example");
    EXPECT_EQ(address.port, 6432);
    EXPECT_EQ(address.databaseName, "runs a");
    EXPECT_EQ(address.user, "qc@plant");
    EXPECT_EQ(address.password, "s:cret");
    EXPECT_EQ(address.options, "sslmode='require';application_name='it\\'s'");

    ASSERT_TRUE(ParseServerAddress("postgres://[::1]:5433", address));
    EXPECT_EQ(address.host, "::1");
    EXPECT_EQ(address.port, 5433);
    ASSERT_TRUE(ParseServerAddress("postgresql://%2Fvar%2Frun%2Fpostgresql/runs", address));
    EXPECT_EQ(address.host, "/var/run/postgresql");
    ASSERT_TRUE(ParseServerAddress("postgresql:///runs?host=/tmp/pg&port=5499&user=qc&service=plant", address));
    EXPECT_EQ(address.host, "/tmp/pg");
    EXPECT_EQ(address.port, 5499);
    EXPECT_EQ(address.user, "qc");
    EXPECT_EQ(address.service, "plant");
    EXPECT_EQ(address.options, "");

    for (const char* wrong : {"postgresql://host:99999/runs", "postgresql://host:x/runs", "postgresql:///runs?port=0",
                              "postgresql://a,b/runs", "postgresql:///runs?sslmode", "postgresql:///runs?colour=red",
                              "/home/u/runs.sqlite"}) {
        const Result parsed = ParseServerAddress(QString::fromLatin1(wrong), address);
        EXPECT_FALSE(parsed) << wrong;
        EXPECT_FALSE(parsed.reason.empty()) << wrong;
    }
}

TEST(ServerAddress, ReadsSettingsQuotedAndEscapedAsLibpqDoes)
{
    ServerAddress address;
    ASSERT_TRUE(ParseServerAddress("  host = /tmp/pg\\ sock port=5499 dbname='runs of \\'24' user=qc "
                                   "password='a b\\\\c' sslmode=disable connect_timeout=3",
                                   address));
    EXPECT_EQ(address.host, "/tmp/pg sock");
    EXPECT_EQ(address.port, 5499);
    EXPECT_EQ(address.databaseName, "runs of '24");
    EXPECT_EQ(address.user, "qc");
    EXPECT_EQ(address.password, "a b\\c");
    EXPECT_EQ(address.options, "sslmode='disable';connect_timeout='3'");
    ASSERT_TRUE(ParseServerAddress("dbname=''", address));
    EXPECT_EQ(address.databaseName, "");

    for (const char* wrong : {"host=db port", "host=db port=0", "host=db colour=red", "dbname='runs", "host=db =x"}) {
        const Result parsed = ParseServerAddress(QString::fromLatin1(wrong), address);
        EXPECT_FALSE(parsed) << wrong;
        EXPECT_FALSE(parsed.reason.empty()) << wrong;
    }
}

TEST(ServerAddress, WithoutItsPasswordANameReachesTheSameServer)
{
    for (const char* name : {"postgresql://qc%40plant:s%3Acret@db.plant.example:6432/runs%20a?sslmode=require",
                             "host='/tmp/pg sock' port=5499 dbname='runs of \\'24' user=qc password='s:cret'",
                             "postgres:///runs?service=plant&password=s%3Acret"}) {
        ServerAddress before, after;
        ASSERT_TRUE(ParseServerAddress(QString::fromLatin1(name), before));
        const QString shown = WithoutPassword(QString::fromLatin1(name));
        EXPECT_FALSE(shown.contains("s:cret") || shown.contains("s%3Acret")) << shown.toStdString();
        ASSERT_TRUE(ParseServerAddress(shown, after)) << shown.toStdString();
        EXPECT_EQ(after.password, "");
        after.password = before.password;
        EXPECT_TRUE(std::tie(after.host, after.port, after.databaseName, after.user, after.password, after.service,
                             after.options) == std::tie(before.host, before.port, before.databaseName, before.user,
                                                        before.password, before.service, before.options))
            << shown.toStdString();
    }
    // A name without a password, or a file's, is left as it was written.
    for (const char* name : {"postgresql://qc@db/runs", "host=db dbname=runs", "/home/u/runs.sqlite"})
        EXPECT_EQ(WithoutPassword(QString::fromLatin1(name)), name);
}

} // namespace
