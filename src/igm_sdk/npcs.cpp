// The module's NPCs: rolled at random, replaced when killed, growing once per new caller.
#include "igm_sdk/npcs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>


#include "igm_sdk/announcements.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/death.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/gypsy_purse.h"
#include "igm_sdk/monsters.h"
#include "igm_sdk/node_actions.h"
#include "igm_sdk/player_directory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/shared_open.h"

namespace {

// Keeps the population of NPC.DAT alive from one caller to the next. InitNPC is the entry: it
// locks LASTONE.ON, then either rolls a whole population or takes each slot in turn and grows,
// replaces or creates its NPC. New NPCs are built in the global opponent, named from a fresh
// directory so that names stay distinct, written to their slot and then announced. Growth of the
// living goes a different way, straight on the record's bytes in the file.
const char* const ARMOUR[15] = {"Tattered Coat", "Hooded Cloak",   "Studded Leather", "Ring Mail",
                                "Chain Mail",    "Scale Mail",     "Plate Mail",      "Heavy Plate",
                                "Enchanted",     "Padarn's Armour", "Magical Cloak",  "Brisgalan Mail",
                                "Brisgalan Plate", "Dragon Scale", "Minerva's Armour"};
const char* const WEAPON[15] = {"Branch",       "Rusted Dagger", "Short Sword",    "Org Club",     "Two Handed Sword",
                                "Pole Arm",     "Barron's Sword", "Battle Axe",    "Corvin's Mace", "Double Blade",
                                "Demon Blade",  "Serpeant Spear", "Enchanted Axe", "Minerva's Blade", "Dragon Lance"};
const char* const NAMES[53][2] = {
    {"Alyssa", "Alexis"},       {"Amabel", "Anastasius"},  {"Bernia", "Balthasar"},  {"Brunella", "Blaise"},
    {"Christabel", "Conan"},    {"Cora", "Cyrus"},         {"Davina", "Dempsey"},    {"Dysis", "Driscoll"},
    {"Elswyth", "Egbert"},      {"Estelle", "Erastus"},    {"Freda", "Felix"},       {"Fulvia", "Fremont"},
    {"Grazina", "Gaylor"},      {"Gitana", "Guthrie"},     {"Heutte", "Hiram"},      {"Hypatia", "Hudson"},
    {"Isabel", "Ingemar"},      {"Ianthe", "Ivor"},        {"Juliet", "Jervois"},    {"Jaime", "Justis"},
    {"Kendra", "Kedar"},        {"Kyna", "Kinnard"},       {"Lalota", "Lamont"},     {"Levana", "Lleufer"},
    {"Marcella", "Marcellus"},  {"Maurilla", "Mercer"},    {"Narda", "Northrop"},    {"Norma", "Nevins"},
    {"Orela", "Olaf"},          {"Ofrah", "Osred"},        {"Pamphila", "Pembroke"}, {"Pyrena", "Prewitt"},
    {"Querida", "Quentin"},     {"Quintessa", "Quinn"},    {"Ramona", "Raleigh"},    {"Rosalina", "Riley"},
    {"Saxona", "Selwyn"},       {"Sybil", "Sigurd"},       {"Tamara", "Terrill"},    {"Theano", "Tristram"},
    {"Ulrica", "Ulysses"},      {"Ursuline", "Uzziah"},    {"Valda", "Valarius"},    {"Verona", "Vladimir"},
    {"Wanda", "Westby"},        {"Wynne", "Wystan"},       {"Xanthe", "Xavier"},     {"Xene", "Zenos"},
    {"Yasmin", "Yorick"},       {"Yetta", "Yules"},        {"Zelia", "Zach"},        {"Zohra", "Zeno"},
    {"Lady", "The Tramp"}};

// A name drawn again and again while a player bears it: with every name of one sex
// taken the draws would never end, so the last draw stands after this many.
constexpr int NAME_DRAWS = 1000;

// Searches the shared list as it stands, so GetPlayersList must have filled it first.
bool name_taken(const char* name)
{
    for (const DirectoryEntry& entry : list)
        if (dos_same_name(entry.entry_name.c_str(), name)) return true;
    return false;
}

// Needs r.sex already set, since it picks the column of names. The first draw counts as one, so
// the loop ends at the thousandth even if that name is taken.
void draw_name(PlayerRecord& r)
{
    // Read anew for each NPC, so those stored a moment ago count as taken. A dead NPC's record is
    // still in its slot here, so his name counts too.
    GetPlayersList(1);
    bool female = r.sex == LORD_YES;
    const char* name = npc_name(g_rand(52), female);
    for (int draws = 1; name_taken(name) && draws < NAME_DRAWS; ++draws) name = npc_name(g_rand(52), female);
    r.plain_name = name;
    r.name = name;
}

void announce(const PlayerRecord& r)
{
    ChatAction(r.plain_name.c_str(), "NEW!NPC!", ALL_NODES, 1, 0);
}

// MakeNPC leaves real_name alone. The "NPC" in it is what is_npc_record looks for when it keeps
// such a record out of PLAYER.DAT.
void make_npc(int i)
{
    MakeNPC();
    char real[16];
    std::snprintf(real, sizeof real, "NPC %d", i);
    opponent.real_name = real;
}

void store_and_announce(int i)
{
    WritePlayerInfo(opponent, i, SOURCE_NPCS);
    announce(opponent);
}

void make_and_store(int i)
{
    make_npc(i);
    store_and_announce(i);
}

void create_population()
{
    // MakeNPC sets only part of the record. Charm, skills and the other fields stay as opponent
    // holds them, so a complete record is loaded as the base first.
    GetPlayerInfo(opponent, lord.account, SOURCE_PLAYERS);
    for (int i = 0; i < total_npcs; ++i) make_and_store(i);
}

// Missing means a short read or a record that does not decode; Unreadable means the file could not
// be opened at all.
enum class NpcState { Grown, Dead, Missing, Unreadable };

// Read, growth and rewrite of one living NPC under one exclusive open, so that a fight
// on another node that writes the same record meanwhile is not overwritten.
NpcState grow_in_place(const std::string& path, int i)
{
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_open_error(path);
        return NpcState::Unreadable;
    }
    uint8_t bytes[HOST_RECORD_SIZE];
    int64_t at = int64_t(i) * int64_t(HOST_RECORD_SIZE);
    PlayerRecord r;
    // Stands unless a full record is read and decoded, for example when total_npcs reaches past
    // the end of the file.
    NpcState state = NpcState::Missing;
    ClippedFields clipped;
    if (dos_read_at(f, bytes, sizeof bytes, at) == long(sizeof bytes) && decode_host_record(bytes, r, &clipped)) {
        log_clipped_fields(path, i, clipped);
        // A record with no name was left by a write that failed: it goes like the dead.
        bool nameless = r.plain_name.empty();
        if (nameless) od_log_write((path + ": NPC " + std::to_string(i) + " has no name; replaced").c_str());
        state = r.dead == LORD_YES || nameless ? NpcState::Dead : NpcState::Grown;
        if (state == NpcState::Grown) {
            grow_npc(r);
            encode_host_record(r, bytes);
            // A failed write is reported but the state stays Grown, so maintain does not replace a
            // living NPC for it.
            if (!dos_write_at(f, bytes, sizeof bytes, at)) report_write_error(path, errno, "A forest dweller's record");
        }
    }
    // Must come before maintain goes on: GetPlayerInfo and WritePlayerInfo open the same file
    // again, which this exclusive open would refuse.
    std::fclose(f);
    return state;
}

