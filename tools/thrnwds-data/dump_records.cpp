// Printing the big records: items, monsters, players and their inventory records.
#include "dump_records.h"

#include <initializer_list>

#include "data_files.h"
#include "igm_sdk/codecs.h"

namespace {

// Prints items, monsters, players and inventories as labelled lines. The dump functions share one
// path: whole_records finds how many complete records there are and reports a short tail, then a
// loop decodes slice after slice and passes the result to a print function. Player files are
// joined by position with an inventory file: record i of both belongs to account i, and the two
// decoders fill the same PlayerRecord. Most problems are reported and the printing goes on; a
// header that does not decode, or band counts larger than the file, ends the dump.
void print_item(int number, const ItemRecord& it)
{
    std::cout << "item " << number << '\n';
    text_field("name", it.item_name.view());
    // The position of a text line decides its meaning: 0 to 5 are the description, 6 the text for
    // use, and what follows the text for being used up.
    for (int i = 0; i < ITEM_TEXT_LINES; ++i)
        text_field(i < 6 ? "description" : i == 6 ? "used" : "used_up", it.item_text[i].view());
    field("picture", it.item_picture);
    field("price", it.item_price);
    field("gem_price", it.item_gem_price);
    field("uses", it.item_uses);
    field("reserved", std::to_string(it.item_reserved_1) + " " + std::to_string(it.item_reserved_2));
    std::cout << "  dice: defence " << it.item_defence_dice << ", strength " << it.item_strength_dice << ", hit "
              << it.item_hit_dice << ", hit_max " << it.item_hit_max_dice << ", charm " << it.item_charm_dice
              << ", gold " << it.item_gold_dice << ", gems " << it.item_gem_dice << ", experience "
              << it.item_experience_dice << '\n';
}

void print_monster(int band, int index, const MonsterRecord& m)
{
    std::cout << "band " << band << " monster " << index << '\n';
    text_field("name", m.monster_name.view());
    // A value that is neither 0 nor LORD_YES is printed as its number, so odd data stays visible.
    field("sex", m.monster_sex == 0 ? std::string("male") : m.monster_sex == LORD_YES ? "female" : std::to_string(m.monster_sex));
    for (const auto& line : m.monster_description) text_field("description", line.view());
    text_field("death_text", m.monster_death_text.view());
    text_field("kill_text", m.monster_kill_text.view());
    field("picture", m.monster_picture);
    field("level", m.monster_level);
    field("hit_points", std::to_string(m.monster_hit_points) + " of " + std::to_string(m.monster_hit_max));
    text_field("weapon", m.monster_weapon.view());
    text_field("armour", m.monster_armour.view());
    field("defence", m.monster_defence);
    field("strength", m.monster_strength);
    field("gold", m.monster_gold);
    field("gems", m.monster_gems);
    field("experience", m.monster_experience);
    field("reserved", m.monster_reserved);
}

// Joins values for one line: {10, 25} gives "10 / 25". As long, byte-sized fields print as numbers
// and not as characters, and the braces at the call refuse a type that could narrow.
std::string numbers(std::initializer_list<long> values)
{
    std::string out;
    for (long v : values) out += (out.empty() ? "" : " / ") + std::to_string(v);
    return out;
}

// Every field of the 236-byte record, LORD's own kept ones included.
void print_host(int account, const PlayerRecord& p)
{
    std::cout << "account " << account << '\n';
    text_field("name", p.name.view());
    text_field("plain_name", p.plain_name.view());
    text_field("real_name", p.real_name.view());
    field("hit_points / hit_max", numbers({p.hit_points, p.hit_max}));
    field("level / experience", numbers({p.level, p.experience}));
    field("gold / bank / gems", numbers({p.gold, p.bank, p.gems}));
    field("strength / defence / charm", numbers({p.strength, p.defence, p.charm}));
    text_field("weapon_name", p.weapon_name.view());
    field("weapon_number", p.weapon_number);
    text_field("armour_name", p.armour_name.view());
    field("armour_number", p.armour_number);
    field("forest_fights / player_fights", numbers({p.forest_fights, p.player_fights}));
    field("seen_master / seen_dragon / seen_violet / seen_bard", numbers({p.seen_master, p.seen_dragon, p.seen_violet, p.seen_bard}));
    field("dead / in_inn / on_now", numbers({p.dead, p.in_inn, p.on_now}));
    field("sex / class / horse", numbers({p.sex, p.class_, p.horse}));
    field("last_day_played / last_day_reincarnated / stat_day", numbers({p.last_day_played, p.last_day_reincarnated, p.stat_day}));
    text_field("time_entered", p.time_entered.view());
    field("married_to / kids / lays", numbers({p.married_to, p.kids, p.lays}));
    field("game_wins / player_kills", numbers({p.game_wins, p.player_kills}));
    field("skills dk / mystic / thief", numbers({p.skill_dk, p.skill_mystic, p.skill_thief}));
    field("uses dk / mystic / thief", numbers({p.uses_dk, p.uses_mystic, p.uses_thief}));
    field("weird_event / done_secret / flirted", numbers({p.weird_event, p.done_secret, p.flirted}));
    field("host words 1-4", numbers({p.host_word_1, p.host_word_2, p.host_word_3, p.host_word_4}));
    field("host_long_1", p.host_long_1);
    field("host bytes 1-4", numbers({p.host_byte_1, p.host_byte_2, p.host_byte_3, p.host_byte_4}));
    text_field("host_text", p.host_text.view());
}

void print_inventory(const PlayerRecord& p, uint8_t letter)
{
    std::cout << "  inventory:";
    bool any = false;
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        // Item 0 means an empty slot, whatever inv_data holds for it.
        if (p.inv_item[i] == 0) continue;
        // Slots are lettered from A: item 5 with data 3 in slot index 2 prints as C=5x3.
        std::cout << ' ' << char('A' + i) << '=' << p.inv_item[i] << 'x' << p.inv_data[i];
        any = true;
    }
    std::cout << (any ? "\n" : " empty\n");
    for (const auto& line : p.player_description) text_field("description", line.view());
    text_field("death_cry", p.death_cry.view());
    text_field("victory_cry", p.victory_cry.view());
    field("resurrections", std::to_string(p.resurrections) + " on day " + std::to_string(p.day_of_counters));
    // The letter is a raw byte from the file, so it goes through the same text conversion as the
    // strings.
    field("check_letter", cp437_text(std::string(1, char(letter))));
}

}  // namespace

