// What every place of the forest shares: the caller looked after before each screen, and the mishaps.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forest/castle.h"
#include "forest/errands.h"
#include "forest/fairy_cave.h"
#include "forest/hermits_hut.h"
#include "forest/path_menu.h"
#include "forest/locations.h"
#include "forest/place.h"
#include "forest/place_visit.h"
#include "forest/spell_lessons.h"
#include "forest/training_grounds.h"

namespace {

// The notice of the worn off spell and the missing text of the place together prove the order: the
// caller is looked after first, and the place stops before it describes itself. A new place with a
// menu screen belongs in this table.
TEST(Place, EveryMenuScreenLooksAfterTheCallerBeforeItsPicture)
{
    struct Case {
        const char* name;
        std::function<void()> place;
        const char* text;  // what the screen would say to a living caller
    } cases[] = {
        {"castle", Castle, "You enter the great castle"},
        {"enchantress", Enchantress, "A beautiful woman appears before you."},
        {"errands", SmallQuests, "Each time you gain a level, you can run an errand for me."},
        {"lessons", LearnSpell, "Each time you prove yourself, I will teach you a new spell."},
        {"fairy cave", FairyCave, "You are just outside the entrance to a dark cave."},
        {"vaults", CenterCave, "Before you are several vaults"},
        {"hut", [] { HermitsHut(); }, "You enter the small hut."},
        {"shop", BuyReagents, "Reagents, huh?"},
        {"advice", [] { AskHermit(); }, "You slowly walk over to the hermit"},
        {"chants", [] { ForestTeleport(); }, "I learned many teleport chants"},
        {"clearing", TrainingGrounds, "You come across a clearing in the forest"},
        {"master", VisitMaster, "The purpose of my encampment"},
        {"bear cave", BlackBear, "You stumble across a dark cave"},
        {"wagon", BlackSmith, "The black smith's wagon"},
        {"path", Title, "You walk along the well formed path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceVisit v;
        v.start("");
        // The 20 already contains the 5 points of the spell set below, so taking the spell back
        // must leave 15.
        player.defence = 20;
        spell[0] = 5;     // a defence spell...
        spell[1] = 100;   // ...cast when 100 minutes were left: it has worn off by now
        EXPECT_FALSE(v.run(c.place));
        // The output is collected after the run has ended, so it would also hold the place's text
        // if the run had got that far.
        std::string seen = PlaceVisit::seen();
        EXPECT_NE(seen.find("One or more of your spells wore off."), std::string::npos);
        EXPECT_EQ(player.defence, 15);
        EXPECT_EQ(seen.find(c.text), std::string::npos);
    }
}

// The loss is half the hit points, rounded down, plus a draw made with that same half. For 101 the
// half is 50, and a draw of 50 gives 100, which leaves one hit point; for 100 the same draw takes
// everything. With 1 the half is 0, so a draw is still made but nothing is lost. Zero and negative
// hit points lose nothing.
TEST(Place, AMishapCostsHalfTheHitPointsAndADrawOfHalf)
{
    struct Case {
        int16_t hit_points;
        int32_t draw;
        int16_t loss;
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 2}, {100, 0, 50}, {100, 50, 100}, {101, 50, 100}, {0, 0, 0}, {-6, 0, 0}};
    for (const Case& c : cases) {
        // The draw is forced and the log started before the call, because the log must hold just
        // the draws of this case.
        force_draws({c.draw});
        start_draw_log();
        EXPECT_EQ(mishap_loss(c.hit_points), c.loss) << c.hit_points << " " << c.draw;
        // A caller with nothing left to lose draws nothing.
        EXPECT_EQ(draw_log(), c.hit_points > 0 ? std::vector<int32_t>{c.hit_points / 2} : std::vector<int32_t>{});
        // The cases with 0 and -6 leave their forced draw unused, and it must not pass to a later
        // case or test.
        clear_forced_draws();
    }
}

}  // namespace
