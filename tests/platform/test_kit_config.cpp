// The kit's configuration reader: comments, keywords in any case, values with blanks, the handler, logging.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// The tests write a small configuration file into a temporary directory, have the kit read it, and
// check two places: od_control for the keywords the kit takes itself, and this list for the pairs
// it passes on through record(). SetUp restarts the kit and clears the list, but several reads
// within one test add up unless the test resets a setting first. The last two tests go on to
// od_init and od_log_write, checking the log file that the settings lead to.
std::vector<std::pair<std::string, std::string>> g_handed;

// The pair is copied into strings, so the pointers need to be valid only during the call.
void record(const char* keyword, const char* value) { g_handed.emplace_back(keyword, value); }

class KitConfig : public testing::Test {
protected:
    void SetUp() override
    {
        kit_use_headless("");
        g_handed.clear();
    }

    // Each call replaces the previous file under the same name. The result is whether the file
    // could be read, not whether its values were accepted.
    bool read(const std::string& text)
    {
        fixture::write_file(dir.path() / "BRISGAL.CFG", text);
        return od_read_config((dir.dir() + "BRISGAL.CFG").c_str(), record);
    }

    fixture::TempDir dir;
};

TEST_F(KitConfig, KitKeywordsAreTakenAndTheRestGoesToTheHandler)
{
    // Blanks around a value go, but the two inside "Ann  Smith" stay. Keywords match in any case,
    // yet the handler receives its own in the file's spelling, as with POLLTIME. A keyword
    // standing alone arrives with an empty value.
    ASSERT_TRUE(read("SysopName   Ann  Smith  \r\n"
                     "systemname The Board ; the comment is cut\r\n"
                     "BBSDIR /bbs/lord\r\n"
                     "Nodes 4\r\n"
                     "  POLLTIME\t 0 \n"
                     ";DisableLogging\n"
                     ";TRUE\n"
                     "\n"
                     "Multitasker\n"));
    EXPECT_EQ(od_control.sysop_name, "Ann  Smith");
    EXPECT_EQ(od_control.system_name, "The Board");
    EXPECT_EQ(od_control.info_path, "/bbs/lord/");
    EXPECT_FALSE(od_control.od_logfile_disable);
    std::vector<std::pair<std::string, std::string>> expected = {{"Nodes", "4"}, {"POLLTIME", "0"}, {"Multitasker", ""}};
    EXPECT_EQ(g_handed, expected);
}

TEST_F(KitConfig, UnreadableAndOverlongLinesAreSkipped)
{
    // The length of 9 is given because the literal holds a zero byte; without it the string would
    // end after "Nodes" and the line would look like a valid keyword.
    std::string binary("Nodes\0 9\n", 9);
    // The overlong line must be dropped to its end: if its tail were taken as a new line, the
    // handler would get more than the single pair with 12.
    ASSERT_TRUE(read(binary + "Total_NPCs " + std::string(2000, '7') + "\nTotal_NPCs 12\n\x01\x02 junk\n"));
    std::vector<std::pair<std::string, std::string>> expected = {{"Total_NPCs", "12"}};
    EXPECT_EQ(g_handed, expected);
}

TEST_F(KitConfig, DirectoryKeepsOrGainsItsSlashAndBadValuesKeepTheOldOne)
{
    // The limit counts the slash that is added: "/", 125 letters and "/" make 127 characters and
    // fit. One letter more makes 128, and the old path is kept whole rather than shortened.
    const std::pair<std::string, std::string> cases[] = {
        {"BBSDir /a/b/\n", "/a/b/"},
        {"BBSDir /a/b\n", "/a/b/"},
        {"BBSDir\n", "/old/"},                                            // no value: never "/"
        {"BBSDir /" + std::string(125, 'x') + "\n", "/" + std::string(125, 'x') + "/"},  // 127 fit
        {"BBSDir /" + std::string(126, 'x') + "\n", "/old/"},             // would be cut off
    };
    for (const auto& [line, path] : cases) {
        od_control.info_path = "/old/";
        ASSERT_TRUE(read(line));
        EXPECT_EQ(od_control.info_path, path) << line;
    }
}

