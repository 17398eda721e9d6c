// What goes down an ANSI line: the pieces held with their colour changes cut short, or only the changed cells.
#include "platform/repaint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/colour_codes.h"

namespace {

constexpr std::size_t MAX_ORDERED_COLOURS = 5;  // 120 orders to weigh

std::string csi(int count, char final)
{
    std::string out = "\x1b[";
    if (count != 1) out += std::to_string(count);
    return out + final;
}

// A glyph that every terminal shows and steps over; the rest leave the cursor in doubt.
bool plain_glyph(unsigned char ch) { return ch >= 0x20 && ch != 0x7F; }

// Writes cells on a terminal whose cursor and attribute it follows.
class Painter {
public:
    explicit Painter(TerminalAttr term, bool wrap) : term_(term), wrap_(wrap) {}

    std::string out;

    void put(int row, int col, Cell cell)
    {
        // Column 80 of the last row would scroll the screen with the wrap on.
        if (row == SCREEN_ROWS && col == SCREEN_COLS) set_wrap(false);
        move_to(row, col);
        set_attr(cell.attr);
        out += static_cast<char>(cell.ch);
        if (!plain_glyph(cell.ch)) cursor_known_ = false;
        else if (col < SCREEN_COLS) col_ = col + 1;
        // With the wrap on, terminals differ on where the cursor stands after column 80.
        else cursor_known_ = !wrap_;
    }

    void erase_to_end(int row, int col, int attr)
    {
        move_to(row, col);
        set_attr(attr);
        out += "\x1b[K";
    }

    void move_to(int row, int col)
    {
        if (cursor_known_ && row == row_ && col == col_) return;
        out += move_bytes(row, col);
        row_ = row;
        col_ = col;
        cursor_known_ = true;
    }

    // The bytes a move would take, to weigh it against writing the cells on the way.
    std::string move_bytes(int row, int col) const
    {
        std::string best = absolute(row, col);
        if (!cursor_known_) return best;
        auto consider = [&best](std::string candidate) {
            if (candidate.size() < best.size()) best = std::move(candidate);
        };
        if (row == row_ && col > col_) consider(csi(col - col_, 'C'));
        if (row == row_ && col < col_) consider(csi(col_ - col, 'D'));
        if (row == row_ && col == 1) consider("\r");
        if (row == row_ && col > 1 && col < col_) consider("\r" + csi(col - 1, 'C'));
        if (col == col_ && row > row_) consider(csi(row - row_, 'B'));
        if (col == col_ && row < row_) consider(csi(row_ - row, 'A'));
        // Line feeds only after a carriage return: a line that turns them into new lines changes nothing.
        if (col == 1 && row > row_ && row - row_ <= 3) consider("\r" + std::string(static_cast<std::size_t>(row - row_), '\n'));
        if (col == 1 && row > row_) consider("\r" + csi(row - row_, 'B'));
        return best;
    }

    std::string attr_bytes(int attr) const
    {
        return term_.known ? ansi_attribute_change(term_.value, attr) : ansi_for_attribute(attr);
    }

    void set_attr(int attr)
    {
        out += attr_bytes(attr);
        term_ = {attr, true};
    }

    void set_wrap(bool on)
    {
        if (wrap_ == on) return;
        out += on ? "\x1b[?7h" : "\x1b[?7l";
        wrap_ = on;
    }

    bool cursor_on_row_before(int row, int col) const { return cursor_known_ && row == row_ && col_ < col; }
    int col() const { return col_; }
    TerminalAttr term() const { return term_; }

private:
    static std::string absolute(int row, int col)
    {
        if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
        return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    }

