// The caller's record on disk: offsets, the side record's check letter, the NPC guard and bad accounts.
#include <gtest/gtest.h>

#include <cstring>

#include "common/board.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/player_record.h"
#include "support/fixture.h"

namespace {

// Reads a low-byte-first word: 321 is stored as 65, 1 and comes back as 65 + 256. The casts to
// uint8_t keep a byte of 128 or more from spreading its sign over the high byte.
int16_t word_at(const std::string& bytes, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Starts at the highest byte and shifts down to the lowest, in an unsigned value so that the
// shifts cannot overflow a signed one.
int32_t long_at(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(v);
}

// The raw files are checked before the record is read back, since a wrong offset shared by reader
// and writer would pass a round trip. Account 1 is used so that a missing account x size step
// would show.
TEST(PlayerRecord, WritesEveryFieldAtItsOffsetAndReadsItBack)
{
    fixture::Board b(3);
    b.enter();
    PlayerRecord p;
    ASSERT_EQ(GetPlayerInfo(p, 1, SOURCE_PLAYERS), 0);
    p.name = "`2ABCDEFGHIJKLMNOPQR";  // 20 characters: length byte 20
    p.gold = 123456;
    p.stat_day = 77;
    p.married_to = 2;
    p.host_byte_4 = 9;
    p.resurrections = 2;
    p.day_of_counters = 77;
    p.death_cry = "Ugh";
    currentday = 321;
    WritePlayerInfo(p, 1, SOURCE_PLAYERS);

    std::string dat = fixture::read_file(b.lord() + "PLAYER.DAT");
    ASSERT_EQ(dat.size(), 3 * 236u);
    const size_t r = 236;
    EXPECT_EQ(dat[r + 0], 20);
    EXPECT_EQ(long_at(dat, r + 109), 123456);
    EXPECT_EQ(word_at(dat, r + 171), 77);
    EXPECT_EQ(word_at(dat, r + 208), 2);
    EXPECT_EQ(dat[r + 235], 9);
    std::string inv = fixture::read_file(b.door() + "PLAYERS.INV");
    // The side file reaches only as far as the account written: 2 records for account 1, though
    // the board has three players. Its last byte, 719, holds the first letter of the real name,
    // which tells a later reader whose record it is.
    ASSERT_EQ(inv.size(), 2 * 720u);
    EXPECT_EQ(word_at(inv, 720 + 558), 2);
    EXPECT_EQ(word_at(inv, 720 + 717), 77);
    EXPECT_EQ(inv[720 + 719], p.real_name[0]);
    EXPECT_EQ(word_at(fixture::read_file(b.door() + "CURRENT.DAY"), 0), 321);

    PlayerRecord q;
    // Cleared so that the 321 expected below can come only from CURRENT.DAY, which GetPlayerInfo
    // reads along with the record.
    currentday = 0;
    ASSERT_EQ(GetPlayerInfo(q, 1, SOURCE_PLAYERS), 0);
    // The plain name is derived from the stored one by dropping the colour code, here the two
    // characters `2.
    EXPECT_EQ(q.plain_name.view(), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(q.name.view(), "`2ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(q.account, 1);
    EXPECT_EQ(q.is_npc, 0);
    EXPECT_EQ(q.resurrections, 2);
    EXPECT_EQ(q.death_cry.view(), "Ugh");
    EXPECT_EQ(currentday, 321);
}

// A side record that is missing, short or left by a former owner of the account gives
// way to the defaults, and the account's messages go with it.
TEST(PlayerRecord, SideRecordOfAnotherOwnerIsDiscarded)
{
    // The check letter decides ownership: M matches the account's owner and Z does not. At 700
    // bytes the letter itself, at 719, is cut off, so ownership cannot be settled and the messages
    // are kept.
    struct Case {
        const char* what;
        int inventory_bytes;  // of the account's 720
        char check_letter;
        bool kept;
        bool messages_kept;  // a cut record may be the owner's: his messages stay
    } cases[] = {
        {"the owner's own", 720, 'M', true, true},
        {"a former owner's", 720, 'Z', false, false},
        {"a truncated one", 700, 'M', false, true},
        {"none at all", 0, 'M', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Board b(3);
        b.enter();
        PlayerRecord owner = board::make_character("Isolde", "Mara Fenwick");
        owner.player_description[0] = "Tall and grim";
        owner.resurrections = 1;
        uint8_t side[INVENTORY_RECORD_SIZE];
        encode_inventory_record(owner, side);
        side[719] = static_cast<uint8_t>(c.check_letter);
        // Account 0 gets a blank record, which puts account 1 at offset 720. With 0 bytes appended
        // the file ends exactly there, which counts as no record and not as a cut one.
        std::string inv(720, '\0');
        inv.append(reinterpret_cast<char*>(side), static_cast<size_t>(c.inventory_bytes));
        fixture::write_file(b.door() + "PLAYERS.INV", inv);
        fixture::write_file(b.door() + "1.MSG", "hello");

        PlayerRecord p;
        ASSERT_EQ(GetPlayerInfo(p, 1, SOURCE_PLAYERS), 0);
        EXPECT_EQ(p.player_description[0].view(), c.kept ? "Tall and grim" : "A lonely warrior.");
        EXPECT_EQ(p.resurrections, c.kept ? 1 : 0);
        EXPECT_EQ(dos_exists(b.door() + "1.MSG"), c.messages_kept);
        // The log may not exist when nothing was reported, so that is checked before it is read.
        bool logged = dos_exists(b.door() + "thrn001.LOG") &&
                      fixture::read_file(b.door() + "thrn001.LOG").find("ends inside the record of account 1") !=
                          std::string::npos;
        EXPECT_EQ(logged, c.inventory_bytes == 700);
        if (!c.kept) {
            EXPECT_EQ(p.death_cry.view(), "AAAAAAAAAAAAGGGGGGGGGGHHHHHHHHHHH!!!!");
            EXPECT_EQ(p.day_of_counters, p.stat_day);
        }
    }
}

// A length byte beyond its field (LORD's own editors have written such) would shut the
// account out: the text is clipped to the field, logged, and written back so.
TEST(PlayerRecord, OverlongLengthByteIsClippedToItsField)
{
    fixture::Board b(2);
    b.enter();
    std::string dat = fixture::read_file(b.lord() + "PLAYER.DAT");
    const size_t r = 236;
    // Six letters and 14 fillers take up offsets 1 to 20, so the clipped name must come back
    // whole, without a byte of the field that follows.
    const std::string name = "Gawain" + std::string(14, 'x');  // the field's whole 20
    dat.replace(r + 1, 20, name);
    dat[r + 0] = char(200);  // would run on into the real name
    fixture::write_file(b.lord() + "PLAYER.DAT", dat);

    PlayerRecord p;
    ASSERT_EQ(GetPlayerInfo(p, 1, SOURCE_PLAYERS), 0);
    EXPECT_EQ(p.name.view(), name);
    EXPECT_EQ(p.plain_name.view(), name);
    EXPECT_EQ(p.account, 1);
    EXPECT_NE(fixture::read_file(b.door() + "thrn001.LOG")
                  .find("PLAYER.DAT: account 1: the length byte of name is beyond its field"),
              std::string::npos);

    WritePlayerInfo(p, 1, SOURCE_PLAYERS);
    std::string stored = fixture::read_file(b.lord() + "PLAYER.DAT");
    EXPECT_EQ(stored[r + 0], 20);
    EXPECT_EQ(stored.substr(r + 1, 20), name);
    EXPECT_EQ(stored.substr(0, r), dat.substr(0, r));  // the other account is untouched
}

// NPC 0 and player 0 share a number, and message files are named by number alone. This NPC has no
// side record, which for a player would remove the messages, as the case with none at all shows.
TEST(PlayerRecord, NpcSideRecordNeverDeletesAPlayersMessages)
{
    fixture::Board b(3);
    b.enter();
    board::write_records(b.door() + "NPC.DAT", {board::make_character("Grubb", "NPC")});
    fixture::write_file(b.door() + "0.MSG", "for player 0");
    PlayerRecord n;
    ASSERT_EQ(GetPlayerInfo(n, 0, SOURCE_NPCS), 0);
    EXPECT_EQ(n.is_npc, 1);
    EXPECT_EQ(opponent_node, 252);
    EXPECT_TRUE(dos_exists(b.door() + "0.MSG"));
}

// Accounts run from 0 to 2 here, so -1 and 3 lie just outside and 400 far beyond. The caller's
// record must survive a refused read, and a refused write must not lengthen the file.
TEST(PlayerRecord, AccountsOutsideTheFileAreRefusedWithTheRecordUnchanged)
{
    for (int account : {-1, 3, 400}) {
        SCOPED_TRACE(account);
        fixture::Board b(3);
        b.enter();
        PlayerRecord p = board::make_character("Keep", "Me");
        EXPECT_EQ(GetPlayerInfo(p, account, SOURCE_PLAYERS), -1);
        EXPECT_EQ(p.plain_name.view(), "Keep");
        EXPECT_NE(kit_screen_text().find("is an Invalid Account Number!"), std::string::npos);

        std::string before = fixture::read_file(b.lord() + "PLAYER.DAT");
        WritePlayerInfo(p, account, SOURCE_PLAYERS);  // LORD alone makes accounts
        EXPECT_EQ(fixture::read_file(b.lord() + "PLAYER.DAT"), before);
    }
}

// Unlike PLAYER.DAT, the NPC files are made and extended on demand. Writing NPC 2 first gives both
// files three records, with 0 and 1 as the gap before it.
TEST(PlayerRecord, NpcFileGrowsWhenAnNpcIsWrittenPastItsEnd)
{
    fixture::Board b(1);
    std::filesystem::remove(b.door() + "NPC.DAT");
    b.enter();
    PlayerRecord n = board::make_character("Grubb", "NPC");
    n.is_npc = 1;
    WritePlayerInfo(n, 2, SOURCE_NPCS);
    EXPECT_EQ(fixture::read_file(b.door() + "NPC.DAT").size(), 3 * 236u);
    EXPECT_EQ(fixture::read_file(b.door() + "NPCS.INV").size(), 3 * 720u);
}

// The guard looks for npc in the real name, in either case and at any position, even when the
// source says player. Account 1 exists, so the write is not refused for its number.
TEST(PlayerRecord, NpcRecordIsNeverWrittenIntoLordsPlayerFile)
{
    for (const char* real_name : {"NPC", "an npc of the forest"}) {
        SCOPED_TRACE(real_name);
        fixture::Board b(2);
        b.enter();
        PlayerRecord n = board::make_character("Grubb", real_name);
        std::string before = fixture::read_file(b.lord() + "PLAYER.DAT");
        WritePlayerInfo(n, 1, SOURCE_PLAYERS);
        EXPECT_EQ(fixture::read_file(b.lord() + "PLAYER.DAT"), before);
        std::string log = fixture::read_file(b.door() + "thrn001.LOG");
        // The stopped write is logged with details of both the account and the opponent.
        EXPECT_NE(log.find("ERROR: Attempt to write NPC data to PLAYER.DAT has been stopped"), std::string::npos);
        EXPECT_NE(log.find("Account->Name: Grubb"), std::string::npos);
        EXPECT_NE(log.find("Opponent->Real Name:"), std::string::npos);
    }
}

}  // namespace