TEST_F(KitConfig, NamesWithoutAValueAreEmpty)
{
    // Trailing blanks or a comment alone count as no value. Unlike the directory keyword, a name
    // given without one clears the old setting.
    for (const char* text : {"SysopName\nSystemName\n", "SysopName   \r\nSystemName\t; none\n"}) {
        od_control.sysop_name = "Old Sysop";
        od_control.system_name = "Old Board";
        ASSERT_TRUE(read(text));
        EXPECT_EQ(od_control.sysop_name, "") << text;
        EXPECT_EQ(od_control.system_name, "") << text;
    }
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(KitConfig, InactivityTimeoutInSecondsOrTheOldValue)
{
    // Zero is a valid value. A word, a negative number, a missing value or trailing letters as in
    // "5m" leave the old 300; the number in front is not taken by itself.
    const std::pair<const char*, int> cases[] = {
        {"InactivityTimeout 120\n", 120}, {"inactivitytimeout 0 ; never\n", 0}, {"InactivityTimeout soon\n", 300},
        {"InactivityTimeout -5\n", 300},   {"InactivityTimeout\n", 300},          {"InactivityTimeout 5m\n", 300},
    };
    for (const auto& [line, seconds] : cases) {
        od_control.od_inactivity = 300;
        ASSERT_TRUE(read(line));
        EXPECT_EQ(od_control.od_inactivity, seconds) << line;
    }
    // A refused value still belongs to the kit's own keyword and is not passed on to the handler.
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(KitConfig, CharsetAndDisableLogging)
{
    ASSERT_TRUE(read("Charset utf8\nDisableLogging\n"));
    EXPECT_EQ(od_control.od_charset, Charset::Utf8);
    EXPECT_TRUE(od_control.od_logfile_disable);
    ASSERT_TRUE(read("CHARSET Cp437\n"));
    EXPECT_EQ(od_control.od_charset, Charset::Cp437);
}

TEST_F(KitConfig, PollDoorDirectoryForcesThePollOverChangeNotices)
{
    // Shows first that this directory can give notices, so the refusal below can only come from
    // the keyword.
    EXPECT_TRUE(kit_watch_directory(dir.dir().c_str(), "ACTION.1"));  // a local directory gives notices
    ASSERT_TRUE(read("polldoordirectory\n"));
    EXPECT_TRUE(od_control.od_poll_directory);
    EXPECT_FALSE(od_watch_directory(dir.dir().c_str(), "ACTION.1"));
    EXPECT_FALSE(od_directory_watched());
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(KitConfig, MissingOrUnreadableFileIsReportedAndFoundWhateverItsCase)
{
    EXPECT_FALSE(od_read_config((dir.dir() + "NOPE.CFG").c_str(), record));
    // A directory under the right name exists but cannot be read as a file, which must count as
    // failure too.
    std::filesystem::create_directory(dir.path() / "DIR.CFG");
    EXPECT_FALSE(od_read_config((dir.dir() + "DIR.CFG").c_str(), record));
    fixture::write_file(dir.path() / "brisgal.cfg", "Nodes 3\n");
    EXPECT_TRUE(od_read_config((dir.dir() + "BRISGAL.CFG").c_str(), record));
    // Exactly one pair also shows that the two failed reads handed nothing over.
    ASSERT_EQ(g_handed.size(), 1u);
}

TEST_F(KitConfig, InitReadsTheFileAndLogsUnlessDisabled)
{
    const std::pair<const char*, bool> cases[] = {{";DisableLogging\n", true}, {"DisableLogging\n", false}};
    for (const auto& [line, logged] : cases) {
        kit_use_headless("");
        fixture::write_file(dir.path() / "BRISGAL.CFG", std::string("Nodes 2\n") + line);
        // Both rounds share the directory, so the first round's log would otherwise make the
        // second seem to have logged.
        std::filesystem::remove(dir.path() / "THRN001.LOG");
        // The file name, handler and log name must be set before od_init, which reads the
        // configuration.
        od_control.od_config_filename = dir.dir() + "BRISGAL.CFG";
        od_control.od_config_function = record;
        od_control.logfile_name = dir.dir() + "THRN001.LOG";
        od_init();
        od_log_write("a line\nwith a break");
        std::string log = fixture::read_file(dir.path() / "THRN001.LOG");
        // The line break in the message became a blank, which keeps one entry on one line of the
        // log.
        EXPECT_EQ(log.find("a line with a break\n") != std::string::npos, logged) << line << log;
    }
}

// LogLimit in kilobytes; a log that the next line would take past it becomes THRN001.OLD
// (one older copy, replaced at the next turn), and every line names node and caller.
TEST_F(KitConfig, TheLogTurnsOverAtItsLimitAndNamesNodeAndCaller)
{
    // The value is in kilobytes, so 2 gives 2048 bytes. Zero and "2k" are refused and leave the
    // default of 1048576, the same as no keyword at all.
    const std::pair<const char*, long> limits[] = {
        {"LogLimit 2\n", 2048}, {"LogLimit 0\n", 1048576}, {"LogLimit 2k\n", 1048576}, {"", 1048576}};
    for (const auto& [line, bytes] : limits) {
        // Restores the default limit; otherwise the 2048 of the first row would remain for the
        // refused values.
        kit_use_headless("");
        ASSERT_TRUE(read(line));
        EXPECT_EQ(od_control.od_log_limit, bytes) << line;
    }
    // Only a dot in the last path component starts an extension, so the one in "/door.d" is left
    // alone and .OLD is appended.
    EXPECT_EQ(od_log_older_copy("/door/thrn001.LOG"), "/door/thrn001.OLD");
    EXPECT_EQ(od_log_older_copy("/door.d/THRN001"), "/door.d/THRN001.OLD");

    kit_use_headless("");
    od_control.logfile_name = dir.dir() + "THRN001.LOG";
    // Large enough for the first line, whose measured length then sets the exact limit below.
    od_control.od_log_limit = 2048;
    od_control.od_node = 3;
    od_control.user_name = "Ann Smith";
    const std::string text(70, 'x');
    auto log = [&] { return fixture::read_file(dir.path() / "THRN001.LOG"); };
    ASSERT_TRUE(od_log_write(text.c_str()));
    const std::size_t line = log().size();
    // The first 19 characters are skipped because they vary from run to run; the rest is fixed.
    EXPECT_EQ(log().substr(19), " node 3 [Ann Smith] " + text + "\n");
    const std::size_t per_log = 3;
    // A line is 19 + 20 + 70 + 1 = 110 bytes, so the limit becomes 330. Reaching it exactly must
    // not turn the log over; only a line that would pass it does.
    od_control.od_log_limit = static_cast<long>(per_log * line);  // three lines fill it to the byte
    for (std::size_t n = 1; n < per_log; ++n) od_log_write(text.c_str());
    EXPECT_EQ(log().size(), per_log * line);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "THRN001.OLD"));
    // Also 70 characters, so it takes the same 110 bytes but can be told apart from the x lines.
    const std::string next = "next" + std::string(66, 'y');
    od_log_write(next.c_str());  // does not fit: the full log turns over
    EXPECT_EQ(fixture::read_file(dir.path() / "THRN001.OLD").size(), per_log * line);
    EXPECT_EQ(log().size(), line);
    EXPECT_NE(log().find(next), std::string::npos);
    // Two of these fill the log behind the "next" line and the third turns it over again. The
    // older copy must then begin with "next", at offset 39 after the 19 varying characters and the
    // 20 naming node and caller.
    for (std::size_t n = 0; n < per_log; ++n) od_log_write(text.c_str());
    EXPECT_EQ(fixture::read_file(dir.path() / "THRN001.OLD").find(next), 19u + 20);  // the older copy replaced
}

}  // namespace
