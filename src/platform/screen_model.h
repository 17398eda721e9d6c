// What the caller sees: 80x25 cells fed by every byte the kit sends, through an ANSI.SYS-style emulator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/escape_sequences.h"

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// Bytes the emulator shows as glyphs; NUL, BEL, BS, TAB, LF, FF, CR and ESC are controls.
bool is_screen_glyph(unsigned char ch);

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;
};

// One piece of the output to a caller: an operation the kit composed, held as what it
// is, or what the emulator read from bytes it was given (a screen file, escape text of
// the module's), held with those bytes.
struct OutputPiece {
    enum class Kind : unsigned char {
        Text,       // glyphs and controls: bytes
        Colour,     // the attribute becomes attr; bytes: the sequence read, empty when the kit set it
        Move,       // the cursor to row, col
        Home,       // the cursor to row 1, column 1, sent as ESC[H
        Clear,      // the whole screen blank, then home
        EraseLine,  // from the cursor to the end of its row
        Wrap,       // the wrap at column 80 on or off
        Sequence,   // any other control sequence read: bytes, final, and attr after it
        Noise,      // bytes read that make no control sequence, or one not ended yet
    };
    Kind kind = Kind::Text;
    int attr = 0;
    int row = 1;
    int col = 1;
    bool on = false;          // Wrap
    bool unfinished = false;  // Noise
    char final = 0;
    std::string bytes;

    static OutputPiece of(Kind kind, bool on = false)
    {
        OutputPiece piece;
        piece.kind = kind;
        piece.on = on;
        return piece;
    }
    static OutputPiece with_bytes(Kind kind, std::string_view bytes)
    {
        OutputPiece piece = of(kind);
        piece.bytes = bytes;
        return piece;
    }
    static OutputPiece text(std::string_view bytes) { return with_bytes(Kind::Text, bytes); }
    static OutputPiece colour(int attr)
    {
        OutputPiece piece = of(Kind::Colour);
        piece.attr = attr & 0xFF;
        return piece;
    }
    static OutputPiece move(int row, int col)
    {
        OutputPiece piece = of(Kind::Move);
        piece.row = row;
        piece.col = col;
        return piece;
    }
};

// The bytes a piece is sent as (a piece read from bytes: those bytes), and the
// bytes of pieces one after another.
std::string piece_bytes(const OutputPiece& piece);
std::string pieces_bytes(const std::vector<OutputPiece>& pieces);

class ScreenModel {
public:
    ScreenModel() : ScreenModel(TerminalFamily::Dos) {}
    explicit ScreenModel(TerminalFamily family) : family_(family) { reset(); }

    // Blank screen, attribute 7, cursor home, emulator state cleared; the family stays.
    void reset();
    TerminalFamily family() const { return family_; }
    // From here on the bytes are taken as the family takes them: a test's terminal of
    // the other family that holds the same screen.
    void set_family(TerminalFamily family)
    {
        family_ = family;
        wrap_pending_ = false;
    }

    // Interprets CP437 bytes as a DOS ANSI.SYS console would: ESC[ r;c H/f, A B C D,
    // s u, J (2J clears and homes), K, m (0 1 5 7 8 30-37 40-47; bold is bright,
    // blink is the blink bit), CR, LF, BS, TAB, FF (clear), BEL (ignored),
    // wrap at column 80, scroll at the bottom. Bytes of an unfinished sequence are
    // kept until the next feed. ESC[?7l (or ESC[=7l) stops the wrap, so that a
    // redraw can fill column 80 of the last row without scrolling; ESC[?7h restores it.
    // Erasing and scrolling fill with the current attribute. TAB moves the cursor
    // without writing, to the next multiple of 8, at most to column 80.
    // An Xterm model takes the bytes as that family does where it parts from DOS.
    void feed(std::string_view bytes);
    // The same, and the pieces it read appended to read.
    void feed(std::string_view bytes, std::vector<OutputPiece>& read);

    // Feeds bytes as the kit sends them to a caller of either family, and returns what
    // goes to him: the bytes, with what makes them mean on an xterm what they mean on
    // DOS: a home after every ESC[2J that no home follows already (in these bytes), a
    // clear and home for a form feed, and after a wrap at column 80 (which an xterm makes
    // only at the next glyph) the cursor put where DOS has it before anything but a glyph.
    std::string feed_alike(std::string_view bytes);
    void feed_alike(std::string_view bytes, std::vector<OutputPiece>& sent);
    // After a wrap that nothing has followed yet, the bytes (fed here too) that bring an
    // xterm's cursor and screen to DOS's; empty otherwise. The kit sends them before it waits.
    std::string settle_wrap();
    void settle_wrap(std::vector<OutputPiece>& sent);

    // Takes a piece the kit composed without reading escape text: as a terminal of the
    // model's family would take its bytes, appending what goes to the caller to sent
    // (draw_alike: as feed_alike does). Text with an ESC in it, or anything while a
    // sequence is unfinished, goes through the emulator as its bytes.
    void draw(const OutputPiece& piece, std::vector<OutputPiece>& sent);
    void draw_alike(const OutputPiece& piece, std::vector<OutputPiece>& sent);

