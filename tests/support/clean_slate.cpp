// Every test starts from the module's globals as the program starts with them, so that
// no test passes on what an earlier one left behind (a shuffled run finds those).
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "forest/battle_simulation.h"
#include "forest/errands.h"
#include "forest/monster_summoning.h"
#include "forest/startup.h"
#include "forest/training_grounds.h"
#include "igm_sdk/action_queue.h"
#include "igm_sdk/config_program.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/presence.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"
#include "platform/change_notices.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/screen_model.h"
#include "platform/windows.h"

namespace {

template <class T>
void assign(T& to, const T& from)
{
    to = from;
}

template <class T, std::size_t N>
void assign(T (&to)[N], const T (&from)[N])
{
    for (std::size_t i = 0; i < N; ++i) assign(to[i], from[i]);
}

template <class T>
struct Copy {
    T value;
};

// Saves the global as it is now; the function puts it back so.
template <class T>
std::function<void()> keep(T& global)
{
    auto saved = std::make_shared<Copy<T>>();
    assign(saved->value, global);
    return [&global, saved] { assign(global, saved->value); };
}

// The globals one test can leave changed for the next.
std::vector<std::function<void()>> keep_globals()
{
    return {
        keep(player),           keep(opponent),          keep(npc),
        keep(monster),          keep(current_treasure),  keep(treasure),
        keep(MapData),          keep(map_number),        keep(lord),
        keep(act1),             keep(act2),              keep(act3),
        keep(tempfile),         keep(filename),
        keep(doorpath),         keep(node),              keep(executable),
        keep(description),      keep(configfile),        keep(polltime),
        keep(majorbbs),         keep(answered),          keep(time_op),
        keep(total_npcs),       keep(nodes),             keep(max_resurrections),
        keep(exit_on_death),    keep(spell),             keep(list),
        keep(read_lord),        keep(talisman_plays),    keep(attackedtrainee),
        keep(challengeplays),   keep(currentday),        keep(opponent_node),
        keep(item_position),    keep(comp),              keep(play),
        keep(compinitstring),   keep(playerinitstring),  keep(challenge_battle),
        keep(menu_action_check), keep(menu_death_check), keep(open_retry_hook),
        keep(od_control),       keep(user_monsters),
    };
}

class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (first_) {
            bind_key_wait_checks();  // as the program does before anything else
            restore_ = keep_globals();  // before any test ran: as the program starts
            first_ = false;
        }
        for (const auto& put_back : restore_) put_back();
        // The kit as a new process has it: not started, no line, no windows, no signal seen.
        kit_state() = KitState{};
        kit_clear_signal_flags();
        kit_screen().reset();
        kit_close_windows();
        dir_watch_stop();
        dos_reset_listings();
        dos_reset_faults();
        // Each module's own state, kept in file statics, as a new process has it.
        reset_dice_state();
        reset_action_queue_state();
        reset_death_state();
        reset_presence_state();
        reset_config_program_state();
        reset_shared_open_state();
    }
    bool first_ = true;
    std::vector<std::function<void()>> restore_;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

}  // namespace
