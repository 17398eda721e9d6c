// The player directory: free accounts named X, the first record, NPCs after players.
#include <gtest/gtest.h>

#include "common/board.h"
#include "igm_sdk/player_directory.h"
#include "support/fixture.h"

namespace {

// Puts kind, account, name and order into one string, so a single comparison checks them all. Each
// entry ends in a space, and so do the expected texts.
std::string listing()
{
    std::string out;
    for (const DirectoryEntry& e : list)
        out += std::string(e.entry_is_npc ? "n" : "p") + std::to_string(e.entry_account) + ":" + e.entry_name.str() + " ";
    return out;
}

std::vector<PlayerRecord> named(std::initializer_list<const char*> names)
{
    std::vector<PlayerRecord> out;
    for (const char* n : names) out.push_back(board::make_character(n, "Someone"));
    return out;
}

// A free record is skipped but still counts, so Cy after X keeps account 3. Only players have the
// exception for record 0: an X at NPC 0 is left out.
TEST(PlayerDirectory, FollowsTheFilesAccountsNotTheListPositions)
{
    struct Case {
        std::vector<PlayerRecord> players, npcs;
        int flag;
        // The rows write \x03 and Bob as two literals because B is a hex digit and would join the
        // escape.
        std::string_view players_extra;  // bytes after the last whole record
        const char* expected;
    } cases[] = {
        {named({"Ann", "`2Bob", "X", "Cy"}), {}, 0, "", "p0:Ann p1:Bob p3:Cy "},
        {named({"x", "Bob"}), {}, 0, "", "p0:x p1:Bob "},  // LORD's first record is always listed
        {named({"Ann"}), named({"X", "Grubb", "x"}), 1, "", "p0:Ann n1:Grubb "},
        {named({"Ann"}), named({"Grubb"}), 0, "", "p0:Ann "},
        {named({"Ann"}), {}, 0, "\x03" "Bob", "p0:Ann "},  // half a record is no account
        {{}, {}, 0, "\x03" "Bob", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fixture::Board b(0);
        board::write_records(b.lord() + "PLAYER.DAT", c.players);
        std::string dat = fixture::read_file(b.lord() + "PLAYER.DAT");
        fixture::write_file(b.lord() + "PLAYER.DAT", dat + std::string(c.players_extra));
        if (!c.npcs.empty()) board::write_records(b.door() + "NPC.DAT", c.npcs);
        b.enter();
        GetPlayersList(c.flag);
        EXPECT_EQ(listing(), c.expected);
    }
}

TEST(PlayerDirectory, MissingPlayerFileGivesAnEmptyListQuietly)
{
    fixture::Board b(2);
    std::filesystem::remove(b.lord() + "PLAYER.DAT");
    b.enter();
    // A stale entry shows that the list is emptied even without a file to read.
    list.push_back(DirectoryEntry{});
    GetPlayersList(1);
    EXPECT_TRUE(list.empty());
    // Looking for the file must not create it.
    EXPECT_FALSE(dos_exists(b.lord() + "PLAYER.DAT"));
}

}  // namespace
