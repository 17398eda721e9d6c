// The record codecs: every on-disk record encoded and decoded field by field.
#include "igm_sdk/codecs.h"

#include <algorithm>

#include "igm_sdk/bytes.h"

namespace {

// A fixed text field stored as it stands in memory (bytes after the terminator included).
template <std::size_t N>
void put_text(ByteWriter& w, const FixedString<N>& s, std::size_t width = N)
{
    // A width beyond the field is padded with zeros and a smaller one cuts the text: a 10-byte
    // field at width 12 writes 10 bytes and 2 zeros, at width 8 just its first 8 bytes.
    std::size_t n = std::min(width, N);
    w.raw(s.raw(), n);
    w.zeros(width - n);
}

// Counterpart of put_text, to be called with the same width or all later fields shift. When the
// bytes are not there, the reader is marked failed and the string keeps its old value.
template <std::size_t N>
void get_text(ByteReader& r, FixedString<N>& s, std::size_t width = N)
{
    const uint8_t* p = r.bytes(width);
    if (p) s.load_raw(reinterpret_cast<const char*>(p), width);
}

// LORD's strings: a length byte, then the field's fixed text.
template <std::size_t N>
void put_pstring(ByteWriter& w, const FixedString<N>& s)
{
    // The length is held to N - 1, the text bytes that follow, so a reader never finds a length
    // beyond the field. With the length byte the field takes N bytes on disk.
    w.u8(static_cast<uint8_t>(std::min(s.size(), N - 1)));
    w.raw(s.raw(), N - 1);
}

// A length byte that claims more than the field holds is clipped to the field, and the
// field is named in clipped: one bad byte must not lose a caller his whole record.
template <std::size_t N>
void get_pstring(ByteReader& r, FixedString<N>& s, const char* field, ClippedFields& clipped)
{
    std::size_t len = r.u8();
    // The full text area is consumed whatever the length says, so the next field starts at its
    // proper offset. With N = 21 and a length of 5, the reader moves 21 bytes and 5 characters are
    // kept.
    const uint8_t* p = r.bytes(N - 1);
    if (!p) return;  // the reader has failed; the caller sees that
    if (len > N - 1) {
        // With N = 21, a length byte of 200 becomes 20 and decoding goes on.
        len = N - 1;
        clipped.push_back(field);
    }
    s.load_raw(reinterpret_cast<const char*>(p), len);
}

// LORD colour codes are a backtick and one character.
void set_plain_name(PlayerRecord& p)
{
    std::string plain;
    std::string_view name = p.name.view();
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Skips the backtick here and the code character through the loop's own step, so "`2Bob`0"
        // gives "Bob". A lone backtick at the end is dropped and the loop simply stops.
        if (name[i] == '`') ++i;
        else plain += name[i];
    }
    p.plain_name = plain;
}

// Writes the whole array, terminator and what follows it included, so the field's width on disk is
// always N.
template <std::size_t N>
void put_chars(ByteWriter& w, const char (&text)[N]) { w.raw(text, N); }