    TerminalAttr term_;
    bool wrap_;
    bool cursor_known_ = false;  // where a terminal leaves its cursor is not always where the model does
    int row_ = 1;
    int col_ = 1;
};

bool differs(const ScreenModel& from, const ScreenModel& to, int row, int col)
{
    return !(from.at(row, col) == to.at(row, col));
}

// Writing the unchanged cells up to col, when that is shorter than moving over them.
void bridge(Painter& p, const ScreenModel& to, int row, int col)
{
    if (!p.cursor_on_row_before(row, col)) return;
    std::size_t cost = 0;
    TerminalAttr term = p.term();
    for (int c = p.col(); c < col; ++c) {
        const Cell& cell = to.at(row, c);
        if (!plain_glyph(cell.ch)) return;
        cost += (term.known ? ansi_attribute_change(term.value, cell.attr) : ansi_for_attribute(cell.attr)).size() + 1;
        term = {cell.attr, true};
    }
    if (cost > p.move_bytes(row, col).size()) return;
    for (int c = p.col(); c < col; ++c) p.put(row, c, to.at(row, c));
}

// Whether cells first to col - 1 of the row may be written in the colour being
// painted: unchanged cells of this colour, and changed cells whose own colour comes
// later and paints them again. Cells already painted stay as they are.
bool writable_in(const ScreenModel& from, const ScreenModel& to, int row, int first, int col, int attr,
                 const std::vector<int>& later)
{
    for (int c = first; c < col; ++c) {
        const Cell& cell = to.at(row, c);
        bool repainted = differs(from, to, row, c) && std::find(later.begin(), later.end(), cell.attr) != later.end();
        bool same = !differs(from, to, row, c) && cell.attr == attr;
        if (!plain_glyph(cell.ch) || !(repainted || same)) return false;
    }
    return true;
}

// On the way to col, writes the cells between where the painter stands (or the start
// of the row) and col in the colour being painted, when that is shorter than moving.
void bridge_in_colour(Painter& p, const ScreenModel& from, const ScreenModel& to, int row, int col, int attr,
                      const std::vector<int>& later)
{
    std::size_t move = p.move_bytes(row, col).size();
    int first = p.cursor_on_row_before(row, col) ? p.col() : 1;
    std::size_t lead = first == 1 && !p.cursor_on_row_before(row, col) ? p.move_bytes(row, 1).size() : 0;
    if (lead + static_cast<std::size_t>(col - first) >= move || !writable_in(from, to, row, first, col, attr, later)) return;
    for (int c = first; c < col; ++c) p.put(row, c, Cell{to.at(row, c).ch, static_cast<unsigned char>(attr)});
}

// The colours of the changed cells of rows top to bottom, in the order they appear.
std::vector<int> colours_to_paint(const ScreenModel& from, const ScreenModel& to, int top, int bottom)
{
    std::vector<int> colours;
    for (int row = top; row <= bottom; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col) {
            int attr = to.at(row, col).attr;
            if (differs(from, to, row, col) && std::find(colours.begin(), colours.end(), attr) == colours.end())
                colours.push_back(attr);
        }
    return colours;
}

// The changed cells of rows top to bottom one colour at a time, in the order given:
// text that alternates between two colours costs moves instead of colour changes.
void paint_by_colour(Painter& p, const ScreenModel& from, const ScreenModel& to, int top, int bottom,
                     const std::vector<int>& colours)
{
    for (std::size_t i = 0; i < colours.size(); ++i) {
        int attr = colours[i];
        std::vector<int> later(colours.begin() + static_cast<std::ptrdiff_t>(i) + 1, colours.end());
        for (int row = top; row <= bottom; ++row)
            for (int col = 1; col <= SCREEN_COLS; ++col) {
                if (!differs(from, to, row, col) || to.at(row, col).attr != attr) continue;
                bridge_in_colour(p, from, to, row, col, attr, later);
                p.put(row, col, to.at(row, col));
            }
    }
}

// The terminal's colour first, the one the screen ends in last.
std::vector<int> likely_order(std::vector<int> colours, const Painter& p, const ScreenModel& to)
{
    auto first = std::find(colours.begin(), colours.end(), p.term().value);
    if (p.term().known && first != colours.end()) std::rotate(colours.begin(), first, first + 1);
    auto last = std::find(colours.begin() + (first != colours.end() ? 1 : 0), colours.end(), to.attr());
    if (last != colours.end()) std::rotate(last, last + 1, colours.end());
    return colours;
}

void paint_cells(Painter& p, const ScreenModel& from, const ScreenModel& to, int row, int end_col)
{
    for (int col = 1; col < end_col; ++col) {
        if (!differs(from, to, row, col)) continue;
        bridge(p, to, row, col);
        p.put(row, col, to.at(row, col));
    }
}

// The first column of the row's trailing run of blanks in one attribute, or 0.
int blank_tail(const ScreenModel& to, int row)
{
    const Cell& last = to.at(row, SCREEN_COLS);
    if (last.ch != ' ') return 0;
    int col = SCREEN_COLS;
    while (col > 1 && to.at(row, col - 1) == last) --col;
    return col;
}

// A plan's bytes and the colour change it leaves for later, weighed by the colour the screen ends in.
std::size_t weight(const Painter& plan, const ScreenModel& to)
{
    return plan.out.size() + plan.attr_bytes(to.attr()).size();
}

void paint_row(Painter& p, const ScreenModel& from, const ScreenModel& to, int row)
{
    Painter cells = p;
    paint_cells(cells, from, to, row, SCREEN_COLS + 1);
    int tail = blank_tail(to, row);
    bool tail_changed = false;
    for (int col = tail; tail > 0 && col <= SCREEN_COLS; ++col) tail_changed = tail_changed || differs(from, to, row, col);
    if (tail_changed) {
        Painter erase = p;
        paint_cells(erase, from, to, row, tail);
        erase.erase_to_end(row, tail, to.at(row, tail).attr);
        if (weight(erase, to) < weight(cells, to)) cells = std::move(erase);
    }
    Painter by_colour = p;
    paint_by_colour(by_colour, from, to, row, row, likely_order(colours_to_paint(from, to, row, row), p, to));
    if (weight(by_colour, to) < weight(cells, to)) cells = std::move(by_colour);
    p = std::move(cells);
}

bool neutral_byte(char c) { return c == '\r' || c == '\b' || c == '\t' || c == '\0' || c == '\a'; }

}  // namespace

