// Keys from the caller on the headless kit: sequence decoding, answers, line input, type-ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Every key a script gives, read with waiting reads until it runs dry.
std::vector<int> keys_of(const std::string& script)
{
    kit_use_headless(script);
    std::vector<int> keys;
    try {
        // A waiting read throws DoorExit once the script is dry, and that is the loop's only way
        // out. The vector is declared outside the try block, so the keys read before the throw are
        // still there to return.
        for (;;) keys.push_back(od_get_key(true));
    } catch (const DoorExit&) {
    }
    return keys;
}

// The overlong sequence as it should come back: ESC, the bracket, seventeen digits and the tilde,
// twenty separate keys with none lost.
std::vector<int> runaway_keys()
{
    std::vector<int> keys = {0x1B, '['};
    keys.insert(keys.end(), 17, '1');
    keys.push_back('~');
    return keys;
}

TEST(KitInput, KeysDecodeAsOnTheWire)
{
    struct Case {
        std::string script;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"a\r", {'a', '\r'}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
        {"\x1b[H\x1b[F\x1bOH\x1bOF\x1bOA", {KEY_HOME, KEY_END, KEY_HOME, KEY_END, KEY_UP}},
        {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", {KEY_HOME, KEY_INSERT, KEY_DELETE, KEY_END, KEY_PGUP, KEY_PGDN}},
        {"\x1b[Z\x1b[1;5C", {KEY_SHIFT_TAB, KEY_RIGHT}},
        {"\x1bOp\x1bOx\x1bOy\x1bOj\x1bOn\x1bOo\x1bOX\x1bOM", {'0', '8', '9', '*', '.', '/', '=', '\r'}},  // keypad
        {"\x1b", {0x1B}},                       // a lone ESC at the end
        {"\x1bx\x1b\x1b[A", {0x1B, 'x', 0x1B, KEY_UP}},
        {"\x1b[99~z", {'z'}},                   // an unknown sequence is swallowed
        {"\x1b[" + std::string(17, '1') + "~", runaway_keys()},  // runaway parameters are no key
        {"\xe9\x7f", {0xE9, 0x7F}},
    };
    for (const Case& c : cases) {
        // Scripts hold control bytes, so a failure prints them escaped.
        EXPECT_EQ(keys_of(c.script), c.keys) << testing::PrintToString(c.script);
    }
}

TEST(KitInput, CursorKeysInEveryFormAreTheDigitsOfADirection)
{
    struct Case {
        char digit;
        std::vector<std::string> forms;
    } cases[] = {
        {'8', {"8", "\x1b[A", "\x1bOA", "\x1bOx", "\x1b[1;2A"}},
        {'2', {"2", "\x1b[B", "\x1bOB", "\x1bOr"}},
        {'4', {"4", "\x1b[D", "\x1bOD", "\x1bOt"}},
        {'6', {"6", "\x1b[C", "\x1bOC", "\x1bOv"}},
        {'7', {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1bOw"}},
        {'9', {"\x1b[5~", "\x1bOy"}},
        {'1', {"\x1b[F", "\x1b[4~", "\x1bOq"}},
        {'3', {"\x1b[6~", "\x1bOs"}},
        {'N', {"N"}},
    };
    for (const Case& c : cases)
        for (const std::string& form : c.forms) {
            // A fresh script for each form, so a key left over from one cannot be read as the
            // next.
            kit_use_headless(form);
            EXPECT_EQ(direction_digit(od_get_key(true)), c.digit) << testing::PrintToString(form);
        }
    // Keys that stand for no direction come back unchanged, 0 included, so a caller can pass a
    // poll's result straight through.
    for (int key : {int(KEY_INSERT), int(KEY_DELETE), int(KEY_SHIFT_TAB), 0x1B, 0}) EXPECT_EQ(direction_digit(key), key);
}

TEST(KitInput, NonWaitingReadFindsAScriptKeyOnlyAfterTimeHasPassed)
{
    kit_use_headless("ab");
    // The script holds keys, but the clock has not moved since it was set, so the poll finds
    // nothing.
    EXPECT_EQ(od_get_key(false), 0);
    mswait(50);
    EXPECT_EQ(od_get_key(false), 'a');
    EXPECT_EQ(od_get_key(false), 0);  // a drain loop takes no more
    // A single millisecond is enough to let the next key through.
    kit_sleep_ms(1);
    EXPECT_EQ(od_get_key(false), 'b');
    mswait(50);
    // Here a poll differs from a waiting read, which ends the visit with DoorExit on a dry script.
    EXPECT_EQ(od_get_key(false), 0);  // a dry script is no dropped line for a poll
    EXPECT_TRUE(od_carrier());
}

TEST(KitInput, ClearingDropsTypeAheadButNotTheScript)
{
    kit_use_headless("x");
    kit_type_ahead("yz");
    od_clear_keybuffer();
    EXPECT_EQ(od_get_key(true), 'x');
}

TEST(KitInput, SilentTerminalAnswersNothingToEnq)
{
    kit_use_headless("k");
    od_clear_keybuffer();
    od_putch(5);
    mswait(500);
    // Time has passed and k is still unread, yet this first poll after the ENQ gives 0; the key
    // comes only after a further wait.
    EXPECT_EQ(od_get_key(false), 0);
    mswait(50);
    EXPECT_EQ(od_get_key(false), 'k');

    kit_use_headless("k");
    kit_answer_back("ANSI");
    od_clear_keybuffer();
    od_putch(5);
    mswait(500);
    EXPECT_EQ(od_get_key(false), 'A');
    // Drops the unread rest of the answer, "NSI", while the scripted k survives.
    od_clear_keybuffer();
    mswait(50);
    EXPECT_EQ(od_get_key(false), 'k');
}

TEST(KitInput, GetAnswerAcceptsOnlyTheChoicesInAnyCase)
{
    struct Case {
        const char* choices;
        std::string script;
        char answer;
    };
    // The answer comes back in the spelling of the choices, not of the key: Y against "yn" gives
    // y. In the digits case the down arrow is passed over although direction_digit would make it
    // 2, which is among the choices.
    const Case cases[] = {
        {"YN", "xqn", 'N'},
        {"yn", "Y", 'y'},
        {"YN\r", "a\r", '\r'},
        {"ABC\n\r", "\x1b[Ab", 'B'},   // function keys never answer
        {"82461793", "x5\x1b[B3", '3'},
        {"YNG", "g", 'G'},
    };
    for (const Case& c : cases) {
        kit_use_headless(c.script);
        EXPECT_EQ(od_get_answer(c.choices), c.answer) << c.choices;
    }
}

TEST(KitInput, InputStrKeepsRangeAndLengthAndEchoes)
{
    struct Case {
        std::string script;
        int max_len;
        unsigned char low, high;
        std::string text;
    };
    // In the fourth case the backspace takes b, and then three deletes meet only two characters;
    // the extra one does nothing and d starts the line again.
    const Case cases[] = {
        {"abc\r", 10, 32, 127, "abc"},
        {"abcdef\r", 3, 32, 127, "abc"},
        {"a1b2 9\r", 9, '0', '9', "129"},
        {"ab\bc\x7f\x7f\x7f" "d\r", 9, 32, 127, "d"},
        {"\x1b[Ax\r", 9, 32, 127, "x"},
        {"\r", 0, 32, 127, ""},
        {"hi\n", 5, 32, 127, "hi"},
    };
    for (const Case& c : cases) {
        kit_use_headless(c.script);
        // Filled beforehand so that the empty case shows a terminator was written.
        char buffer[16] = "garbage";
        od_input_str(buffer, c.max_len, c.low, c.high);
        EXPECT_EQ(std::string(buffer), c.text) << testing::PrintToString(c.script);
        std::string row = kit_screen_row(1);
        // The extra column must be blank: it shows that erased characters left the screen and that
        // those past max_len were never echoed.
        EXPECT_EQ(row.substr(0, c.text.size() + 1), c.text + " ") << testing::PrintToString(c.script);
    }
}

// A plain terminal cannot be positioned: what follows an answer starts on the next line.
TEST(KitInput, InputStrEndsTheLineOnlyForAPlainTerminal)
{
    for (bool ansi : {false, true}) {
        kit_use_headless("ok\r");
        od_control.user_ansi = ansi;
        char buffer[8];
        od_disp_str("Name: ");
        od_input_str(buffer, 5, 32, 127);
        od_disp_str("next");
        // On an ANSI terminal the prompt, answer and next text share row 1, 6 + 2 + 4 = 12
        // characters.
        EXPECT_EQ(kit_screen_row(ansi ? 1 : 2).substr(0, ansi ? 12 : 4), ansi ? "Name: oknext" : "next");
    }
}

TEST(KitInput, KeysResetTheInactivityClock)
{
    kit_use_headless("abc");
    od_control.od_inactivity = 10;
    // Three waits of 9000 ms pass the limit of 10 seconds together but not singly, so the carrier
    // holds only if each polled key restarts the count.
    for (int i = 0; i < 3; ++i) {
        mswait(9000);
        EXPECT_NE(od_get_key(false), 0);
    }
    EXPECT_TRUE(od_carrier());
}

}  // namespace