// Raw text from other nodes: always ends terminated inside its field.
template <std::size_t N>
void get_chars(ByteReader& r, char (&text)[N])
{
    r.raw(text, N);
    // The last byte is overwritten even if it held text: a sender that filled all N bytes loses
    // one character, and later string calls stay inside the array.
    text[N - 1] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// PLAYER.DAT / NPC.DAT
// ---------------------------------------------------------------------------

void encode_host_record(const PlayerRecord& p, std::span<uint8_t, HOST_RECORD_SIZE> out)
{
    // The sequence and widths of these calls are the file format; decode_host_record must read in
    // the same order. A field added, dropped or resized on one side moves everything after it.
    // plain_name is not written, since decoding derives it from name.
    ByteWriter w(out);
    put_pstring(w, p.name);
    put_pstring(w, p.real_name);
    w.i16(p.hit_points); w.i16(p.host_word_1); w.i16(p.host_word_2); w.i16(p.hit_max);
    w.i16(p.weapon_number);
    put_pstring(w, p.weapon_name);
    w.i16(p.seen_master); w.i16(p.forest_fights); w.i16(p.player_fights);
    w.i32(p.gold); w.i32(p.bank);
    w.i16(p.defence); w.i16(p.strength); w.i16(p.charm);
    w.i16(p.seen_dragon); w.i16(p.seen_violet); w.i16(p.level); w.i16(p.last_day_played);
    put_pstring(w, p.armour_name);
    w.i16(p.armour_number);
    w.i8(p.dead); w.i8(p.in_inn);
    w.i16(p.gems); w.i32(p.experience);
    w.i8(p.sex); w.i8(p.seen_bard);
    w.i16(p.last_day_reincarnated); w.i16(p.lays); w.i16(p.host_word_3);
    w.i8(p.on_now);
    w.i16(p.stat_day);
    put_pstring(w, p.time_entered);
    w.i8(p.class_);
    w.i16(p.horse);
    put_pstring(w, p.host_text);
    w.i16(p.married_to); w.i16(p.kids); w.i16(p.game_wins);
    w.i8(p.skill_dk); w.i8(p.skill_mystic); w.i8(p.skill_thief);
    w.i8(p.uses_dk); w.i8(p.uses_mystic); w.i8(p.uses_thief);
    w.i8(p.host_byte_1);
    w.i16(p.host_word_4); w.i32(p.host_long_1);
    w.i16(p.player_kills); w.i16(p.weird_event);
    w.i8(p.done_secret); w.i8(p.flirted);
    w.i8(p.host_byte_2); w.i8(p.host_byte_3); w.i8(p.host_byte_4);
}

bool decode_host_record(std::span<const uint8_t> in, PlayerRecord& out, ClippedFields* clipped)
{
    // Only a short input is refused. A longer one is accepted, and the bytes after the record are
    // ignored.
    if (in.size() < HOST_RECORD_SIZE) return false;
    // Decoding works on a copy of the caller's record. Fields this record does not carry, such as
    // the inventory, keep their values, and a failure leaves out untouched.
    PlayerRecord p = out;
    ByteReader r(in);
    // Names of clipped fields gather here first, so the caller's list changes only when the decode
    // succeeds.
    ClippedFields found;
    get_pstring(r, p.name, "name", found);
    get_pstring(r, p.real_name, "real_name", found);
    // Each read is a statement of its own, which fixes the order in which the reader advances.
    // Folding several into one call's arguments would leave that order open.
    p.hit_points = r.i16(); p.host_word_1 = r.i16(); p.host_word_2 = r.i16(); p.hit_max = r.i16();
    p.weapon_number = r.i16();
    get_pstring(r, p.weapon_name, "weapon_name", found);
    p.seen_master = r.i16(); p.forest_fights = r.i16(); p.player_fights = r.i16();
    p.gold = r.i32(); p.bank = r.i32();
    p.defence = r.i16(); p.strength = r.i16(); p.charm = r.i16();
    p.seen_dragon = r.i16(); p.seen_violet = r.i16(); p.level = r.i16(); p.last_day_played = r.i16();
    get_pstring(r, p.armour_name, "armour_name", found);
    p.armour_number = r.i16();
    p.dead = r.i8(); p.in_inn = r.i8();
    p.gems = r.i16(); p.experience = r.i32();
    p.sex = r.i8(); p.seen_bard = r.i8();
    p.last_day_reincarnated = r.i16(); p.lays = r.i16(); p.host_word_3 = r.i16();
    p.on_now = r.i8();
    p.stat_day = r.i16();
    get_pstring(r, p.time_entered, "time_entered", found);
    p.class_ = r.i8();
    p.horse = r.i16();
    get_pstring(r, p.host_text, "host_text", found);
    p.married_to = r.i16(); p.kids = r.i16(); p.game_wins = r.i16();
    p.skill_dk = r.i8(); p.skill_mystic = r.i8(); p.skill_thief = r.i8();
    p.uses_dk = r.i8(); p.uses_mystic = r.i8(); p.uses_thief = r.i8();
    p.host_byte_1 = r.i8();
    p.host_word_4 = r.i16(); p.host_long_1 = r.i32();
    p.player_kills = r.i16(); p.weird_event = r.i16();
    p.done_secret = r.i8(); p.flirted = r.i8();
    p.host_byte_2 = r.i8(); p.host_byte_3 = r.i8(); p.host_byte_4 = r.i8();
    // One check covers all the reads above, because the reader stays failed after the first read
    // past the end.
    if (r.failed()) return false;
    // Must follow the reading of name and come before the copy to out, so that both names change
    // together.
    set_plain_name(p);
    out = p;
    // The caller may pass null if he does not care. Otherwise his list is replaced, not added to,
    // and an empty list means nothing was clipped.
    if (clipped) *clipped = found;
    return true;
}

// ---------------------------------------------------------------------------
// PLAYERS.INV / NPCS.INV
// ---------------------------------------------------------------------------

void encode_inventory_record(const PlayerRecord& p, std::span<uint8_t, INVENTORY_RECORD_SIZE> out)
{
    ByteWriter w(out);
    // Item and data alternate slot by slot: slot 0's item, slot 0's data, slot 1's item and so on,
    // not one array after the other.
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        w.i16(p.inv_item[i]);
        w.i16(p.inv_data[i]);
    }
    for (int i = 0; i < 5; ++i) put_text(w, p.player_description[i]);
    // The sixth description line has its own stored width of 78, unlike the five before it, which
    // use their full field. The decoder must name the same width.
    put_text(w, p.player_description[5], 78);
    w.i16(p.resurrections);
    put_text(w, p.death_cry);
    put_text(w, p.victory_cry, 77);
    w.i16(p.day_of_counters);
    // The first letter of the real name ties this record to its player. It is the only part of the
    // name stored here.
    w.u8(static_cast<uint8_t>(p.real_name[0]));
}