std::string line_stream(const std::vector<OutputPiece>& pieces, int model_attr, TerminalAttr& term)
{
    using Kind = OutputPiece::Kind;
    std::string out;
    int wanted = model_attr;
    bool dirty = false;  // a colour change taken in and not yet sent
    auto sync = [&] {
        if (!dirty) return;
        out += term.known ? ansi_attribute_change(term.value, wanted) : ansi_for_attribute(wanted);
        term = {wanted, true};
        dirty = false;
    };
    // Before what paints cells: a terminal whose colours are not known would paint in
    // its own defaults, which may be light ones.
    auto sync_to_paint = [&] {
        dirty = dirty || !term.known;
        sync();
    };
    for (const OutputPiece& piece : pieces) {
        switch (piece.kind) {
        case Kind::Text:
            for (char c : piece.bytes) {
                if (!neutral_byte(c)) sync_to_paint();
                out += c;
            }
            break;
        case Kind::Colour:
            wanted = piece.attr;
            dirty = true;
            break;
        case Kind::Move:
        case Kind::Home:
            out += piece_bytes(piece);
            break;
        case Kind::Sequence:
            if (!only_moves_cursor(piece.final)) sync_to_paint();
            out += piece.bytes;
            // A colour the emulator did not wholly take: the terminal may make more of it.
            if (piece.final == 'm') wanted = piece.attr;
            // An xterm gives back the attribute it saved, a DOS terminal keeps its own:
            // the next text gets the whole attribute, which both then show alike.
            if (piece.final == 'm' || piece.final == 'u') term.known = false;
            if (piece.final == 'u') dirty = true;
            break;
        case Kind::Noise:
            sync();
            out += piece.bytes;
            if (piece.unfinished) term.known = false;  // whatever the rest makes of the colour
            break;
        default:  // clears, erases and the wrap mode
            sync_to_paint();
            out += piece_bytes(piece);
            break;
        }
    }
    sync();
    return out;
}

namespace {

// The whole screen one colour at a time, when that is shorter than row by row: every
// order of a few colours, else the likely one.
void paint_screen_by_colour(Painter& best, const Painter& start, const ScreenModel& from, const ScreenModel& to)
{
    std::vector<int> colours = colours_to_paint(from, to, 1, SCREEN_ROWS);
    auto consider = [&](const std::vector<int>& order) {
        Painter plan = start;
        paint_by_colour(plan, from, to, 1, SCREEN_ROWS, order);
        if (weight(plan, to) < weight(best, to)) best = std::move(plan);
    };
    if (colours.size() > MAX_ORDERED_COLOURS) return consider(likely_order(colours, start, to));
    std::sort(colours.begin(), colours.end());
    do consider(colours);
    while (std::next_permutation(colours.begin(), colours.end()));
}

}  // namespace

std::string repaint(const ScreenModel& from, const ScreenModel& to, TerminalAttr& term)
{
    Painter start(term, from.autowrap());
    Painter p = start;
    for (int row = 1; row <= SCREEN_ROWS; ++row) paint_row(p, from, to, row);
    paint_screen_by_colour(p, start, from, to);
    if (from.saved_row() != to.saved_row() || from.saved_col() != to.saved_col() || from.saved_attr() != to.saved_attr()) {
        // An xterm saves the attribute with the position, and ESC[u brings it back.
        p.move_to(to.saved_row(), to.saved_col());
        if (!p.term().known || p.term().value != to.saved_attr()) p.set_attr(to.saved_attr());
        p.out += "\x1b[s";
    }
    p.set_wrap(to.autowrap());
    p.move_to(to.cursor_row(), to.cursor_col());
    if (!p.term().known || p.term().value != to.attr()) p.set_attr(to.attr());
    term = p.term();
    return p.out;
}

int changed_cells(const ScreenModel& from, const ScreenModel& to)
{
    int count = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col) count += differs(from, to, row, col) ? 1 : 0;
    return count;
}
