// The output edge: gathered writes, shortest colour changes and the repaint of only the changed cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour_codes.h"
#include "platform/platform.h"
#include "platform/repaint.h"
#include "platform/screen_model.h"
#include "support/fixture.h"
#include "support/line_streams.h"

namespace {

// ---------------------------------------------------------------------------
// Colour changes
// ---------------------------------------------------------------------------

TEST(ColourChange, OnlyWhatDiffersAndAResetOnlyToTakeBrightnessOrBlinkOff)
{
    const struct {
        int from, to;
        const char* bytes;
    } cases[] = {
        {0x07, 0x07, ""},
        {0x07, 0x0F, "\x1b[1m"},
        {0x0F, 0x0E, "\x1b[33m"},
        {0x0E, 0x1E, "\x1b[44m"},
        {0x02, 0x0A, "\x1b[1m"},
        {0x07, 0x8C, "\x1b[1;5;31m"},
        {0x0F, 0x07, "\x1b[0;37;40m"},
        {0x0A, 0x02, "\x1b[0;32;40m"},
        {0x8F, 0x0F, "\x1b[0;1;37;40m"},
        {0x9E, 0x13, "\x1b[0;36;44m"},
    };
    for (const auto& c : cases) EXPECT_EQ(ansi_attribute_change(c.from, c.to), c.bytes) << c.from << " to " << c.to;

    // Every change, through the emulator: the attribute arrives, and the reset comes
    // only when brightness or blink must go off.
    for (int from = 0; from < 256; ++from) {
        for (int to = 0; to < 256; ++to) {
            std::string bytes = ansi_attribute_change(from, to);
            bool understood = true;
            int params_end = bytes.empty() ? 0 : static_cast<int>(bytes.size()) - 3;
            int reached = bytes.empty() ? from : sgr_attribute(from, bytes.substr(2, params_end), understood);
            ASSERT_EQ(reached, to) << from << " to " << to;
            EXPECT_TRUE(understood);
            bool reset = bytes.starts_with("\x1b[0");
            ASSERT_EQ(reset, (from & ~to & 0x88) != 0) << from << " to " << to;
            // After a reset, both colours: an xterm's own may be light ones.
            bool both = bytes.find(";3") != std::string::npos && bytes.find(";4") != std::string::npos;
            ASSERT_TRUE(both || !reset) << from << " to " << to;
        }
    }
}

// A stream as the line edge sends it: read into pieces by the emulator, from a model
// holding start_attr.
std::string sent_stream(std::string_view stream, int start_attr, TerminalAttr& term)
{
    ScreenModel reader;
    reader.set_attr(start_attr);
    std::vector<OutputPiece> pieces;
    reader.feed(stream, pieces);
    return line_stream(pieces, start_attr, term);
}

// Two models fed from the same start, one the stream and one its shortened form; and
// the shortened form means the same on a terminal of every family.
void expect_same_effect(const std::string& stream, int start_attr, TerminalAttr term)
{
    ScreenModel full, short_form;
    full.set_attr(start_attr);
    short_form.set_attr(start_attr);
    std::string shortened = sent_stream(stream, start_attr, term);
    full.feed(stream);
    short_form.feed(shortened);
    EXPECT_TRUE(full.same_state(short_form)) << shortened;
    for (const FamilyReading& family : TERMINAL_FAMILIES) {
        ScreenModel terminal(family.family);
        terminal.set_attr(start_attr);
        terminal.feed(shortened);
        EXPECT_TRUE(terminal.same_state(short_form)) << family.name << ": " << shortened;
    }
    EXPECT_TRUE(term.known);
    EXPECT_EQ(term.value, full.attr());
}

TEST(ColourChange, StreamsKeepTheirEffectWithTheShortestChanges)
{
    const struct {
        const char* stream;
        int start;
        bool known;
        const char* shortened;
    } cases[] = {
        // One parameter where one changed.
        {"\x1b[0;1;32;40mA\x1b[0;1;33;40mB", 7, true, "\x1b[1;32mA\x1b[33mB"},
        // Codes with nothing between them make one change.
        {"\x1b[0;31;40m\x1b[0;1;33;40mX", 7, true, "\x1b[1;33mX"},
        // Cursor moves and carriage returns do not need the colour; the end of the stream does.
        {"\x1b[0;1;32;40m\x1b[5;5H\r", 7, true, "\x1b[5;5H\r\x1b[1;32m"},
        // A line feed may scroll in a blank line of the current colour.
        {"\x1b[0;44m\n", 7, true, "\x1b[44m\n"},
        // The same colour again costs nothing.
        {"\x1b[0;1;32;40mA\x1b[0;1;32;40mB", 0x0A, true, "AB"},
        // Not knowing what the terminal has, the first change is the long form.
        {"\x1b[0;1;32;40mA\x1b[0;1;33;40mB", 7, false, "\x1b[0;1;32;40mA\x1b[33mB"},
        // A terminal whose colours are not known gets them before the first text: its own
        // may be light ones.
        {"plain", 7, false, "\x1b[0;37;40mplain"},
        {"\x1b[5;5H\r\n", 7, false, "\x1b[5;5H\r\x1b[0;37;40m\n"},
        // After a restore, which gives an xterm the saved attribute, the whole attribute again.
        {"\x1b[0;31m\x1b[s\x1b[0;1;31mA\x1b[uB", 7, true, "\x1b[s\x1b[1;31mA\x1b[u\x1b[0;1;31;40mB"},
    };
    for (const auto& c : cases) {
        TerminalAttr term{c.start, c.known};
        EXPECT_EQ(sent_stream(c.stream, c.start, term), c.shortened) << c.stream;
        expect_same_effect(c.stream, c.start, {c.start, c.known});
    }
}

TEST(ColourChange, WhatTheEmulatorDoesNotTakeAsAColourPassesAsItIs)
{
    // The emulator gives a parameter run longer than 64 bytes up as noise: 62 digits
    // still make a colour change, 63 do not.
    std::string taken = "\x1b[" + std::string(61, '0') + "1m";
    std::string noise = "\x1b[" + std::string(62, '0') + "1m";
    const struct {
        std::string stream;
        std::string shortened;
    } cases[] = {
        {"A" + taken + "B", "A\x1b[1mB"},
        {"A" + noise + "B", "A" + noise + "B"},
        {"A\x1b" "cB", "A\x1b" "cB"},          // no control sequence
        {"AB\x1b[1;3", "AB\x1b[1;3"},        // unfinished: the rest comes later
    };
    for (const auto& c : cases) {
        TerminalAttr term{7, true};
        EXPECT_EQ(sent_stream(c.stream, 7, term), c.shortened);
        ScreenModel full, short_form;
        full.feed(c.stream);
        short_form.feed(c.shortened);
        EXPECT_TRUE(full.same_state(short_form));
    }
    TerminalAttr term{7, true};
    sent_stream("AB\x1b[1;3", 7, term);
    EXPECT_FALSE(term.known);  // whatever the rest makes of the colour
}

TEST(ColourChange, EveryInstalledAnsiScreenLooksTheSameShortened)
{
    int screens = 0;
    for (const auto& entry : std::filesystem::directory_iterator(THRNWDS_SOURCE_DIR "/data/src/screens")) {
        if (entry.path().extension() != ".ANS") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string art = fixture::read_file(entry.path());
        art.resize(std::min(art.size(), art.find('\x1a')));
        expect_same_effect(art, 7, {7, true});
        TerminalAttr term{7, true};
        // No longer than the file with both colours given after each of its resets.
        std::size_t resets = 0;
        for (const char* reset : {"\x1b[0;", "\x1b[0m", "\x1b[m"})
            for (std::size_t at = art.find(reset); at != std::string::npos; at = art.find(reset, at + 1)) ++resets;
        EXPECT_LE(sent_stream(art, 7, term).size(), art.size() + 6 * resets);
        ++screens;
    }
    EXPECT_GT(screens, 10);
}

// ---------------------------------------------------------------------------
// Repaint
// ---------------------------------------------------------------------------

// Scripted randomness that needs no generator of the game's.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    int below(int n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
    }