// Fills the inventory side of a player record and leaves the rest as it was. The check letter is
// handed back uncompared: whether it fits the player is for the caller to decide.
bool decode_inventory_record(std::span<const uint8_t> in, PlayerRecord& out, uint8_t& check_letter)
{
    if (in.size() < INVENTORY_RECORD_SIZE) return false;
    PlayerRecord p = out;
    ByteReader r(in);
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        p.inv_item[i] = r.i16();
        p.inv_data[i] = r.i16();
    }
    for (int i = 0; i < 5; ++i) get_text(r, p.player_description[i]);
    get_text(r, p.player_description[5], 78);
    p.resurrections = r.i16();
    get_text(r, p.death_cry);
    get_text(r, p.victory_cry, 77);
    p.day_of_counters = r.i16();
    // Held in a local until the reader is known to be good, so a failed decode changes neither out
    // nor check_letter.
    uint8_t letter = r.u8();
    if (r.failed()) return false;
    out = p;
    check_letter = letter;
    return true;
}

// ---------------------------------------------------------------------------
// QOR_IGMS.<n>, ACTION.<n>
// ---------------------------------------------------------------------------

void encode_presence_record(const PresenceRecord& rec, std::span<uint8_t, PRESENCE_RECORD_SIZE> out)
{
    ByteWriter w(out);
    put_chars(w, rec.presence_name);
    put_chars(w, rec.presence_title);
    w.i16(rec.presence_account);
}

bool decode_presence_record(std::span<const uint8_t> in, PresenceRecord& out)
{
    // The size test comes before the first write to out, so a short input leaves the caller's
    // record as it was.
    if (in.size() < PRESENCE_RECORD_SIZE) return false;
    ByteReader r(in);
    get_chars(r, out.presence_name);
    get_chars(r, out.presence_title);
    out.presence_account = r.i16();
    return true;
}

