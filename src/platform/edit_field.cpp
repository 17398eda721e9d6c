// The formatted field editor: one line of text edited in place at a fixed spot on the screen.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

// Runs a modal edit of one field: the entry point checks its arguments, fills a Field, draws it,
// then passes each key to the handler and redraws until a result other than KEEP_EDITING comes
// back. The handler tries ending keys first, then editing keys, then characters checked against
// the format. All edits go to the Field's own text, and the caller's buffer is written only when
// the edit ends without a cancel.
constexpr int KEEP_EDITING = -1;

struct Field {
    std::string_view format;
    int row = 1;
    int col = 1;
    int normal = 7;
    int highlight = 7;
    char blank = ' ';
    unsigned flags = 0;
    std::string text;
    // Index into text from 0 to text.size(), so in a full field it equals the width, one past the
    // last cell.
    std::size_t cursor = 0;
    bool insert = true;

    bool has(unsigned flag) const { return (flags & flag) != 0; }
    std::size_t width() const { return format.size(); }
};

// '#' takes a digit, 'A' a letter; '?' and every other format character take any
// printable character.
bool fits_mask(char mask, unsigned char ch)
{
    if (ch < 32 || ch == 127) return false;
    if (mask == '#') return std::isdigit(ch) != 0;
    if (mask == 'A') return std::isalpha(ch) != 0;
    return true;
}

// Text shorter than the format passes, as does empty text. The whole text is checked because an
// insertion shifts what follows: with "##A" holding "12", a '3' typed at the start gives "312" and
// is refused, as '2' lands on 'A'.
bool fits_format(const Field& field, const std::string& text)
{
    if (text.size() > field.width()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!fits_mask(field.format[i], static_cast<unsigned char>(text[i]))) return false;
    return true;
}

void draw(const Field& field, bool editing)
{
    std::string cells = field.text;
    for (char& ch : cells)
        if (static_cast<unsigned char>(ch) < 32) ch = ' ';  // never send a control byte from a buffer
    // Padding to the full width wipes characters that a deletion left on the screen.
    cells.resize(field.width(), editing ? field.blank : ' ');
    od_set_cursor(field.row, field.col);
    od_set_attrib(editing ? field.highlight : field.normal);
    kit_emit(cells);
    if (editing) {
        // With five characters in a field of five the cursor is 5, and is shown on the last cell,
        // offset 4. The subtraction relies on valid_place having refused an empty format.
        std::size_t at = std::min(field.cursor, field.width() - 1);
        od_set_cursor(field.row, field.col + static_cast<int>(at));
    }
}

bool type_character(Field& field, unsigned char ch)
{
    // Working on a copy leaves text and cursor unchanged when the key is refused. In a full field
    // an insertion is too long, while overwriting still works.
    std::string changed = field.text;
    if (field.insert || field.cursor >= changed.size()) changed.insert(field.cursor, 1, static_cast<char>(ch));
    else changed[field.cursor] = static_cast<char>(ch);
    if (!fits_format(field, changed)) return false;
    field.text = changed;
    ++field.cursor;
    return true;
}

int leave_forward(const Field& field) { return field.has(EDIT_FLAG_FIELD_MODE) ? EDIT_RETURN_NEXT : EDIT_RETURN_ACCEPT; }

// Keys that end the edit, or KEEP_EDITING.
int ending_key(const Field& field, int key)
{
    bool field_mode = field.has(EDIT_FLAG_FIELD_MODE);
    if (key == '\r' || key == '\n') return leave_forward(field);
    if (field_mode && (key == '\t' || key == KEY_DOWN)) return EDIT_RETURN_NEXT;
    if (field_mode && (key == KEY_UP || key == KEY_SHIFT_TAB)) return EDIT_RETURN_PREVIOUS;
    if (key == 0x1B && field.has(EDIT_FLAG_ALLOW_CANCEL)) return EDIT_RETURN_CANCEL;
    return KEEP_EDITING;
}

void move_or_delete(Field& field, int key)
{
    switch (key) {
    case 8: case 127:
        // The cursor steps back before the erase: "ABC" with cursor 3 loses index 2 and leaves
        // cursor 2.
        if (field.cursor > 0) field.text.erase(--field.cursor, 1);
        break;
    case KEY_DELETE:
        if (field.cursor < field.text.size()) field.text.erase(field.cursor, 1);
        break;
    case KEY_LEFT: if (field.cursor > 0) --field.cursor; break;
    case KEY_RIGHT: if (field.cursor < field.text.size()) ++field.cursor; break;
    case KEY_HOME: field.cursor = 0; break;
    case KEY_END: field.cursor = field.text.size(); break;
    case KEY_INSERT: field.insert = !field.insert; break;
    default: break;
    }
}

int handle_key(Field& field, int key, bool first_key)
{
    if (int result = ending_key(field, key); result != KEEP_EDITING) return result;
    bool character = key >= 32 && key <= 255 && key != 127;
    if (!character) {
        move_or_delete(field, key);
        return KEEP_EDITING;
    }
    // A key the field's first position refuses replaces nothing.
    bool replaces = first_key && field.has(EDIT_FLAG_FIRST_KEY_REPLACES);
    if (replaces && fits_mask(field.format[0], static_cast<unsigned char>(key))) {
        field.text.clear();
        field.cursor = 0;
    }
    bool typed = type_character(field, static_cast<unsigned char>(key));
    // Overwriting a character in an already full field also ends the edit; a refused key does not.
    if (typed && field.has(EDIT_FLAG_AUTO_ENTER) && field.text.size() == field.width()) return leave_forward(field);
    return KEEP_EDITING;
}

bool valid_place(const char* format, int row, int col)
{
    int width = static_cast<int>(std::strlen(format));
    // A width of 10 at column 71 ends in column 80, hence the minus 1.
    return width > 0 && row >= 1 && row <= SCREEN_ROWS && col >= 1 && col + width - 1 <= SCREEN_COLS;
}

}  // namespace

int od_edit_str(char* buffer, const char* format, int row, int col, int normal_colour, int highlight_colour,
                char blank, unsigned flags)
{
    if (!buffer || !format || !valid_place(format, row, col) || !kit_caller_has_ansi()) return EDIT_RETURN_ERROR;
    Field field;
    field.format = format;
    field.row = row;
    field.col = col;
    field.normal = normal_colour;
    field.highlight = highlight_colour;
    field.blank = blank;
    field.flags = flags;
    std::string start;
    // The read stops at the format's width, so longer text is cut there.
    if (field.has(EDIT_FLAG_EDIT_STRING)) start.assign(buffer, strnlen(buffer, field.width()));
    field.text = start;
    field.cursor = field.text.size();
    draw(field, true);
    // Any first key, even an arrow, uses up the chance to replace the text.
    for (bool first = true;; first = false) {
        int result = handle_key(field, od_get_key(true), first);
        if (result == KEEP_EDITING) {
            draw(field, true);
            continue;
        }
        // Other results copy the terminator too, so the buffer needs the format's length plus one
        // byte.
        if (result == EDIT_RETURN_CANCEL) field.text = start;  // the buffer was never touched
        else std::memcpy(buffer, field.text.c_str(), field.text.size() + 1);
        draw(field, false);
        return result;
    }
}
