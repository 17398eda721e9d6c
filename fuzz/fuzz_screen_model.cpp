// Fuzzes the screen model and the colour codes: any bytes leave a screen that does not
// depend on how they were cut into writes and that a redraw reproduces; colour-coded
// text never runs past its field; CP437 survives the trip through UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/colour_codes.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace {

void expect(bool holds)
{
    if (!holds) std::abort();
}

void expect_same(const ScreenModel& a, const ScreenModel& b)
{
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col) {
            expect(a.at(row, col).ch == b.at(row, col).ch);
            expect(a.at(row, col).attr == b.at(row, col).attr);
        }
    expect(a.cursor_row() == b.cursor_row() && a.cursor_col() == b.cursor_col());
    expect(a.attr() == b.attr());
}

void screen_bytes(std::string_view bytes, unsigned step)
{
    ScreenModel whole, pieces;
    whole.feed(bytes);
    std::size_t size = step % 16 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += size) pieces.feed(bytes.substr(at, size));
    expect_same(whole, pieces);

    ScreenModel copy;
    copy.feed(whole.redraw_ansi(1, 1, SCREEN_ROWS, SCREEN_COLS));
    expect_same(whole, copy);
}

void colour_text(std::string_view text, unsigned width)
{
    for (const ColourPiece& piece : split_colour_codes(text, '`'))
        expect(piece.is_colour || (piece.text.data() >= text.data() &&
                                   piece.text.data() + piece.text.size() <= text.data() + text.size()));
    kit_use_headless("");
    od_control.user_ansi = true;
    od_set_cursor(12, static_cast<int>(width % SCREEN_COLS) + 1);
    int shown = od_print_clipped(text, static_cast<int>(width));
    expect(shown >= 0 && static_cast<unsigned>(shown) <= width);
    expect(kit_cursor_row() == 12);
    od_printf("%s", std::string(text).c_str());
}

void utf8_trip(std::string_view cp437)
{
    std::string pending;
    expect(utf8_to_cp437(cp437_to_utf8(cp437), pending) == cp437);
    expect(pending.empty());
}

}  // namespace

// The first byte picks the test, the second cuts the writes or sets the field's width.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 3) {
    case 0: screen_bytes(bytes, data[1]); break;
    case 1: colour_text(bytes, data[1] % 100); break;
    default: utf8_trip(bytes); break;
    }
    return 0;
}
