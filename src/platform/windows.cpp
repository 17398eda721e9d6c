// Boxes, windows and screen save/restore, all redrawn from the screen model.
#include "platform/windows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

// What a window covered, to put back exactly when it goes.
struct Window {
    int left, top, right, bottom;
    std::vector<Cell> below;
    int row, col, attr;
};

// The kit owns the windows still open: a visit that ends inside one (a dropped line, the
// time limit) unwinds past the code that would have removed it.
std::vector<std::unique_ptr<Window>>& open_windows()
{
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

bool valid_frame(int left, int top, int right, int bottom)
{
    return left >= 1 && right <= SCREEN_COLS && left < right && top >= 1 && bottom <= SCREEN_ROWS && top < bottom;
}

char box_char(BoxChar which) { return static_cast<char>(od_control.od_box_chars[which]); }

// The four sides in the current attribute; written with the wrap off so that a frame
// reaching column 80 on the last row does not scroll the screen.
std::string frame(int left, int top, int right, int bottom)
{
    auto inner = static_cast<std::size_t>(right - left - 1);
    std::string out = "\x1b[?7l" + ansi_cursor(top, left);
    out += box_char(BOX_UPPERLEFT) + std::string(inner, box_char(BOX_TOP)) + box_char(BOX_UPPERRIGHT);
    for (int row = top + 1; row < bottom; ++row)
        out += ansi_cursor(row, left) + box_char(BOX_LEFT) + ansi_cursor(row, right) + box_char(BOX_RIGHT);
    out += ansi_cursor(bottom, left);
    out += box_char(BOX_LOWERLEFT) + std::string(inner, box_char(BOX_BOTTOM)) + box_char(BOX_LOWERRIGHT);
    return out + "\x1b[?7h";
}

// The title centred in the top border, with a space either side when it fits.
std::string title_bytes(const Window& w, std::string_view title, int colour)
{
    int inner = w.right - w.left - 1;
    std::string text(title.substr(0, static_cast<std::size_t>(inner)));
    if (static_cast<int>(text.size()) + 2 <= inner) text = " " + text + " ";
    int col = w.left + 1 + (inner - static_cast<int>(text.size())) / 2;
    return ansi_for_attribute(colour) + ansi_cursor(w.top, col) + text;
}

std::string inside_bytes(const Window& w, int colour)
{
    std::string out = ansi_for_attribute(colour);
    auto inner = static_cast<std::size_t>(w.right - w.left - 1);
    for (int row = w.top + 1; row < w.bottom; ++row) out += ansi_cursor(row, w.left + 1) + std::string(inner, ' ');
    return out;
}

// A plain terminal cannot be positioned: clear it and write the text back row by row
// up to where the cursor stood, so that what is printed next lands where it would
// have. Rows below the cursor cannot be written without leaving it below them.
void restore_plain(const ScreenModel& saved)
{
    ScreenModel& screen = kit_screen();
    screen.set_attr(saved.attr());
    kit_emit(PLAIN_CLEAR);
    int last = saved.cursor_row();
    for (int row = 1; row <= last; ++row) {
        std::string text = saved.row_text(row);
        if (row < last) text.erase(text.find_last_not_of(' ') + 1);
        else text.resize(static_cast<std::size_t>(saved.cursor_col() - 1));
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Cell& cell = saved.at(row, static_cast<int>(i) + 1);
            if (!is_screen_glyph(cell.ch)) text[i] = ' ';
            if (cell.attr == screen.attr()) continue;
            kit_emit(std::string_view(text).substr(start, i - start));  // the run so far, then the new colour
            screen.set_attr(cell.attr);
            start = i;
        }
        kit_emit(std::string_view(text).substr(start));
        // A full row has wrapped to the next one already.
        if (row < last && text.size() < SCREEN_COLS) kit_emit("\r\n");
    }
    screen.set_attr(saved.attr());
}

}  // namespace

void od_draw_box(int left, int top, int right, int bottom)
{
    if (kit_caller_has_ansi() && valid_frame(left, top, right, bottom)) kit_emit(frame(left, top, right, bottom));
}

void* od_window_create(int left, int top, int right, int bottom, const char* title, int border_colour,
                       int title_colour, int inside_colour, int /*flags*/)
{
    if (!kit_caller_has_ansi() || !valid_frame(left, top, right, bottom)) return nullptr;
    const ScreenModel& screen = kit_screen();
    auto w = std::make_unique<Window>(Window{left, top, right, bottom, {}, screen.cursor_row(), screen.cursor_col(),
                                             screen.attr()});
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) w->below.push_back(screen.at(row, col));

    std::string out = ansi_for_attribute(border_colour & 0xFF) + frame(left, top, right, bottom);
    if (title && *title) out += title_bytes(*w, title, title_colour & 0xFF);
    out += inside_bytes(*w, inside_colour & 0xFF);
    out += ansi_cursor(top + 1, left + 1);
    Window* handle = w.get();
    open_windows().push_back(std::move(w));
    kit_emit(out);
    return handle;
}

bool od_window_remove(void* handle)
{
    auto& windows = open_windows();
    auto found = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == handle; });
    if (found == windows.end()) return false;
    std::unique_ptr<Window> w = std::move(*found);
    windows.erase(found);
    ScreenModel before = kit_screen();
    std::size_t i = 0;
    for (int row = w->top; row <= w->bottom; ++row)
        for (int col = w->left; col <= w->right; ++col) before.put(row, col, w->below[i++]);
    before.set_cursor(w->row, w->col);
    before.set_attr(w->attr);
    kit_emit(before.redraw_ansi(w->top, w->left, w->bottom, w->right));
    return true;
}

void kit_close_windows() { open_windows().clear(); }

bool od_save_screen(void* buffer)
{
    if (!buffer) return false;
    kit_screen().save(static_cast<unsigned char*>(buffer));
    return true;
}

bool od_restore_screen(void* buffer)
{
    if (!buffer) return false;
    ScreenModel saved;
    saved.restore(static_cast<const unsigned char*>(buffer));
    if (kit_caller_has_ansi()) kit_emit(saved.redraw_ansi(1, 1, SCREEN_ROWS, SCREEN_COLS));
    else restore_plain(saved);
    return true;
}
