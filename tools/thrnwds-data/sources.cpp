// Reading data/src: items and monsters from TOML, map colours, map texts.
#include "sources.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "cp437.h"

namespace {

// Source texts are UTF-8; records hold the CP437 bytes the caller's screen shows.
std::optional<std::string> to_cp437(const std::string& utf8)
{
    // A single character that cannot be shown discards the whole text: the caller gets nullopt,
    // not a shortened string.
    auto points = utf8_decode(utf8);
    if (!points) return std::nullopt;
    std::string out;
    for (char32_t c : *points) {
        auto b = cp437_from_glyph(c);
        // Codes below 32 are refused even where the code page has a glyph for them, so no control
        // byte gets into a record.
        if (!b || *b < 32) return std::nullopt;
        out += char(*b);
    }
    return out;
}

// Reads the fields of one [[item]] or [[monster]] table; every problem names the record.
class Fields {
public:
    // The table and the report are held by reference and must outlive this object; only the place
    // text is its own.
    Fields(const toml::table& t, std::string where, Report& report) : t_(t), where_(std::move(where)), report_(report) {}

    const std::string& where() const { return where_; }
    // Appends to the place, so it should be called once per record. Messages after it read like:
    // item 3 ("Lamp"); those before it carry the number alone.
    void name_record(const std::string& name) { where_ += " (\"" + name + "\")"; }
    void error(const std::string& what) { report_.error(where_, what); }

    // Asking for a key marks it as known, present or not. finish() relies on this, so each lookup
    // of a legal key has to go through here and not straight to the table.
    const toml::node* get(std::string_view key)
    {
        seen_.insert(std::string(key));
        return t_.get(key);
    }

    // An absent optional key is no error and leaves the field as the record was constructed.
    template <std::size_t N>
    void text(std::string_view key, FixedString<N>& out, bool required = false)
    {
        const toml::node* n = get(key);
        if (!n) {
            if (required) error("missing " + std::string(key));
            return;
        }
        store(std::string(key), n, out);
    }

    // The key is required here, and the count must match exactly. The caller's array needs room
    // for count strings from out onwards.
    template <std::size_t N>
    void lines(std::string_view key, FixedString<N>* out, std::size_t count)
    {
        const toml::node* n = get(key);
        const toml::array* a = n ? n->as_array() : nullptr;
        if (!a || a->size() != count) {
            error(std::string(key) + " must be an array of exactly " + std::to_string(count) + " strings");
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            store(std::string(key) + " line " + std::to_string(i + 1), a->get(i), out[i]);
    }

    // Both limits are inclusive and are tested in 64 bits before the cast, so they must themselves
    // fit T. On an absent key or an error, out keeps its old value, which callers use to recognise
    // a number that was not given.
    template <typename T>
    void number(std::string_view key, T& out, int64_t lo, int64_t hi)
    {
        const toml::node* n = get(key);
        if (!n) return;
        // The exact form converts nothing: 3.0 or "3" is an error, not 3.
        auto v = n->value_exact<int64_t>();
        if (!v) {
            error(std::string(key) + " must be a whole number");
        } else if (*v < lo || *v > hi) {
            error(std::string(key) + " = " + std::to_string(*v) + " is out of range " + std::to_string(lo) + ".." +
                  std::to_string(hi));
        } else {
            out = static_cast<T>(*v);
        }
    }

    // Call this after the last read of the record. A key not yet asked for by then is reported as
    // unknown, which is how a misspelt optional key comes to light.
    void finish()
    {
        for (auto&& [key, value] : t_)
            if (!seen_.count(std::string(key.str()))) error("unknown key " + std::string(key.str()));
    }

private:
    template <std::size_t N>
    void store(const std::string& what, const toml::node* n, FixedString<N>& out)
    {
        auto s = n ? n->value_exact<std::string>() : std::nullopt;
        if (!s) return error(what + " must be a string");
        auto bytes = to_cp437(*s);
        if (!bytes) return error(what + " holds a character the caller's screen cannot show");
        // The length is counted after conversion, so an accented letter of two UTF-8 bytes counts
        // as one. One place of N stays free: a field of 31 takes 30 characters and refuses 31.
        if (bytes->size() > N - 1)
            return error(what + " is " + std::to_string(bytes->size()) + " characters, longer than its field of " +
                         std::to_string(N - 1));
        out = *bytes;
    }

    const toml::table& t_;
    std::string where_;
    Report& report_;
    // Keys asked for so far, whether or not the table has them.
    std::set<std::string> seen_;
};

// The line of the first byte above ASCII that stands outside a string or a comment, or 0.
// TOML allows none there, and the parser's check for Unicode spaces is undefined for
// some of them, so such a file is refused before it is parsed.
int stray_non_ascii_line(const std::string& text)
{
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            // Three equal quotes open a multi-line string. An empty string "" does not match, and
            // its closing quote is then found at i + 1.
            bool multi = text.compare(i, 3, std::string(3, c)) == 0;
            std::size_t end = multi ? text.find(std::string(3, c), i + 3) : i + 1;
            if (!multi)
                while (end < text.size() && text[end] != c && text[end] != '\n') end += (c == '"' && text[end] == '\\') ? 2 : 1;
            // Unterminated (a one-line string may not run past its line): the parser says so.
            if (end >= text.size() || text[end] == '\n') return 0;
            // Line breaks inside a multi-line string are skipped by the jump below, so they are
            // counted here to keep later line numbers right.
            for (std::size_t k = i; k < end; ++k) line += text[k] == '\n';
            // Leaves i on the last closing quote, and the loop's own step then passes it. For "ab"
            // at 0, end is 3 and scanning resumes at 4; for '''a''' at 0, end is 4, i becomes 6
            // and scanning resumes at 7.
            i = end + (multi ? 2 : 0);
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return line;
        }
    }
    return 0;
}

