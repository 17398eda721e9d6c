// The pop-up menu: a boxed list with a moving highlight and hot keys, restoring what lay below.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

constexpr int BORDER_ATTR = 0x09;     // bright blue
constexpr int TITLE_ATTR = 0x0B;      // bright cyan
constexpr int ITEM_ATTR = 0x03;       // cyan
constexpr int HOT_ATTR = 0x0F;        // bright white
constexpr int BAR_ATTR = 0x1F;        // bright white on blue
constexpr int BAR_HOT_ATTR = 0x1E;    // yellow on blue

// hot_at indexes the label after its caret is taken out. With no hot key it stays npos and hot
// stays 0, which hot_item never matches.
struct MenuItem {
    std::string label;
    std::size_t hot_at = std::string::npos;
    int hot = 0;  // upper case
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
    // Corners of the border itself, 1-based and inclusive, so the items lie strictly between them.
    int left = 1, top = 1, right = 1, bottom = 1;
    int current = 0;
};

MenuItem parse_item(std::string_view text)
{
    MenuItem item;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The caret is dropped and the next pass adds its letter: "E^xit" gives the label "Exit",
        // hot_at 1 and hot 'X'. A later caret, or one ending the text, is kept as an ordinary
        // character.
        if (text[i] == '^' && i + 1 < text.size() && item.hot == 0) {
            item.hot_at = item.label.size();
            item.hot = std::toupper(static_cast<unsigned char>(text[i + 1]));
            continue;
        }
        item.label += text[i];
    }
    return item;
}

// Gives at least one item, which the modulo in move_highlight relies on. Empty parts count too:
// "A||B" makes three items, the middle one blank.
std::vector<MenuItem> parse_items(std::string_view text)
{
    std::vector<MenuItem> items;
    for (;;) {
        std::size_t bar = text.find('|');
        items.push_back(parse_item(text.substr(0, bar)));
        if (bar == std::string_view::npos) return items;
        text.remove_prefix(bar + 1);
    }
}

// Puts the box at left/top, moved in where it would run off the screen.
bool place(Menu& menu, int left, int top)
{
    // A title needs four more columns: a blank on each side, and a cell of border line beyond each
    // blank.
    int inner = static_cast<int>(menu.title.size()) + (menu.title.empty() ? 0 : 4);
    for (const MenuItem& item : menu.items) inner = std::max(inner, static_cast<int>(item.label.size()));
    int width = inner + 2, height = static_cast<int>(menu.items.size()) + 2;
    if (width > SCREEN_COLS || height > SCREEN_ROWS) return false;
    // The size check above keeps each upper bound at 1 or more, as std::clamp needs. On 80 columns
    // a box 20 wide can start no further right than 61, ending at 80.
    menu.left = std::clamp(left, 1, SCREEN_COLS + 1 - width);
    menu.top = std::clamp(top, 1, SCREEN_ROWS + 1 - height);
    menu.right = menu.left + width - 1;
    menu.bottom = menu.top + height - 1;
    return true;
}

void draw_item(const Menu& menu, int index)
{
    const MenuItem& item = menu.items[static_cast<std::size_t>(index)];
    bool lit = index == menu.current;
    std::string label = item.label;
    // Padded to the inner width so that the highlight bar spans the whole box.
    label.resize(static_cast<std::size_t>(menu.right - menu.left - 1), ' ');
    od_set_cursor(menu.top + 1 + index, menu.left + 1);
    // Without a hot key, npos becomes the label's length, and the first piece below is the whole
    // label.
    std::size_t hot = std::min(item.hot_at, label.size());
    od_set_attrib(lit ? BAR_ATTR : ITEM_ATTR);
    kit_emit(std::string_view(label).substr(0, hot));
    if (hot < label.size()) {
        od_set_attrib(lit ? BAR_HOT_ATTR : HOT_ATTR);
        kit_emit(std::string_view(label).substr(hot, 1));
        od_set_attrib(lit ? BAR_ATTR : ITEM_ATTR);
        kit_emit(std::string_view(label).substr(hot + 1));
    }
}

void draw(const Menu& menu)
{
    od_set_attrib(BORDER_ATTR);
    od_draw_box(menu.left, menu.top, menu.right, menu.bottom);
    if (!menu.title.empty()) {
        od_set_cursor(menu.top, menu.left + 2);
        od_set_attrib(TITLE_ATTR);
        kit_emit(" " + menu.title + " ");
    }
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) draw_item(menu, i);
}

void move_highlight(Menu& menu, int to)
{
    int count = static_cast<int>(menu.items.size());
    int previous = menu.current;
    // Wraps at both ends: with 5 items, -1 becomes 4 and 5 becomes 0. Adding count is needed
    // because % keeps the minus sign.
    menu.current = (to % count + count) % count;
    // Drawn after current has changed, so the item left behind loses its bar.
    draw_item(menu, previous);
    draw_item(menu, menu.current);
}

int hot_item(const Menu& menu, int key)
{
    // std::toupper is undefined for values outside unsigned char other than EOF, so other key
    // codes stop here.
    if (key <= 0 || key > 255) return -1;
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].hot != 0 && menu.items[i].hot == std::toupper(key)) return static_cast<int>(i);
    return -1;
}

// The 1-based item chosen, or 0 for Esc.
int choose(Menu& menu)
{
    for (;;) {
        int key = od_get_key(true);
        // Tested before the movement keys, so an item whose hot key is '8' or '2' takes that
        // digit.
        if (int hot = hot_item(menu, key); hot >= 0) return hot + 1;
        if (key == 0x1B) return 0;
        if (key == '\r' || key == '\n') return menu.current + 1;
        if (key == KEY_UP || key == '8') move_highlight(menu, menu.current - 1);
        if (key == KEY_DOWN || key == '2') move_highlight(menu, menu.current + 1);
        if (key == KEY_HOME) move_highlight(menu, 0);
        if (key == KEY_END) move_highlight(menu, static_cast<int>(menu.items.size()) - 1);
    }
}

}  // namespace

// Returns -1 when no menu was drawn, otherwise what choose gives.
int od_popup_menu(const char* title, const char* text, int left, int top, int /*level*/, unsigned /*flags*/)
{
    if (!text || !*text || !kit_caller_has_ansi()) return -1;
    Menu menu;
    menu.title = title ? title : "";
    menu.items = parse_items(text);
    if (!place(menu, left, top)) return -1;
    // Must be taken before draw, while the cells under the box are still in the screen model.
    const ScreenModel below = kit_screen();
    draw(menu);
    int chosen = choose(menu);
    // Reached after Esc as well as after a choice. The corners go row first here, unlike in
    // od_draw_box.
    kit_emit(below.redraw_ansi(menu.top, menu.left, menu.bottom, menu.right));
    return chosen;
}
