// Monsters: one record drawn from a monster file and varied a little, or made by formula.
#include "igm_sdk/monsters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>


#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/shared_open.h"

namespace {

// Fills a monster record either from a random record of a monster file, varied a little, or from
// exponential formulas. MakeMonster picks the file by area and the record by band, and falls back
// on DefaultMonster whenever the file or record cannot be used, so the global `monster` is ready
// to fight either way. The formulas in creature_stats also serve summoned monsters, and computed
// statistics are fitted to their field widths before they are stored. The forest helpers choose
// the band and area such a draw starts from.
constexpr int16_t OVERSIZED_BASE = 32000;
constexpr int16_t OVERSIZED_SPREAD = 2500;

// A 16-bit statistic that grew past the field gets a large random value instead of
// wrapping to a negative one (a monster dead before the fight, or one that heals you).
int16_t fit16(double value)
{
    double whole = std::trunc(value);
    // Compared after truncation, so 32767.9 still fits as 32767 and only 32768 and above draw the
    // large value.
    if (whole > INT16_MAX) return clamp16(OVERSIZED_BASE + g_rand(OVERSIZED_SPREAD));
    return whole < INT16_MIN ? INT16_MIN : static_cast<int16_t>(whole);
}

// The limits are tested before the cast because converting a double outside the range of the
// integer is undefined in C++.
int32_t fit32(double value)
{
    if (value >= double(INT32_MAX)) return INT32_MAX;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(value));
}

// Only the callers' monsters have a file for each band, so band 3 gives USERMADE.MO3. An unknown
// area gives an empty path, which MakeMonster takes as a call for the formula monster.
std::string monster_file(int16_t band, int16_t area)
{
    if (area == AREA_FOREST) return std::string(doorpath) + "FOREST.MON";
    if (area == AREA_UNDEAD) return std::string(doorpath) + "UNDEAD.MON";
    if (area == AREA_USERMADE) return std::string(doorpath) + "USERMADE.MO" + std::to_string(band);
    return {};
}

// The record index the band draws: any band but 1 to 5 takes the last band.
int32_t drawn_index(const MonsterFileHeader& h, int16_t band)
{
    int b = band >= 1 && band <= 5 ? band : MONSTER_BANDS;
    int32_t before = 0;
    for (int i = 0; i < b - 1; ++i) before += h.band_count[i];
    return before + g_rand(h.band_count[b - 1]);
}

// A record that is not there (a short file, an empty last band) reads as no record.
bool read_drawn_record(FILE* fd, int16_t band, MonsterRecord& out)
{
    uint8_t head[MONSTER_HEADER_SIZE];
    MonsterFileHeader h;
    if (dos_read_at(fd, head, sizeof head, 0) != long(sizeof head) || !decode_monster_header(head, h)) return false;
    int32_t index = drawn_index(h, band);
    if (index < 0) return false;
    uint8_t bytes[MONSTER_RECORD_SIZE];
    int64_t at = int64_t(monster_record_offset(std::size_t(index)));
    if (dos_read_at(fd, bytes, sizeof bytes, at) != long(sizeof bytes)) return false;
    return decode_monster_record(bytes, out);
}

void vary(MonsterRecord& m)
{
    // One factor from 0.80 to 1.20 serves health, defence, strength and experience alike, so a
    // tougher monster also teaches more: 100 hit points become 80 at the lowest draw and 120 at
    // the highest. Gold and gems are drawn separately, with the stored amounts as their limits.
    float f = static_cast<float>(0.80 + g_rand(40) / 100.0);
    m.monster_hit_max = fit16(double(m.monster_hit_max) * f);
    m.monster_hit_points = m.monster_hit_max;
    m.monster_defence = fit16(double(m.monster_defence) * f);
    m.monster_strength = fit16(double(m.monster_strength) * f);
    m.monster_experience = fit32(double(m.monster_experience) * f);
    m.monster_gold = l_rand(m.monster_gold);
    m.monster_gems = g_rand(m.monster_gems);
}

}  // namespace

