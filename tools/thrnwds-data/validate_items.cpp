// Item files: whole records, texts within their fields, the special items the game knows by number.
#include <algorithm>
#include <cctype>

#include "cp437.h"
#include "data_files.h"
#include "validate.h"

namespace {

enum class NameRule { NumberOnly, Exact, Contains };
struct Needed {
    int number;
    NameRule rule;
    const char* name;
    bool consumed;  // the game takes uses from it: a new one must carry some
};

// The special items the game relies on; reagents by their exact shop names.
constexpr Needed kNeeded[] = {
    {-1, NameRule::Contains, "torch", true},
    {-5, NameRule::NumberOnly, "", false},
    {-6, NameRule::Contains, "potion", true},
    {-7, NameRule::Contains, "potion", true},
    {-8, NameRule::NumberOnly, "", false},
    {-11, NameRule::NumberOnly, "", false},
    {-12, NameRule::NumberOnly, "", false},
    {-13, NameRule::Exact, "Snake Scales", true},
    {-14, NameRule::NumberOnly, "", false},
    {-15, NameRule::NumberOnly, "", false},
    {-16, NameRule::Contains, "map", false},
    {-17, NameRule::Exact, "Belladona Sprig", true},
    {-18, NameRule::Exact, "Dragon Claw", true},
    {-19, NameRule::Exact, "Eye of Newt", true},
    {-20, NameRule::Exact, "Fairy Wing", true},
    {-21, NameRule::Exact, "Bulb of Garlic", true},
    {-22, NameRule::Exact, "Incense Stick", true},
    {-23, NameRule::Exact, "Night Mushroom", true},
    {-24, NameRule::Exact, "Quartz Dust", true},
    {-25, NameRule::Exact, "Wolfsbane Sprig", true},
    {-26, NameRule::Contains, "talisman", true},
    {-27, NameRule::Exact, "Nightshade", true},
    {-28, NameRule::Exact, "Boktok Root", true},
    {-29, NameRule::Exact, "Spider Silk", true},
    {-30, NameRule::Exact, "Toad Stools", true},
    {-31, NameRule::Exact, "Flower of Shryad", true},
    {-32, NameRule::Exact, "Krutak Tree Sap", true},
    {-33, NameRule::Exact, "Druid Ankh", false},
};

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
    default: return true;
    }
}

std::string item_where(const std::string& file, int number, const ItemRecord& item)
{
    return file + ": item " + std::to_string(number) + " (\"" + cp437_text(item.item_name.view()) + "\")";
}

void check_texts(std::span<const uint8_t> rec, const std::string& where, Report& report)
{
    if (!text_fits(rec, 0, 31)) report.error(where, "name is longer than its field of 30 characters");
    for (int line = 0; line < ITEM_TEXT_LINES; ++line)
        if (!text_fits(rec, 31 + 80 * std::size_t(line), 80))
            report.error(where, "text line " + std::to_string(line + 1) + " is longer than its field of 79 characters");
}

void check_needed(const std::vector<ItemRecord>& items, const std::string& file, Report& report)
{
    for (const Needed& need : kNeeded) {
        std::size_t index = std::size_t(-need.number) - 1;
        if (index >= items.size()) {
            report.error(file, "special item " + std::to_string(need.number) + " is missing" +
                                   (need.rule == NameRule::Exact ? std::string(" (\"") + need.name + "\")" : ""));
            continue;
        }
        const ItemRecord& item = items[index];
        std::string where = item_where(file, need.number, item);
        if (!name_ok(need, item.item_name.str()))
            report.error(where, std::string(need.rule == NameRule::Exact ? "must be named \"" : "must have \"") +
                                    need.name + (need.rule == NameRule::Exact ? "\"" : "\" in its name"));
        if (need.consumed && item.item_uses < 1) report.error(where, "is used up by the game and needs uses of 1 or more");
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
