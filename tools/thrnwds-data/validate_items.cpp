// Item files: whole records, texts within their fields, the special items the game knows by number.
#include "validate_items.h"

#include <algorithm>
#include <cctype>

#include "box_lines.h"
#include "cp437.h"
#include "data_files.h"

namespace {

enum class NameRule { Exact, Contains };
struct Needed {
    int number;
    NameRule rule;
    const char* name;
    int min_uses;  // what a new one must carry for the game to use it up as it does
};

// The special items the game relies on; reagents by their exact shop names. Snake
// scales go to the enchantress ten at a time from one slot, and items never stack.
constexpr Needed kNeeded[] = {
    {-1, NameRule::Contains, "torch", 1},
    {-5, NameRule::Contains, "shaw of redemption", 0},
    {-6, NameRule::Contains, "healing potion", 1},
    {-7, NameRule::Contains, "healing potion", 1},
    {-8, NameRule::Contains, "love potion", 0},
    {-11, NameRule::Contains, "flute", 0},
    {-12, NameRule::Contains, "reed", 0},
    {-13, NameRule::Exact, "Snake Scales", 10},
    {-14, NameRule::Contains, "flower", 0},
    {-15, NameRule::Contains, "silverware", 0},
    {-16, NameRule::Contains, "map", 0},
    {-17, NameRule::Exact, "Belladona Sprig", 1},
    {-18, NameRule::Exact, "Dragon Claw", 1},
    {-19, NameRule::Exact, "Eye of Newt", 1},
    {-20, NameRule::Exact, "Fairy Wing", 1},
    {-21, NameRule::Exact, "Bulb of Garlic", 1},
    {-22, NameRule::Exact, "Incense Stick", 1},
    {-23, NameRule::Exact, "Night Mushroom", 1},
    {-24, NameRule::Exact, "Quartz Dust", 1},
    {-25, NameRule::Exact, "Wolfsbane Sprig", 1},
    {-26, NameRule::Contains, "talisman", 1},
    {-27, NameRule::Exact, "Nightshade", 1},
    {-28, NameRule::Exact, "Boktok Root", 1},
    {-29, NameRule::Exact, "Spider Silk", 1},
    {-30, NameRule::Exact, "Toad Stools", 1},
    {-31, NameRule::Exact, "Flower of Shryad", 1},
    {-32, NameRule::Exact, "Krutak Tree Sap", 1},
    {-33, NameRule::Exact, "Druid Ankh", 0},
};

// Casting takes one use per letter; so that one specimen pays for a cast (items do not
// stack), a reagent whose letter stands twice in a formula carries two uses or more.
constexpr const char* kFormulas[] = {"ED",   "CAH",  "IIF",   "BGG",   "FGGI",   "DDHJ",
                                     "ICBB", "DGEE", "KAADI", "BBPPL", "JIAAPD", "NJO"};
constexpr int kReagentOfLetter[16] = {-17, -18, -19, -20, -21, -22, -23, -24, -25, -27, -28, -29, -30, -31, -32, -13};

// The most portions one cast takes of this item, and the formula that takes them.
std::pair<int, const char*> portions_per_cast(int number)
{
    std::pair<int, const char*> most{0, ""};
    for (const char* formula : kFormulas) {
        int n = 0;
        for (const char* c = formula; *c; ++c) n += kReagentOfLetter[*c - 'A'] == number;
        if (n > most.first) most = {n, formula};
    }
    return most;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool name_ok(const Needed& need, const std::string& name)
{
    switch (need.rule) {
    case NameRule::Exact: return name == need.name;
    case NameRule::Contains: return lower(name).find(need.name) != std::string::npos;
    }
    return false;
}

std::string item_where(const std::string& file, int number, const ItemRecord& item)
{
    return file + ": item " + std::to_string(number) + " (\"" + cp437_text(item.item_name.view()) + "\")";
}

// Lines 1 to 6 fill the "view" box, lines 7 and 8 the first line of the box shown after a use.
std::string box_line_name(int line)
{
    std::string n = std::to_string(line + 1);
    if (line < 6) return "description line " + n;
    return (line == 6 ? "use message (text line " : "last-use message (text line ") + n + ")";
}

void check_texts(std::span<const uint8_t> rec, const std::string& where, Report& report)
{
    if (!text_fits(rec, 0, 31)) report.error(where, "name is longer than its field of 30 characters");
    for (int line = 0; line < ITEM_TEXT_LINES; ++line) {
        std::size_t offset = 31 + 80 * std::size_t(line);
        if (!text_fits(rec, offset, 80))
            report.error(where, "text line " + std::to_string(line + 1) + " is longer than its field of 79 characters");
        check_box_line(rec, offset, 80, where, box_line_name(line), report);
    }
}

// Enough uses for what the game takes from a new specimen.
void check_uses(const Needed& need, const ItemRecord& item, const std::string& where, Report& report)
{
    auto [portions, formula] = portions_per_cast(need.number);
    int wanted = std::max(need.min_uses, portions);
    if (item.item_uses >= wanted) return;
    std::string why = need.number == -13 ? "the level-6 errand wants 10 in one slot"
                      : portions > 1     ? std::string("the spell formula ") + formula + " takes " +
                                               std::to_string(portions) + " per cast"
                                         : "the game uses it up";
    report.error(where, "uses = " + std::to_string(item.item_uses) + ", needs " + std::to_string(wanted) +
                            " or more (" + why + ")");
}

void check_needed(const std::vector<ItemRecord>& items, const std::string& file, Report& report)
{
    for (const Needed& need : kNeeded) {
        std::size_t index = std::size_t(-need.number) - 1;
        if (index >= items.size()) {
            report.error(file, "special item " + std::to_string(need.number) + " is missing (\"" + need.name + "\")");
            continue;
        }
        const ItemRecord& item = items[index];
        std::string where = item_where(file, need.number, item);
        if (!name_ok(need, item.item_name.str()))
            report.error(where, std::string(need.rule == NameRule::Exact ? "must be named \"" : "must have \"") +
                                    need.name + (need.rule == NameRule::Exact ? "\"" : "\" in its name"));
        check_uses(need, item, where, report);
        if ((need.number == -6 || need.number == -7) && item.item_hit_dice < 1)
            report.error(where, "a healing potion needs hit_dice of 1 or more");
    }
}

void validate_item_file(const fs::path& dir, const char* name, bool special, Report& report)
{
    RecordFile file;
    load_item_file(find_nocase(dir, name), file, report);
    std::vector<ItemRecord> items;
    for (std::size_t i = 0; i < file.offsets.size(); ++i) {
        auto rec = file.record(i, ITEM_RECORD_SIZE);
        ItemRecord item;
        decode_item_record(rec, item);
        int number = special ? -int(i + 1) : int(i + 1);
        std::string where = item_where(name, number, item);
        check_texts(rec, where, report);
        if (item.item_uses < 0) report.error(where, "uses is negative");
        items.push_back(item);
    }
    if (special) check_needed(items, name, report);
    else if (items.empty()) report.error(name, "holds no items");
}

}  // namespace

void validate_items(const fs::path& dir, Report& report)
{
    validate_item_file(dir, "SPECIAL.DAT", true, report);
    validate_item_file(dir, "TREASURE.DAT", false, report);
}