std::size_t whole_records(const Bytes& bytes, std::size_t header, std::size_t size, const std::string& name,
                          Report& report)
{
    // Without this test the unsigned subtraction below would wrap to a huge count for a file
    // shorter than its header.
    if (bytes.size() < header) return 0;
    // With a header of 2 and records of 10 bytes, 35 bytes leave 33: three whole records and a
    // reported tail of 3 bytes. size must not be 0.
    std::size_t rest = (bytes.size() - header) % size;
    if (rest) report.error(name, "ends in a short record of " + std::to_string(rest) + " bytes");
    return (bytes.size() - header) / size;
}

void dump_items(const std::string& name, bool special, const Bytes& bytes, Report& report)
{
    int16_t count = 0;
    if (!decode_item_file_count(bytes, count)) return report.error(name, "too short for its record count");
    std::size_t n = whole_records(bytes, ITEM_FILE_HEADER_SIZE, ITEM_RECORD_SIZE, name, report);
    std::cout << name << ": count " << count << ", " << n << " records\n";
    // The stored count is only compared. The loop goes by n, so a wrong count neither hides
    // records nor leads past the end.
    if (count != int(n)) report.error(name, "count says " + std::to_string(count) + " records, " + std::to_string(n) + " are there");
    for (std::size_t i = 0; i < n; ++i) {
        ItemRecord it;
        decode_item_record(std::span(bytes).subspan(ITEM_FILE_HEADER_SIZE + i * ITEM_RECORD_SIZE), it);
        // Special items are shown with negative numbers: the second record of such a file is item
        // -2.
        print_item(special ? -int(i + 1) : int(i + 1), it);
    }
}

