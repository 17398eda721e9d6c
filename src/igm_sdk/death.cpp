// Death and its rescues (the fairy, Minerva), the wearing off of spells, and the gypsy's purse.
#include "igm_sdk/death.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "igm_sdk/announcements.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/event_log.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/gypsy_purse.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"
#include "igm_sdk/shared_open.h"

namespace {

constexpr uint8_t UNLIMITED = 255;

// Whether the other nodes have heard of the fall the caller is in now.
bool fall_announced = false;

// What dealt the last harm, for the log's line of a fall; empty when nothing of this
// visit did: he came with no hit points, as LORD's record left him.
std::string harm;

void log_fall()
{
    if (!harm.empty())
        log_event("is killed by %s", harm.c_str());
    else if (player.dead == LORD_YES)
        log_event("comes dead from before this visit");
    else
        log_event("comes with no hit points left from before this visit");
    harm.clear();  // the next fall names its own
}

void announce(const char* keyword)
{
    ChatAction(player.plain_name.c_str(), keyword, ALL_NODES, 0, 1);
    if (std::strcmp(keyword, "DEAD!USER") == 0) fall_announced = true;
    if (std::strcmp(keyword, "FAIRYALIVE") == 0 || std::strcmp(keyword, "REVIVEUSER") == 0) fall_announced = false;
}

// The dead caller's record is written with the purse that takes his gold. The gold it
// took: none when the purse could not be written, and the gold stays his, so that the
// exit does not write it away.
long lose_gold_and_experience()
{
    int32_t gold = player.gold;
    player.gold = 0;
    player.experience -= player.experience / 10;
    player.dead = LORD_YES;
    if (UpdateGypsy(gold, 0, &player)) return gold;
    player.gold = gold;
    return 0;
}

// why: what left him without a rescue, for the log.
[[noreturn]] void final_death(const std::string& why)
{
    od_set_departure("dead for the day");
    log_event("is dead for the day: %s, losing %ld gold", why.c_str(), lose_gold_and_experience());
    od_printf("\n\r`Dark green`Press any key to enter the after life...\n\r");
    od_get_key(true);
    od_exit(0);
}

void show_fall()
{
    mswait(500);
    g_clr_scr();
    g_send_file("QOR_0006");
    od_get_key(true);
}

// No resurrection left today: nobody comes.
[[noreturn]] void death_without_rescue()
{
    show_fall();
    announce("DEAD!USER");
    log_fall();
    od_set_departure("dead for the day");
    log_event("is dead for the day: no resurrection left today, losing %ld gold", lose_gold_and_experience());
    {
        Dialog killed("You have been killed", DialogFrame{5, 10, 75, 13}, PlainForm::InPlace);
        if (killed.windowed()) {
            killed.at(11, 7);
            od_printf("`Bright red`There is no-one to save you this time.");
            killed.at(12, 7);
            od_set_attrib(3);
        } else {
            od_printf("`Bright Red`You have been killed!!!");
            od_printf("There is no-one to save you this time.");
        }
        od_printf("`Dark green`Press any key to enter the afterlife...");
        od_get_key(true);
    }
    od_exit(0);
}

void fairy_rescue()
{
    od_printf("`green`As your soul is departing your body, you hear a faint hum coming\n\r");
    od_printf("from your pocket.  The fairy is getting away!  As she lunges skyward\n\r");
    od_printf("you start to feel better.  You actually feel ALIVE again!  \n\r\n\rShe is truly a saint for "
              "showing you mercy.\n\r\n\r");
    player.hit_points = player.hit_max;
    player.dead = 0;
    announce("FAIRYALIVE");
    log_event("is saved by the fairy");
    lord.fairy = 0;
    WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
    pause_prompt();
}

// Minerva's fee and the caller's life come back in one commit. When it could not be
// made the fee goes back to what unpaid held: the exit must not hand back a payment
// that never reached her purse. The log gets the fee as paid when it was.
void revive(int32_t gold, int16_t gems, const PlayerRecord& unpaid, const std::string& fee)
{
    player.hit_points = player.hit_max;
    player.dead = 0;
    if (UpdateGypsy(gold, gems, &player)) {
        log_event("is raised by Minerva for %s", fee.c_str());
    } else {
        player.gold = unpaid.gold;
        player.bank = unpaid.bank;
        player.gems = unpaid.gems;
        log_event("is raised by Minerva, whose fee could not be paid into the purse");
    }
    announce("REVIVEUSER");
    od_printf("`Dark green`You awaken to the old woman chanting above your body.  As you notice her\n\r");
    od_printf("`Dark green`bulging pockets, you begin to realize that hiring protection may not be such a\n\r");
    od_printf("`Dark green`bad idea.\n\r\n\r");
    pause_prompt();
}

char minerva_question()
{
    od_printf("`Dark Green`As your soul is departing your body, a being seems to call to you.  Realizing \n\r");
    od_printf("`Dark Green`that it is the Gypsy woman Minerva who has healed you so many times \n\r");
    od_printf("`Dark green`before, you listen intently.\n\r\n\r");
    od_printf("`Bright Blue`\"Warrior, do you wish me to revive your body?  It will cost you dearly, but I\n\r");
    od_printf("`Bright blue`would like even more of your gold than what is in this pouch!\"\n\r");
    od_printf(" `Dark green` - Minerva\n\r\n\r");
    od_printf("`Dark Green`Do you will Minerva to resurrect you (`Bright green`Y`Dark green`/`Bright green`n`dark "
              "green`)? \n\r");
    return od_get_answer("YNG");
}

// Why Minerva would not raise him, with the figures she went by.
std::string minerva_refusal(char answer, int32_t price)
{
    if (answer == 'G')
        return text_of("Minerva takes gems only from 3 and he has %d", player.gems);
    return text_of("Minerva's price is %ld gold (20 x level %d x %d hit points) and his bank holds %ld",
                   static_cast<long>(price), player.level, player.hit_max, static_cast<long>(player.bank));
}

void minerva()
{
    char answer = minerva_question();
    if (answer == 'N') {
        od_printf("`Bright Blue`Very well, I will just take what is in your pouch and let you die!\" `dark green` - "
                  "Minerva\n\r");
        final_death("he refused Minerva");
    }
    ++player.resurrections;
    int32_t price = minerva_price(player.level, player.hit_max);
    if (answer == 'Y' && player.bank >= price) {
        od_printf("`Bright Blue`\"It is a very good thing that you are a rich warrior or you would be dead now.\n\r");
        od_printf("`Bright Blue`For my services, I have taken the gold from your pouch and more out of\n\r");
        od_printf("`Bright Blue` your bank.  You should feel lucky to escape death so easily\" `dark green` - "
                  "Minerva\n\r\n\r");
        PlayerRecord unpaid = player;
        int32_t paid = clamp32(int64_t(player.gold) + price);
        player.gold = 0;
        player.bank -= price;
        revive(paid, 0, unpaid,
               text_of("%ld gold from the bank and %ld on hand", static_cast<long>(price), static_cast<long>(unpaid.gold)));
    } else if (answer == 'G' && player.gems >= 3) {
        od_printf("`Bright Blue`\"You are a brilliant warrior to know that I prefer gems over gold.\n\r");
        od_printf("`Bright Blue`For my services, I have taken the gold from your pouch and some of\n\r");
        od_printf("`Bright Blue`your gems.  You should feel lucky to escape death so cheaply\" `dark green` - "
                  "Minerva\n\r\n\r");
        int16_t taken = g_rand(player.gems);
        PlayerRecord unpaid = player;
        int32_t paid = player.gold;
        player.gold = 0;
        player.gems = static_cast<int16_t>(player.gems - taken);
        revive(paid, taken, unpaid, text_of("%d gems and %ld gold on hand", taken, static_cast<long>(paid)));
    } else {
        od_printf("`Bright Blue`\"You do not have enough gold for me in your bank account!\n\r");
        od_printf("`Bright Blue`I will just take what is in your pouch and let you die!\" `dark green` - "
                  "Minerva\n\r\n\r");
        final_death(minerva_refusal(answer, price));
    }
}

}  // namespace

