// The hermit's monster summoning: a described monster, priced by the gold paid, added to its band's user-made file.
#include "forest/monster_summoning.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forest/monster_editor.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/event_log.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

int user_monsters = USER_MONSTERS_DEFAULT;

namespace {

bool write_at(FILE* fd, const uint8_t* bytes, std::size_t size, std::size_t offset)
{
    return dos_write_at(fd, bytes, size, static_cast<int64_t>(offset));
}

// A full file keeps its newest monsters: the oldest (the first records) go, the others
// move up, before the new one is written after them.
bool drop_oldest(FILE* fd, int16_t& before)
{
    if (before < user_monsters) return true;
    std::size_t kept = std::size_t(user_monsters - 1);
    std::size_t first = std::size_t(before) - kept;
    std::vector<uint8_t> records(kept * MONSTER_RECORD_SIZE);
    if (kept > 0) {
        long got = dos_read_at(fd, records.data(), records.size(), int64_t(monster_record_offset(first)));
        if (got != static_cast<long>(records.size())) return false;
        if (!write_at(fd, records.data(), records.size(), monster_record_offset(0))) return false;
    }
    before = static_cast<int16_t>(kept);
    return true;
}

bool only_band(const MonsterFileHeader& h, int band)
{
    for (int b = 1; b <= MONSTER_BANDS; ++b)
        if (b != band && h.band_count[b - 1] != 0) return false;
    return true;
}

// The record goes in before the count that makes readers see it, so a failed write never
// leaves a counted record that is not there.
bool append_open(FILE* fd, const MonsterRecord& m)
{
    int band = m.monster_level;
    uint8_t head[MONSTER_HEADER_SIZE] = {};
    long got = dos_read_at(fd, head, sizeof head, 0);  // a new file reads nothing: every count 0
    MonsterFileHeader h;
    if (got < 0 || !decode_monster_header(head, h)) return false;
    int16_t before = std::max<int16_t>(h.band_count[band - 1], 0);
    if (!drop_oldest(fd, before)) return false;
    h.band_count[band - 1] = static_cast<int16_t>(before + 1);

    uint8_t record[MONSTER_RECORD_SIZE];
    encode_monster_record(m, record);
    if (!write_at(fd, record, sizeof record, monster_record_offset(std::size_t(before)))) return false;
    encode_monster_header(h, head);
    bool counted;
    if (got == static_cast<long>(sizeof head)) {
        std::size_t at = monster_band_count_offset(band);
        counted = write_at(fd, head + at, 2, at);
    } else {
        counted = write_at(fd, head, sizeof head, 0);  // a new file gets the other bands' counts as 0
    }
    // What lay beyond the kept records of a file that held more goes too.
    if (counted && only_band(h, band))
        dos_truncate(fd, int64_t(monster_record_offset(std::size_t(before) + 1)));
    return counted;
}

}  // namespace

namespace {

enum class Creation { Made, Exists, Failed };

// A band's first monster makes its file whole, header and record, or not at all; a file
// cut inside its header is made again around the new monster.
Creation create_user_monsters(const char* path, const MonsterRecord& m)
{
    int64_t size = dos_file_size(path);
    if (size >= int64_t(MONSTER_HEADER_SIZE)) return Creation::Exists;
    MonsterFileHeader h;
    h.band_count[m.monster_level - 1] = 1;
    std::vector<uint8_t> bytes(monster_record_offset(1));
    encode_monster_header(h, std::span<uint8_t, MONSTER_HEADER_SIZE>(bytes.data(), MONSTER_HEADER_SIZE));
    encode_monster_record(m, std::span<uint8_t, MONSTER_RECORD_SIZE>(bytes.data() + MONSTER_HEADER_SIZE, MONSTER_RECORD_SIZE));
    int error = 0;
    if (size < 0) {
        if (!dos_create_whole(path, bytes.data(), bytes.size(), &error)) return Creation::Failed;
        return error == EEXIST ? Creation::Exists : Creation::Made;  // another node's came first
    }
    od_log_write((std::string(path) + " held " + std::to_string(size) + " bytes, less than its header; made again").c_str());
    return dos_replace_file(path, bytes.data(), bytes.size()) ? Creation::Made : Creation::Failed;
}

}  // namespace

void set_user_monsters(const char* value)
{
    long n = std::strtol(value, nullptr, 10);
    user_monsters = n >= 1 && n <= INT16_MAX ? static_cast<int>(n) : USER_MONSTERS_DEFAULT;
}

bool append_user_monster(const char* path, const MonsterRecord& m)
{
    if (m.monster_level < 1 || m.monster_level > MONSTER_BANDS) return false;
    Creation c = create_user_monsters(path, m);
    if (c != Creation::Exists) return c == Creation::Made;
    FILE* f = gopen(path, DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return false;
    bool appended = append_open(f, m);
    return std::fclose(f) == 0 && appended;
}

void SummonMonster()
{
    ForestMakeMonsterDesc();
    if (PromptBox("`red`\"Do you wish me to summon this monster?\"",
                  "`bright cyan`Y`cyan`)es, or `bright cyan`n`cyan`)o", "YN\n\r", 0) == 'N') {
        PromptBox("`red`\"Very well, come back when you are ready.\"", "Press any key", "ANY", 0);
        return;
    }
    int32_t amount = GetAmount("`red`\"How much gold are you willing to spend?  (Level 1 : 1000 gold, ",
                               "`red`Level 2 : 2000 gold, etc...)\"  `bright red`", 1);
    if (amount <= 0) return;
    player.gold -= amount;
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    if (amount < SUMMON_GOLD_PER_LEVEL) return;  // what was paid stays paid
    summoned_statistics(amount, monster);
    monster.monster_sex = 0;
    monster.monster_picture = 0;
    monster.monster_reserved = 0;

    char path[160];
    std::snprintf(path, sizeof path, "%sUSERMADE.MO%d", doorpath, monster.monster_level);
    if (!append_user_monster(path, monster)) {
        od_printf("`bright red`ERROR OPENING %s\n\r", path);
        char line[200];
        std::snprintf(line, sizeof line, "ERROR Opening: %s", path);
        od_log_write(line);
        pause_prompt();
        return;
    }
    log_event("summons %s, level %d, into USERMADE.MO%d for %ld gold", monster.monster_name.c_str(),
              monster.monster_level, monster.monster_level, static_cast<long>(amount));
    PromptBox("`red`\"Your monster now inhabits this forest!\"", "Press any key", "ANY", 0);
}
