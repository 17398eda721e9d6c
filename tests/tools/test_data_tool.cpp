// thrnwds-data as a program: build and validate refuse broken data with a message naming it,
// the shipped data passes, and dump reports damaged files instead of crashing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sys/wait.h>

#include "igm_sdk/codecs.h"
#include "support/fixture.h"

#ifndef THRNWDS_DATA_BIN
// Adjacent string literals join at compile time, so THRNWDS_BUILD_DIR must itself be a literal. A
// build that defines THRNWDS_DATA_BIN runs that program instead.
#define THRNWDS_DATA_BIN THRNWDS_BUILD_DIR "/thrnwds-data"
#endif

namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind. The tests expect 0 for good data and 1 for a reported
// problem, and look for messages in the output.
struct ToolRun {
    int status;  // exit status; -1 when the program did not end normally (a crash)
    std::string output;
};

// Goes through popen, so a shell splits the arguments: a path holding a space or a shell character
// would not reach the tool as one word.
ToolRun run_tool(const std::string& args)
{
    // Joins the error stream to the output, because popen reads only the latter and a message may
    // come on either.
    std::string cmd = std::string(THRNWDS_DATA_BIN) + " " + args + " 2>&1";
    // Status starts at -1, so a popen that fails is reported like a crash and no test takes it for
    // a refusal.
    ToolRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // Called only after the loop has read to the end of the output. Closing earlier could cut the
    // tool off while it still writes.
    int st = pclose(p);
    // pclose returns a wait status, not the exit code; it has to be unpacked before it can be
    // compared with 0 or 1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// ---------------------------------------------------------------------------
// A small source tree that passes: nine tiny maps, the special items, one of everything else
// ---------------------------------------------------------------------------

const char* const kSpecialNames[33] = {
    "Torch", "Charm", "Ring", "Bell", "Shaw of Redemption", "Healing Potion", "Great Healing Potion",
    "Love Potion", "Feather", "Stone", "Reed Flute", "Water Reeds", "Snake Scales", "Flowers", "Silverware",
    "Forest Map", "Belladona Sprig", "Dragon Claw", "Eye of Newt", "Fairy Wing", "Bulb of Garlic", "Incense Stick",
    "Night Mushroom", "Quartz Dust", "Wolfsbane Sprig", "Talisman", "Nightshade", "Boktok Root", "Spider Silk",
    "Toad Stools", "Flower of Shryad", "Krutak Tree Sap", "Druid Ankh"};

// Screens the game names, as a tool run would find them missing; the map views are built.
std::set<std::string> game_screens()
{
    // These two stand outside the numbered series. With 23 + 7 + 5 + 6 numbered names the set
    // holds 43, still without extensions.
    std::set<std::string> names{"EMPTY", "OBJS0000"};
    char name[16];
    // Both ends of each range count, so {"MONS", 0, 5} gives six names, MONS0000 to MONS0005.
    for (auto [base, first, last] : {std::tuple{"THRN", 1, 23}, std::tuple{"QOR_", 1, 7}, std::tuple{"MOVE", 1, 5},
                                     std::tuple{"MONS", 0, 5}}) {
        for (int n = first; n <= last; ++n) {
            // Four letters, four digits and the terminator take 9 bytes of the 16.
            std::snprintf(name, sizeof name, "%s%04d", base, n);
            names.insert(name);
        }
    }
    return names;
}

// The whole source tree in memory, before it is written. The defaults together with valid_sources
// pass both build and validate, so a case changes just the field it wants to break. An item's
// number follows from its place in special: index 0 is item -1, index 32 is item -33.
struct Sources {
    std::map<int, std::vector<std::u32string>> maps;
    std::vector<std::string> special = std::vector<std::string>(std::begin(kSpecialNames), std::end(kSpecialNames));
    // The text is raw TOML added to the item's table. The two healing potions need hit_dice or
    // validate refuses them.
    std::map<int, std::string> special_extra = {{-6, "hit_dice = 1"}, {-7, "hit_dice = 2"}};  // by item number
    // Item -13 is Snake Scales, which needs 10 uses or more for its errand, so the usual 3 would
    // not pass.
    std::map<int, int> special_uses = {{-13, 12}};  // the others carry 3
    // First description line by item number; colour codes take no room in the view box.
    std::map<int, std::string> special_first_line = {{-3, "`cyan`" + std::string(68, 'x')}};
    // Raw TOML again, so it may hold a key, a comment or a deliberately broken line.
    std::string forest_extra;   // appended to the first monster
    std::string forest_last_line = "f";  // description line 6 of the first monster
    // One monster for each entry, in this order. All six bands must appear, since an empty one is
    // refused.
    std::vector<int> forest_bands = {1, 2, 3, 4, 5, 6};
    // Base names at first; add_forms replaces them with file names, and from then on a case must
    // erase "THRN0017.ASC", not "THRN0017".
    std::set<std::string> screens = game_screens();
    // An entry counts only if its file name is also in screens; write_sources goes through that
    // set and looks the bytes up here.
    std::map<std::string, std::string> screen_bytes;  // by file name; the others only clear
};

// A map of a few cells: an exit below a corner, a dead end or a location at the end of
// its path, and the passages asked for, each between two dead ends.
std::vector<std::u32string> tiny_map(bool location, bool up, bool down)
{
    // Starts as a full grid of spaces. The builder wants each line at its exact width, so cells
    // are replaced in place and never appended.
    std::vector<std::u32string> m(MAP_ROWS, std::u32string(MAP_COLS, U' '));
    // Row 0 holds the path in columns 0 to 2: a corner, a straight piece and its end. The corner
    // opens east to the path and south to the exit in row 1.
    m[0].replace(0, 3, location ? U"┌─Ω" : U"┌─►");
    m[1][0] = U'∩';
    // The passage up stands in column 6 and the one down in column 10, so spaces keep them apart
    // from each other and from the path.
    for (auto [on, col, glyph] : {std::tuple{up, 6, U'⌠'}, std::tuple{down, 10, U'⌡'}}) {
        if (!on) continue;
        // A passage needs a walkable cell to its north and south. These two dead ends supply them,
        // and one of the broken cases blanks the north one.
        m[0][col] = U'▲';
        m[1][col] = glyph;
        m[2][col] = U'▼';
    }
    return m;
}

// Declared ahead because valid_sources calls it before its definition.
void add_forms(Sources& s);

// The starting point of the build and validate tests. Returns a new value each time, so changes
// made by one case can't reach another.
Sources valid_sources()
{
    Sources s;
    // Maps 5, 6, 7 and 9 must have a location and the others must not. ⌠ leads to the next map and
    // ⌡ to the one before, so map 9 gets no way up and map 1 no way down.
    for (int n = 1; n <= 9; ++n) s.maps[n] = tiny_map(n == 5 || n == 6 || n == 7 || n == 9, n < 9, n > 1);
    // Must run exactly once for each Sources: a second call would turn THRN0015.ANS into
    // THRN0015.ANS.ANS.
    add_forms(s);
    // Lines of 80 columns, the last one at the foot of the screen: the door sends their wraps alike.
    s.screen_bytes["THRN0015.ANS"] = "\x1b[2J" + std::string(80, 'x') + "\r\nnext\x1b[25;1H" + std::string(80, 'y') + "\r\n";
    return s;
}

// Encodes code points up to U+FFFF, in one to three bytes, which covers the map characters used
// here. There is no four-byte branch, so a higher code point would come out wrong.
std::string utf8(const std::u32string& s)
{
    std::string out;
    // For example ┌ (U+250C) becomes E2 94 8C and Ω (U+03A9) becomes CE A9.
    for (char32_t c : s) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Builds one [[item]] table with six description lines, of which only the first can be chosen.
// Nothing is escaped: a quote or backslash in an argument becomes TOML syntax.
std::string item_toml(int number, const std::string& name, int uses, const std::string& extra,
                      const std::string& first_line = "a")
{
    // The extra text comes last, so its keys still belong to this item and not to the next.
    return "[[item]]\nnumber = " + std::to_string(number) + "\nname = \"" + name + "\"\ndescription = [\"" +
           first_line + "\", \"b\", \"c\", \"d\", \"e\", \"f\"]\nuses = " + std::to_string(uses) + "\n" + extra + "\n";
}

// The same for a monster, where the last of the six description lines can be chosen.
std::string monster_toml(int band, const std::string& extra, const std::string& last_line = "f")
{
    return "[[monster]]\nband = " + std::to_string(band) +
           "\nname = \"Wolf\"\nsex = \"male\"\ndescription = [\"a\", \"b\", \"c\", \"d\", \"e\", \"" + last_line +
           "\"]\nhit_points = 10\nstrength = 5\n" + extra + "\n";
}

// Writes the tree the build command reads. What is absent from the Sources is simply not written,
// which is how a case makes a map or screen go missing.
void write_sources(const Sources& s, const fs::path& root)
{
    fs::create_directories(root / "items");
    fs::create_directories(root / "monsters");
    fs::create_directories(root / "maps");
    fs::create_directories(root / "screens");
    std::string special;
    for (std::size_t i = 0; i < s.special.size(); ++i) {
        // The cast comes before the minus, so the negation is done on a signed number: index 19
        // gives -20.
        int number = -int(i + 1);
        // The Sources are const, so operator[] is not available, and at() throws for an absent
        // key; hence the count() first. The lookups below do the same.
        int uses = s.special_uses.count(number) ? s.special_uses.at(number) : 3;
        special += item_toml(number, s.special[i], uses, s.special_extra.count(number) ? s.special_extra.at(number) : "",
                             s.special_first_line.count(number) ? s.special_first_line.at(number) : "a");
    }
    fixture::write_file(root / "items" / "special.toml", special);
    // Treasure takes a positive number, unlike the special items, and passes with 0 uses.
    fixture::write_file(root / "items" / "treasure.toml", item_toml(1, "Gold Ring", 0, ""));
    std::string forest;
    // Only the first monster carries the extra text and the chosen last line, so messages about
    // them name monster 1, or band 1 monster 1 after installation.
    for (std::size_t i = 0; i < s.forest_bands.size(); ++i)
        forest += i == 0 ? monster_toml(s.forest_bands[i], s.forest_extra, s.forest_last_line)
                         : monster_toml(s.forest_bands[i], "");
    fixture::write_file(root / "monsters" / "forest.toml", forest);
    // Same text as the forest file, so a broken monster breaks both files; the expected messages
    // name the forest one.
    fixture::write_file(root / "monsters" / "undead.toml", forest);
    fixture::write_file(root / "maps" / "colours.toml", "path = 2\ndead_end = 6\nlocation = 13\nexit = 14\npassage = 11\n");
    // The map's key makes the file name: 7 gives MAPS0007.txt, and an erased key leaves no file.
    for (const auto& [n, lines] : s.maps) {
        std::string text;
        // The encoded line has more bytes than characters once it holds a map glyph; the builder's
        // width message counts characters.
        for (const auto& l : lines) text += utf8(l) + "\n";
        char name[32];
        std::snprintf(name, sizeof name, "MAPS%04d.txt", n);
        fixture::write_file(root / "maps" / name, text);
    }
    for (const std::string& name : s.screens)
        fixture::write_file(root / "screens" / name, s.screen_bytes.count(name) ? s.screen_bytes.at(name) : "\x1b[2J");
}

// Both forms of each screen; a case may take one away.
void add_forms(Sources& s)
{
    // Collected in a separate set, because inserting into screens while walking it would visit the
    // new names too. The 43 names become 86 files.
    std::set<std::string> files;
    for (const std::string& name : s.screens) files.insert({name + ".ANS", name + ".ASC"});
    s.screens = files;
}

// Keeps the directory together with the two results, since tests go on to read and damage the
// files under door after both runs.
struct Built {
    fixture::TempDir tmp;
    ToolRun build, validate;
};

// Writes src, builds door from it, then validates door alone. Validate runs even when build has
// failed, so its result says something only once the build's status is known to be 0.
void build_and_validate(const Sources& s, Built& b)
{
    write_sources(s, b.tmp.path() / "src");
    b.build = run_tool("build " + (b.tmp.path() / "src").string() + " " + (b.tmp.path() / "door").string());
    b.validate = run_tool("validate " + (b.tmp.path() / "door").string());
}

TEST(DataTool, SmallSourceTreeBuildsAndValidates)
{
    Built b;
    build_and_validate(valid_sources(), b);
    // An ASSERT, because without an installed directory none of the checks below would mean
    // anything.
    ASSERT_EQ(b.build.status, 0) << b.build.output;
    EXPECT_EQ(b.validate.status, 0) << b.validate.output;
    EXPECT_EQ(b.validate.output, (b.tmp.path() / "door").string() +
                                     ": all is well: SPECIAL.DAT and TREASURE.DAT, 2 monster files, 9 maps with their "
                                     "paths and links, and every screen checked\n");
    for (const char* f : {"SPECIAL.DAT", "TREASURE.DAT", "FOREST.MON", "UNDEAD.MON", "MAPS0005.BIN", "MAPS0005.ANS",
                          "MAPS0005.ASC", "EMPTY.ANS"})
        EXPECT_TRUE(fs::exists(b.tmp.path() / "door" / f)) << f;
    // A two-byte record count comes first, then the 33 special items.
    EXPECT_EQ(fs::file_size(b.tmp.path() / "door" / "SPECIAL.DAT"), 2u + 33u * ITEM_RECORD_SIZE);
    // The 12 bytes are six two-byte band counts; one monster in each band follows.
    EXPECT_EQ(fs::file_size(b.tmp.path() / "door" / "FOREST.MON"), 12u + 6u * MONSTER_RECORD_SIZE);
}

TEST(DataTool, MapViewPutsEachCellWhereTheGamePrintsTheCallersX)
{
    Built b;
    build_and_validate(valid_sources(), b);
    ASSERT_EQ(b.build.status, 0) << b.build.output;
    // Map 5 is one with a location, so its first row reads ┌─Ω.
    std::string ans = fixture::read_file(b.tmp.path() / "door" / "MAPS0005.ANS");
    // grid row 0 is screen row 2, grid column 0 screen column 5, behind the frame at column 4
    EXPECT_NE(ans.find("\x1b[2;4H"), std::string::npos);
    // Takes the text from the cursor move to the end of the line, that is screen row 2 alone.
    std::size_t row2 = ans.find("\x1b[2;4H");
    std::string row = ans.substr(row2, ans.find("\r\n", row2) - row2);
    // Drops cursor moves and colour changes, leaving just the bytes that take up a column.
    row = std::regex_replace(row, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    // In code page 437 B3 is │, DA is ┌, C4 is ─ and EA is Ω.
    EXPECT_EQ(row.substr(0, 4), "\xB3\xDA\xC4\xEA") << "the frame, then ┌─Ω from column 5";
    std::string asc = fixture::read_file(b.tmp.path() / "door" / "MAPS0005.ASC");
    EXPECT_EQ(asc.find("Map of the Thornwild, area 5") != std::string::npos, true);
    // The plain form has no cursor moves, so three real spaces fill columns 1 to 3 and the frame
    // again falls on column 4. The title takes the first line, so row 2 starts after the first
    // line break.
    EXPECT_EQ(asc.substr(asc.find("\r\n") + 2, 7), "   \xB3\xDA\xC4\xEA");
}

// One way to spoil a valid tree, and the complaint it must bring.
struct BrokenCase {
    const char* name;
    // Gets sources that have been through add_forms, so screens are named here with their
    // extensions.
    std::function<void(Sources&)> breakit;
    bool at_build;         // refused by build (the source), else by validate (the installed data)
    const char* message;   // part of the message naming the file, record or cell
};

// Indexes here count from 0 while the messages count rows and columns from 1: changing maps[2][10]
// at position 20 is reported as row 11, column 21. Item numbers likewise come from the index, so
// special[19] is item -20. The width cases use 69 characters, one past the box of 68, and the name
// case 31, one past its field of 30.
const BrokenCase kBroken[] = {
    {"move leaves the grid", [](Sources& s) { s.maps[1][0][0] = U'┼'; }, false,
     "MAPS0001.BIN row 1, column 1 ('┼'): move north leaves the map"},
    {"move lands on a space", [](Sources& s) { s.maps[1][0][2] = U'─'; }, false,
     "MAPS0001.BIN row 1, column 3 ('─'): move east lands on a space"},
    {"unreachable path", [](Sources& s) { s.maps[2][10].replace(20, 2, U"◄►"); }, false,
     "MAPS0002.BIN row 11, column 21 ('◄'): cannot be reached"},
    {"no exit", [](Sources& s) { s.maps[3][1][0] = U'▼'; }, false, "MAPS0003.BIN: has no exit cell"},
    {"location on a map without a place", [](Sources& s) { s.maps[4][0][2] = U'Ω'; }, false,
     "MAPS0004.BIN: has a location cell"},
    {"location missing", [](Sources& s) { s.maps[7][0][2] = U'►'; }, false, "MAPS0007.BIN: has no location cell"},
    {"passage past the highest map", [](Sources& s) { s.maps[9] = tiny_map(true, true, true); }, false,
     "MAPS0009.BIN: passage ⌠ leads to map 10, which does not exist"},
    {"passage before map 1", [](Sources& s) { s.maps[1] = tiny_map(false, true, true); }, false,
     "MAPS0001.BIN: passage ⌡ leads to map 0"},
    {"passage without a cell north", [](Sources& s) { s.maps[2][0][6] = U' '; }, false,
     "MAPS0002.BIN row 2, column 7 ('⌠'): passage without a walkable cell north"},
    {"road map missing", [](Sources& s) { s.maps.erase(8); s.maps[7] = tiny_map(true, false, true); }, false,
     "map 8 is missing"},
    {"special item missing", [](Sources& s) { s.special.pop_back(); }, false,
     "SPECIAL.DAT: special item -33 is missing (\"Druid Ankh\")"},
    {"reagent misnamed", [](Sources& s) { s.special[19] = "Fairy Wings"; }, false,
     "SPECIAL.DAT: item -20 (\"Fairy Wings\"): must be named \"Fairy Wing\""},
    {"torch misnamed", [](Sources& s) { s.special[0] = "Candle"; }, false,
     "SPECIAL.DAT: item -1 (\"Candle\"): must have \"torch\" in its name"},
    {"errand item misnamed", [](Sources& s) { s.special[13] = "Daisies"; }, false,
     "item -14 (\"Daisies\"): must have \"flower\" in its name"},
    {"snake scales too few for the errand", [](Sources& s) { s.special_uses[-13] = 9; }, false,
     "item -13 (\"Snake Scales\"): uses = 9, needs 10 or more"},
    {"doubled reagent with one use", [](Sources& s) { s.special_uses[-23] = 1; }, false,
     "item -23 (\"Night Mushroom\"): uses = 1, needs 2 or more (the spell formula BGG takes 2 per cast)"},
    {"torch without uses", [](Sources& s) { s.special_uses[-1] = 0; }, false, "item -1 (\"Torch\"): uses = 0, needs 1"},
    {"potion that heals nothing", [](Sources& s) { s.special_extra.erase(-7); }, false,
     "item -7 (\"Great Healing Potion\"): a healing potion needs hit_dice"},
    {"map nobody reaches", [](Sources& s) { s.maps[11] = tiny_map(false, false, false); }, false,
     "MAPS0011.BIN: cannot be reached"},
    {"screen missing", [](Sources& s) { s.screens.erase("THRN0017.ASC"); }, false, "THRN0017.ASC: missing"},
    {"screen with an erase the terminal families take otherwise",
     [](Sources& s) { s.screen_bytes["THRN0016.ANS"] = "\x1b[2Jtext\x1b[1J"; }, false,
     "THRN0016.ANS: ESC[1J means one thing to DOS ANSI terminals and another"},
    {"screen whose saved cursor gives an xterm another colour",
     [](Sources& s) { s.screen_bytes["THRN0017.ANS"] = "\x1b[2J\r\n\x1b[31m\x1b[s\x1b[32mab\x1b[uX"; }, false,
     "THRN0017.ANS: line 2: VT100/xterm terminals show it otherwise than DOS ANSI ones"},
    {"item picture missing", [](Sources& s) { s.special_extra[-2] = "picture = 9"; }, false,
     "OBJS0009.ANS: missing, neither a file nor in THRNANS.ART (shown by SPECIAL.DAT: item -2)"},
    {"item description wider than the view box",
     [](Sources& s) { s.special_first_line[-2] = "`cyan`" + std::string(69, 'x'); }, false,
     "SPECIAL.DAT: item -2 (\"Charm\"): description line 1 shows 69 characters, more than the 68 of its box"},
    {"use message wider than its box",
     [](Sources& s) { s.special_extra[-1] = "used_up = \"" + std::string(69, 'u') + "\""; }, false,
     "item -1 (\"Torch\"): last-use message (text line 8) shows 69 characters"},
    {"monster description wider than its box", [](Sources& s) { s.forest_last_line = std::string(69, 'w'); }, false,
     "FOREST.MON: band 1 monster 1 (\"Wolf\"): description line 6 shows 69 characters"},
    {"monster band empty", [](Sources& s) { s.forest_bands = {1, 2, 4, 5, 6}; }, false, "FOREST.MON: band 3 is empty"},
    {"name longer than its field", [](Sources& s) { s.special[1] = std::string(31, 'x'); }, true,
     "special.toml: item -2: name is 31 characters, longer than its field of 30"},
    {"line longer than its field", [](Sources& s) { s.special_extra[-1] = "used = \"" + std::string(80, 'u') + "\""; }, true,
     "special.toml: item -1 (\"Torch\"): used is 80 characters, longer than its field of 79"},
    {"unknown key", [](Sources& s) { s.forest_extra = "colour = 3"; }, true,
     "forest.toml: monster 1 (\"Wolf\"): unknown key colour"},
    {"non-ASCII in a comment and a string", [](Sources& s) { s.forest_extra = "# caf\u00e9\nw = \"\u00e9\""; }, true,
     "forest.toml: monster 1 (\"Wolf\"): unknown key w"},
    {"non-ASCII outside a string", [](Sources& s) { s.forest_extra = "\ufb40x = 1"; }, true,
     "a character above ASCII outside a string or a comment"},
    {"non-ASCII after an unterminated string", [](Sources& s) { s.forest_extra = "w = \"x\n\ufb40y = 1"; }, true,
     "forest.toml:8: Error while parsing string"},
    {"band out of range", [](Sources& s) { s.forest_bands[0] = 7; }, true,
     "forest.toml: monster 1 (\"Wolf\"): band = 7 is out of range 1..6"},
    {"gem price out of range", [](Sources& s) { s.special_extra[-1] = "gem_price = -1"; }, true, "gem_price = -1 is out of range"},
    {"map line too short", [](Sources& s) { s.maps[2][5].pop_back(); }, true,
     "MAPS0002.txt line 6: 69 characters, a map line has exactly 70"},
    {"not a map character", [](Sources& s) { s.maps[2][5][3] = U'#'; }, true,
     "MAPS0002.txt line 6, column 4: not a map character"},
};

TEST(DataTool, BrokenDataIsRefusedWithAMessageNamingIt)
{
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so that only one thing is wrong at a time.
        Sources s = valid_sources();
        c.breakit(s);
        Built b;
        build_and_validate(s, b);
        // Selects the run that has to complain; the message must come from that command and not
        // from the other.
        const ToolRun& refused = c.at_build ? b.build : b.validate;
        if (!c.at_build) {
            // The builder must let these through, or the bad data would never be installed for
            // validate to find. A failure here ends the whole test, and the cases after it don't
            // run.
            ASSERT_EQ(b.build.status, 0) << b.build.output;
        }
        // Exactly 1, so a crash, reported as -1, does not pass for a refusal.
        EXPECT_EQ(refused.status, 1) << refused.output;
        // Searches for a part only, as one fault may bring further complaints with it.
        EXPECT_NE(refused.output.find(c.message), std::string::npos) << refused.output;
    }
}

TEST(DataTool, ValidateRefusesInstalledTextWithoutItsTerminator)
{
    Built b;
    build_and_validate(valid_sources(), b);
    // Shows the files pass before they are damaged, so the complaints below come from the changed
    // bytes.
    ASSERT_EQ(b.validate.status, 0) << b.validate.output;
    fs::path special = b.tmp.path() / "door" / "SPECIAL.DAT";
    std::string bytes = fixture::read_file(special);
    // Item -1 is the first record after the header, so item -2 starts one record later.
    std::size_t item2 = ITEM_FILE_HEADER_SIZE + ITEM_RECORD_SIZE;
    // The field is 31 bytes, 30 characters and a zero. Writing 31 letters leaves no zero, and
    // replacing as many bytes as are written keeps the later offsets right.
    bytes.replace(item2, 31, std::string(31, 'N'));                 // name fills its field
    bytes.replace(item2 + 31 + 80 * 3, 80, std::string(80, 'D'));   // and so does line 4
    fixture::write_file(special, bytes);
    ToolRun r = run_tool("validate " + (b.tmp.path() / "door").string());
    EXPECT_EQ(r.status, 1);
    // The message shows 30 letters, not 31: the name is cut at the field's limit instead of
    // running on into the next one.
    EXPECT_NE(r.output.find("item -2 (\"" + std::string(30, 'N') + "\"): name is longer than its field"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("text line 4 is longer than its field"), std::string::npos) << r.output;

    // Leaves the header, one whole record and 5 bytes of a second, while the band counts still
    // promise six.
    fs::resize_file(b.tmp.path() / "door" / "UNDEAD.MON", 12 + MONSTER_RECORD_SIZE + 5);
    // Only messages are checked from here on. SPECIAL.DAT is still damaged, so the exit status
    // would be no proof about this file.
    r = run_tool("validate " + (b.tmp.path() / "door").string());
    EXPECT_NE(r.output.find("UNDEAD.MON: band counts add up to 6 records"), std::string::npos) << r.output;

    // a summoned monster's file holds its own band only; its texts are checked all the same
    std::string usermade(12 + MONSTER_RECORD_SIZE, '\0');
    // Counts take two bytes each, low byte first, so byte 2 is the count of band 2.
    usermade[2] = 1;
    usermade.replace(12 + 680, 31, std::string(31, 'W'));  // the weapon fills its field
    usermade.replace(12 + 32, 71, std::string(71, 'd'));   // as wide as the summoner's editor allows
    fixture::write_file(b.tmp.path() / "door" / "USERMADE.MO2", usermade);
    r = run_tool("validate " + (b.tmp.path() / "door").string());
    EXPECT_NE(r.output.find("USERMADE.MO2: band 2 monster 1 (\"\"): weapon is longer than its field"), std::string::npos)
        << r.output;
    // FOREST.MON is refused for an empty band, but this kind of file must not be.
    EXPECT_EQ(r.output.find("USERMADE.MO2: band 1 is empty"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("description line"), std::string::npos) << "a player's own words are not refused";
}

TEST(DataTool, ShippedDataPasses)
{
    fs::path src = fs::path(THRNWDS_SOURCE_DIR) / "data" / "src";
    // Skips rather than fails when either source file is absent.
    if (!fs::exists(src / "items" / "special.toml") || !fs::exists(src / "monsters" / "forest.toml"))
        GTEST_SKIP() << "the game's data sources are not there yet";
    fixture::TempDir tmp;
    // No separator is added before "door", so this relies on dir() ending in a slash.
    ToolRun build = run_tool("build " + src.string() + " " + tmp.dir() + "door");
    ASSERT_EQ(build.status, 0) << build.output;
    ToolRun validate = run_tool("validate " + tmp.dir() + "door");
    EXPECT_EQ(validate.status, 0) << validate.output;
    // The starter monsters of the callers' files: each band's file holds its own band
    // alone, where the summoner will add to it.
    for (int band = 1; band <= MONSTER_BANDS; ++band) {
        SCOPED_TRACE(band);
        // The band number is the last character of the extension, from USERMADE.MO1 to
        // USERMADE.MO6.
        std::string bytes = fixture::read_file(fs::path(tmp.dir()) / "door" / ("USERMADE.MO" + std::to_string(band)));
        // The span below takes a full header's worth of bytes on trust, so a shorter file has to
        // stop the test here.
        ASSERT_GE(bytes.size(), MONSTER_HEADER_SIZE);
        MonsterFileHeader h;
        ASSERT_TRUE(decode_monster_header(std::span<const uint8_t, MONSTER_HEADER_SIZE>(
                                              reinterpret_cast<const uint8_t*>(bytes.data()), MONSTER_HEADER_SIZE),
                                          h));
        // The file's own band must have monsters and the other five none; band_count is indexed
        // from 0, hence b - 1.
        for (int b = 1; b <= MONSTER_BANDS; ++b) EXPECT_EQ(h.band_count[b - 1] > 0, b == band) << "band " << b;
        EXPECT_LE(h.band_count[band - 1], 100) << "no fuller than the summoner keeps a file by default";
        // The offset of the record after the last one is where the file must end, so neither a
        // missing nor a trailing byte passes.
        EXPECT_EQ(bytes.size(), monster_record_offset(std::size_t(h.band_count[band - 1])));
    }
}

// ---------------------------------------------------------------------------
// dump
// ---------------------------------------------------------------------------

std::string bytes_of(std::size_t n, char fill) { return std::string(n, fill); }

TEST(DataTool, DumpReportsDamagedFilesWithoutCrashing)
{
    // The first byte of a host record is the length of the name.
    std::string bad_length(HOST_RECORD_SIZE, '\0');
    bad_length[0] = char(200);  // a name longer than its field
    // The count is stored low byte first, so these two bytes say 5. The 100 bytes added in the
    // case below are less than one item record, hence "0 are there".
    std::string item_count(2, '\0');
    item_count[0] = 5;
    // The file name picks the format, so each case uses a real one. An empty message marks the
    // case that must succeed, an empty ACTTEMP.3. The band counts of USERMADE.MO3 give their
    // length of 12 explicitly, because the literal begins with a zero byte; byte 4 there claims
    // nine monsters in band 3.
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"SPECIAL.DAT", item_count + bytes_of(100, 'x'), "count says 5 records, 0 are there"},
        {"TREASURE.DAT", "\x01", "too short for its record count"},
        {"FOREST.MON", bytes_of(7, '\x01'), "too short for its six band counts"},
        {"USERMADE.MO3", std::string("\0\0\0\0\x09\0\0\0\0\0\0\0", 12), "band counts name more records than the file holds"},
        {"MAPS0003.BIN", bytes_of(10, 'x'), "must be 2800 bytes, holds 10"},
        {"MAPS0003.DAT", bytes_of(27, '\0'), "ends in a short record of 1 bytes"},
        {"PLAYER.DAT", bad_length, "account 0: damaged"},
        {"NPC.DAT", bytes_of(300, '\0'), "ends in a short record of 64 bytes"},
        {"PLAYERS.INV", bytes_of(721, '\0'), "ends in a short record of 1 bytes"},
        {"GYPSY.DAT", "abc", "too short for the purse"},
        {"ERRANDS.DAT", "abc", "ends in a short record of 1 bytes"},
        {"CELLINFO.DAT", bytes_of(10, '\x01'), "too short for the 46 vaults"},
        {"CURRENT.DAY", "a", "too short for its day word"},
        {"QOR_IGMS.2", bytes_of(20, 'x'), "too short for a presence record"},
        {"ACTION.3", bytes_of(400, '\xff'), "ends in a short record of 8 bytes"},
        {"ACTTEMP.3", "", ""},
        {"README.TXT", "hello", "not a data file this tool knows by name"},
    };
    fixture::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The files pile up in one directory. PLAYER.DAT is dumped before PLAYERS.INV is written,
        // and since a player dump also reads the inventory file beside it, the order of the cases
        // matters.
        fixture::write_file(tmp.path() / c.file, c.bytes);
        ToolRun r = run_tool("dump " + (tmp.path() / c.file).string());
        ASSERT_NE(r.status, -1) << "crashed";
        // An empty message has the terminator as its first character, so *c.message is 0 and the
        // expected status is 0. The search below then succeeds at once, as an empty string is
        // found in any other.
        EXPECT_EQ(r.status, *c.message ? 1 : 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    ToolRun missing = run_tool("dump " + (tmp.path() / "GONE.DAT").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("missing or unreadable"), std::string::npos);
}

TEST(DataTool, DumpShowsPlayersWithTheirInventoryRecords)
{
    PlayerRecord p;
    // The dump must give the plain name without this colour code.
    p.name = "`2Bob";
    p.real_name = "Robert";
    // Slots are shown as letters from A, so index 2 is C, and item -17 with data 4 reads C=-17x4.
    // The slots before it are empty and must not be listed.
    p.inv_item[2] = -17;
    p.inv_data[2] = 4;
    p.death_cry = "Farewell!";
    std::string host(HOST_RECORD_SIZE, '\0'), inv(INVENTORY_RECORD_SIZE, '\0');
    // Encodes straight into the string's buffer. The span has a fixed size, so the string must
    // already be that long.
    encode_host_record(p, std::span<uint8_t, HOST_RECORD_SIZE>(reinterpret_cast<uint8_t*>(host.data()), HOST_RECORD_SIZE));
    encode_inventory_record(p, std::span<uint8_t, INVENTORY_RECORD_SIZE>(reinterpret_cast<uint8_t*>(inv.data()),
                                                                         INVENTORY_RECORD_SIZE));
    fixture::TempDir tmp;
    // Two accounts but a single inventory record: records pair up by position, which leaves
    // account 1 without one.
    fixture::write_file(tmp.path() / "PLAYER.DAT", host + host);
    fixture::write_file(tmp.path() / "players.inv", inv);  // found whatever its case
    ToolRun r = run_tool("dump " + (tmp.path() / "PLAYER.DAT").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("plain_name: \"Bob\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("inventory: C=-17x4"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("death_cry: \"Farewell!\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("account 1"), std::string::npos);
    EXPECT_NE(r.output.find("inventory: no record"), std::string::npos) << "the second account has none";
}

}  // namespace
