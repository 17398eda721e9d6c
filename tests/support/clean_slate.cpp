// Every test starts from the module's globals as the program starts with them, so that
// no test passes on what an earlier one left behind (a shuffled run finds those).
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "forest/battle_simulation.h"
#include "forest/castle.h"
#include "forest/training_grounds.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"
#include "platform/kit_core.h"
#include "platform/kit_internal.h"
#include "platform/screen_model.h"

namespace {

// The globals one test can leave changed for the next, as they stood before any test ran.
struct Globals {
    PlayerRecord player, opponent, npc;
    MonsterRecord monster;
    ItemRecord current_treasure;
    TreasureRecord treasure;
    unsigned char MapData[MAP_CELLS + 1];
    int16_t map_number;
    HostInfo lord;
    char prompt[256], act1[ACTION_LINE], act2[ACTION_LINE], act3[ACTION_LINE];
    char tempfile[128], filename[128], doorpath[128], node[5], executable[15], description[81], configfile[128];
    int16_t polltime;
    uint8_t majorbbs, answered, time_op, total_npcs;
    int16_t nodes;
    uint8_t max_resurrections;
    int16_t exit_on_death;
    int16_t spell[6];
    std::vector<DirectoryEntry> list;
    uint8_t read_lord, talisman_plays, attackedtrainee, challengeplays;
    int16_t currentday, opponent_node;
    int16_t item_position;
    Unit comp[ARMY_SIZE], play[ARMY_SIZE];
    uint8_t compinitstring[ARMY_SIZE * 3], playerinitstring[ARMY_SIZE * 3];
    int16_t (*challenge_battle)();
    void (*menu_action_check)();
    void (*menu_death_check)();
    void (*open_retry_hook)(const char*, int);
    DoorControl od_control;
};

template <class T, std::size_t N>
void copy(T (&to)[N], const T (&from)[N])
{
    for (std::size_t i = 0; i < N; ++i) to[i] = from[i];
}

// Both ways between the program's globals and a saved set: take(saved) saves, give(saved) restores.
template <class Saved, class Live>
void move_all(Saved& to, Live& from)
{
    to.player = from.player;
    to.opponent = from.opponent;
    to.npc = from.npc;
    to.monster = from.monster;
    to.current_treasure = from.current_treasure;
    to.treasure = from.treasure;
    copy(to.MapData, from.MapData);
    to.map_number = from.map_number;
    to.lord = from.lord;
    copy(to.prompt, from.prompt);
    copy(to.act1, from.act1);
    copy(to.act2, from.act2);
    copy(to.act3, from.act3);
    copy(to.tempfile, from.tempfile);
    copy(to.filename, from.filename);
    copy(to.doorpath, from.doorpath);
    copy(to.node, from.node);
    copy(to.executable, from.executable);
    copy(to.description, from.description);
    copy(to.configfile, from.configfile);
    to.polltime = from.polltime;
    to.majorbbs = from.majorbbs;
    to.answered = from.answered;
    to.time_op = from.time_op;
    to.total_npcs = from.total_npcs;
    to.nodes = from.nodes;
    to.max_resurrections = from.max_resurrections;
    to.exit_on_death = from.exit_on_death;
    copy(to.spell, from.spell);
    to.list = from.list;
    to.read_lord = from.read_lord;
    to.talisman_plays = from.talisman_plays;
    to.attackedtrainee = from.attackedtrainee;
    to.challengeplays = from.challengeplays;
    to.currentday = from.currentday;
    to.opponent_node = from.opponent_node;
    to.item_position = from.item_position;
    copy(to.comp, from.comp);
    copy(to.play, from.play);
    copy(to.compinitstring, from.compinitstring);
    copy(to.playerinitstring, from.playerinitstring);
    to.challenge_battle = from.challenge_battle;
    to.menu_action_check = from.menu_action_check;
    to.menu_death_check = from.menu_death_check;
    to.open_retry_hook = from.open_retry_hook;
    to.od_control = from.od_control;
}

// The program's globals seen through the same names as a saved set.
struct Live {
    PlayerRecord& player = ::player;
    PlayerRecord& opponent = ::opponent;
    PlayerRecord& npc = ::npc;
    MonsterRecord& monster = ::monster;
    ItemRecord& current_treasure = ::current_treasure;
    TreasureRecord& treasure = ::treasure;
    unsigned char (&MapData)[MAP_CELLS + 1] = ::MapData;
    int16_t& map_number = ::map_number;
    HostInfo& lord = ::lord;
    char (&prompt)[256] = ::prompt;
    char (&act1)[ACTION_LINE] = ::act1;
    char (&act2)[ACTION_LINE] = ::act2;
    char (&act3)[ACTION_LINE] = ::act3;
    char (&tempfile)[128] = ::tempfile;
    char (&filename)[128] = ::filename;
    char (&doorpath)[128] = ::doorpath;
    char (&node)[5] = ::node;
    char (&executable)[15] = ::executable;
    char (&description)[81] = ::description;
    char (&configfile)[128] = ::configfile;
    int16_t& polltime = ::polltime;
    uint8_t& majorbbs = ::majorbbs;
    uint8_t& answered = ::answered;
    uint8_t& time_op = ::time_op;
    uint8_t& total_npcs = ::total_npcs;
    int16_t& nodes = ::nodes;
    uint8_t& max_resurrections = ::max_resurrections;
    int16_t& exit_on_death = ::exit_on_death;
    int16_t (&spell)[6] = ::spell;
    std::vector<DirectoryEntry>& list = ::list;
    uint8_t& read_lord = ::read_lord;
    uint8_t& talisman_plays = ::talisman_plays;
    uint8_t& attackedtrainee = ::attackedtrainee;
    uint8_t& challengeplays = ::challengeplays;
    int16_t& currentday = ::currentday;
    int16_t& opponent_node = ::opponent_node;
    int16_t& item_position = ::item_position;
    Unit (&comp)[ARMY_SIZE] = ::comp;
    Unit (&play)[ARMY_SIZE] = ::play;
    uint8_t (&compinitstring)[ARMY_SIZE * 3] = ::compinitstring;
    uint8_t (&playerinitstring)[ARMY_SIZE * 3] = ::playerinitstring;
    int16_t (*&challenge_battle)() = ::challenge_battle;
    void (*&menu_action_check)() = ::menu_action_check;
    void (*&menu_death_check)() = ::menu_death_check;
    void (*&open_retry_hook)(const char*, int) = ::open_retry_hook;
    DoorControl& od_control = ::od_control;
};

class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Live live;
        if (!saved_) {
            saved_ = std::make_unique<Globals>();
            move_all(*saved_, live);
        }
        move_all(live, *saved_);
        // The kit as a new process has it: not started, no line, no windows, no signal seen.
        kit_state() = KitState{};
        kit_clear_signal_flags();
        kit_screen().reset();
        kit_close_windows();
        clear_forced_draws();
        stop_draw_log();
        seed_random(1);
    }
    std::unique_ptr<Globals> saved_;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

}  // namespace