std::optional<toml::table> parse(const fs::path& path, Report& report)
{
    // With an error code, a failed lookup does not throw; it ends in the same "missing" message as
    // an absent file or a directory.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        report.error(path.string(), "missing");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must come before toml::parse, for the reason given at stray_non_ascii_line. Lines count from
    // 1, which leaves 0 free to mean that nothing was found.
    if (int line = stray_non_ascii_line(text)) {
        report.error(path.string() + ":" + std::to_string(line), "a character above ASCII outside a string or a comment");
        return std::nullopt;
    }
    try {
        return toml::parse(text, path.string());
    } catch (const toml::parse_error& e) {
        report.error(path.string() + ":" + std::to_string(e.source().begin.line), std::string(e.description()));
    }
    return std::nullopt;
}

// The tables of an array of tables ([[item]]), reporting anything else at the top level.
const toml::array* records(const toml::table& doc, std::string_view key, const fs::path& path, Report& report)
{
    // An unknown top-level key is reported but does not stop the reading, so the records' own
    // problems show up in the same run.
    for (auto&& [k, v] : doc)
        if (k.str() != key) report.error(path.filename().string(), "unknown key " + std::string(k.str()));
    const toml::array* a = doc[key].as_array();
    if (!a || !a->is_array_of_tables()) report.error(path.filename().string(), "no [[" + std::string(key) + "]] tables");
    // The result points into doc, so the caller keeps the parsed document alive while using it. As
    // every element is known to be a table, the loaders dereference as_table() without a test.
    return a && a->is_array_of_tables() ? a : nullptr;
}

// The largest signed 16-bit value. Ranges written as -I16..I16 therefore leave out -32768.
constexpr int64_t I16 = 32767;
constexpr int64_t I32 = 2147483647;

void read_item(Fields& f, ItemRecord& item)
{
    f.text("name", item.item_name, true);
    // The name is read first so that every later message about this item can quote it.
    if (!item.item_name.empty()) f.name_record(item.item_name.str());
    // The eight text lines come from three keys: description fills indexes 0 to 5, used is 6 and
    // used_up is 7.
    f.lines("description", item.item_text, 6);
    f.text("used", item.item_text[6]);
    f.text("used_up", item.item_text[7]);
    f.number("picture", item.item_picture, 0, 9999);
    f.number("price", item.item_price, 0, I32);
    f.number("gem_price", item.item_gem_price, 0, I16);
    f.number("uses", item.item_uses, 0, I16);
    f.number("defence_dice", item.item_defence_dice, -I16, I16);
    f.number("strength_dice", item.item_strength_dice, -I16, I16);
    f.number("hit_dice", item.item_hit_dice, -I16, I16);
    f.number("hit_max_dice", item.item_hit_max_dice, -I16, I16);
    f.number("charm_dice", item.item_charm_dice, -I16, I16);
    f.number("gold_dice", item.item_gold_dice, -I16, I16);
    f.number("gem_dice", item.item_gem_dice, -I16, I16);
    f.number("experience_dice", item.item_experience_dice, -I16, I16);
}

void read_monster(Fields& f, MonsterRecord& m)
{
    f.text("name", m.monster_name, true);
    if (!m.monster_name.empty()) f.name_record(m.monster_name.str());
    if (const toml::node* sex = f.get("sex")) {
        // A value that is not a string yields nullopt, which equals neither word and so ends in
        // the same error as a wrong word.
        auto s = sex->value_exact<std::string>();
        if (s == "male") m.monster_sex = 0;
        else if (s == "female") m.monster_sex = LORD_YES;
        else f.error("sex must be \"male\" or \"female\"");
    }
    f.lines("description", m.monster_description, 6);
    f.text("death_text", m.monster_death_text);
    f.text("kill_text", m.monster_kill_text);
    f.number("picture", m.monster_picture, 0, 9999);
    // The minimum of 1 keeps 0 free to mean that no level was given; load_monsters then puts the
    // band in its place.
    f.number("level", m.monster_level, 1, I16);
    f.number("hit_points", m.monster_hit_max, 1, I16);
    // A monster starts at full health, so this copy has to follow the reading of hit_points.
    m.monster_hit_points = m.monster_hit_max;
    f.text("weapon", m.monster_weapon);
    f.text("armour", m.monster_armour);
    f.number("defence", m.monster_defence, 0, I16);
    f.number("strength", m.monster_strength, 0, I16);
    f.number("gold", m.monster_gold, 0, I32);
    f.number("gems", m.monster_gems, 0, I16);
    f.number("experience", m.monster_experience, 0, I32);
}

}  // namespace