void harmed_by(const char* what, int level)
{
    if (!what || !*what) return;
    harm = what;
    if (level > 0) harm += " (level " + std::to_string(level) + ")";
}

int32_t minerva_price(int16_t level, int16_t hit_max)
{
    return clamp32(20 * int64_t(level) * hit_max);
}

bool wear_off_spells(PlayerRecord& p, int16_t spells[6], int minutes_left)
{
    int16_t* stats[3] = {&p.defence, &p.strength, &p.hit_points};
    bool any = false;
    for (std::size_t k = 0; k < std::size(stats); ++k) {
        int16_t& bonus = spells[2 * k];
        int16_t& mark = spells[2 * k + 1];
        if (mark == 0 && bonus == 0) continue;
        if (minutes_left > mark - 2) continue;
        *stats[k] = static_cast<int16_t>(*stats[k] - bonus);
        bonus = 0;
        mark = 0;
        any = true;
    }
    return any;
}

bool settle_death_at_exit()
{
    if (player.hit_points > 0 || player.dead == LORD_YES) return false;
    // The line dropped before the fall was told (at the grave screen's key).
    if (!fall_announced) {
        announce("DEAD!USER");
        log_fall();
    }
    bool rescue_left = max_resurrections == UNLIMITED || player.resurrections < max_resurrections;
    if (rescue_left && lord.fairy == 1) {
        player.hit_points = player.hit_max;
        player.dead = 0;
        lord.fairy = 0;
        announce("FAIRYALIVE");
        log_event("is saved by the fairy as the line drops");
    } else {
        log_event("is dead for the day as the line drops, losing %ld gold", lose_gold_and_experience());
    }
    return true;
}

void reset_death_state()
{
    fall_announced = false;
    harm.clear();
}

void Alive()
{
    if (player.hit_points > 0) {
        fall_announced = false;
        harm.clear();  // it did not kill him: a later fall names its own cause
        if (wear_off_spells(player, spell, od_control.user_timelimit))
            PromptBox("One or more of your spells wore off.", "Press a key to continue", "ANY", 0);
        return;
    }
    if (max_resurrections != UNLIMITED && player.resurrections >= max_resurrections) death_without_rescue();
    show_fall();
    g_clr_scr();
    announce("DEAD!USER");
    log_fall();
    od_printf("`Bright Red`You have been killed!!!\n\r\n\r");
    if (lord.fairy == 1) {
        fairy_rescue();
        return;
    }
    minerva();
}