private:
    uint32_t state_;
};

// Bytes a screen loop might send: positions (column 80 and the last row often),
// colours, text, erases, the saved cursor, the wrap switched off and on.
std::string random_drawing(Lcg& lcg, int pieces)
{
    std::string out;
    for (int i = 0; i < pieces; ++i) {
        int row = lcg.below(4) == 0 ? 25 : 1 + lcg.below(25);
        int col = lcg.below(4) == 0 ? 80 - lcg.below(3) : 1 + lcg.below(80);
        switch (lcg.below(9)) {
        case 0: out += ansi_cursor(row, col); break;
        case 1: out += ansi_for_attribute(lcg.below(256)); break;
        case 2: out += std::string(static_cast<std::size_t>(1 + lcg.below(30)), static_cast<char>('A' + lcg.below(3))); break;
        case 3: out += "\x1b[K"; break;
        case 4: out += "\r\n"; break;
        case 5: out += lcg.below(2) ? "\x1b[s" : "\x1b[u"; break;
        case 6: out += lcg.below(3) ? "\x1b[?7h" : "\x1b[?7l"; break;
        case 7: out += std::string(static_cast<std::size_t>(lcg.below(12)), ' '); break;
        default: out += static_cast<char>(0xB0 + lcg.below(4)); break;
        }
    }
    return out;
}

