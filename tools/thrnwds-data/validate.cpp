// `validate DIR`: refuses data the game cannot use; monster files and box line widths are checked here.
#include "validate.h"

#include <cctype>
#include <cstring>
#include <iostream>

#include "box_lines.h"
#include "cp437.h"
#include "data_files.h"
#include "platform/colour_codes.h"
#include "validate_items.h"
#include "validate_maps.h"
#include "validate_screens.h"

namespace {

struct TextField {
    const char* what;
    std::size_t offset, width;
};
constexpr TextField kMonsterTexts[] = {
    {"name", 0, 31},           {"description line 1", 32, 80}, {"description line 2", 112, 80},
    {"description line 3", 192, 80}, {"description line 4", 272, 80}, {"description line 5", 352, 80},
    {"description line 6", 432, 80}, {"death text", 512, 80},  {"kill text", 592, 80},
    {"weapon", 680, 31},       {"armour", 711, 31},
};

// Installed monsters keep their descriptions within the combat "Description" box; a
// summoned one's were typed in the game's own editor and are left as the player wrote them.
void check_monster(std::span<const uint8_t> rec, const std::string& where, bool installed, Report& report)
{
    for (const TextField& t : kMonsterTexts)
        if (!text_fits(rec, t.offset, t.width))
            report.error(where, std::string(t.what) + " is longer than its field of " + std::to_string(t.width - 1) +
                                    " characters");
    for (std::size_t line = 1; installed && line <= std::size_t(DESCRIPTION_LINES); ++line)
        check_box_line(rec, kMonsterTexts[line].offset, kMonsterTexts[line].width, where, kMonsterTexts[line].what,
                       report);
    MonsterRecord m;
    decode_monster_record(rec, m);
    if (m.monster_sex != 0 && m.monster_sex != LORD_YES) report.error(where, "sex must be 0 (male) or 5 (female)");
    if (m.monster_hit_max < 1) report.error(where, "hit points must be 1 or more");
}

// Installed files fill every band; a summoned monster's file holds only its own band.
void validate_monster_file(const fs::path& dir, const std::string& name, bool installed, Report& report)
{
    RecordFile file;
    MonsterFileHeader header;
    if (!load_monster_file(find_nocase(dir, name), file, header, report) && file.bytes.size() < MONSTER_HEADER_SIZE)
        return;
    std::size_t index = 0;
    for (int b = 0; b < MONSTER_BANDS; ++b) {
        if (installed && header.band_count[b] <= 0) report.error(name, "band " + std::to_string(b + 1) + " is empty");
        for (int i = 0; i < header.band_count[b] && index < file.offsets.size(); ++i, ++index) {
            auto rec = file.record(index, MONSTER_RECORD_SIZE);
            MonsterRecord m;
            decode_monster_record(rec, m);
            check_monster(rec,
                          name + ": band " + std::to_string(b + 1) + " monster " + std::to_string(i + 1) +
                              " (\"" + cp437_text(m.monster_name.view()) + "\")",
                          installed, report);
        }
    }
}

}  // namespace

void validate_monsters(const fs::path& dir, Report& report)
{
    validate_monster_file(dir, "FOREST.MON", true, report);
    validate_monster_file(dir, "UNDEAD.MON", true, report);
    for (int band = 1; band <= MONSTER_BANDS; ++band) {
        std::string name = "USERMADE.MO" + std::to_string(band);
        if (fs::exists(find_nocase(dir, name))) validate_monster_file(dir, name, false, report);
    }
}

namespace {

// What the closing line names: the monster files (the installed two and the callers'
// present) and the maps.
int monster_files(const fs::path& dir)
{
    int files = 2;
    for (int band = 1; band <= MONSTER_BANDS; ++band)
        if (fs::exists(find_nocase(dir, "USERMADE.MO" + std::to_string(band)))) ++files;
    return files;
}

}  // namespace

int command_validate(const fs::path& dir)
{
    Report report;
    if (!fs::is_directory(dir)) {
        report.error(dir.string(), "not a directory");
        return 1;
    }
    validate_items(dir, report);
    validate_monsters(dir, report);
    validate_maps(dir, report);
    validate_screens(dir, report);
    if (report.errors()) {
        std::cerr << dir.string() << ": " << report.errors() << " problem(s)\n";
        return 1;
    }
    std::cout << dir.string() << ": all is well: SPECIAL.DAT and TREASURE.DAT, " << monster_files(dir)
              << " monster files, " << map_files(dir, "BIN").size() << " maps with their paths and links, and every screen checked\n";
    return 0;
}