bool load_items(const fs::path& path, bool special, std::vector<ItemRecord>& items, Report& report)
{
    // The report may already hold errors from other files; comparing counts makes the result speak
    // for this file alone.
    int before = report.errors();
    auto doc = parse(path, report);
    const toml::array* list = doc ? records(*doc, "item", path, report) : nullptr;
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const toml::table& t = *list->get(i)->as_table();
        // The expected number follows from the position: the fifth entry is -5 in the special file
        // and 5 otherwise. Moving or removing an entry thus shows up as a mismatch in the ones
        // after it.
        int64_t want = special ? -int64_t(i + 1) : int64_t(i + 1);
        Fields f(t, path.filename().string() + ": item " + std::to_string(want), report);
        ItemRecord item;
        read_item(f, item);
        // Since want is never 0, a number that is present but refused by its type or range stays 0
        // and is also reported as a mismatch.
        int64_t number = 0;
        f.number("number", number, -I16, I16);
        if (!f.get("number")) f.error("missing number");
        else if (number != want)
            f.error("number = " + std::to_string(number) + " but this entry is item " + std::to_string(want));
        f.finish();
        // Appended even when it has errors, so the list is fit for use only if the function
        // returns true.
        items.push_back(item);
    }
    if (items.size() > size_t(I16)) report.error(path.filename().string(), "more items than a count word holds");
    return report.errors() == before;
}

bool load_monsters(const fs::path& path, MonsterBands& bands, Report& report)
{
    int before = report.errors();
    auto doc = parse(path, report);
    const toml::array* list = doc ? records(*doc, "monster", path, report) : nullptr;
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Fields f(*list->get(i)->as_table(), path.filename().string() + ": monster " + std::to_string(i + 1), report);
        MonsterRecord m;
        read_monster(f, m);
        int band = 0;
        f.number("band", band, 1, MONSTER_BANDS);
        // Band 0 can also mean that a value was present and refused; that was reported already, so
        // only a truly absent key is named here.
        if (band == 0 && !f.get("band")) f.error("missing band");
        if (m.monster_level == 0) m.monster_level = static_cast<int16_t>(band);  // level defaults to the band
        f.finish();
        // Bands count from 1 and the array from 0: band 6 goes to index 5. A monster without a
        // valid band is dropped, as it would index outside the array.
        if (band >= 1) bands[band - 1].push_back(m);
    }
    return report.errors() == before;
}

bool load_colours(const fs::path& path, MapColours& colours, Report& report)
{
    int before = report.errors();
    auto doc = parse(path, report);
    if (!doc) return false;
    Fields f(*doc, path.filename().string(), report);
    // Pairs each key with the byte it fills, so a new colour needs only one more row here. All of
    // the keys are required.
    const std::pair<const char*, uint8_t*> kinds[] = {{"path", &colours.path},
                                                      {"dead_end", &colours.dead_end},
                                                      {"location", &colours.location},
                                                      {"exit", &colours.exit},
                                                      {"passage", &colours.passage}};
    for (auto [key, field] : kinds) {
        if (!f.get(key)) f.error(std::string("missing ") + key);
        f.number(key, *field, 0, 255);
    }
    f.finish();
    return report.errors() == before;
}

bool load_map_text(const fs::path& path, std::array<unsigned char, MAP_CELLS>& cells, Report& report)
{
    std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.error(name, "cannot read");
        return false;
    }
    int before = report.errors();
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        // The file is read in binary, so lines with Windows endings still carry their carriage
        // return, which would count as a 71st character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = name + " line " + std::to_string(row + 1);
        // Blank lines after the map are tolerated. The row stops advancing here, so the final
        // check still sees a full map.
        if (row >= MAP_ROWS) {
            if (!line.empty()) report.error(where, "a map has exactly 20 lines");
            continue;
        }
        // Width is measured in decoded characters, because map glyphs above ASCII take several
        // bytes each in UTF-8.
        auto points = utf8_decode(line);
        if (!points) {
            report.error(where, "not UTF-8");
        } else if (points->size() != MAP_COLS) {
            report.error(where, std::to_string(points->size()) + " characters, a map line has exactly 70");
        } else {
            for (int c = 0; c < MAP_COLS; ++c) {
                auto b = cp437_from_glyph((*points)[c]);
                if (!b || !cell_info(*b)) {
                    report.error(where + ", column " + std::to_string(c + 1), "not a map character");
                    continue;
                }
                // Cells lie row after row: row 2, column 5, both from 0, is cell 2 * 70 + 5 = 145.
                // A refused character leaves its cell as the caller passed it.
                cells[row * MAP_COLS + c] = *b;
            }
        }
        // A bad line still uses up its row, so the lines below it keep their places and their
        // numbers in messages.
        ++row;
    }
    if (row < MAP_ROWS) report.error(name, std::to_string(row) + " lines, a map has exactly 20");
    return report.errors() == before;
}