TEST(Repaint, BringsTheCallersScreenToTheModelsCellForCell)
{
    Lcg lcg(2026);
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        ScreenModel caller;
        caller.feed(random_drawing(lcg, 80));
        ScreenModel model = caller;
        // Half the trials change a little, half clear and draw a new screen.
        if (trial % 2) model.feed("\x1b[2J\x1b[H");
        model.feed(random_drawing(lcg, trial % 2 ? 80 : 6));
        TerminalAttr term{caller.attr(), trial % 3 != 0};
        std::string bytes = repaint(caller, model, term);
        ScreenModel after = caller;
        after.feed(bytes);
        ASSERT_TRUE(after.same_state(model)) << line_streams::describe(model, after, 0);
        // A terminal of every family that holds the caller's screen gets the same one.
        for (const FamilyReading& family : TERMINAL_FAMILIES) {
            ScreenModel terminal = caller;
            terminal.set_family(family.family);
            terminal.feed(bytes);
            ASSERT_TRUE(terminal.same_state(model)) << family.name << "\n" << line_streams::describe(model, terminal, 0);
        }
        EXPECT_EQ(term.value, model.attr());
        EXPECT_TRUE(term.known);
    }
}

TEST(Repaint, SendsLittleMoreThanTheChangedCells)
{
    ScreenModel caller;
    caller.feed("\x1b[2J\x1b[H\x1b[0;1;32;40mYour Hitpoints: 100\r\n\x1b[0;32;40mSomething else\x1b[10;1H");
    const struct {
        const char* change;
        std::size_t at_most;
    } cases[] = {
        // Each also moves the cursor back and changes the attribute, both colours after the reset: 16 bytes.
        {"", 16},                                // the same screen
        {"\x1b[1;17H\x1b[0;1;32;40m97 ", 30},    // a number drawn anew
        {"\x1b[2;1H\x1b[K", 23},                 // a line gone
    };
    for (const auto& c : cases) {
        ScreenModel model = caller;
        model.feed(c.change);
        model.feed("\x1b[10;1H\x1b[0;37;40m");
        TerminalAttr term{caller.attr(), true};
        std::string bytes = repaint(caller, model, term);
        EXPECT_LE(bytes.size(), c.at_most) << c.change << " sent " << bytes.size();
        ScreenModel after = caller;
        after.feed(bytes);
        EXPECT_TRUE(after.same_state(model));
    }
    ScreenModel edges = caller;
    edges.feed("\x1b[1;80HX\x1b[25;1HY");
    EXPECT_EQ(changed_cells(caller, edges), 2);
    EXPECT_EQ(changed_cells(caller, caller), 0);
}