// Three lines of text come first, then the changes to a player's fields. The numbers are signed
// differences, not new totals: a d_gold of -50 takes 50 away when apply_action adds it.
void encode_action_record(const ActionRecord& rec, std::span<uint8_t, ACTION_RECORD_SIZE> out)
{
    ByteWriter w(out);
    put_chars(w, rec.action_line1);
    put_chars(w, rec.action_line2);
    put_chars(w, rec.action_line3);
    w.i16(rec.d_hit_points); w.i16(rec.d_hit_max); w.i16(rec.d_charm);
    // Experience, gold and bank take four bytes each, the other differences two, matching the
    // widths in which apply_action adds them.
    w.i32(rec.d_experience); w.i32(rec.d_gold); w.i32(rec.d_bank);
    w.i16(rec.d_lays); w.i16(rec.d_kids); w.i16(rec.d_strength); w.i16(rec.d_defence);
    w.i16(rec.d_forest_fights); w.i16(rec.d_player_fights); w.i16(rec.d_gems);
}

// take_action_queue passes slices of exactly one record and does not look at the result, so the
// size test here and its slicing must keep using the same constant.
bool decode_action_record(std::span<const uint8_t> in, ActionRecord& out)
{
    if (in.size() < ACTION_RECORD_SIZE) return false;
    ByteReader r(in);
    // get_chars ends each line inside its field, so text from another node can be used as a C
    // string even if it came without a terminator.
    get_chars(r, out.action_line1);
    get_chars(r, out.action_line2);
    get_chars(r, out.action_line3);
    out.d_hit_points = r.i16(); out.d_hit_max = r.i16(); out.d_charm = r.i16();
    out.d_experience = r.i32(); out.d_gold = r.i32(); out.d_bank = r.i32();
    out.d_lays = r.i16(); out.d_kids = r.i16(); out.d_strength = r.i16(); out.d_defence = r.i16();
    out.d_forest_fights = r.i16(); out.d_player_fights = r.i16(); out.d_gems = r.i16();
    return true;
}

// ---------------------------------------------------------------------------
// Items, treasure cells, monsters
// ---------------------------------------------------------------------------

void encode_item_record(const ItemRecord& rec, std::span<uint8_t, ITEM_RECORD_SIZE> out)
{
    ByteWriter w(out);
    put_text(w, rec.item_name);
    for (const auto& line : rec.item_text) put_text(w, line);
    // The reserved words are carried through both ways, so reading and rewriting an item does not
    // lose them.
    w.i16(rec.item_picture); w.i16(rec.item_reserved_1);
    w.i32(rec.item_price);
    w.i16(rec.item_gem_price); w.i16(rec.item_reserved_2); w.i16(rec.item_uses);
    w.i16(rec.item_defence_dice); w.i16(rec.item_strength_dice);
    w.i16(rec.item_hit_dice); w.i16(rec.item_hit_max_dice);
    w.i16(rec.item_charm_dice); w.i16(rec.item_gold_dice);
    w.i16(rec.item_gem_dice); w.i16(rec.item_experience_dice);
}

// Reads straight into out, with no copy as in decode_player-style records: every field of the item
// format is replaced, and the size is checked beforehand.
bool decode_item_record(std::span<const uint8_t> in, ItemRecord& out)
{
    if (in.size() < ITEM_RECORD_SIZE) return false;
    ByteReader r(in);
    get_text(r, out.item_name);
    for (auto& line : out.item_text) get_text(r, line);
    out.item_picture = r.i16(); out.item_reserved_1 = r.i16();
    out.item_price = r.i32();
    out.item_gem_price = r.i16(); out.item_reserved_2 = r.i16(); out.item_uses = r.i16();
    out.item_defence_dice = r.i16(); out.item_strength_dice = r.i16();
    out.item_hit_dice = r.i16(); out.item_hit_max_dice = r.i16();
    out.item_charm_dice = r.i16(); out.item_gold_dice = r.i16();
    out.item_gem_dice = r.i16(); out.item_experience_dice = r.i16();
    return true;
}