void maintain(const std::string& path, int i)
{
    switch (grow_in_place(path, i)) {
    case NpcState::Grown:
        GetPlayerInfo(opponent, i, SOURCE_NPCS);
        break;
    case NpcState::Dead: {
        // The dead NPC's gold and a random share of his gems go to UpdateGypsy. That has to happen
        // before make_and_store, which overwrites both opponent and the slot.
        GetPlayerInfo(opponent, i, SOURCE_NPCS);
        int16_t gems = g_rand(opponent.gems);
        UpdateGypsy(opponent.gold, gems);
        make_and_store(i);
        break;
    }
    case NpcState::Missing:  // a newcomer among the living: he grows with them at once
        make_npc(i);
        grow_npc(opponent);
        store_and_announce(i);
        break;
    // Already reported. Nothing is written, because the slot may well hold a living NPC.
    case NpcState::Unreadable:
        break;
    }
}

}  // namespace

// An index outside the table falls back to the first pair, Alyssa or Alexis.
const char* npc_name(int index, bool female)
{
    if (index < 0 || index > 52) index = 0;
    return NAMES[index][female ? 0 : 1];
}

// Rolls into the global opponent, not into a record of the caller's. The name is drawn last
// because it depends on the sex.
void MakeNPC()
{
    PlayerRecord& r = opponent;
    r.dead = 0;
    r.on_now = 1;
    r.married_to = -1;
    r.sex = g_rand(2) == 1 ? LORD_YES : 0;
    r.level = static_cast<int16_t>(g_rand(11) + 1);
    // The stats come from a level slightly off the whole one: level 5 with a draw of 20 gives 5 -
    // 0.1 + 0.2 = 5.1.
    CreatureStats s = creature_stats(static_cast<float>(r.level - 0.1 + g_rand(40) / 100.0));
    r.hit_max = r.hit_points = s.hit_max;
    r.defence = r.strength = s.defence;
    r.experience = s.experience;
    r.gold = r.bank = s.gold;
    r.gems = g_rand(r.level);
    r.lays = g_rand(static_cast<int16_t>(2 * r.level));
    r.class_ = static_cast<int8_t>(g_rand(3));
    r.kids = g_rand(r.level);
    r.armour_number = static_cast<int16_t>(r.level + g_rand(3));
    r.weapon_number = static_cast<int16_t>(r.level + g_rand(3));
    // Numbers count from 1 and the tables from 0: level 5 with a draw of 2 gives armour 7,
    // ARMOUR[6], "Plate Mail". Outside 1 to 15 the old name stays.
    if (r.armour_number >= 1 && r.armour_number <= 15) r.armour_name = ARMOUR[r.armour_number - 1];
    if (r.weapon_number >= 1 && r.weapon_number <= 15) r.weapon_name = WEAPON[r.weapon_number - 1];
    draw_name(r);
}

