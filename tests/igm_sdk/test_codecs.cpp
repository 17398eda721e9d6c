// The record codecs: every field at its offset, round trips, short and damaged records.
#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pins the on-disk layout of the records by checking encoded bytes against offsets written out by
// hand. Most tests list FieldCase entries, each with an offset, the expected bytes and a setter,
// and give them to check_codec with the encoder and decoder of that record. The small helpers
// build the expected bytes apart from the codecs, so an encoder and decoder that share the same
// mistake still fail. Further tests take inputs that a plain round trip does not reach: length
// bytes too large, text without an end, and short files.
Bytes le16(int16_t v) { return {uint8_t(v), uint8_t(uint16_t(v) >> 8)}; }
Bytes le32(int32_t v)
{
    // The shifts work on an unsigned copy, low byte first, so a negative number comes out in two's
    // complement: -70000 is 0xFFFEEE90 and gives 90 EE FE FF.
    uint32_t u = uint32_t(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
// Gives the characters alone, without terminator or padding. In a field case the bytes after them
// therefore count as outside and must equal those of a default record.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A length byte, then the text: "Sword" gives 5 and five letters. The length is cast to one byte,
// so s may have at most 255 characters.
Bytes pstring(const std::string& s)
{
    Bytes b(1 + s.size());
    b[0] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// One row of a layout table. Offset and bytes are literal expectations, while set makes the change
// in the record that should produce them.
template <typename Rec>
struct FieldCase {
    const char* field;
    // Counted in bytes from the start of the record, beginning at 0.
    std::size_t offset;
    Bytes bytes;  // what must stand at offset
    // Run on two records for each case, a new one and one that gathers the fields, so it should
    // assign its field and touch no other.
    std::function<void(Rec&)> set;
};

// Each field, set alone, changes exactly its own bytes; all of them set together survive
// a round trip; a record one byte short does not decode and leaves the record alone.
template <typename Rec, std::size_t N>
void check_codec(const std::vector<FieldCase<Rec>>& cases, void (*encode)(const Rec&, std::span<uint8_t, N>),
                 std::function<bool(std::span<const uint8_t>, Rec&)> decode, bool whole_record_needed = true)
{
    // The encoding of a default record is the yardstick for bytes outside the field, so a default
    // that is not zero does not count as a spill.
    std::array<uint8_t, N> base{};
    encode(Rec{}, base);
    Rec all{};
    for (const auto& c : cases) {
        Rec r{};
        c.set(r);
        // The same setter also fills the record kept for the round trip below, which thus holds
        // the values of the whole table at once.
        c.set(all);
        std::array<uint8_t, N> b{};
        encode(r, b);
        for (std::size_t i = 0; i < N; ++i) {
            // For hit_points, at offset 72 with two bytes, i = 72 and 73 are inside and compared
            // with the expected bytes; 71 and 74 must match the default record. EXPECT lets the
            // loop go on, so one run reports every wrong byte.
            bool inside = i >= c.offset && i < c.offset + c.bytes.size();
            if (inside) EXPECT_EQ(b[i], c.bytes[i - c.offset]) << c.field << " at byte " << i;
            else EXPECT_EQ(b[i], base[i]) << c.field << " spills into byte " << i;
        }
    }
    // The round trip is judged by encoding twice and comparing the bytes, so the record types need
    // no equality operator. A field that decode drops or puts elsewhere makes the second encoding
    // differ.
    std::array<uint8_t, N> first{}, again{};
    encode(all, first);
    Rec back{};
    // A failed ASSERT leaves this helper only; the test that called it carries on with its next
    // statement.
    ASSERT_TRUE(decode(first, back));
    encode(back, again);
    EXPECT_EQ(first, again);

    // Formats that accept a file without its end pass false, since for them N - 1 bytes are valid
    // input.
    if (!whole_record_needed) return;
    Rec untouched = back;
    // N - 1 is the longest input that still lacks part of the record, so a decoder that checks
    // only for an earlier field's end would be caught here.
    EXPECT_FALSE(decode(std::span<const uint8_t>(first.data(), N - 1), untouched));
    std::array<uint8_t, N> after{};
    encode(untouched, after);
    EXPECT_EQ(first, after) << "a failed decode changed the record";
}

// Text fields here are a length byte and room for the text: name takes bytes 0 to 20, so real_name
// starts at 21. Numbers are stored low byte first, so hit_points = 0x0102 must appear as 02 01.
// The two bytes of these numbers mostly differ, which makes a swapped order visible. A new field
// needs a row here, as check_codec tests only the fields it is given.
TEST(Codecs, HostRecordFieldsStandAtTheirOffsets)
{
    std::vector<FieldCase<PlayerRecord>> cases = {
        {"name", 0, pstring("`2Bob"), [](PlayerRecord& p) { p.name = "`2Bob"; }},
        {"real_name", 21, pstring("Robert Smith"), [](PlayerRecord& p) { p.real_name = "Robert Smith"; }},
        {"hit_points", 72, le16(0x0102), [](PlayerRecord& p) { p.hit_points = 0x0102; }},
        {"host_word_1", 74, le16(0x0203), [](PlayerRecord& p) { p.host_word_1 = 0x0203; }},
        {"host_word_2", 76, le16(0x0304), [](PlayerRecord& p) { p.host_word_2 = 0x0304; }},
        {"hit_max", 78, le16(0x0405), [](PlayerRecord& p) { p.hit_max = 0x0405; }},
        {"weapon_number", 80, le16(0x0506), [](PlayerRecord& p) { p.weapon_number = 0x0506; }},
        {"weapon_name", 82, pstring("Sword"), [](PlayerRecord& p) { p.weapon_name = "Sword"; }},
        {"seen_master", 103, le16(0x0607), [](PlayerRecord& p) { p.seen_master = 0x0607; }},
        {"forest_fights", 105, le16(0x0708), [](PlayerRecord& p) { p.forest_fights = 0x0708; }},
        {"player_fights", 107, le16(0x0809), [](PlayerRecord& p) { p.player_fights = 0x0809; }},
        {"gold", 109, le32(0x0A0B0C0D), [](PlayerRecord& p) { p.gold = 0x0A0B0C0D; }},
        {"bank", 113, le32(-123456), [](PlayerRecord& p) { p.bank = -123456; }},
        {"defence", 117, le16(0x0B0C), [](PlayerRecord& p) { p.defence = 0x0B0C; }},
        {"strength", 119, le16(0x0C0D), [](PlayerRecord& p) { p.strength = 0x0C0D; }},
        {"charm", 121, le16(0x0D0E), [](PlayerRecord& p) { p.charm = 0x0D0E; }},
        {"seen_dragon", 123, le16(0x0E0F), [](PlayerRecord& p) { p.seen_dragon = 0x0E0F; }},
        {"seen_violet", 125, le16(0x0F10), [](PlayerRecord& p) { p.seen_violet = 0x0F10; }},
        {"level", 127, le16(0x1011), [](PlayerRecord& p) { p.level = 0x1011; }},
        {"last_day_played", 129, le16(0x1112), [](PlayerRecord& p) { p.last_day_played = 0x1112; }},
        {"armour_name", 131, pstring("Leather"), [](PlayerRecord& p) { p.armour_name = "Leather"; }},
        {"armour_number", 152, le16(0x1213), [](PlayerRecord& p) { p.armour_number = 0x1213; }},
        {"dead", 154, {0x14}, [](PlayerRecord& p) { p.dead = 0x14; }},
        {"in_inn", 155, {0x15}, [](PlayerRecord& p) { p.in_inn = 0x15; }},
        {"gems", 156, le16(0x1617), [](PlayerRecord& p) { p.gems = 0x1617; }},
        {"experience", 158, le32(0x18191A1B), [](PlayerRecord& p) { p.experience = 0x18191A1B; }},
        {"sex", 162, {0x1C}, [](PlayerRecord& p) { p.sex = 0x1C; }},
        {"seen_bard", 163, {0x1D}, [](PlayerRecord& p) { p.seen_bard = 0x1D; }},
        {"last_day_reincarnated", 164, le16(0x1E1F), [](PlayerRecord& p) { p.last_day_reincarnated = 0x1E1F; }},
        {"lays", 166, le16(0x2021), [](PlayerRecord& p) { p.lays = 0x2021; }},
        {"host_word_3", 168, le16(0x2122), [](PlayerRecord& p) { p.host_word_3 = 0x2122; }},
        {"on_now", 170, {0x23}, [](PlayerRecord& p) { p.on_now = 0x23; }},
        {"stat_day", 171, le16(0x2425), [](PlayerRecord& p) { p.stat_day = 0x2425; }},
        {"time_entered", 173, pstring("12:34"), [](PlayerRecord& p) { p.time_entered = "12:34"; }},
        {"class", 179, {0x26}, [](PlayerRecord& p) { p.class_ = 0x26; }},
        {"horse", 180, le16(0x2728), [](PlayerRecord& p) { p.horse = 0x2728; }},
        {"host_text", 182, pstring("kept as it is"), [](PlayerRecord& p) { p.host_text = "kept as it is"; }},
        {"married_to", 208, le16(0x292A), [](PlayerRecord& p) { p.married_to = 0x292A; }},
        {"kids", 210, le16(0x2A2B), [](PlayerRecord& p) { p.kids = 0x2A2B; }},
        {"game_wins", 212, le16(0x2B2C), [](PlayerRecord& p) { p.game_wins = 0x2B2C; }},
        {"skill_dk", 214, {0x2D}, [](PlayerRecord& p) { p.skill_dk = 0x2D; }},
        {"skill_mystic", 215, {0x2E}, [](PlayerRecord& p) { p.skill_mystic = 0x2E; }},
        {"skill_thief", 216, {0x2F}, [](PlayerRecord& p) { p.skill_thief = 0x2F; }},
        {"uses_dk", 217, {0x30}, [](PlayerRecord& p) { p.uses_dk = 0x30; }},
        {"uses_mystic", 218, {0x31}, [](PlayerRecord& p) { p.uses_mystic = 0x31; }},
        {"uses_thief", 219, {0x32}, [](PlayerRecord& p) { p.uses_thief = 0x32; }},
        {"host_byte_1", 220, {0x33}, [](PlayerRecord& p) { p.host_byte_1 = 0x33; }},
        {"host_word_4", 221, le16(0x3435), [](PlayerRecord& p) { p.host_word_4 = 0x3435; }},
        {"host_long_1", 223, le32(0x36373839), [](PlayerRecord& p) { p.host_long_1 = 0x36373839; }},
        {"player_kills", 227, le16(0x3A3B), [](PlayerRecord& p) { p.player_kills = 0x3A3B; }},
        {"weird_event", 229, le16(0x3B3C), [](PlayerRecord& p) { p.weird_event = 0x3B3C; }},
        {"done_secret", 231, {0x3D}, [](PlayerRecord& p) { p.done_secret = 0x3D; }},
        {"flirted", 232, {0x3E}, [](PlayerRecord& p) { p.flirted = 0x3E; }},
        {"host_byte_2", 233, {0x3F}, [](PlayerRecord& p) { p.host_byte_2 = 0x3F; }},
        {"host_byte_3", 234, {0x40}, [](PlayerRecord& p) { p.host_byte_3 = 0x40; }},
        {"host_byte_4", 235, {0x41}, [](PlayerRecord& p) { p.host_byte_4 = 0x41; }},
    };
    // decode_host_record has an optional third argument for clipped fields. A function pointer
    // would lose that default, so the lambda supplies the two-argument form that check_codec
    // calls.
    auto decode = [](std::span<const uint8_t> in, PlayerRecord& p) { return decode_host_record(in, p); };
    // The record type is named because it cannot be deduced from a lambda that still has to be
    // converted to std::function.
    check_codec<PlayerRecord, HOST_RECORD_SIZE>(cases, encode_host_record, decode);
}

TEST(Codecs, HostRecordStringsEndAtTheirLengthByte)
{
    std::array<uint8_t, HOST_RECORD_SIZE> b{};
    PlayerRecord p;
    p.name = "`2Bob";
    p.real_name = "x";
    encode_host_record(p, b);
    // "`2Bob" has five characters, so its length stands in byte 0, its text in bytes 1 to 5, and
    // byte 6 is the first one past the end.
    b[6] = 'Z';  // text after the length byte is not part of the name
    PlayerRecord back;
    ASSERT_TRUE(decode_host_record(b, back));
    EXPECT_EQ(back.name, "`2Bob");
    // The decoder also fills plain_name, from which the colour code `2 is gone.
    EXPECT_EQ(back.plain_name, "Bob");

    PlayerRecord full;
    // Twenty characters are the most the field holds: with the length byte they fill bytes 0 to
    // 20, right up to real_name.
    full.name = std::string(20, 'N');
    encode_host_record(full, b);
    EXPECT_EQ(b[0], 20);
    ClippedFields none;
    ASSERT_TRUE(decode_host_record(b, back, &none));
    EXPECT_EQ(back.name, std::string(20, 'N'));
    EXPECT_TRUE(none.empty());  // a full field is no clipped one

    // A length byte beyond its field: the text is clipped to the field, and named.
    b[0] = 21;
    // The length byte of real_name, at 21, is still 0, so the letter set in its first text byte
    // must not be read. It also stands just past the name, whose length byte now claims one
    // character too many.
    b[21 + 1] = 'R';
    // weapon_name runs from 82 to 102, so it has room for 20 characters, and a length of 255 would
    // reach far into the fields after it.
    b[82] = 255;  // weapon_name
    PlayerRecord clipped_back;
    ClippedFields clipped;
    ASSERT_TRUE(decode_host_record(b, clipped_back, &clipped));
    EXPECT_EQ(clipped_back.name, std::string(20, 'N'));
    EXPECT_EQ(clipped_back.real_name, "");
    // The list holds just the two damaged fields, in the order in which they stand in the record.
    EXPECT_EQ(std::vector<std::string>(clipped.begin(), clipped.end()),
              (std::vector<std::string>{"name", "weapon_name"}));
    encode_host_record(clipped_back, b);
    // Encoding the clipped record writes a length that fits again, 20 where the damaged input had
    // 21.
    EXPECT_EQ(b[0], 20);
    EXPECT_EQ(b[82], 0);  // an empty weapon name: its bytes were all NUL
}

// The inventory is a row of four-byte slots, item then uses, so slot T, index 19, starts at 19 * 4
// = 76 with its uses at 78. The description lines follow from 80 at steps of 80, which puts the
// fifth at 80 + 4 * 80 = 400. The last line and the victory cry have less room than that step, and
// their cases check where the encoder cuts them.
TEST(Codecs, InventoryRecordFieldsStandAtTheirOffsets)
{
    // Longer than both short fields: description 6 has 558 - 480 = 78 bytes and victory_cry 717 -
    // 640 = 77. An encoder that wrote the whole line would run into the number that follows.
    const std::string long_line(79, 'L');
    std::vector<FieldCase<PlayerRecord>> cases = {
        {"slot A item", 0, le16(-17), [](PlayerRecord& p) { p.inv_item[0] = -17; }},
        {"slot A uses", 2, le16(0x0203), [](PlayerRecord& p) { p.inv_data[0] = 0x0203; }},
        {"slot T item", 76, le16(0x0405), [](PlayerRecord& p) { p.inv_item[19] = 0x0405; }},
        {"slot T uses", 78, le16(0x0506), [](PlayerRecord& p) { p.inv_data[19] = 0x0506; }},
        {"description 1", 80, text("A lonely warrior."), [](PlayerRecord& p) { p.player_description[0] = "A lonely warrior."; }},
        {"description 2", 160, text("second"), [](PlayerRecord& p) { p.player_description[1] = "second"; }},
        {"description 5", 400, text("fifth"), [](PlayerRecord& p) { p.player_description[4] = "fifth"; }},
        // line 6 keeps only its first 78 bytes
        {"description 6", 480, text(long_line.substr(0, 78)), [=](PlayerRecord& p) { p.player_description[5] = long_line; }},
        {"resurrections", 558, le16(0x0708), [](PlayerRecord& p) { p.resurrections = 0x0708; }},
        {"death_cry", 560, text("AAAGH"), [](PlayerRecord& p) { p.death_cry = "AAAGH"; }},
        {"victory_cry", 640, text(long_line.substr(0, 77)), [=](PlayerRecord& p) { p.victory_cry = long_line; }},
        {"day_of_counters", 717, le16(0x090A), [](PlayerRecord& p) { p.day_of_counters = 0x090A; }},
        {"check_letter", 719, {'R'}, [](PlayerRecord& p) { p.real_name = "Robert"; }},
    };
    // Held outside the lambdas because the decoder hands the letter back separately and not in the
    // record. It is captured by reference, so it can be checked after check_codec returns.
    uint8_t letter = 0;
    auto decode = [&](std::span<const uint8_t> in, PlayerRecord& p) { return decode_inventory_record(in, p, letter); };
    // real_name lives in the host record; copy it through so the re-encode keeps the letter
    auto decode_keep_name = [&](std::span<const uint8_t> in, PlayerRecord& p) {
        bool ok = decode(in, p);
        // The encoder takes check_letter from the first letter of real_name. Without this step the
        // decoded record would have no real name, and byte 719 would differ in the second
        // encoding. After a failed decode the record is left as it was.
        if (ok && letter) p.real_name = std::string(1, char(letter));
        return ok;
    };
    check_codec<PlayerRecord, INVENTORY_RECORD_SIZE>(cases, encode_inventory_record, decode_keep_name);
    // The short decode at the end of check_codec must not have overwritten the letter either.
    EXPECT_EQ(letter, 'R');
}

TEST(Codecs, PresenceAndActionRecordsStandAtTheirOffsets)
{
    // These records keep text in fixed character arrays, name from 0 and title from 21, which
    // leaves 61 - 21 = 40 bytes for the title before the account number.
    std::vector<FieldCase<PresenceRecord>> presence = {
        {"presence_name", 0, text("Bob"), [](PresenceRecord& r) { std::strcpy(r.presence_name, "Bob"); }},
        {"presence_title", 21, text("The Thornwild"), [](PresenceRecord& r) { std::strcpy(r.presence_title, "The Thornwild"); }},
        {"presence_account", 61, le16(0x0102), [](PresenceRecord& r) { r.presence_account = 0x0102; }},
    };
    check_codec<PresenceRecord, PRESENCE_RECORD_SIZE>(presence, encode_presence_record, decode_presence_record);

    // Three text lines of 120 bytes each come first, so the numbers start at 360. The numbers are
    // signed: the negative hit points and gold check that a loss survives the trip as well as a
    // gain.
    std::vector<FieldCase<ActionRecord>> action = {
        {"action_line1", 0, text("one"), [](ActionRecord& r) { std::strcpy(r.action_line1, "one"); }},
        {"action_line2", 120, text("two"), [](ActionRecord& r) { std::strcpy(r.action_line2, "two"); }},
        {"action_line3", 240, text("three"), [](ActionRecord& r) { std::strcpy(r.action_line3, "three"); }},
        {"d_hit_points", 360, le16(-2), [](ActionRecord& r) { r.d_hit_points = -2; }},
        {"d_hit_max", 362, le16(0x0102), [](ActionRecord& r) { r.d_hit_max = 0x0102; }},
        {"d_charm", 364, le16(0x0203), [](ActionRecord& r) { r.d_charm = 0x0203; }},
        {"d_experience", 366, le32(0x04050607), [](ActionRecord& r) { r.d_experience = 0x04050607; }},
        {"d_gold", 370, le32(-70000), [](ActionRecord& r) { r.d_gold = -70000; }},
        {"d_bank", 374, le32(0x08090A0B), [](ActionRecord& r) { r.d_bank = 0x08090A0B; }},
        {"d_lays", 378, le16(0x0C0D), [](ActionRecord& r) { r.d_lays = 0x0C0D; }},
        {"d_kids", 380, le16(0x0D0E), [](ActionRecord& r) { r.d_kids = 0x0D0E; }},
        {"d_strength", 382, le16(0x0E0F), [](ActionRecord& r) { r.d_strength = 0x0E0F; }},
        {"d_defence", 384, le16(0x0F10), [](ActionRecord& r) { r.d_defence = 0x0F10; }},
        {"d_forest_fights", 386, le16(0x1011), [](ActionRecord& r) { r.d_forest_fights = 0x1011; }},
        {"d_player_fights", 388, le16(0x1112), [](ActionRecord& r) { r.d_player_fights = 0x1112; }},
        {"d_gems", 390, le16(0x1213), [](ActionRecord& r) { r.d_gems = 0x1213; }},
    };
    check_codec<ActionRecord, ACTION_RECORD_SIZE>(action, encode_action_record, decode_action_record);
}

TEST(Codecs, TextFromOtherNodesAlwaysEndsInsideItsField)
{
    // No NUL anywhere, so the text would run on through the whole record if the decoder did not
    // end each field itself.
    std::vector<uint8_t> junk(ACTION_RECORD_SIZE, 'A');
    ActionRecord a;
    ASSERT_TRUE(decode_action_record(junk, a));
    // A line of 120 bytes keeps 119 characters, and the last place goes to the terminator.
    EXPECT_EQ(std::strlen(a.action_line1), 119u);
    EXPECT_EQ(std::strlen(a.action_line3), 119u);
    PresenceRecord p;
    // The same bytes are decoded as a presence record. Its name field of 21 bytes keeps 20
    // characters and its title of 40 keeps 39.
    ASSERT_TRUE(decode_presence_record(junk, p));
    EXPECT_EQ(std::strlen(p.presence_name), 20u);
    EXPECT_EQ(std::strlen(p.presence_title), 39u);
}

TEST(Codecs, ItemAndTreasureRecordsStandAtTheirOffsets)
{
    std::vector<FieldCase<ItemRecord>> item = {
        {"item_name", 0, text("Torch"), [](ItemRecord& r) { r.item_name = "Torch"; }},
        {"item_text 1", 31, text("line one"), [](ItemRecord& r) { r.item_text[0] = "line one"; }},
        {"item_text 7", 511, text("one used"), [](ItemRecord& r) { r.item_text[6] = "one used"; }},
        {"item_text 8", 591, text("all gone"), [](ItemRecord& r) { r.item_text[7] = "all gone"; }},
        {"item_picture", 671, le16(0x0102), [](ItemRecord& r) { r.item_picture = 0x0102; }},
        {"item_reserved_1", 673, le16(0x0203), [](ItemRecord& r) { r.item_reserved_1 = 0x0203; }},
        {"item_price", 675, le32(0x04050607), [](ItemRecord& r) { r.item_price = 0x04050607; }},
        {"item_gem_price", 679, le16(0x0809), [](ItemRecord& r) { r.item_gem_price = 0x0809; }},
        {"item_reserved_2", 681, le16(0x090A), [](ItemRecord& r) { r.item_reserved_2 = 0x090A; }},
        {"item_uses", 683, le16(0x0A0B), [](ItemRecord& r) { r.item_uses = 0x0A0B; }},
        {"item_defence_dice", 685, le16(-3), [](ItemRecord& r) { r.item_defence_dice = -3; }},
        {"item_strength_dice", 687, le16(0x0C0D), [](ItemRecord& r) { r.item_strength_dice = 0x0C0D; }},
        {"item_hit_dice", 689, le16(0x0D0E), [](ItemRecord& r) { r.item_hit_dice = 0x0D0E; }},
        {"item_hit_max_dice", 691, le16(0x0E0F), [](ItemRecord& r) { r.item_hit_max_dice = 0x0E0F; }},
        {"item_charm_dice", 693, le16(0x0F10), [](ItemRecord& r) { r.item_charm_dice = 0x0F10; }},
        {"item_gold_dice", 695, le16(0x1011), [](ItemRecord& r) { r.item_gold_dice = 0x1011; }},
        {"item_gem_dice", 697, le16(0x1112), [](ItemRecord& r) { r.item_gem_dice = 0x1112; }},
        {"item_experience_dice", 699, le16(0x1213), [](ItemRecord& r) { r.item_experience_dice = 0x1213; }},
    };
    check_codec<ItemRecord, ITEM_RECORD_SIZE>(item, encode_item_record, decode_item_record);

    // Gold and gems take six bytes, then come pairs of item and uses, four bytes a pair. The fifth
    // pair stands at 6 + 4 * 4 = 22, with its uses at 24. The item number -26 checks that the sign
    // is kept.
    std::vector<FieldCase<TreasureRecord>> cell = {
        {"gold", 0, le32(9999), [](TreasureRecord& r) { r.gold = 9999; }},
        {"gems", 4, le16(3), [](TreasureRecord& r) { r.gems = 3; }},
        {"item 1", 6, le16(-26), [](TreasureRecord& r) { r.item[0] = -26; }},
        {"uses 1", 8, le16(0x0102), [](TreasureRecord& r) { r.uses[0] = 0x0102; }},
        {"item 5", 22, le16(0x0304), [](TreasureRecord& r) { r.item[4] = 0x0304; }},
        {"uses 5", 24, le16(0x0506), [](TreasureRecord& r) { r.uses[4] = 0x0506; }},
    };
    check_codec<TreasureRecord, TREASURE_RECORD_SIZE>(cell, encode_treasure_record, decode_treasure_record);
}

TEST(Codecs, MonsterRecordFieldsStandAtTheirOffsets)
{
    std::vector<FieldCase<MonsterRecord>> cases = {
        {"monster_name", 0, text("Bekkah"), [](MonsterRecord& m) { m.monster_name = "Bekkah"; }},
        {"monster_sex", 31, {5}, [](MonsterRecord& m) { m.monster_sex = 5; }},
        {"description 1", 32, text("first"), [](MonsterRecord& m) { m.monster_description[0] = "first"; }},
        {"description 2", 112, text("second"), [](MonsterRecord& m) { m.monster_description[1] = "second"; }},
        {"description 6", 432, text("sixth"), [](MonsterRecord& m) { m.monster_description[5] = "sixth"; }},
        {"monster_death_text", 512, text("dies"), [](MonsterRecord& m) { m.monster_death_text = "dies"; }},
        {"monster_kill_text", 592, text("kills"), [](MonsterRecord& m) { m.monster_kill_text = "kills"; }},
        {"monster_picture", 672, le16(0x0102), [](MonsterRecord& m) { m.monster_picture = 0x0102; }},
        {"monster_level", 674, le16(0x0203), [](MonsterRecord& m) { m.monster_level = 0x0203; }},
        {"monster_hit_points", 676, le16(0x0304), [](MonsterRecord& m) { m.monster_hit_points = 0x0304; }},
        {"monster_hit_max", 678, le16(0x0405), [](MonsterRecord& m) { m.monster_hit_max = 0x0405; }},
        {"monster_weapon", 680, text("Fangs"), [](MonsterRecord& m) { m.monster_weapon = "Fangs"; }},
        {"monster_armour", 711, text("Fur"), [](MonsterRecord& m) { m.monster_armour = "Fur"; }},
        {"monster_defence", 742, le16(0x0506), [](MonsterRecord& m) { m.monster_defence = 0x0506; }},
        {"monster_strength", 744, le16(0x0607), [](MonsterRecord& m) { m.monster_strength = 0x0607; }},
        {"monster_gold", 746, le32(0x08090A0B), [](MonsterRecord& m) { m.monster_gold = 0x08090A0B; }},
        {"monster_gems", 750, le16(0x0C0D), [](MonsterRecord& m) { m.monster_gems = 0x0C0D; }},
        {"monster_experience", 752, le32(0x0E0F1011), [](MonsterRecord& m) { m.monster_experience = 0x0E0F1011; }},
        {"monster_reserved", 756, le16(0x1213), [](MonsterRecord& m) { m.monster_reserved = 0x1213; }},
    };
    check_codec<MonsterRecord, MONSTER_RECORD_SIZE>(cases, encode_monster_record, decode_monster_record);
}

TEST(Codecs, SmallSharedFilesStandAtTheirOffsets)
{
    // The tail is carried along as plain bytes from offset 6. Its cases set index 0 and index 55,
    // and the latter stands at 6 + 55 = 61.
    std::vector<FieldCase<GypsyPurse>> gypsy = {
        {"gold", 0, le32(9999000), [](GypsyPurse& g) { g.gold = 9999000; }},
        {"gems", 4, le16(0x0102), [](GypsyPurse& g) { g.gems = 0x0102; }},
        {"tail", 6, {7}, [](GypsyPurse& g) { g.tail[0] = 7; }},
        {"tail end", 61, {9}, [](GypsyPurse& g) { g.tail[55] = 9; }},
    };
    // the purse decodes without its whole tail (next test)
    check_codec<GypsyPurse, GYPSY_RECORD_SIZE>(gypsy, encode_gypsy_purse, decode_gypsy_purse, false);

    std::vector<FieldCase<MonsterFileHeader>> header;
    // The offset function counts bands from 1 and the array from 0, hence b + 1. Band 3 is b = 2
    // and expects 0x0303 at offset 4. The setter captures b by value because it runs after the
    // loop has ended.
    for (int b = 0; b < MONSTER_BANDS; ++b)
        header.push_back({"band count", monster_band_count_offset(b + 1), le16(int16_t(0x0101 * (b + 1))),
                          [b](MonsterFileHeader& h) { h.band_count[b] = int16_t(0x0101 * (b + 1)); }});
    check_codec<MonsterFileHeader, MONSTER_HEADER_SIZE>(header, encode_monster_header, decode_monster_header);
    EXPECT_EQ(monster_band_count_offset(3), 4u);
    // Records follow the header directly: six counts of two bytes make 12.
    EXPECT_EQ(monster_record_offset(0), 12u);
    // Errand entries have no header before them and count from 0, so entry 150 stands at 150 * 2 =
    // 300.
    EXPECT_EQ(errand_entry_offset(150), 300u);

    std::array<uint8_t, ERRAND_ENTRY_SIZE> e{};
    encode_errand_entry(0x0A0B, e);
    EXPECT_EQ(e, (std::array<uint8_t, 2>{0x0B, 0x0A}));

    // A vault is one signed byte, so -1 is stored as 0xFF and has to come back as -1, not 255.
    int8_t vaults[FAIRY_VAULTS] = {};
    vaults[6] = 100;
    vaults[45] = -1;
    std::array<uint8_t, FAIRY_VAULTS> v{};
    encode_fairy_vaults(vaults, v);
    EXPECT_EQ(v[6], 100);
    EXPECT_EQ(v[45], 0xFF);
    int8_t back[FAIRY_VAULTS] = {};
    ASSERT_TRUE(decode_fairy_vaults(v, back));
    EXPECT_EQ(back[45], -1);
    // Index 45 is in use, so 45 bytes cannot hold all the vaults and the decoder must refuse them.
    EXPECT_FALSE(decode_fairy_vaults(std::span<const uint8_t>(v.data(), 45), back));
}

TEST(Codecs, GypsyPurseCountsMissingTailBytesAsZero)
{
    // Four bytes of gold, two of gems and one of the tail: seven bytes by the time it is decoded.
    Bytes six = le32(500);
    six.push_back(7);
    six.push_back(0);
    six.push_back(42);  // one byte of the tail
    GypsyPurse g;
    // A leftover value in a place the short input does not reach. It must become 0, so the decoder
    // has to clear the missing tail and not merely skip it.
    g.tail[5] = 99;
    ASSERT_TRUE(decode_gypsy_purse(six, g));
    EXPECT_EQ(g.gold, 500);
    EXPECT_EQ(g.gems, 7);
    EXPECT_EQ(g.tail[0], 42);
    EXPECT_EQ(g.tail[5], 0);
    // Five bytes end in the middle of gems. Gold and gems, six bytes together, are the least a
    // purse needs.
    EXPECT_FALSE(decode_gypsy_purse(std::span<const uint8_t>(six.data(), 5), g));
}

TEST(Codecs, MapFileInterleavesCharactersAndAttributes)
{
    unsigned char cells[MAP_CELLS], attrs[MAP_CELLS];
    // The two arrays follow different patterns, so characters and attributes that change places
    // would show. Cell 1399 gets 1399 % 251 = 144 and the attribute 1399 % 13 = 8.
    for (int i = 0; i < MAP_CELLS; ++i) {
        cells[i] = static_cast<unsigned char>(i % 251);
        attrs[i] = static_cast<unsigned char>(i % 13);
    }
    std::array<uint8_t, MAP_FILE_SIZE> b{};
    encode_map_file(cells, attrs, b);
    // Cell i takes bytes 2i and 2i + 1, character first, so cell 1399 has its character at 2798
    // and its attribute at 2799. A file with all the characters before the attributes would fail
    // here.
    EXPECT_EQ(b[2 * 1399], cells[1399]);
    EXPECT_EQ(b[2 * 1399 + 1], attrs[1399]);
    unsigned char c2[MAP_CELLS], a2[MAP_CELLS];
    ASSERT_TRUE(decode_map_file(b, c2, a2));
    EXPECT_EQ(0, std::memcmp(cells, c2, MAP_CELLS));
    // One byte less leaves the last cell without its attribute, so the file is refused as a whole.
    EXPECT_FALSE(decode_map_file(std::span<const uint8_t>(b.data(), MAP_FILE_SIZE - 1), c2, a2));
}

}  // namespace
