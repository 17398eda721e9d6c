// Printing the big records: items, monsters, players and their inventory records.
#include "dump.h"

#include "data_files.h"
#include "igm_sdk/codecs.h"

namespace {

void print_item(int number, const ItemRecord& it)
{
    std::cout << "item " << number << '\n';
    text_field("name", it.item_name.view());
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

void print_host(int account, const PlayerRecord& p)
{
    std::cout << "account " << account << '\n';
    text_field("name", p.name.view());
    text_field("plain_name", p.plain_name.view());
    text_field("real_name", p.real_name.view());
    field("hit_points", std::to_string(p.hit_points) + " of " + std::to_string(p.hit_max));
    field("level", p.level);
    field("experience", p.experience);
    field("gold / bank", std::to_string(p.gold) + " / " + std::to_string(p.bank));
    field("gems", p.gems);
    field("strength / defence / charm", std::to_string(p.strength) + " / " + std::to_string(p.defence) + " / " +
                                            std::to_string(p.charm));
    text_field("weapon", p.weapon_name.view());
    field("weapon_number", p.weapon_number);
    text_field("armour", p.armour_name.view());
    field("armour_number", p.armour_number);
    field("fights forest / player", std::to_string(p.forest_fights) + " / " + std::to_string(p.player_fights));
    field("dead", int(p.dead));
    field("sex", int(p.sex));
    field("class", int(p.class_));
    field("on_now", int(p.on_now));
    field("last_day_played", p.last_day_played);
    field("stat_day", p.stat_day);
    text_field("time_entered", p.time_entered.view());
    field("married_to", p.married_to);
    field("kids / lays", std::to_string(p.kids) + " / " + std::to_string(p.lays));
    field("skills dk / mystic / thief", std::to_string(p.skill_dk) + " / " + std::to_string(p.skill_mystic) + " / " +
                                            std::to_string(p.skill_thief));
}

void print_inventory(const PlayerRecord& p, uint8_t letter)
{
    std::cout << "  inventory:";
    bool any = false;
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        if (p.inv_item[i] == 0) continue;
        std::cout << ' ' << char('A' + i) << '=' << p.inv_item[i] << 'x' << p.inv_data[i];
        any = true;
    }
    std::cout << (any ? "\n" : " empty\n");
    for (const auto& line : p.player_description) text_field("description", line.view());
    text_field("death_cry", p.death_cry.view());
    text_field("victory_cry", p.victory_cry.view());
    field("resurrections", std::to_string(p.resurrections) + " on day " + std::to_string(p.day_of_counters));
    field("check_letter", cp437_text(std::string(1, char(letter))));
}

}  // namespace

std::size_t whole_records(const Bytes& bytes, std::size_t header, std::size_t size, const std::string& name,
                          Report& report)
{
    if (bytes.size() < header) return 0;
    std::size_t rest = (bytes.size() - header) % size;
    if (rest) report.error(name, "ends in a short record of " + std::to_string(rest) + " bytes");
    return (bytes.size() - header) / size;
}

void dump_items(const std::string& name, const Bytes& bytes, Report& report)
{
    int16_t count = 0;
    if (!decode_item_file_count(bytes, count)) return report.error(name, "too short for its record count");
    std::size_t n = whole_records(bytes, ITEM_FILE_HEADER_SIZE, ITEM_RECORD_SIZE, name, report);
    std::cout << name << ": count " << count << ", " << n << " records\n";
    if (count != int(n)) report.error(name, "count says " + std::to_string(count) + " records, " + std::to_string(n) + " are there");
    bool special = upper(name) == "SPECIAL.DAT";
    for (std::size_t i = 0; i < n; ++i) {
        ItemRecord it;
        decode_item_record(std::span(bytes).subspan(ITEM_FILE_HEADER_SIZE + i * ITEM_RECORD_SIZE), it);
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
    std::size_t index = 0;
    for (int b = 0; b < MONSTER_BANDS; ++b) {
        for (int i = 0; i < h.band_count[b]; ++i, ++index) {
            if (index >= n) return report.error(name, "band counts name more records than the file holds");
            MonsterRecord m;
            decode_monster_record(std::span(bytes).subspan(monster_record_offset(index)), m);
            print_monster(b + 1, i + 1, m);
        }
    }
    if (index < n) report.error(name, std::to_string(n - index) + " records beyond the band counts");
}

void dump_players(const fs::path& path, const Bytes& bytes, const std::optional<fs::path>& inv, Report& report)
{
    std::string name = path.filename().string();
    fs::path inv_path = inv ? *inv : find_nocase(path.parent_path().empty() ? "." : path.parent_path(),
                                                 upper(name) == "NPC.DAT" ? "NPCS.INV" : "PLAYERS.INV");
    Bytes inv_bytes = read_bytes(inv_path).value_or(Bytes{});
    std::size_t n = whole_records(bytes, 0, HOST_RECORD_SIZE, name, report);
    std::cout << name << ": " << n << " records; inventory records from " << inv_path.string() << '\n';
    for (std::size_t i = 0; i < n; ++i) {
        PlayerRecord p;
        if (!decode_host_record(std::span(bytes).subspan(i * HOST_RECORD_SIZE), p)) {
            report.error(name + ": account " + std::to_string(i), "damaged: a text length byte is beyond its field");
            continue;
        }
        print_host(int(i), p);
        uint8_t letter = 0;
        auto inv_rec = std::span(inv_bytes).subspan(std::min(inv_bytes.size(), i * INVENTORY_RECORD_SIZE));
        if (!decode_inventory_record(inv_rec, p, letter)) {
            std::cout << "  inventory: no record\n";
            continue;
        }
        print_inventory(p, letter);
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
        std::cout << "account " << i << '\n';
        print_inventory(p, letter);
    }
}
