// A character's statistics screen.
#include "igm_sdk/player_info.h"

#include "igm_sdk/player_directory.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// The spouse's name from the directory; empty when the account has no entry.
const char* spouse_name(int16_t account)
{
    // -1 is the unmarried mark, the same value MakeNPC stores.
    if (account == -1) return "Not Married";
    // Replaces the shared list with players only, so code walking that list must not call this on
    // the way.
    GetPlayersList(0);
    // The pointer returned belongs to the list entry and holds only until the list is next
    // rebuilt; the one caller prints it at once.
    for (const DirectoryEntry& e : list)
        if (e.entry_is_npc == 0 && e.entry_account == account) return e.entry_name.c_str();
    return "";
}

// Each screen row is two calls: the left one pads its value to 17 places and ends without a line
// end, the right one closes the row. Keep them in pairs.
void money_and_arms(const PlayerRecord& r)
{
    od_printf("`DARK GREEN`  Gems on Hand  : `BRIGHT GREEN`%-17d  ", r.gems);
    od_printf("`DARK GREEN`Hit Points           : `BRIGHT GREEN`%d`Dark Green` of `Bright Green`%d`dark green`\n\r",
              r.hit_points, r.hit_max);
    od_printf("`DARK GREEN`  Gold on hand  : `BRIGHT GREEN`%-17ld`green`  ", static_cast<long>(r.gold));
    od_printf("`DARK GREEN`Gold in bank         : `BRIGHT GREEN`%-10ld`green`\n\r", static_cast<long>(r.bank));
    od_printf("`DARK GREEN`  Forest Fights : `BRIGHT GREEN`%-17d`green`  ", r.forest_fights);
    od_printf("`DARK GREEN`Player Fights Left   : `BRIGHT GREEN`%-10d`green`\n\r\n\r", r.player_fights);
    // 17.17 both pads and cuts, so a long weapon name cannot push the right column out of line.
    od_printf("`DARK GREEN`  Weapon        : `BRIGHT GREEN`%-17.17s`green`  ", r.weapon_name.c_str());
    od_printf("`DARK GREEN`Attack Strength      : `BRIGHT GREEN`%-10d\n\r", r.strength);
    od_printf("`DARK GREEN`  Armour        : `BRIGHT GREEN`%-17.17s`green`  ", r.armour_name.c_str());
    od_printf("`DARK GREEN`Defensive Strength   : `BRIGHT GREEN`%-10d\n\r", r.defence);
}

void life_and_deeds(const PlayerRecord& r)
{
    od_printf("`DARK GREEN`  Total Lays    : `BRIGHT GREEN`%-17d`green`  ", r.lays);
    od_printf("`DARK GREEN`Charm                : `BRIGHT GREEN`%-10d\n\r", r.charm);
    od_printf("`DARK GREEN`  Experience    : `BRIGHT GREEN`%-17ld  ", static_cast<long>(r.experience));
    od_printf("`DARK GREEN`Current Player Level : `BRIGHT GREEN`%-10d`green`\n\r", r.level);
    od_printf("`DARK GREEN`  Player Kills  : `BRIGHT GREEN`%-17d`green`  ", r.player_kills);
    od_printf("`DARK GREEN`Total Game Wins      : `BRIGHT GREEN`%-10d\n\r", r.game_wins);
    // The spouse's name is outside text: it goes through %s, never as a format.
    od_printf("`DARK GREEN`  Married to    : `BRIGHT GREEN`%-17.17s  ", spouse_name(r.married_to));
    od_printf("`DARK GREEN`Number of Your Kids  : `BRIGHT GREEN`%-d\n\r", r.kids);
}

// Two formats are needed because "None" is printed as text and a level as a number: none_format
// must hold one string conversion and level_format one int conversion.
void skill_line(const char* none_format, const char* level_format, int level, int uses)
{
    if (level == 0)
        od_printf(none_format, "None");
    else
        od_printf(level_format, level);
    if (uses == 0)
        od_printf("`DARK GREEN`Use Points         : `BRIGHT GREEN`%-10s\n\r", "None");
    else
        od_printf("`DARK GREEN`Use Points           : `BRIGHT GREEN`%-10d\n\r", uses);
}

void skills(const PlayerRecord& r)
{
    // Right-aligned in 42 places: the 13 letters and blank of the title get 29 blanks before them,
    // which puts it near the middle.
    od_printf("\n\r`bright green`%42s\n\r", "Player Skills");
    skill_line("`DARK GREEN`  Death Knight   : `BRIGHT GREEN`%-17.17s  ", "`DARK GREEN`  Death Knight  : `BRIGHT GREEN`%-17d  ",
               r.skill_dk, r.uses_dk);
    skill_line("`DARK GREEN`  Mystical       : `BRIGHT GREEN`%-17.17s  ", "`DARK GREEN`  Mystical      : `BRIGHT GREEN`%-17d  ",
               r.skill_mystic, r.uses_mystic);
    skill_line("`DARK GREEN`  Thieving       : `BRIGHT GREEN`%-17.17s  ", "`DARK GREEN`  Thieving      : `BRIGHT GREEN`%-17d  ",
               r.skill_thief, r.uses_thief);
    // Class 1 and 2 are tested; every other value, 0 included, reads as Thieving.
    const char* interest = r.class_ == 1 ? "Warrior" : r.class_ == 2 ? "Mystical" : "Thieving";
    od_printf("\n\r`DARK GREEN`  You are currently interested in `bright green`%s`green` Skills.\n\r", interest);
}

}  // namespace

// Shows the record as handed in and reads no character file for it, except that a married one has
// the player directory loaded for the spouse's name.
void PlayersInfo(const PlayerRecord& record)
{
    g_clr_scr();
    od_printf("`bright green`%s's`green` `DARK GREEN`(`BRIGHT GREEN`%s`green`) Information\n\r", record.plain_name.c_str(),
              record.sex == 0 ? "Male" : "Female");
    od_printf("`dark green`");
    od_repeat(od_control.user_ansi || od_control.user_avatar ? static_cast<char>(0xC4) : '-', 79);
    od_printf("\n\r");
    money_and_arms(record);
    life_and_deeds(record);
    skills(record);
    if (record.horse == 1) od_printf("`DARK GREEN`  You are travelling with a `bright green`Horse`green`.\n\r");
    // The fairy is taken from the global lord, not from record, so this line follows the caller's
    // session whoever's statistics are on the screen.
    if (lord.fairy == 1) od_printf("`DARK GREEN`  You currently have a `bright green`Fairy`green`.\n\r");
    od_printf("\n\r");
    pause_prompt();
}