void encode_treasure_record(const TreasureRecord& rec, std::span<uint8_t, TREASURE_RECORD_SIZE> out)
{
    ByteWriter w(out);
    w.i32(rec.gold);
    w.i16(rec.gems);
    // Each slot is stored as an item and uses pair, so slot i starts at byte 6 + 4i: slot 2 at
    // byte 14, after four bytes of gold and two of gems.
    for (int i = 0; i < CELL_ITEM_SLOTS; ++i) {
        w.i16(rec.item[i]);
        w.i16(rec.uses[i]);
    }
}

bool decode_treasure_record(std::span<const uint8_t> in, TreasureRecord& out)
{
    // Unlike the player decoders this one fills out directly, which is sound only because nothing
    // can be refused after this test.
    if (in.size() < TREASURE_RECORD_SIZE) return false;
    ByteReader r(in);
    out.gold = r.i32();
    out.gems = r.i16();
    for (int i = 0; i < CELL_ITEM_SLOTS; ++i) {
        out.item[i] = r.i16();
        out.uses[i] = r.i16();
    }
    return true;
}

void encode_monster_record(const MonsterRecord& m, std::span<uint8_t, MONSTER_RECORD_SIZE> out)
{
    // The number of description lines comes from the array in MonsterRecord, so changing that
    // array changes the stored layout and the record size with it.
    ByteWriter w(out);
    put_text(w, m.monster_name);
    w.u8(m.monster_sex);
    for (const auto& line : m.monster_description) put_text(w, line);
    put_text(w, m.monster_death_text);
    put_text(w, m.monster_kill_text);
    w.i16(m.monster_picture); w.i16(m.monster_level);
    w.i16(m.monster_hit_points); w.i16(m.monster_hit_max);
    put_text(w, m.monster_weapon);
    put_text(w, m.monster_armour);
    w.i16(m.monster_defence); w.i16(m.monster_strength);
    // The two-byte gems sit between four-byte fields without padding. Copying a struct over these
    // bytes could misplace them, which field by field writing avoids.
    w.i32(m.monster_gold); w.i16(m.monster_gems); w.i32(m.monster_experience);
    w.i16(m.monster_reserved);
}

bool decode_monster_record(std::span<const uint8_t> in, MonsterRecord& m)
{
    if (in.size() < MONSTER_RECORD_SIZE) return false;
    ByteReader r(in);
    get_text(r, m.monster_name);
    // One unsigned byte, so the texts after it start at offsets with no alignment.
    m.monster_sex = r.u8();
    for (auto& line : m.monster_description) get_text(r, line);
    get_text(r, m.monster_death_text);
    get_text(r, m.monster_kill_text);
    m.monster_picture = r.i16(); m.monster_level = r.i16();
    m.monster_hit_points = r.i16(); m.monster_hit_max = r.i16();
    get_text(r, m.monster_weapon);
    get_text(r, m.monster_armour);
    m.monster_defence = r.i16(); m.monster_strength = r.i16();
    m.monster_gold = r.i32(); m.monster_gems = r.i16(); m.monster_experience = r.i32();
    m.monster_reserved = r.i16();
    return true;
}

// ---------------------------------------------------------------------------
// File headers and the small shared files
// ---------------------------------------------------------------------------

void encode_item_file_count(int16_t count, std::span<uint8_t, ITEM_FILE_HEADER_SIZE> out)
{
    // A temporary writer is enough for a header of a single 16-bit count, stored low byte first:
    // 300 becomes 44, 1.
    ByteWriter(out).i16(count);
}

bool decode_item_file_count(std::span<const uint8_t> in, int16_t& count)
{
    if (in.size() < ITEM_FILE_HEADER_SIZE) return false;
    count = ByteReader(in).i16();
    return true;
}