void dump_monsters(const std::string& name, const Bytes& bytes, Report& report)
{
    MonsterFileHeader h;
    if (!decode_monster_header(bytes, h)) return report.error(name, "too short for its six band counts");
    std::size_t n = whole_records(bytes, MONSTER_HEADER_SIZE, MONSTER_RECORD_SIZE, name, report);
    std::cout << name << ": bands";
    for (int16_t c : h.band_count) std::cout << ' ' << c;
    std::cout << ", " << n << " records\n";
    // Position in the file, which runs on across the bands while i starts again in each. A
    // negative band count simply gives no monsters.
    std::size_t index = 0;
    for (int b = 0; b < MONSTER_BANDS; ++b) {
        for (int i = 0; i < h.band_count[b]; ++i, ++index) {
            // Must come before the subspan, whose offset may not lie beyond the data. With band
            // counts 2 and 3 but 4 records, the third monster of band 2 has index 4 and ends the
            // dump.
            if (index >= n) return report.error(name, "band counts name more records than the file holds");
            MonsterRecord m;
            decode_monster_record(std::span(bytes).subspan(monster_record_offset(index)), m);
            print_monster(b + 1, i + 1, m);
        }
    }
    // Reached only when the counts were satisfied; records left over belong to no band and are not
    // printed.
    if (index < n) report.error(name, std::to_string(n - index) + " records beyond the band counts");
}

void dump_players(const fs::path& path, bool npc, const Bytes& bytes, const std::optional<fs::path>& inv, Report& report)
{
    std::string name = path.filename().string();
    // A path given on the command line wins. Otherwise the file is looked for beside the player
    // file, with "." standing in for the empty parent of a bare file name.
    fs::path inv_path = inv ? *inv : find_nocase(path.parent_path().empty() ? "." : path.parent_path(),
                                                 npc ? "NPCS.INV" : "PLAYERS.INV");
    auto inv_read = read_bytes(inv_path);
    // A missing inventory file becomes an empty buffer, so the players are still printed, each
    // with "no record", and no error is counted.
    Bytes inv_bytes = inv_read.value_or(Bytes{});
    std::size_t n = whole_records(bytes, 0, HOST_RECORD_SIZE, name, report);
    std::cout << name << ": " << n << " records; inventory records from " << inv_path.string()
              << (inv_read ? "" : " (not there; name the door's file with --inv)")
              << '\n';
    for (std::size_t i = 0; i < n; ++i) {
        // Declared inside the loop, so nothing from one account carries over to the next.
        PlayerRecord p;
        ClippedFields clipped;
        decode_host_record(std::span(bytes).subspan(i * HOST_RECORD_SIZE), p, &clipped);
        // The decoder lists the fields whose length byte was too large. Such a record counts as an
        // error and none of its values are printed, but the following accounts still are.
        if (!clipped.empty()) {
            std::string fields;
            for (const char* field : clipped) fields += std::string(fields.empty() ? "" : ", ") + field;
            report.error(name + ": account " + std::to_string(i),
                         "damaged: a text length byte is beyond its field (" + fields + "; the game reads it clipped)");
            continue;
        }
        print_host(int(i), p);
        uint8_t letter = 0;
        // The offset is held to the buffer's size because subspan beyond the end is undefined.
        // With 3 inventory records, account 5 gets an empty span and is shown as having no record.
        auto inv_rec = std::span(inv_bytes).subspan(std::min(inv_bytes.size(), i * INVENTORY_RECORD_SIZE));
        if (!decode_inventory_record(inv_rec, p, letter)) {
            std::cout << "  inventory: no record\n";
            continue;
        }
        print_inventory(p, letter);
        // The cast makes both sides unsigned, so letters above 127 compare correctly. A difference
        // is only noted in the output and does not count as an error.
        if (letter != uint8_t(p.real_name[0])) std::cout << "  (check letter differs: a former owner's record)\n";
    }
}

void dump_inventories(const std::string& name, const Bytes& bytes, Report& report)
{
    std::size_t n = whole_records(bytes, 0, INVENTORY_RECORD_SIZE, name, report);
    std::cout << name << ": " << n << " records\n";
    for (std::size_t i = 0; i < n; ++i) {
        PlayerRecord p;
        uint8_t letter = 0;
        decode_inventory_record(std::span(bytes).subspan(i * INVENTORY_RECORD_SIZE), p, letter);
        // There is no player file to join here, so accounts are known by position only and the
        // check letter is printed without being compared.
        std::cout << "account " << i << '\n';
        print_inventory(p, letter);
    }
}
