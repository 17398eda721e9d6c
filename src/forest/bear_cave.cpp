// The bear cave on forest map 6: fighting the grizzly or grabbing nightshade.
#include "forest/bear_cave.h"

#include <algorithm>

#include "forest/place.h"
#include "forest/place_registry.h"
#include "igm_sdk/combat.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_info.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"

namespace {

// Runs the bear cave as a menu loop that works on the shared player and monster records. Attacking
// builds a bear scaled to the caller, fights it and comes back to the menu, while grabbing
// nightshade settles the matter with two rolls and ends the visit. Both ways write the player
// record afterwards, so that changes made to it in memory are kept.
constexpr int16_t ITEM_NIGHTSHADE = -27;
constexpr int16_t NIGHTSHADE_USES = 3;
constexpr int16_t BRUTE_PICTURE = 3;  // MONS0003, "A hulking brute"

// Three quarters of the caller's value, up to a quarter more, and 500 on top. Formed
// wider than 16 bits and held at the ceiling, so that a very strong caller meets a very
// strong bear rather than one that wrapped negative.
int16_t matched(int16_t value)
{
    return clamp16(g_rand(static_cast<int16_t>(value / 4)) + value * 3 / 4 + 500);
}

void print_cave()
{
    od_printf("`green`You stumble across a dark cave with a bear cleary visible\n\r");
    od_printf("`green`just inside the entrance.  You also notice that the entrance\n\r");
    od_printf("`green`has several `bright green`Nightshade`green` bushes, and that could prove useful.\n\r");
    od_printf("`green`You can hear the bear snoring rather loudly...\n\r");
    od_printf("`dark green`\n\rWhat do you want to do?\n\r\n\r");
    od_printf("`bright green`A`dark green`)ttack the bear\n\r");
    od_printf("`bright green`G`dark green`)rab some Nightshade and run\n\r");
    od_printf("`bright green`Y`Dark green`)our information\n\r");
    od_printf("\n\r`bright green`R`Dark green`)eturn to the trail\n\r");
}

void get_away()
{
    od_printf("`Dark green`You quickly bend over, grab some nightshade\n\r");
    od_printf("`Dark green`and run as fast as possible\n\r");
    od_printf("`Dark green`towards the trail.  All the while you hear\n\r");
    od_printf("`Dark green`the bear continuing to snore lazily.\n\r");
    od_printf("`Dark green`\n\r");
    AddInventory(0, 0, ITEM_NIGHTSHADE, NIGHTSHADE_USES);  // no room: the nightshade is lost
}

void get_caught()
{
    // The bite is rolled against the maximum hit points, not the current ones, so a caller who is
    // already hurt can easily drop to 0 or below.
    int16_t damage = g_rand(player.hit_max);
    od_printf("`Dark green`You quickly grab a handful of Nightshade, and\n\r");
    od_printf("`Dark green`turn to run.  A branch snaps under your boot,\n\r");
    od_printf("`Dark green`the snoring stops, and two small eyes open.\n\r");
    od_printf("`Dark green`Before you reach the trail the bear is on you,\n\r");
    od_printf("`Dark green`the nightshade falls from your hand and a paw\n\r");
    od_printf("`Dark green`across the face!\n\r");
    harmed_by("the bear");
    player.hit_points = static_cast<int16_t>(player.hit_points - damage);
    // A blow that would kill leaves the caller at 1 hit point when the roll is below 3; otherwise
    // the value of 0 or less stands and is what grab_nightshade saves.
    if (player.hit_points <= 0 && g_rand(4) < 3) player.hit_points = 1;
}

void grab_nightshade()
{
    place_show("THRN0011");
    // Level counts squared and current health counts in full: level 5 with 60 hit points rolls
    // against 85, the bear's side against the caller's maximum. A tie goes to the bear.
    int16_t reach = g_rand(static_cast<int16_t>(player.level * player.level + player.hit_points));
    int16_t wake = g_rand(player.hit_max);
    if (reach > wake)
        get_away();
    else
        get_caught();
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    pause_prompt();
}

}  // namespace

void build_bear(const PlayerRecord& caller, MonsterRecord& bear)
{
    // This test has to come before the name is set below. A record that already carries a name
    // keeps the picture it has; only a blank one gets the brute.
    if (bear.monster_name.empty()) bear.monster_picture = BRUTE_PICTURE;
    bear.monster_name = "Upset Grizzly Bear";
    bear.monster_weapon = "Great Paws";
    bear.monster_armour = "A Very Thick Hide";
    for (auto& line : bear.monster_description) line = "";
    bear.monster_description[0] = "The bear is extremely large and VERY upset!";
    bear.monster_death_text = "Your last attack sliced through the grizzly's throat.";
    bear.monster_kill_text = "The bear clamps it's jaws around your throat, breaking your neck!";
    int16_t half = static_cast<int16_t>(caller.hit_points / 2);
    // Half the caller's current hit points, a roll on that half and 100 on top: 80 hit points with
    // a roll of 10 give 40 + 10 + 100 = 150. The sum is formed as int and then held to 16 bits.
    bear.monster_hit_max = clamp16(half + g_rand(half) + 100);
    bear.monster_hit_points = bear.monster_hit_max;
    // A defence of 1000 with a roll of 200 gives 750 + 200 + 500 = 1450; strength gets a roll of
    // its own.
    bear.monster_defence = matched(caller.defence);
    bear.monster_strength = matched(caller.strength);
    bear.monster_gold = 0;
    bear.monster_gems = 0;
    // A level below 1 would divide by zero; such a caller is taken as level 1.
    bear.monster_experience = l_rand(caller.experience / std::max<int16_t>(caller.level, 1));
}

void AttackBear(int16_t surprise)
{
    // The shared monster record is filled anew for every attack, so a caller who attacks again
    // meets a bear with full hit points, scaled to what the last fight left him.
    build_bear(player, monster);
    AttackOpponent(surprise, FOE_MONSTER);
}

void BlackBear()
{
    for (;;) {
        // Entering the place inside the loop redraws the cave after a fight, after the player's
        // information and after a key the menu does not know.
        place_enter(place_of(BlackBear).screen);
        print_cave();
        switch (GetMenu()) {
        case 'A':
            AttackBear(static_cast<int16_t>(player.level - g_rand(player.level)));
            WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
            break;
        case 'G': grab_nightshade(); return;
        case 'Y': PlayersInfo(player); break;
        case 'R':
        case '\r': return;
        default: break;
        }
    }
}
