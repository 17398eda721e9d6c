// `dump FILE`: any data file of the module or of LORD as readable text, chosen by its name.
#include "dump.h"

#include <regex>

#include "dump_records.h"
#include "igm_sdk/codecs.h"

namespace {

// Prints a data file as readable text, with the layout picked from its name. command_dump reads
// the file whole, matches the uppercased name against the known patterns and hands the bytes to
// one dump function, here or in dump_records. These functions share a Report: a size that is off
// is reported and the contents are still printed as far as they decode, while a file too short for
// its single record ends with the message. The number of reports then decides the exit status.
void dump_map(const std::string& name, const Bytes& bytes, Report& report)
{
    unsigned char cells[MAP_CELLS], attrs[MAP_CELLS];
    if (!decode_map_file(bytes, cells, attrs))
        return report.error(name, "must be " + std::to_string(MAP_FILE_SIZE) + " bytes, holds " + std::to_string(bytes.size()));
    if (bytes.size() != MAP_FILE_SIZE) report.error(name, "holds bytes beyond its 1400 cells");
    // Counted first and reported once, so a file of the wrong kind gives one message instead of
    // one for each bad cell.
    int strange = 0;
    for (unsigned char ch : cells) strange += !cell_info(ch);
    if (strange) report.error(name, std::to_string(strange) + " cells hold no map character (shown as ? or as they are)");
    std::cout << name << '\n';
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            // Cells are stored row by row: with 70 columns, r = 2 and c = 5 is cell 145.
            unsigned char ch = cells[r * MAP_COLS + c];
            // The table is asked first because the dead-end arrows have codes below 32 and still
            // need their glyphs.
            std::cout << (cell_info(ch) || ch >= 32 ? glyph_utf8(ch) : "?");  // no raw control bytes
        }
        std::cout << '\n';
    }
}

void dump_treasure(const std::string& name, const Bytes& bytes, Report& report)
{
    std::size_t n = whole_records(bytes, 0, TREASURE_RECORD_SIZE, name, report);
    // A wrong count is only reported; the loop below goes by the records present.
    if (n != std::size_t(MAP_CELLS)) report.error(name, std::to_string(n) + " cell records, a map has 1400");
    std::cout << name << ": cells that hold something\n";
    for (std::size_t i = 0; i < n; ++i) {
        TreasureRecord t;
        // The result needs no check, since n counts whole records and the slice therefore holds at
        // least one.
        decode_treasure_record(std::span(bytes).subspan(i * TREASURE_RECORD_SIZE), t);
        std::string items;
        // Item 0 marks an empty slot. The leading comma lets the list follow straight after the
        // gems in the output line.
        for (int k = 0; k < CELL_ITEM_SLOTS; ++k)
            if (t.item[k] != 0) items += ", item " + std::to_string(t.item[k]) + " (" + std::to_string(t.uses[k]) + " uses)";
        if (t.gold == 0 && t.gems == 0 && items.empty()) continue;
        // The cell index counts from 0 but row and column from 1: cell 145 is row 145 / 70 + 1 =
        // 3, column 145 % 70 + 1 = 6.
        std::cout << "  cell " << i << " (row " << i / MAP_COLS + 1 << ", column " << i % MAP_COLS + 1 << "): gold "
                  << t.gold << ", gems " << t.gems << items << '\n';
    }
}

void dump_gypsy(const std::string& name, const Bytes& bytes, Report& report)
{
    GypsyPurse g;
    if (!decode_gypsy_purse(bytes, g)) return report.error(name, "too short for the purse (" + std::to_string(bytes.size()) + " bytes)");
    if (bytes.size() != GYPSY_RECORD_SIZE) report.error(name, "holds " + std::to_string(bytes.size()) + " bytes, not 62");
    std::cout << name << '\n';
    field("gold", g.gold);
    field("gems", g.gems);
    // The tail is shown as 7 groups of 8 values; entry 3 (e = 2) covers tail[16] to tail[23].
    for (int e = 0; e < 7; ++e) {
        std::string values;
        for (int k = 0; k < 8; ++k) values += (k ? " " : "") + std::to_string(g.tail[8 * e + k]);
        // The temporary label lives until the call returns, so the pointer from c_str() stays
        // valid while field prints it.
        field(("entry " + std::to_string(e + 1)).c_str(), values);
    }
}

void dump_errands(const std::string& name, const Bytes& bytes, Report& report)
{
    std::size_t n = whole_records(bytes, 0, ERRAND_ENTRY_SIZE, name, report);
    std::cout << name << ": " << n << " accounts; errands done\n";
    for (std::size_t i = 0; i < n; ++i) {
        int16_t level = 0;
        decode_errand_entry(std::span(bytes).subspan(errand_entry_offset(int(i))), level);
        // The position in the file is the account number; accounts at level 0 are left out but
        // still count in the total above.
        if (level != 0) std::cout << "  account " << i << ": level " << level << '\n';
    }
}

