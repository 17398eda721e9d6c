// Test fixtures: temporary directories, boards and records.
#include "support/fixture.h"
#include "support/stream_log.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "common/board.h"
#include "forest/startup.h"
#include "igm_sdk/dice.h"

namespace fixture {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "thrnwds-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
    // writable buffer; afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failures instead of throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    board::write_text(path, bytes);
}

std::string read_file(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF and zero bytes as stored. A file that can't be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

Board::Board(int characters)
{
    std::filesystem::create_directories(lord());
    std::filesystem::create_directories(door());
    board::write_records(lord() + "PLAYER.DAT", board::demo_characters(characters));
    board::write_records(door() + "NPC.DAT", board::npc_population(10));
    // The NPCs have already grown for the caller of INFO.1.
    std::string last = board::demo_characters(1)[0].real_name.str();
    // Pads the name with zeros to 51 bytes: a name of 3 gets 48. It may not be longer than 51, as
    // the subtraction is unsigned.
    board::write_text(door() + "LASTONE.ON", last + std::string(51 - last.size(), '\0'));
    board::write_info(lord(), 1, board::InfoFile{});
    board::write_node_dat(lord(), 1);
    board::BoardConfig config;
    config.bbs_dir = lord();
    board::write_config(door(), config);
}

int Board::visit(const std::vector<std::string>& args, std::string_view keys, const std::function<void()>& setup) const
{
    std::vector<std::string> words{program()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the program
    // returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    setenv("THRNWDS_SEED", "7", 1);
    kit_use_headless(keys);
    od_control.od_inactivity = 30;
    // Runs after the kit and the inactivity limit are set, so a test can override either.
    if (setup) setup();
    int errorlevel;
    try {
        errorlevel = thrnwds_main(static_cast<int>(words.size()), argv.data());
    } catch (const DoorExit& e) {
        errorlevel = e.errorlevel;
    }
    stream_log::note("visit");
    return errorlevel;
}

void Board::enter(std::string_view keys) const
{
    kit_use_headless(keys);
    // These globals outlive the Board; the clean-slate listener restores them before the next
    // test.
    snprintf(doorpath, sizeof doorpath, "%s", door().c_str());
    snprintf(node, sizeof node, "1");
    od_control.info_path = lord();
    od_control.logfile_name = door() + "thrn001.LOG";
}

PlayerRecord Board::record(int account) const
{
    std::vector<PlayerRecord> all = board::read_records(lord() + "PLAYER.DAT");
    // An account outside the file gives a default record rather than a bad access; accounts count
    // from 0.
    return account >= 0 && account < static_cast<int>(all.size()) ? all[account] : PlayerRecord{};
}

}  // namespace fixture

namespace {

// Every test starts with no forced draws and no draw log, and a forced draw outside
// the range the code asks for fails the test that forced it.
class DrawHygiene : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        clear_forced_draws();
        stop_draw_log();
        on_forced_draw_fault([](const std::string& message) { ADD_FAILURE() << message; });
    }
};

// The initializer runs before main, so the listener is in place for the first test; the listener
// list takes ownership of it.
const bool draw_hygiene_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrawHygiene);
    return true;
}();

}  // namespace