    // On a line that shows byte 12 as its glyph (the female sign) instead of taking it
    // as a form feed, the model shows it too, and a redraw sends it. Off by default.
    void set_form_feed_glyph(bool on) { form_feed_glyph_ = on; }
    bool shows(unsigned char ch) const { return is_screen_glyph(ch) || (ch == 0x0C && form_feed_glyph_); }

    // 1-based, clamped; inline, as a repaint asks for every cell many times.
    const Cell& at(int row, int col) const
    {
        row = row < 1 ? 1 : row > SCREEN_ROWS ? SCREEN_ROWS : row;
        col = col < 1 ? 1 : col > SCREEN_COLS ? SCREEN_COLS : col;
        return cells_[static_cast<std::size_t>((row - 1) * SCREEN_COLS + col - 1)];
    }
    void put(int row, int col, Cell cell);   // 1-based, no cursor move
    int cursor_row() const { return row_ + 1; }
    int cursor_col() const { return col_ + 1; }
    void set_cursor(int row, int col);       // 1-based, clamped
    int attr() const { return attr_; }
    void set_attr(int attr) { attr_ = static_cast<unsigned char>(attr); }
    int saved_row() const { return saved_row_ + 1; }
    int saved_col() const { return saved_col_ + 1; }
    int saved_attr() const { return saved_attr_; }  // what ESC[u gives back on an Xterm
    bool autowrap() const { return autowrap_; }
    // On an Xterm, a glyph written in column 80 with the wrap on leaves the cursor there
    // until the next glyph wraps it.
    bool wrap_pending() const { return wrap_pending_; }
    // Bytes of an escape sequence still waiting for its end.
    bool mid_sequence() const { return !pending_.empty(); }

    // Counts since reset: whole-screen clears (ESC[2J, FF), and bytes or sequences the
    // emulator does not understand (a real terminal may take them otherwise).
    unsigned long clears() const { return clears_; }
    unsigned long not_understood() const { return not_understood_; }

    // The same cells, cursor, attribute, saved cursor, wrap mode and pending sequence
    // (and, where ESC[u brings them back on either model, the saved attribute and the waiting wrap).
    bool same_state(const ScreenModel& other) const;

    std::string row_text(int row) const;     // 80 CP437 characters

    // 4005 bytes: 2000 cells as character then attribute, cursor row, cursor
    // column, attribute, two spare bytes.
    void save(unsigned char* buffer) const;
    void restore(const unsigned char* buffer);

    // Bytes that redraw rows top..bottom, columns left..right (1-based, inclusive)
    // on a real ANSI terminal from this model, then put the cursor and attribute back.
    std::string redraw_ansi(int top, int left, int bottom, int right) const;
    std::vector<OutputPiece> redraw(int top, int left, int bottom, int right) const;

private:
    void read(std::string_view bytes, std::vector<OutputPiece>* sent, bool alike);
    void read_text(std::string_view bytes, std::vector<OutputPiece>* sent, bool alike);
    void text_byte(unsigned char ch);
    void apply(const OutputPiece& piece);
    void apply_and_add(const OutputPiece& piece, std::vector<OutputPiece>* sent);
    bool needs_reading(const OutputPiece& piece) const;
    void settle_wrap_into(std::vector<OutputPiece>* sent);
    void clear_screen();
    void scroll_up();
    void line_feed();
    void put_char(unsigned char ch);
    void control(unsigned char ch);
    void apply_csi(char final, std::string_view params);
    void apply_sgr(std::string_view params);
    void erase_display(int mode);
    void erase_line(int mode);
    void fill(int from, int to);  // cell indices, inclusive, blanks in attr_

    std::array<Cell, SCREEN_ROWS * SCREEN_COLS> cells_{};
    int row_ = 0;
    int col_ = 0;
    unsigned char attr_ = 7;
    int saved_row_ = 0;
    int saved_col_ = 0;
    unsigned char saved_attr_ = 7;
    bool autowrap_ = true;
    bool wrap_pending_ = false;
    // A DOS wrap at column 80 (within the screen, or scrolling it) after the last glyph,
    // and nothing but colours since.
    enum class Wrap { None, Line, Screen } wrapped_ = Wrap::None;
    TerminalFamily family_;
    bool form_feed_glyph_ = false;
    std::string pending_;  // an escape sequence not yet complete
    unsigned long clears_ = 0;
    unsigned long not_understood_ = 0;
};

inline bool operator==(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

// The attribute an SGR sequence's parameters (the text between ESC[ and m) give from
// attr, as ANSI.SYS takes them. understood turns false on a parameter it ignores.
int sgr_attribute(int attr, std::string_view params, bool& understood);

// ESC[row;colH, clamped to the screen.
std::string ansi_cursor(int row, int col);

// The length of bytes without an escape sequence left unfinished at their end. A
// display that stops there leaves the emulator (and the caller's terminal) ready for
// text, instead of taking the next bytes printed as the rest of a sequence.
std::size_t ansi_complete_length(std::string_view bytes);
