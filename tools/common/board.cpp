// Making a LORD board on disk: PLAYER.DAT, INFO.<n>, NODE<n>.DAT and BRISGAL.CFG; shared by tests and tools.
#include "common/board.h"

#include <array>
#include <fstream>
#include <iterator>

#include "igm_sdk/codecs.h"

namespace board {

// Builds player records and the text of a board's files in memory, then puts them on disk.
// make_character derives a record's figures from the level, and demo_characters and npc_population
// call it in a loop with names, levels and sexes picked by index. info_text and config_text only
// return strings, while the write functions all end in write_text, which replaces the whole file.
// read_records undoes write_records, both stepping by HOST_RECORD_SIZE.
PlayerRecord make_character(const std::string& name, const std::string& real_name, int level, bool female)
{
    PlayerRecord p;
    p.name = name;
    p.plain_name = name;
    p.real_name = real_name;
    p.level = static_cast<int16_t>(level);
    // Most figures grow in a straight line with the level, experience with its square: level 12
    // gets 240 hit points, 12000 in the bank and 14400 experience.
    p.hit_max = static_cast<int16_t>(20 * level);
    p.hit_points = p.hit_max;
    p.strength = static_cast<int16_t>(10 * level);
    p.defence = static_cast<int16_t>(level);
    p.charm = static_cast<int16_t>(level);
    p.gold = 500L * level;
    p.bank = 1000L * level;
    p.gems = static_cast<int16_t>(level);
    p.experience = 100L * level * level;
    p.forest_fights = 15;
    p.player_fights = 3;
    p.weapon_number = p.armour_number = static_cast<int16_t>(level);
    p.weapon_name = "Short Sword";
    p.armour_name = "Leather Vest";
    p.sex = female ? 5 : 0;
    // Stays within 1 to 3 for levels from zero up: level 1 gives 2, level 2 gives 3, level 3 gives
    // 1.
    p.class_ = static_cast<int8_t>(1 + level % 3);
    p.time_entered = "12:00";
    p.married_to = -1;
    p.stat_day = 1;
    p.day_of_counters = 1;
    return p;
}

std::vector<PlayerRecord> demo_characters(int count)
{
    static const char* names[][2] = {
        {"`2Rowan", "Board Keeper"}, {"`5Isolde", "Mara Fenwick"}, {"Garrick", "Tom Aldous"},
        {"`9Wren", "Ada Quill"},     {"Osric", "Ned Barrow"},      {"`4Brannoc", "Lee Harte"},
    };
    std::vector<PlayerRecord> out;
    for (int i = 0; i < count; ++i) {
        const auto& n = names[i % std::size(names)];
        // Levels run 1, 4, 7, 10 and start over, while names start over after six, so index 6 is
        // Rowan again but at level 7.
        out.push_back(make_character(n[0], n[1], 1 + (i * 3) % 12, i % 2 == 1));
    }
    return out;
}

std::vector<PlayerRecord> npc_population(int count)
{
    static const char* names[] = {"Gaylor", "Brunhild", "Thessaly", "Morcant", "Ysolde"};
    std::vector<PlayerRecord> out;
    for (int i = 0; i < count; ++i) {
        // The suffix keeps the first ten names distinct: index 7 becomes Thessaly II at level 8.
        // From index 10 on, suffixed names come round again.
        std::string name = std::string(names[i % std::size(names)]) + (i >= 5 ? " II" : "");
        out.push_back(make_character(name, "NPC", 1 + i % 12, i % 2 == 1));
    }
    return out;
}

bool write_records(const std::filesystem::path& path, const std::vector<PlayerRecord>& records)
{
    std::string bytes;
    for (const PlayerRecord& r : records) {
        // Zeroed afresh for each record, so nothing of the one before can carry over into it.
        std::array<uint8_t, HOST_RECORD_SIZE> one{};
        encode_host_record(r, one);
        bytes.append(reinterpret_cast<const char*>(one.data()), one.size());
    }
    return write_text(path, bytes);
}

std::vector<PlayerRecord> read_records(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<PlayerRecord> out;
    // Takes whole records only: a shorter tail is dropped, and a missing or empty file gives an
    // empty vector.
    for (size_t at = 0; at + HOST_RECORD_SIZE <= bytes.size(); at += HOST_RECORD_SIZE) {
        PlayerRecord r;
        decode_host_record({reinterpret_cast<const uint8_t*>(bytes.data() + at), HOST_RECORD_SIZE}, r);
        out.push_back(r);
    }
    return out;
}

std::string info_text(const InfoFile& i)
{
    std::string t;
    // The order of these calls is the file's format, so a text field must hold no line break,
    // which would shift the lines after it.
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    line(std::to_string(i.account));
    line(std::to_string(i.graphics));
    line(i.rip ? "RIP YES" : "RIP NO");
    line(i.fairy ? "FAIRY YES" : "FAIRY NO");
    line(std::to_string(i.minutes));
    line(i.alias);
    line(i.first_name);
    line(i.last_name);
    // Built as a one-character string because to_string would give the character's code: '0' would
    // come out as 48.
    line(std::string(1, i.com_port));
    line(std::to_string(i.first_rate));
    line(std::to_string(i.second_rate));
    line(i.fossil);
    line(i.status_line);
    line(i.clean_mode ? "CLEAN MODE ON" : "CLEAN MODE OFF");
    return t;
}

bool write_info(const std::filesystem::path& lord_dir, int node, const InfoFile& info)
{
    return write_text(lord_dir / ("INFO." + std::to_string(node)), info_text(info));
}

bool write_node_dat(const std::filesystem::path& lord_dir, int node, const std::string& port_line)
{
    // port_line comes without its line end, which is added here, and lands as the fourth line.
    std::string text = "; LORD node " + std::to_string(node) + "\r\nFOSSIL NO\r\nLOCKED 38400\r\n" + port_line + "\r\n";
    return write_text(lord_dir / ("NODE" + std::to_string(node) + ".DAT"), text);
}

std::string config_text(const BoardConfig& c)
{
    std::string t;
    t += "SysopName " + c.sysop + "\n";
    t += "SystemName " + c.system + "\n";
    t += "BBSDir " + c.bbs_dir + "\n";
    t += "Nodes " + std::to_string(c.nodes) + "\n";
    t += "Total_NPCs " + std::to_string(c.total_npcs) + "\n";
    // The switch is negative, so logging puts a semicolon before it; the line stays either way and
    // the count remains eleven.
    t += c.logging ? ";DisableLogging\n" : "DisableLogging\n";
    t += c.installed ? ";TRUE\n" : ";FALSE\n";
    t += std::string("ShowUninstalled ") + (c.show_uninstalled ? "TRUE\n" : "FALSE\n");
    t += std::string("MBBS ") + (c.mbbs ? "TRUE\n" : "FALSE\n");
    t += "PollTime " + std::to_string(c.polltime) + "\n";
    t += "Multitasker " + c.multitasker + "\n";
    return t;
}

bool write_config(const std::filesystem::path& door_dir, const BoardConfig& config)
{
    return write_text(door_dir / "BRISGAL.CFG", config_text(config));
}

bool write_text(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps record bytes and CR LF pairs as given. When the open fails, the write does
    // nothing and the result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

}  // namespace board