// Returns 1 for a monster from a file and 0 for one made by formula.
int16_t MakeMonster(int16_t band, int16_t area)
{
    std::string path = monster_file(band, area);
    if (path.empty()) {
        DefaultMonster(band);
        return 0;
    }
    if (!dos_exists(path)) {
        // A missing file of callers' monsters is passed over in silence; the other two are
        // reported.
        if (area != AREA_USERMADE) report_file_error("`bright red`ERROR: %s DOES NOT EXIST", path);
        DefaultMonster(band);
        return 0;
    }
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_file_error("`bright red`ERROR OPENING %s", path);
        DefaultMonster(band);
        return 0;
    }
    // Decoding goes into a copy, so a read that fails midway does not leave `monster` half
    // changed.
    MonsterRecord drawn = monster;
    bool found = read_drawn_record(f, band, drawn);
    std::fclose(f);
    if (!found) {
        DefaultMonster(band);
        return 0;
    }
    monster = drawn;
    vary(monster);
    return 1;
}

// At t = 0 the results are the bare factors cut to whole numbers: 6, 5, 61 and 2. At t = 10 hit
// points reach 1804; at 15 they still fit 16 bits, at 16 they no longer do.
CreatureStats creature_stats(float t)
{
    CreatureStats s;
    s.hit_max = fit16(6.0845212284 * std::exp(0.569215969839 * t));
    s.defence = fit16(5.05128930585 * std::exp(0.502844675667 * t));
    s.gold = fit32(61.1458701501 * std::exp(0.721893902198 * t));
    s.experience = fit32(2.17653674455 * std::exp(0.876581006215 * t));
    return s;
}

void summoned_statistics(int32_t amount, MonsterRecord& m)
{
    constexpr int top_level = 12;
    // 7500 gold gives level 7, so t lies between 6.8 and 7.2 and the band is 7 / 2 = 3. 1000 gold
    // would give band 0, which the clamp lifts to 1; gold above 12000 buys nothing more. Name,
    // texts and picture in m stay as they were.
    int level = amount > top_level * SUMMON_GOLD_PER_LEVEL ? top_level : amount / SUMMON_GOLD_PER_LEVEL;
    CreatureStats s = creature_stats(static_cast<float>(level - 0.2 + g_rand(40) / 100.0));
    m.monster_level = static_cast<int16_t>(std::clamp(level / 2, 1, int(MONSTER_BANDS)));
    m.monster_hit_max = m.monster_hit_points = s.hit_max;
    m.monster_defence = m.monster_strength = s.defence;
    m.monster_gold = s.gold;
    m.monster_experience = s.experience;
    m.monster_gems = g_rand(m.monster_level);
}

ForestEncounter forest_encounter(int16_t level)
{
    // Level 7 meets bands 1 to 4 and level 10 bands 1 to 6; from level 11 the weak bands drop out.
    if (level <= 10) return {1, static_cast<int16_t>(level / 2 + 1), 5};
    return {5, 6, 2};
}

int16_t draw_forest_band(const ForestEncounter& e)
{
    // g_rand includes its argument, so the plain difference reaches last_band; adding one would go
    // past it.
    return static_cast<int16_t>(e.first_band + g_rand(static_cast<int16_t>(e.last_band - e.first_band)));
}

int16_t draw_encounter_area()
{
    if (g_rand(3) == 0) return AREA_USERMADE;
    // A fresh draw from 0 to 3, so 0 or 1 is half of what remains: three in eight overall for each
    // of these two files.
    return g_rand(3) <= 1 ? AREA_FOREST : AREA_UNDEAD;
}

void DefaultMonster(int16_t level)
{
    MonsterRecord& m = monster;
    m.monster_sex = g_rand(2) == 1 ? 5 : 0;
    m.monster_level = level;
    // Each level counts as two steps of t, so level 3 draws t between 5.8 and 6.2, matching the
    // halving in summoned_statistics.
    CreatureStats s = creature_stats(static_cast<float>(2.0 * level - 0.2 + g_rand(40) / 100.0));
    m.monster_hit_max = m.monster_hit_points = s.hit_max;
    m.monster_defence = m.monster_strength = s.defence;
    m.monster_gold = s.gold;
    m.monster_experience = s.experience;
    m.monster_gems = g_rand(level);
    m.monster_picture = static_cast<int16_t>(g_rand(4) + 1);

    m.monster_name = "Bekkah";
    m.monster_description[0] = "There is not much known about the creature you are battling.";
    // Blanked because `monster` is reused and would otherwise keep lines of the previous monster.
    for (int i = 1; i <= 3; ++i) m.monster_description[i] = "";
    m.monster_description[4] = "This is probably due to the development of the creatures...";
    m.monster_description[5] = "We will have more info here later on!";
    m.monster_death_text = "The monster curls up and dies...";
    m.monster_kill_text = "The monster quickly ends your life...";
    m.monster_weapon = "Fangs and Claws";
    m.monster_armour = "Thick Fur Coat";
}
