// One database, however its name is spelt: what is kept about it (the last run) is found again,
// never another database's, and holds no password.
#include "databaseidentity.h"
#include "lastrun.h"
#include "tempdir.h"
#include "testfiles.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace quorvale;

namespace {

DatabaseIdentity identityOf(const std::string& name)
{
    DatabaseIdentity identity;
    const Result found = IdentifyDatabase(QString::fromStdString(name), identity);
    EXPECT_TRUE(found) << name << ": " << found.reason;
    return identity;
}

TEST(DatabaseIdentity, AFileIsTheSameHoweverItsPathIsSpelt)
{
    test::TempDir folder;
    const std::string file = folder.path() + "/runs.sqlite";
    std::filesystem::create_directory(folder.path() + "/sub");
    std::filesystem::create_directory_symlink(folder.path(), folder.path() + "/link");

    // Not made yet: the folder and the name; the spellings agree before and after.
    const DatabaseIdentity unmade = identityOf(file);
    EXPECT_EQ(identityOf(folder.path() + "//sub/../runs.sqlite"), unmade);
    EXPECT_EQ(identityOf(folder.path() + "/link/runs.sqlite"), unmade);
    EXPECT_NE(identityOf(folder.path() + "/other.sqlite"), unmade);
    test::writeFile(file, "");
    const DatabaseIdentity made = identityOf(file);
    EXPECT_EQ(identityOf(folder.path() + "/./sub/../runs.sqlite"), made);
    EXPECT_EQ(identityOf(folder.path() + "/link/runs.sqlite"), made);
    std::filesystem::create_symlink(file, folder.path() + "/named.sqlite");
    EXPECT_EQ(identityOf(folder.path() + "/named.sqlite"), made);
    const std::string current = std::filesystem::current_path();
    std::filesystem::current_path(folder.path() + "/sub");
    EXPECT_EQ(identityOf("../runs.sqlite"), made);
    std::filesystem::current_path(current);

    // Another file made in its place is another database. The first is moved, not removed: its inode
    // stays taken, where a removed one may come back to the new file while other tests make files.
    std::filesystem::rename(file, folder.path() + "/moved.sqlite");
    test::writeFile(file, "");
    EXPECT_NE(identityOf(file), made);
    EXPECT_EQ(made.key().size(), 32);
    EXPECT_NE(made.key(), identityOf(file).key());

    DatabaseIdentity none;
    EXPECT_FALSE(IdentifyDatabase(QString::fromStdString(folder.path() + "/missing/runs.sqlite"), none));
    EXPECT_FALSE(IdentifyDatabase(QStringLiteral("postgresq://qc:s3cret@db/runs"), none));
}

TEST(DatabaseIdentity, AServerByHostPortDatabaseAndUserNeverThePassword)
{
    const DatabaseIdentity server = identityOf("postgresql://qc:s3cret@DB.plant:5432/runs");
    EXPECT_EQ(server.text, "server db.plant:5432/runs qc");
    for (const char* same :
         {"postgresql://qc@db.plant/runs", "postgres://qc:other@db.plant:5432/runs?sslmode=require",
          "host=db.plant dbname=runs user=qc password='s3cret'", "host=db.plant user=qc dbname=runs"})
        EXPECT_EQ(identityOf(same), server) << same;
    for (const char* other : {"postgresql://qa@db.plant/runs", "postgresql://qc@db.plant:5433/runs",
                              "postgresql://qc@db.plant/runs2", "postgresql://qc@db2.plant/runs"})
        EXPECT_NE(identityOf(other), server) << other;
    // What the address leaves out is what libpq takes: the database is named after the user.
    EXPECT_EQ(identityOf("postgresql://qc@%2Frun%2Fpg%2F/qc").text, "server /run/pg:5432/qc qc");
    EXPECT_EQ(identityOf("host=/run/pg user=qc"), identityOf("postgresql://qc@%2Frun%2Fpg%2F/qc"));
}

TEST(LastRun, KeptPerDatabaseForTheUserAloneWithoutThePassword)
{
    test::TempDir folder;
    const DatabaseIdentity server = identityOf("postgresql://qc:s3cret@db/runs");
    const DatabaseIdentity other = identityOf("postgresql://qc:s3cret@db/other");
    const QString data = QString::fromStdString(folder.path());
    const QString note = LastRunPath(data, server);
    EXPECT_NE(note, LastRunPath(data, other));
    EXPECT_EQ(ReadLastRun(note, server), std::nullopt);
    ASSERT_TRUE(WriteLastRun(note, server, 42));
    EXPECT_EQ(ReadLastRun(note, server), RunId(42));
    const std::string bytes = test::readFile(note.toStdString());
    EXPECT_EQ(bytes, "server db:5432/runs qc\n42\n");
    struct stat status {};
    ASSERT_EQ(::stat(note.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Another database's note under this one's name is not believed.
    ASSERT_TRUE(WriteLastRun(note, other, 7));
    EXPECT_EQ(ReadLastRun(note, server), std::nullopt);

    // A link planted in the note's place is neither read nor written through.
    const std::string target = folder.path() + "/target";
    test::writeFile(target, "server db:5432/runs qc\n9\n");
    std::filesystem::remove(note.toStdString());
    std::filesystem::create_symlink(target, note.toStdString());
    EXPECT_EQ(ReadLastRun(note, server), std::nullopt);
    ASSERT_TRUE(WriteLastRun(note, server, 43));
    EXPECT_EQ(test::readFile(target), "server db:5432/runs qc\n9\n");
    EXPECT_FALSE(std::filesystem::is_symlink(note.toStdString()));
    EXPECT_EQ(ReadLastRun(note, server), RunId(43));

    // A note that cannot be written leaves the older one whole.
    const Result failed = WriteLastRun(data + QStringLiteral("/missing/note"), server, 44);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.reason.empty());
}

} // namespace