void dump_cellinfo(const std::string& name, const Bytes& bytes, Report& report)
{
    int8_t vaults[FAIRY_VAULTS];
    if (!decode_fairy_vaults(bytes, vaults)) return report.error(name, "too short for the 46 vaults");
    if (bytes.size() != FAIRY_VAULTS) report.error(name, "holds " + std::to_string(bytes.size()) + " bytes, not 46");
    std::cout << name << ": fairies per vault\n";
    // Starts at 1, so element 0 is decoded with the others but not printed.
    for (std::size_t k = 1; k < FAIRY_VAULTS; ++k)
        if (vaults[k] != 0) std::cout << "  vault " << k << ": " << int(vaults[k]) << '\n';
}

void dump_presence(const std::string& name, const Bytes& bytes, Report& report)
{
    PresenceRecord p;
    if (!decode_presence_record(bytes, p)) return report.error(name, "too short for a presence record");
    if (bytes.size() != PRESENCE_RECORD_SIZE) report.error(name, "holds bytes beyond its record");
    std::cout << name << '\n';
    text_field("name", p.presence_name);
    text_field("title", p.presence_title);
    field("account", p.presence_account);
}

void dump_actions(const std::string& name, const Bytes& bytes, Report& report)
{
    std::size_t n = whole_records(bytes, 0, ACTION_RECORD_SIZE, name, report);
    std::cout << name << ": " << n << " actions\n";
    for (std::size_t i = 0; i < n; ++i) {
        ActionRecord a;
        decode_action_record(std::span(bytes).subspan(i * ACTION_RECORD_SIZE), a);
        // Actions are numbered from 1, although their offsets count from 0.
        std::cout << "action " << i + 1 << '\n';
        text_field("line 1", a.action_line1);
        text_field("line 2", a.action_line2);
        text_field("line 3", a.action_line3);
        std::cout << "  deltas: hit_points " << a.d_hit_points << ", hit_max " << a.d_hit_max << ", charm " << a.d_charm
                  << ", experience " << a.d_experience << ", gold " << a.d_gold << ", bank " << a.d_bank << ", lays "
                  << a.d_lays << ", kids " << a.d_kids << ", strength " << a.d_strength << ", defence " << a.d_defence
                  << ", forest_fights " << a.d_forest_fights << ", player_fights " << a.d_player_fights << ", gems "
                  << a.d_gems << '\n';
    }
}

void dump_current_day(const std::string& name, const Bytes& bytes, Report& report)
{
    int16_t day = 0;
    // The day is a single 16-bit word, the same shape as an errand entry, so that decoder serves
    // here too.
    if (!decode_errand_entry(bytes, day)) return report.error(name, "too short for its day word");
    if (bytes.size() != ERRAND_ENTRY_SIZE) report.error(name, "holds bytes beyond its day word");
    std::cout << name << ": " << day << '\n';
}

}  // namespace

int command_dump(const fs::path& file, const std::optional<fs::path>& inv, const std::string& as)
{
    Report report;
    std::string name = file.filename().string();
    // Only the choice of layout follows the --as name; headings and most messages keep the file's
    // real name.
    std::string key = upper(as.empty() ? name : as);
    auto bytes = read_bytes(file);
    // A directory is turned down even if opening it as a stream succeeded.
    if (!bytes || fs::is_directory(file)) {
        report.error(file.string(), "missing or unreadable");
        return 1;
    }
    // regex_match must cover the whole key, so PLAYER.DAT.BAK is not taken for PLAYER.DAT. The
    // patterns are in capitals because the key is.
    auto is = [&](const char* re) { return std::regex_match(key, std::regex(re)); };
    // Mind the names: TREASURE.DAT holds item records and goes to dump_items, while dump_treasure
    // prints the cell contents in MAPSnnnn.DAT.
    if (is("TREASURE\\.DAT|SPECIAL\\.DAT")) dump_items(name, key == "SPECIAL.DAT", *bytes, report);
    else if (is(".*\\.MON|USERMADE\\.MO[1-6]")) dump_monsters(name, *bytes, report);
    else if (is("MAPS[0-9]{4}\\.BIN")) dump_map(name, *bytes, report);
    else if (is("MAPS[0-9]{4}\\.DAT")) dump_treasure(name, *bytes, report);
    else if (is("PLAYER\\.DAT|NPC\\.DAT")) dump_players(file, key == "NPC.DAT", *bytes, inv, report);
    else if (is("PLAYERS\\.INV|NPCS\\.INV")) dump_inventories(name, *bytes, report);
    else if (key == "GYPSY.DAT") dump_gypsy(name, *bytes, report);
    else if (key == "ERRANDS.DAT") dump_errands(name, *bytes, report);
    else if (key == "CELLINFO.DAT") dump_cellinfo(name, *bytes, report);
    else if (key == "CURRENT.DAY") dump_current_day(name, *bytes, report);
    else if (is("QOR_IGMS\\.[0-9]+")) dump_presence(name, *bytes, report);
    else if (is("(ACTION|ACTTEMP)\\.[0-9]+")) dump_actions(name, *bytes, report);
    else report.error(name, "not a data file this tool knows by name (name its kind with --as, e.g. --as PLAYER.DAT)");
    // The status is 1 after any report, even when the contents were printed in full.
    return report.errors() ? 1 : 0;
}
