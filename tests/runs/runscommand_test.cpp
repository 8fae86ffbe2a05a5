// quorvale-runs from a shell, as scripts and other stations use it.
#include "lostcommitproxy.h"
#include "runstore.h"
#include "tempdir.h"
#include "testdatabase.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

using namespace quorvale::test;

namespace {

class RunsCommand : public ::testing::Test {
protected:
    TempDir m_home;
    // Runs the command in a home of its own; its standard output and error together.
    int run(const std::string& arguments, std::string& output, const std::string& input = {})
    {
        output.clear();
        const std::string feed = input.empty() ? "" : "printf '" + input + "' | ";
        return runCommand(feed + "env -u QUORVALE_DATABASE -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + m_home.path() +
                              " " + m_environment + " " + QUORVALE_BIN_DIR "/quorvale-runs " + arguments + " 2>&1",
                          &output);
    }
    std::string database() const { return m_home.path() + "/runs.sqlite"; }
    std::string m_environment;
};

TEST_F(RunsCommand, StartsLogsListsAndExportsARun)
{
    const std::string db = "--database " + database() + " ";
    std::string output;
    ASSERT_EQ(run(db + "new --part 'P-7' --create", output), 0) << output;
    EXPECT_EQ(output, "1\n");
    ASSERT_EQ(run(db + "log 1 0.5 -0,25", output), 0) << output;
    EXPECT_EQ(output, "");
    ASSERT_EQ(run(db + "log 1", output, "1.5\\n\\n+2\\r\\n"), 0) << output;
    ASSERT_EQ(run(db + "new", output), 0) << output;
    EXPECT_EQ(output, "2\n");

    ASSERT_EQ(run(db + "export 1", output), 0) << output;
    const std::string time = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d";
    EXPECT_TRUE(std::regex_match(output, std::regex("reading,time,value\r\n1," + time + ",0.5\r\n2," + time +
                                                    ",-0.25\r\n3," + time + ",1.5\r\n4," + time + ",\\+2\r\n")))
        << output;

    ASSERT_EQ(run(db + "list", output), 0) << output;
    EXPECT_TRUE(
        std::regex_match(output, std::regex("2\topen\t" + time + "\t0\tR24 G198\n1\topen\t" + time + "\t4\tP-7\n")))
        << output;
}

TEST_F(RunsCommand, LogsAllOrNothingAndSaysWhatIsWrong)
{
    const std::string db = "--database=" + database() + " ";
    std::string output;
    ASSERT_EQ(run(db + "new --create", output), 0) << output;
    EXPECT_EQ(run(db + "log 1 0.5 abc", output), 1);
    EXPECT_EQ(output, "quorvale-runs: value 2: 'abc' is not a number; nothing was logged\n");
    EXPECT_EQ(run(db + "log 1", output, "1\\n\\n2x\\n"), 1);
    EXPECT_EQ(output, "quorvale-runs: line 3: '2x' is not a number; nothing was logged\n");
    EXPECT_EQ(run(db + "log 1 1 -1000000000.5", output), 1);
    EXPECT_EQ(output,
              "quorvale-runs: value 2: '-1000000000.5' is beyond -1000000000 to 1000000000; nothing was logged\n");
    ASSERT_EQ(run(db + "export 1", output), 0);
    EXPECT_EQ(output, "reading,time,value\r\n");

    EXPECT_EQ(run(db + "export 99", output), 1);
    EXPECT_NE(output.find("there is no run 99"), std::string::npos) << output;
    EXPECT_EQ(run(db + "log 99 1", output), 1);
    EXPECT_NE(output.find("there is no run 99"), std::string::npos) << output;

    for (const char* wrong : {"", "lost", "list all", "log", "log abc 1", "log 0 1", "new --part", "new --color x",
                              "new x", "--database", "--colour list", "export 1 2"}) {
        EXPECT_EQ(run(db + wrong, output), 2) << wrong;
        EXPECT_NE(output.find("Try 'quorvale-runs --help' for more."), std::string::npos) << output;
    }
    EXPECT_EQ(run("--help", output), 0);
    EXPECT_EQ(output.rfind("Usage: quorvale-runs [--database DB] COMMAND", 0), 0u) << output;
    EXPECT_EQ(run("--version", output), 0);
    EXPECT_EQ(output, "quorvale-runs 1.0\n");
}

TEST_F(RunsCommand, ALostAnswerIsAnUnknownOutcomeAndItsRetryStoresTheChangeOnce)
{
    ASSERT_TRUE(Server().running()) << Server().why();
    const std::string database = Server().createDatabase();
    std::string output;
    ASSERT_EQ(run("--database '" + database + "' new", output), 0) << output;
    for (const std::string command : {"new --part 'P 9'", "log 1 0.5 -0.25"}) {
        LostCommitProxy proxy(Server().folder());
        std::string through = database;
        through.replace(through.find(Server().folder()), Server().folder().size(), proxy.folder());
        EXPECT_EQ(run("--database '" + through + "' " + command, output), 3) << output;
        EXPECT_TRUE(proxy.lostAnswer());
        EXPECT_NE(output.find("quorvale-runs: outcome unknown: "), std::string::npos) << output;
        // Then the command that sends the same change again, with its identity and time.
        const std::string said = "quorvale-runs: this sends the same change again and stores it exactly once:\n";
        ASSERT_NE(output.find(said), std::string::npos) << output;
        const std::size_t from = output.find(said) + said.size();
        const std::string retry = output.substr(from, output.find('\n', from) - from);
        const std::string verb = command.substr(0, 4);
        ASSERT_EQ(retry.rfind("quorvale-runs --database '" + through + "' " + verb + "--change-id ", 0), 0u) << retry;
        EXPECT_NE(retry.find(" --at 20"), std::string::npos) << retry;
        // Whatever became of the first, each retry stores nothing more.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(run(retry.substr(14), output), 0) << output;
            EXPECT_EQ(output, verb == "new " ? "2\n" : "") << output;
        }
    }
    ASSERT_EQ(run("--database '" + database + "' export 1", output), 0) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 3) << output;
    EXPECT_NE(output.find(",-0.25\r\n"), std::string::npos) << output;
    ASSERT_EQ(run("--database '" + database + "' list", output), 0) << output;
    EXPECT_NE(output.find("\t0\tP 9\n"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << output;
}

TEST_F(RunsCommand, TakesTheDatabaseFromTheEnvironmentTheSettingsOrTheUsersFolder)
{
    std::string output;
    ASSERT_EQ(run("new", output), 0) << output;
    EXPECT_FALSE(readFile(m_home.path() + "/.local/share/quorvale/runs.sqlite").empty());

    // A file named but not there is refused, whoever names it, rather than made anew.
    m_environment = "QUORVALE_DATABASE=" + m_home.path() + "/typo.sqlite";
    for (const char* command : {"list", "new", "log 1 0.5", "export 1"}) {
        EXPECT_EQ(run(command, output), 1) << command;
        EXPECT_EQ(output, "quorvale-runs: the runs database " + m_home.path() +
                              "/typo.sqlite does not exist; 'quorvale-runs --database DB new --create' makes it\n");
    }
    EXPECT_FALSE(std::filesystem::exists(m_home.path() + "/typo.sqlite"));
    m_environment.clear();

    writeFile(m_home.path() + "/setting.sqlite", "");
    std::filesystem::create_directories(m_home.path() + "/.config/Quorvale");
    writeFile(m_home.path() + "/.config/Quorvale/Quorvale.conf",
              "[Runs]\ndatabase=" + m_home.path() + "/setting.sqlite\n");
    ASSERT_EQ(run("new", output), 0) << output;
    EXPECT_FALSE(readFile(m_home.path() + "/setting.sqlite").empty());
    EXPECT_EQ(output, "1\n");

    m_environment = "QUORVALE_DATABASE=" + database();
    ASSERT_EQ(run("new --create", output), 0) << output;
    EXPECT_FALSE(readFile(database()).empty());
    EXPECT_EQ(run("--database " + m_home.path() + "/setting.sqlite new", output), 0);
    EXPECT_EQ(output, "2\n");
}

TEST_F(RunsCommand, NewTakesTheRecordsFieldsAndExportKeepsTheReadingsNumbers)
{
    const std::string db = "--database " + database() + " ";
    std::string output;
    ASSERT_EQ(run(db + "new --create --part P-9 --customer=Acme --check 12.5 --upper 0.1 --lower=0.2 --inspector 'A. B'"
                       " --operation 30 --tool Micrometer --comments '' --deviations --anhoj-rules",
                  output),
              0)
        << output;
    ASSERT_EQ(output, "1\n");
    QString why;
    {
        const auto store = quorvale::RunStore::open(QString::fromStdString(database()), why);
        ASSERT_TRUE(store) << why.toStdString();
        quorvale::StoredRun stored;
        ASSERT_TRUE(store->loadRun(1, stored));
        const quorvale::RunChartRecord& record = stored.record;
        EXPECT_EQ(record.PartNumber, "P-9");
        EXPECT_EQ(record.CustomerName, "Acme");
        EXPECT_EQ(record.Check, "12.5");
        EXPECT_EQ(record.UpperTolerance, "0.1");
        EXPECT_EQ(record.LowerTolerance, "0.2");
        EXPECT_EQ(record.Inspector, "A. B");
        EXPECT_EQ(record.OperationNumber, "30");
        EXPECT_EQ(record.InspectionTool, "Micrometer");
        EXPECT_EQ(record.Comments, "");
        EXPECT_TRUE(record.ReadingsAreDeviations);
        EXPECT_EQ(record.Rules, quorvale::RunRules::Anhoj);
        // The fields not given are the default record's.
        EXPECT_EQ(record.Description, quorvale::DefaultRunChartRecord().Description);

        ASSERT_EQ(run(db + "log 1 0.1 0.2 0.3", output), 0) << output;
        ASSERT_TRUE(store->removeReading(1, 2, quorvale::Moment::now()));
    }
    ASSERT_EQ(run(db + "export 1", output), 0) << output;
    EXPECT_TRUE(std::regex_match(output, std::regex("reading,time,value\r\n1,[^,]+,0.1\r\n3,[^,]+,0.3\r\n"))) << output;
}

TEST_F(RunsCommand, EveryCommandFailsWhenItsOutputCannotBeWritten)
{
    const std::string db = "--database " + database() + " ";
    std::string output;
    ASSERT_EQ(run(db + "new --create", output), 0) << output;
    for (const char* command : {"list", "new", "export 1", "--help", "--version"}) {
        output.clear();
        EXPECT_EQ(runCommand("env -u QUORVALE_DATABASE HOME=" + m_home.path() + " " QUORVALE_BIN_DIR "/quorvale-runs " +
                                 db + command + " 2>&1 >/dev/full",
                             &output),
                  1)
            << command;
        EXPECT_NE(output.find("quorvale-runs: standard output cannot be written"), std::string::npos) << output;
    }
    // The run was made all the same: its id is told where it can be read.
    output.clear();
    EXPECT_EQ(runCommand(QUORVALE_BIN_DIR "/quorvale-runs " + db + "new 2>&1 >/dev/full", &output), 1);
    EXPECT_EQ(output, "quorvale-runs: standard output cannot be written; run 3 was started\n");
}

TEST_F(RunsCommand, AServerNamedAnyWayLibpqTakesAndNeverItsPassword)
{
    std::string output;
    // A mistyped scheme is refused: no file, no folder named after it, no password shown.
    for (const char* wrong : {"postgresq://qc:s3cret@localhost/runs", "postgresql:s3cret", "host=x colour=s3cret"}) {
        EXPECT_EQ(run(std::string("--database '") + wrong + "' new --create", output), 1) << wrong;
        EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.path()))
        EXPECT_EQ(entry.path().string().find("s3cret"), std::string::npos) << entry.path();
}

} // namespace