void grow_npc(PlayerRecord& r)
{
    // The maximum rises before the healing, which draws on the new value and is then capped by it.
    // From 40 of 50, draws of 3 and 30 give 70 of 53, cut to 53.
    r.hit_max = add16(r.hit_max, g_rand(r.level));
    r.hit_points = add16(r.hit_points, g_rand(r.hit_max));
    if (r.hit_points > r.hit_max) r.hit_points = r.hit_max;
    r.gold = add32(r.gold, g_rand(static_cast<int16_t>(10 * r.level)));
    r.bank = add32(r.bank, g_rand(static_cast<int16_t>(100 * r.level)));
    r.experience = add32(r.experience, 10 * g_rand(static_cast<int16_t>(10 * r.level)));
    r.gems = add16(r.gems, g_rand(static_cast<int16_t>(r.level / 3)));
}

void InitNPC()
{
    std::string npc_path = std::string(doorpath) + "NPC.DAT";
    std::string last_path = std::string(doorpath) + "LASTONE.ON";
    // LASTONE.ON stays open exclusively for the whole maintenance: two callers starting
    // at once must not both replace the dead or both let the living grow.
    FILE* last = gopen(last_path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    // Without the lock nothing is maintained on this visit, and the caller goes on with the NPCs
    // as they are.
    if (!last) {
        report_open_error(last_path);
        return;
    }
    if (!dos_exists(npc_path)) {
        create_population();
        std::fclose(last);
        return;
    }
    // Up to 50 characters and a terminator; the last byte is forced to zero because the file's
    // content need not be terminated.
    char previous[51] = {};
    long got = dos_read_at(last, previous, sizeof previous, 0);
    previous[50] = '\0';
    // The same caller coming back directly after himself brings no growth and no replacements.
    if (got > 0 && dos_same_name(previous, player.real_name.c_str())) {
        std::fclose(last);
        return;
    }
    // Stored before the loop, so maintenance cut short is not run again for the same caller.
    if (!dos_write_at(last, player.real_name.raw(), 51, 0))
        report_write_error(last_path, errno, "The name of the forest's last visitor");
    for (int i = 0; i < total_npcs; ++i) maintain(npc_path, i);
    std::fclose(last);
}
