// The control sequences the kit reads and sends, and how each family of callers' terminals takes them.
#pragma once

#include <string_view>

// The families of callers' terminals, where they take the same bytes otherwise.
enum class TerminalFamily {
    Dos,    // ANSI.SYS and the BBS terminals after it
    Xterm,  // VT100 and its heirs (xterm, PuTTY, tmux, Windows Terminal)
};

// How a family reads the few bytes on which the families part. A new family is a row
// of TERMINAL_FAMILIES: the model follows it, and every test and check that holds the
// door's bytes alike on all families takes it in.
struct FamilyReading {
    TerminalFamily family;
    std::string_view name;     // for reports: "<name> terminals"
    bool clear_homes;          // ESC[2J also puts the cursor at row 1, column 1
    bool wrap_waits;           // a glyph in column 80 leaves the cursor there until the next glyph wraps
    bool restore_brings_attr;  // ESC[u gives back the attribute ESC[s saved, not only the position
    bool form_feed_clears;     // FF clears the screen; otherwise it is a line feed
};

inline constexpr FamilyReading TERMINAL_FAMILIES[] = {
    {TerminalFamily::Dos, "DOS ANSI", true, false, false, true},
    {TerminalFamily::Xterm, "VT100/xterm", false, true, true, false},
};

constexpr const FamilyReading& reading_of(TerminalFamily family)
{
    for (const FamilyReading& reading : TERMINAL_FAMILIES)
        if (reading.family == family) return reading;
    return TERMINAL_FAMILIES[0];
}

// What a control sequence (ESC [ parameters final) does, by its final byte.
enum class SequenceAction : unsigned char {
    Cursor,  // moves the cursor, saves it or brings it back: no cell and no colour changes
    Erase,   // blanks cells in the current attribute
    Colour,  // changes the attribute
    Mode,    // switches a mode (the wrap at column 80)
};

struct EscapeSequence {
    char final;
    SequenceAction action;
    bool absolute;  // a move to a place given in full (row and column), whatever came before
    // The parameter texts every family reads alike, '|' between them; null: any without a
    // private-mode prefix ('?' or '='). Where the families part inside these (the clear's
    // home, the attribute ESC[u brings), the door sends what makes them agree.
    const char* shared;
};

inline constexpr EscapeSequence ESCAPE_SEQUENCES[] = {
    {'H', SequenceAction::Cursor, true, nullptr},
    {'f', SequenceAction::Cursor, true, nullptr},
    {'A', SequenceAction::Cursor, false, nullptr},
    {'B', SequenceAction::Cursor, false, nullptr},
    {'C', SequenceAction::Cursor, false, nullptr},
    {'D', SequenceAction::Cursor, false, nullptr},
    {'s', SequenceAction::Cursor, false, nullptr},
    {'u', SequenceAction::Cursor, false, nullptr},
    {'J', SequenceAction::Erase, false, "2"},
    {'K', SequenceAction::Erase, false, "|0"},
    {'m', SequenceAction::Colour, false, nullptr},
    {'h', SequenceAction::Mode, false, "?7|=7"},
    {'l', SequenceAction::Mode, false, "?7|=7"},
};

// The row of a final byte, or null for a sequence the kit does not know.
constexpr const EscapeSequence* escape_sequence(char final)
{
    for (const EscapeSequence& sequence : ESCAPE_SEQUENCES)
        if (sequence.final == final) return &sequence;
    return nullptr;
}

// Whether the sequence is a cursor move or an erase: either ends a wrap still waiting.
constexpr bool ends_waiting_wrap(char final)
{
    const EscapeSequence* sequence = escape_sequence(final);
    return sequence && (sequence->action == SequenceAction::Cursor || sequence->action == SequenceAction::Erase);
}

// Whether the sequence only moves the cursor (or saves or restores it): a colour change
// held back need not go before it.
constexpr bool only_moves_cursor(char final)
{
    const EscapeSequence* sequence = escape_sequence(final);
    return sequence && sequence->action == SequenceAction::Cursor;
}

// Whether every family reads ESC [ params final alike.
constexpr bool read_alike(std::string_view params, char final)
{
    const EscapeSequence* sequence = escape_sequence(final);
    if (!sequence) return false;
    if (!sequence->shared) return params.find_first_of("?=") == std::string_view::npos;
    std::string_view shared = sequence->shared;
    while (true) {
        std::size_t bar = shared.find('|');
        if (shared.substr(0, bar) == params) return true;
        if (bar == std::string_view::npos) return false;
        shared.remove_prefix(bar + 1);
    }
}
