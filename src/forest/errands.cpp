// Triana's errands, one per level and paid in gold, her snake-scale potion, and ERRANDS.DAT.
#include "forest/errands.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "forest/place.h"
#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/field_math.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/inventory.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

// Pays the caller for bringing an item that depends on his level, and remembers in ERRANDS.DAT the
// level whose errand was last done, one entry per account. SmallQuests reads that entry, shows the
// errand and lets offer_errand look for the item; claim_errand then checks the entry again under
// an exclusive open and saves record and mark together. The two share item_position, the inventory
// slot found by offer_errand and emptied by claim_errand, so it must be set before a claim. Snake
// scales can also be traded for strength, which does not touch the file.
int16_t item_position = -1;

namespace {

const char* const map_words[] = {
    "`cyan`\"This will be a simple task to get you started.  If you can bring\n\r",
    "`cyan`me a map of these forests, I will know where to send my servants\n\r",
    "`cyan`for herbs without losing them to the trees.\"\n\r\n\r",
};
const char* const torch_words[] = {
    "`cyan`\"Here's another simple task for you.  Find me a new torch.\n\r",
    "`cyan`Mine burned out last night, and the corridors of this castle are\n\r",
    "`cyan`far too dark to walk without one.\"\n\r\n\r",
};
const char* const flower_words[] = {
    "`cyan`\"This place is starting to look to gloomy.  Find me a bouquet of \n\r",
    "`cyan`flowers to brighten up my chamber.  They grow in the clearings of\n\r",
    "`cyan`the forest, if the creatures there have not trampled them all by\n\r",
    "`cyan`now.\"\n\r\n\r",
};
const char* const reed_words[] = {
    "`cyan`\"I've got a friend that wants to try and make a flute.  Find me \n\r",
    "`cyan`some water reeds from the banks of the forest streams.  Watch your\n\r",
    "`cyan`step near the water, not everything that lives there is friendly\n\r",
    "`cyan`to visitors.\"\n\r\n\r",
};
const char* const potion_words[] = {
    "`cyan`\"Giving that man reeds didn't help me much, find me a love potion\n\r",
    "`cyan`instead.  Perhaps then he will look up from his music long enough\n\r",
    "`cyan`to notice me.  I hear such potions turn up in the strangest of\n\r",
    "`cyan`places.\"\n\r\n\r",
};
const char* const scale_words[] = {
    "`cyan`\"You'll have to work to get these for me.  I need at least `bright cyan`10`cyan` of\n\r",
    "`cyan`them for the potion I am brewing.  The snakes of the caves do not\n\r",
    "`cyan`part with their scales willingly, so bring a sharp blade and a\n\r",
    "`cyan`steady hand.\"\n\r\n\r",
};
const char* const silver_words[] = {
    "`cyan`\"The thieves are starting to annoy me.  They have succeeded in \n\r",
    "`cyan`stealing my silverware right off my table.  Find it and bring it\n\r",
    "`cyan`back to me, and make sure the thieves know whose silver it was\n\r",
    "`cyan`before you take it.\"\n\r\n\r",
};
const char* const talisman_words[] = {
    "`cyan`\"This should be an easy task for a warrior like you, find me another \n\r",
    "`cyan`talisman.  The one I wear has lost most of its power, and I would\n\r",
    "`cyan`not like to face the darker creatures of the forest without a\n\r",
    "`cyan`fresh one.\"\n\r\n\r",
};
const char* const nightshade_words[] = {
    "`cyan`\"I am about out of my favorite reagent, nightshade.  If you can \n\r",
    "`cyan`find some for me, I will not have to send my apprentices to the\n\r",
    "`cyan`hermit again.\"\n\r\n\r",
};
const char* const ankh_words[] = {
    "`cyan`\"If you are lucky you have already met one of the druids in the \n\r",
    "`cyan`forest.  Each of them carries an ankh that holds some of the old\n\r",
    "`cyan`magic of these woods.  Bring me one, and do not tell me how you\n\r",
    "`cyan`persuaded its owner to part with it.\"\n\r\n\r",
};
const char* const flute_words[] = {
    "`cyan`\"The mage I am trying to get to notice me has a fascination with\n\r",
    "`cyan`music.  Find me a reed flute, a finished one this time, and maybe\n\r",
    "`cyan`he will spend an evening in my company rather than with his\n\r",
    "`cyan`books.\"\n\r\n\r",
};
const char* const shaw_words[] = {
    "`cyan`\"You will have to search the caves thoroughly to find it.\n\r",
    "`cyan`The Shaw of Redemption was woven by the first enchantress of this\n\r",
    "`cyan`forest, and it was lost when the caves swallowed her tower.  Many\n\r",
    "`cyan`have gone looking for it and few have come back.  Bring it to me,\n\r",
    "`cyan`and you will be rewarded as no one has been before.\"\n\r\n\r",
};

// The line count is taken from the array itself, so a text can grow or shrink without a number to
// keep in step.
template <std::size_t N>
constexpr Errand errand(const char* name, int16_t number, int32_t reward, const char* const (&text)[N])
{
    return Errand{name, number, reward, text, int(N)};
}

// The position is the level: errand_for_level reads row level - 1, so level 1 asks for the map and
// level 12 for the shaw. Moving a row changes who is asked for what, and the mark in the file
// holds the level, not the item.
const Errand errands[ERRAND_LEVELS] = {
    errand("A Forest Map", -16, 1000, map_words),
    errand("A Torch", -1, 2000, torch_words),
    errand("Flowers", -14, 4000, flower_words),
    errand("Water Reeds", -12, 8000, reed_words),
    errand("Love Potion", -8, 12000, potion_words),
    errand("Snake Scales", ITEM_SNAKE_SCALES, 24000, scale_words),
    errand("Silverware", -15, 48000, silver_words),
    errand("Talisman", -26, 96000, talisman_words),
    errand("Nightshade", -27, 192000, nightshade_words),
    errand("Druid Ankh", -33, 384000, ankh_words),
    errand("Reed Flute", -11, 768000, flute_words),
    errand("Shaw of Redemption", -5, 1536000, shaw_words),
};

// ---------------------------------------------------------------------------
// ERRANDS.DAT
// ---------------------------------------------------------------------------

constexpr const char* ERRANDS_FILE = "ERRANDS.DAT";

FILE* open_errands(int access, int kind)
{
    return place_open_file(ERRANDS_FILE, access, kind);
}

// False past the end of the file: such an entry counts as 0.
bool read_entry(FILE* f, int16_t& level)
{
    if (player.account < 0) return false;
    uint8_t bytes[ERRAND_ENTRY_SIZE];
    // Each account has a fixed place in the file, so no search is needed; a short read means the
    // file does not reach that far.
    long got = dos_read_at(f, bytes, sizeof bytes, int64_t(errand_entry_offset(player.account)));
    // On a short read the decoder is not run and level keeps the value the caller gave it, which
    // is why callers set it to 0 first.
    return got == long(sizeof bytes) && decode_errand_entry(bytes, level);
}

bool write_entry(FILE* f, int16_t level)
{
    // A negative account has no place in the file; its offset would not be a valid entry.
    if (player.account < 0) return false;
    uint8_t bytes[ERRAND_ENTRY_SIZE];
    encode_errand_entry(level, bytes);
    bool ok = dos_write_at(f, bytes, sizeof bytes, int64_t(errand_entry_offset(player.account)));
    // Reported right away, while errno still belongs to the failed write.
    if (!ok) report_write_error(place_file_path(ERRANDS_FILE), errno, "Your errand");
    return ok;
}

void write_new_file(FILE* f)
{
    // Fills the file with zeroed entries for the first ERRANDS_NEW_ENTRIES accounts in one write;
    // read_entry copes with accounts beyond them.
    uint8_t zeros[ERRANDS_NEW_ENTRIES * ERRAND_ENTRY_SIZE] = {};
    if (!dos_write_at(f, zeros, sizeof zeros, 0)) report_write_error(place_file_path(ERRANDS_FILE), errno, "The errands");
}

bool empty_file(FILE* f)
{
    return dos_file_size(f) == 0;
}

// AlreadyDone and Unrecorded both leave the player's item and gold as they were; they differ in
// what the caller is told.
enum class Claim { Recorded, AlreadyDone, Unrecorded };

// Checks the errand and records it with its pay in one commit, under one exclusive open
// of ERRANDS.DAT: one errand is paid once even when a second copy of the item is
// offered, and it is never marked done without the pay nor paid without the mark.
Claim claim_errand(const Errand& e)
{
    // Before ERRANDS.DAT is held: a journal left waiting is completed first.
    CommitWrites writes("Your errand");
    // Deny-all keeps other nodes out between the check of the mark and the commit. A negative
    // account is refused before the file is opened, as there would be no entry to mark.
    FILE* f = player.account < 0 ? nullptr : open_errands(DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return Claim::Unrecorded;
    int16_t done = 0;
    read_entry(f, done);
    // SmallQuests made this check too, but it closed the file afterwards, and the same errand may
    // have been settled since.
    if (done == player.level) {
        std::fclose(f);
        return Claim::AlreadyDone;
    }
    std::vector<uint8_t> entry(ERRAND_ENTRY_SIZE);
    // The span has a fixed length, so the vector must be created with exactly ERRAND_ENTRY_SIZE
    // bytes.
    encode_errand_entry(player.level, std::span<uint8_t, ERRAND_ENTRY_SIZE>(entry.data(), entry.size()));
    // Needed for the way back: nothing below this line may change player without being undone when
    // the commit fails.
    PlayerRecord unpaid = player;
    // Number and data are cleared together, so the slot does not keep an old count for whatever is
    // put there next.
    player.inv_item[item_position] = 0;
    player.inv_data[item_position] = 0;
    player.gold = add32(player.gold, e.reward);
    bool added = add_player_writes(writes, player, player.account, SOURCE_PLAYERS);
    // The mark joins the same set of writes as the player record and goes through the handle
    // already held, since a second open would run into the deny-all lock.
    writes.add_held(place_file_path(ERRANDS_FILE), f, int64_t(errand_entry_offset(player.account)), std::move(entry));
    // If the player's part could not be added, commit is not called at all, so the mark cannot be
    // written alone.
    bool saved = added && writes.commit() != Commit::NotMade;
    if (player.account == lord.account) od_exit_failed(!saved);
    if (saved) return Claim::Recorded;
    // Gives back the item and takes off the gold in memory, to match a save that was not made.
    player = unpaid;
    return Claim::Unrecorded;
}

// ---------------------------------------------------------------------------
// The errand screen
// ---------------------------------------------------------------------------

void already_done()
{
    PromptBox("\"You have already completed my errand, see me when you",
              "gain a level and can attempt the next errand.\"", "ANY", 0);
}

void print_errand(const Errand* e)
{
    od_printf("`cyan`\"Each time you gain a level, you can run an errand for me.\n\r");
    od_printf("`cyan`Bring me what I ask for and I will pay you in gold.  When one\n\r");
    od_printf("`cyan`errand is done, go and grow stronger, for I will surely\n\r");
    od_printf("`cyan`have something new for you to find by then.\"\n\r\n\r");
    // Without an errand for this level the greeting and the way out are still printed.
    if (e) {
        od_printf("`cyan`\"Let's see, I really need you to find `bright cyan`%s`cyan`\"\n\r\n\r", e->item_name);
        // The text goes through "%s", so a percent sign in it would be printed and not read as a
        // format.
        for (int i = 0; i < e->text_lines; ++i) od_printf("%s", e->text[i]);
    }
    od_printf("\n\r");
    od_printf("`bright green`T`Dark green`)ake your leave\n\r");
}

// True once the errand is settled on this screen: paid, found done meanwhile, or not
// to be recorded now.
bool offer_errand(const Errand& e)
{
    // Looked up on each call, because the slot may have changed since the screen was last shown.
    item_position = CheckInventoryItem(e.item_number);
    if (item_position < 0) return false;
    // For scales the slot's data is the number held. With too few the errand stays open, so this
    // returns false and the check is made again on the next repaint.
    if (e.item_number == ITEM_SNAKE_SCALES && player.inv_data[item_position] < SCALES_WANTED) {
        od_printf("`cyan`You've found some scales, but I need at least `bright cyan`10`cyan` of them!\n\r");
        return false;
    }
    char price[128];
    snprintf(price, sizeof price, "`bright cyan`%ld`cyan` gold?\" `bright cyan`Y`cyan`)es or `bright cyan`n`cyan`)o?",
             long(e.reward));
    // Only N refuses; Enter hands the item over. A refusal does not settle the errand, so the
    // offer returns when the screen is painted again.
    if (PromptBox("\"I see you have found what I desire, will you give it to me for", price, "YN\r\n", 1) == 'N')
        return false;
    // Not recorded, it is not paid either (the caller was told why).
    if (claim_errand(e) == Claim::AlreadyDone) already_done();
    return true;
}

}  // namespace

const Errand* errand_for_level(int16_t level)
{
    // Levels outside 1 to ERRAND_LEVELS get nullptr, which print_errand and SmallQuests both test
    // for.
    return level >= 1 && level <= ERRAND_LEVELS ? &errands[level - 1] : nullptr;
}

// Sets *value just when an entry could be read; after a failed open, a new file or a short read it
// keeps what the caller put there.
void GetLastQuest(int16_t* value)
{
    bool missing = !dos_exists(place_file_path(ERRANDS_FILE));
    // A missing file needs write access and an exclusive hold, because it is about to be filled.
    // For one that exists, reading while others are kept from writing is enough.
    FILE* f = missing ? open_errands(DOS_RDWR, GOPEN_DENY_ALL) : open_errands(DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) return;
    // Another node may have made the file between the look and the open.
    if (missing && empty_file(f))
        write_new_file(f);
    else
        read_entry(f, *value);
    std::fclose(f);
}

// Overwrites this account's entry alone and without a look at the old value; claim_errand does not
// come through here.
void WriteLastQuest(int16_t* value)
{
    FILE* f = open_errands(DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return;
    write_entry(f, *value);
    std::fclose(f);
}

void SmallQuests()
{
    // Stays 0 when there is no entry to read, so a caller at level 1 or above is not taken for one
    // who is done.
    int16_t last = 0;
    GetLastQuest(&last);
    // Compares for equality, so a mark from an earlier level does not block the errand of the
    // present one.
    if (last == player.level) {
        already_done();
        return;
    }
    // Once set, the errand is not offered again during this visit, even if a second copy of the
    // item is in the pack or the record could not be saved.
    bool settled = false;
    for (;;) {
        place_enter("EMPTY");
        const Errand* e = errand_for_level(player.level);
        print_errand(e);
        // Offered after the errand is printed, so the caller reads what is wanted before the
        // question comes up.
        if (e && !settled) settled = offer_errand(*e);
        int key = GetMenu();
        if (key == 'T' || key == '\r') return;
    }
}

// ---------------------------------------------------------------------------
// Snake scales
// ---------------------------------------------------------------------------

int16_t scale_strength(int16_t uses, int16_t level)
{
    if (uses <= 0) return 0;
    // Keeps the division defined: a level of -1 or less would otherwise give a divisor of zero or
    // below.
    int divisor = level + 1 > 0 ? level + 1 : 1;
    // Whole numbers only: 10 scales at level 4 give 10 / 5 = 2, and fewer scales than level + 1
    // give 0. The same pile is worth less as the level rises.
    return static_cast<int16_t>(uses / divisor);
}

void AskAboutSnakeScales()
{
    // The slot is kept in a local variable, apart from item_position, so this trade does not
    // disturb the errand's slot.
    int16_t slot = CheckInventoryItem(ITEM_SNAKE_SCALES);
    if (slot < 0) {
        PromptBox("\"You do not have any scales.  Go to the caves of Brisgal", "to find some.\"  Press any key to continue",
                  "ANY", 0);
        return;
    }
    // Takes any number of scales; the minimum of the errand does not apply here. Enter counts as
    // yes.
    if (PromptBox("\"If you will give them to me, I can increase your",
                  "strength.\"  Give her the scales (`bright cyan`Y`cyan`/`bright cyan`n`cyan`)", "YN\r\n", 0) == 'N')
        return;
    player.inv_item[slot] = 0;
    // Must come before inv_data is cleared on the next line, since the gain is worked out from the
    // count stored there.
    player.strength = add16(player.strength, scale_strength(player.inv_data[slot], player.level));
    player.inv_data[slot] = 0;
    PromptBox("She takes the scales and adds them to a potion, which you", "then drink and suddenly feel stronger.", "ANY", 0);
}
