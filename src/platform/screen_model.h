// What the caller sees: 80x25 cells fed by every byte the kit sends, through an ANSI.SYS-style emulator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;
};

class ScreenModel {
public:
    ScreenModel() { reset(); }

    // Blank screen, attribute 7, cursor home, emulator state cleared.
    void reset();

    // Interprets CP437 bytes as a DOS ANSI.SYS console would: ESC[ r;c H/f, A B C D,
    // s u, J (2J clears and homes), K, m (0 1 5 7 8 30-37 40-47; bold is bright,
    // blink is the blink bit), CR, LF, BS, TAB, FF (clear), BEL (ignored),
    // wrap at column 80, scroll at the bottom. Bytes of an unfinished sequence are
    // kept until the next feed.
    void feed(std::string_view bytes);

    const Cell& at(int row, int col) const;  // 1-based
    void put(int row, int col, Cell cell);   // 1-based, no cursor move
    int cursor_row() const { return row_ + 1; }
    int cursor_col() const { return col_ + 1; }
    void set_cursor(int row, int col);       // 1-based, clamped
    int attr() const { return attr_; }
    void set_attr(int attr) { attr_ = static_cast<unsigned char>(attr); }

    std::string row_text(int row) const;     // 80 CP437 characters

    // 4005 bytes: 2000 cells as character then attribute, cursor row, cursor
    // column, attribute, two spare bytes.
    void save(unsigned char* buffer) const;
    void restore(const unsigned char* buffer);

    // Bytes that redraw rows top..bottom, columns left..right (1-based, inclusive)
    // on a real ANSI terminal from this model, then put the cursor and attribute back.
    std::string redraw_ansi(int top, int left, int bottom, int right) const;

private:
    void scroll_up();
    void put_char(unsigned char ch);
    void apply_csi(char final, std::string_view params);

    std::array<Cell, SCREEN_ROWS * SCREEN_COLS> cells_{};
    int row_ = 0;
    int col_ = 0;
    unsigned char attr_ = 7;
    int saved_row_ = 0;
    int saved_col_ = 0;
    std::string pending_;  // an escape sequence not yet complete
};

// The attribute a colour specification gives (the text between two delimiters).
int colour_from_spec(std::string_view spec);  // starting from grey on black (7)

// SGR bytes that take a terminal from any attribute to attr (ESC[0;...m form).
std::string ansi_for_attribute(int attr);

// Code page 437 to UTF-8 and back, for terminals whose locale is UTF-8.
std::string cp437_to_utf8(std::string_view cp437);
// Folds complete UTF-8 sequences in input back to CP437; an incomplete tail is left in
// pending for the next call. Characters without a CP437 form become '?'.
std::string utf8_to_cp437(std::string_view utf8, std::string& pending);
// The CP437 byte for one Unicode code point, or -1.
int cp437_from_unicode(char32_t code_point);
char32_t unicode_from_cp437(unsigned char ch);