void encode_monster_header(const MonsterFileHeader& h, std::span<uint8_t, MONSTER_HEADER_SIZE> out)
{
    ByteWriter w(out);
    // One count per band in array order. The array's length sets how much is written, so it must
    // agree with MONSTER_HEADER_SIZE.
    for (int16_t c : h.band_count) w.i16(c);
}

bool decode_monster_header(std::span<const uint8_t> in, MonsterFileHeader& h)
{
    if (in.size() < MONSTER_HEADER_SIZE) return false;
    ByteReader r(in);
    for (int16_t& c : h.band_count) c = r.i16();
    return true;
}

void encode_gypsy_purse(const GypsyPurse& g, std::span<uint8_t, GYPSY_RECORD_SIZE> out)
{
    ByteWriter w(out);
    w.i32(g.gold);
    w.i16(g.gems);
    // The tail is kept as raw bytes and written back unchanged, with no meaning given to it here.
    w.raw(g.tail, sizeof g.tail);
}

bool decode_gypsy_purse(std::span<const uint8_t> in, GypsyPurse& g)
{
    // Six bytes, four of gold and two of gems, are the least that makes a purse. A record shorter
    // than GYPSY_RECORD_SIZE is therefore still accepted.
    if (in.size() < 6) return false;
    ByteReader r(in);
    g.gold = r.i32();
    g.gems = r.i16();
    // Takes what follows the six bytes, up to the tail's size: an input of 10 bytes gives at most
    // 4. The subtraction cannot go below zero because of the test above.
    std::size_t have = std::min(in.size() - 6, sizeof g.tail);
    // Clearing first leaves zeros wherever the input ran short, instead of bytes from an earlier
    // purse.
    std::fill(std::begin(g.tail), std::end(g.tail), uint8_t{0});
    r.raw(g.tail, have);
    return true;
}

void encode_errand_entry(int16_t level, std::span<uint8_t, ERRAND_ENTRY_SIZE> out)
{
    // An entry is nothing but a level, so its place in the file is not recorded inside it.
    ByteWriter(out).i16(level);
}

bool decode_errand_entry(std::span<const uint8_t> in, int16_t& level)
{
    if (in.size() < ERRAND_ENTRY_SIZE) return false;
    level = ByteReader(in).i16();
    return true;
}

void encode_fairy_vaults(const int8_t vaults[FAIRY_VAULTS], std::span<uint8_t, FAIRY_VAULTS> out)
{
    ByteWriter w(out);
    // The array parameter is really a pointer, so the caller must supply FAIRY_VAULTS elements;
    // the compiler does not check it.
    for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) w.i8(vaults[k]);
}

bool decode_fairy_vaults(std::span<const uint8_t> in, int8_t vaults[FAIRY_VAULTS])
{
    // A short input is refused whole, so the vaults are never partly replaced.
    if (in.size() < FAIRY_VAULTS) return false;
    ByteReader r(in);
    for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) vaults[k] = r.i8();
    return true;
}

// ---------------------------------------------------------------------------
// MAPSnnnn.BIN
// ---------------------------------------------------------------------------

bool decode_map_file(std::span<const uint8_t> in, unsigned char cells[MAP_CELLS], unsigned char attrs[MAP_CELLS])
{
    // Guards the indexing below, which reads the span directly without ByteReader's own check.
    if (in.size() < MAP_FILE_SIZE) return false;
    for (int i = 0; i < MAP_CELLS; ++i) {
        // Cell and attribute bytes alternate: cell 3 comes from byte 6 and its attribute from byte
        // 7.
        cells[i] = in[2 * i];
        attrs[i] = in[2 * i + 1];
    }
    return true;
}

void encode_map_file(const unsigned char cells[MAP_CELLS], const unsigned char attrs[MAP_CELLS],
                     std::span<uint8_t, MAP_FILE_SIZE> out)
{
    // Exact reverse of decode_map_file, joining the two arrays into byte pairs again.
    for (int i = 0; i < MAP_CELLS; ++i) {
        out[2 * i] = cells[i];
        out[2 * i + 1] = attrs[i];
    }
}