TEST(Repaint, TypicalChangesGoOutAsShortAsThis)
{
    const struct {
        const char* before;
        const char* change;
        const char* bytes;
    } cases[] = {
        // A compass line in two colours: the dark run first, then the bright letters over it.
        {"\x1b[0;32;40m\x1b[12;1H", "\x1b[8;1H    \x1b[0;1;32;40m8\x1b[0;32;40m-\x1b[0;1;32;40mN\x1b[0;32;40m)orth\x1b[12;1H",
         "\x1b[8H    8-N)orth\x1b[8D\x1b[1m8\x1b[CN\x1b[12H\x1b[0;32;40m"},
        // Cells on the way are written where that is shorter than moving over them.
        {"\x1b[0;32;40mabcdefghij\x1b[5;1H", "\x1b[1;1HX\x1b[1;10HY\x1b[1;2HZ\x1b[5;1H", "\x1b[HXZ\x1b[7CY\x1b[5H"},
        // Line feeds after a carriage return for a short way down.
        {"\x1b[0;32;40mabcdefghij\x1b[5;1H", "\x1b[3;1H\x1b[0;1;32;40mX\x1b[0;32;40m\x1b[5;1H", "\x1b[3H\x1b[1mX\r\n\n\x1b[0;32;40m"},
    };
    for (const auto& c : cases) {
        ScreenModel caller;
        caller.feed(std::string("\x1b[2J\x1b[H") + c.before);
        ScreenModel model = caller;
        model.feed(c.change);
        TerminalAttr term{caller.attr(), true};
        EXPECT_EQ(repaint(caller, model, term), c.bytes) << c.change;
    }
}

// ---------------------------------------------------------------------------
// The kit's line
// ---------------------------------------------------------------------------

class Line : public testing::Test {
protected:
    void start(bool ansi, std::string_view keys = "abcdefgh", bool rip = false)
    {
        kit_use_headless(keys);
        od_control.user_ansi = ansi;
        od_control.user_rip = rip;
    }
    void SetUp() override { start(true); }

    // A screen loop's screen: clear, a picture, text, and a menu line.
    static void draw_screen(int hit_points)
    {
        od_clr_scr();
        for (int row = 0; row < 12; ++row) od_printf("`bright green`%s\n\r", std::string(70, static_cast<char>(0xB1)).c_str());
        od_printf("`Dark green`You are fighting `bright green`the troll!!\n\r");
        od_printf("`dark green`Your Hitpoints: `bright green`%d\n\r", hit_points);
        od_printf("`green`(`magenta`A`dark green`)ttack  ");
    }
};

TEST_F(Line, OutputLeavesInOneWriteWhenTheKitWaits)
{
    od_printf("`bright green`Hello `red`there");
    od_set_cursor(5, 5);
    od_putch('x');
    EXPECT_EQ(kit_sent(), "");
    EXPECT_EQ(kit_flushes().size(), 0u);
    // Each way of waiting sends what was gathered before it waits.
    const struct {
        const char* name;
        void (*wait)();
    } waits[] = {
        {"key wait", [] { od_get_key(true); }},
        {"mswait", [] { mswait(100); }},
        {"sleep", [] { kit_sleep_ms(500); }},
        {"answer wait", [] { od_get_answer("bcdefgh"); }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        std::size_t before = kit_flushes().size();
        od_printf("`bright white`line for %s\n\r", w.name);
        w.wait();
        ASSERT_EQ(kit_flushes().size(), before + 1);
        EXPECT_NE(kit_sent().find(std::string("line for ") + w.name), std::string::npos);
    }
    EXPECT_EQ(kit_flushes().front().pieces, 8u);  // colours and texts, a move, a character, a colour and a line
    for (std::size_t i = 1; i < kit_flushes().size(); ++i) EXPECT_EQ(kit_flushes()[i].pieces, 1u);  // the line: its colour is on
    EXPECT_EQ(kit_waits_with_output_held(), 0);
    EXPECT_EQ(kit_sent().size(), [] {
        std::size_t n = 0;
        for (const KitFlush& f : kit_flushes()) n += f.sent.size();
        return n;
    }());
}

TEST_F(Line, NothingIsHeldBackAtTheExitOrPastASensibleSize)
{
    od_printf("a long line");
    od_disp_str(std::string(20000, 'x').c_str());
    EXPECT_GE(kit_flushes().size(), 1u);  // a long display starts on the line before any wait
    od_printf("the last line\n\r");
    EXPECT_THROW(od_exit(0), DoorExit);
    EXPECT_NE(kit_sent().find("the last line"), std::string::npos);
    EXPECT_EQ(kit_output(), std::string("a long line") + std::string(20000, 'x') + "the last line\n\r");
}

TEST_F(Line, EightKilobytesHeldGoAtOnce)
{
    od_disp_str("x");
    mswait(100);  // the count starts again after a flush
    std::size_t flushes = kit_flushes().size();
    od_disp_str(std::string(8191, 'y').c_str());
    EXPECT_EQ(kit_flushes().size(), flushes);
    od_putch('z');
    EXPECT_EQ(kit_flushes().size(), flushes + 1);
}

TEST_F(Line, PlainAndRipCallersGetTheFullDrawing)
{
    for (bool rip : {false, true}) {
        start(rip, "ab", rip);
        draw_screen(100);
        od_get_key(true);
        draw_screen(90);
        od_get_key(true);
        EXPECT_EQ(kit_sent(), kit_output()) << (rip ? "rip" : "plain");
    }
}

TEST_F(Line, AnsiRedrawSendsOnlyTheChangesAndTheScreensAgree)
{
    od_set_attrib(0x02);  // as every pass of a screen loop ends: its clear leaves the same blanks
    draw_screen(100);
    od_get_key(true);
    std::size_t first = kit_sent().size();
    draw_screen(100);  // a key the menu ignores
    od_get_key(true);
    draw_screen(93);   // a blow
    od_get_key(true);
    const std::vector<KitFlush>& flushes = kit_flushes();
    ASSERT_EQ(flushes.size(), 3u);
    EXPECT_LE(flushes[0].sent.size(), flushes[0].full.size());  // the first screen in full, colours shortened
    EXPECT_NE(flushes[0].sent.find("\x1b[2J"), std::string::npos);
    EXPECT_LE(flushes[1].sent.size(), 10u) << testing::PrintToString(flushes[1].sent);
    EXPECT_EQ(flushes[2].changed_cells, 3);  // 100 became 93
    EXPECT_LE(flushes[2].sent.size(), 33u) << testing::PrintToString(flushes[2].sent);
    EXPECT_GT(first, 900u);
    line_streams::Comparison c = line_streams::compare();
    EXPECT_EQ(c.first_difference, "");
    EXPECT_EQ(c.repaints, 2);
}

TEST_F(Line, FullDrawingWhereTheKitCannotBeSureWhatTheCallerHolds)
{
    const struct {
        const char* name;
        void (*before)();
    } cases[] = {
        {"keyword", [] { od_control.od_full_repaint = true; }},
        {"unknown sequence", [] { od_disp_str("\x1b[?25l"); }},
        {"control glyph", [] { od_putch(0x05); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(true);
        draw_screen(100);
        od_get_key(true);
        c.before();
        draw_screen(100);
        od_get_key(true);
        const KitFlush& redraw = kit_flushes().back();
        EXPECT_NE(redraw.sent.find("\x1b[2J"), std::string::npos);
        EXPECT_NE(redraw.sent.find("You are fighting"), std::string::npos);
        EXPECT_EQ(line_streams::compare().first_difference, "");
    }
}

TEST(LineConfig, FullRepaintKeywordTurnsTheRepaintOff)
{
    fixture::TempDir dir;
    fixture::write_file(dir.path() / "BRISGAL.CFG", "SysopName Ann\nfullrepaint\n");
    kit_use_headless("");
    EXPECT_FALSE(od_control.od_full_repaint);
    ASSERT_TRUE(od_read_config((dir.dir() + "BRISGAL.CFG").c_str(), nullptr));
    EXPECT_TRUE(od_control.od_full_repaint);
}

}  // namespace
