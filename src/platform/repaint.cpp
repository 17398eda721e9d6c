// What goes down an ANSI line: the pieces held with their colour changes cut short, or only the changed cells.
#include "platform/repaint.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour_codes.h"

namespace {

constexpr std::size_t MAX_ORDERED_COLOURS = 5;  // 120 orders to weigh
constexpr std::size_t LEAST_COLOUR_CHANGE = 4;  // ESC [ digit m

using Colours = std::bitset<256>;

// The colour change from what the terminal holds to attr, made once per pair: a repaint
// weighs the same few pairs thousands of times. An SGR change is at most 14 bytes
// (ESC[0;1;5;37;40m).
std::string_view colour_change(TerminalAttr term, int attr)
{
    struct Change {
        unsigned char size_and_one = 0;  // 0: not made yet
        char bytes[15];
    };
    static Change changes[257][256];
    Change& change = changes[term.known ? term.value & 0xFF : 256][attr & 0xFF];
    if (change.size_and_one == 0) {
        std::string bytes = term.known ? ansi_attribute_change(term.value, attr) : ansi_for_attribute(attr);
        std::memcpy(change.bytes, bytes.data(), std::min(bytes.size(), sizeof change.bytes));
        change.size_and_one = static_cast<unsigned char>(bytes.size() + 1);
    }
    return {change.bytes, change.size_and_one - 1u};
}

std::size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A glyph that every terminal shows and steps over; the rest leave the cursor in doubt.
bool plain_glyph(unsigned char ch) { return ch >= 0x20 && ch != 0x7F; }

// The cells that differ between two screens, and their colours.
class Changes {
public:
    Changes(const ScreenModel& from, const ScreenModel& to) : to_(to)
    {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int col = 1; col <= SCREEN_COLS; ++col) {
                bool changed = !(from.at(row, col) == to.at(row, col));
                changed_[index(row, col)] = changed;
                if (!changed) continue;
                ++in_row_[row];
                int attr = to.at(row, col).attr;
                if (cells_of_[attr].empty()) order_.push_back(attr);
                else if (cells_of_[attr].back() != index(row, col) - 1) ++gaps_of_[attr];
                cells_of_[attr].push_back(index(row, col));
            }
    }

    bool differs(int row, int col) const { return changed_[index(row, col)]; }
    bool row_changed(int row) const { return in_row_[row] > 0; }
    const ScreenModel& to() const { return to_; }
    // The colours of the changed cells, in the order they first appear.
    const std::vector<int>& colours() const { return order_; }
    // The changed cells of a colour, row by row, as index(row, col).
    const std::vector<int>& cells_of(int attr) const { return cells_of_[attr]; }
    // The least a colour's cells cost to paint: a byte each, and one for each way
    // between two of them that are not side by side (a move, or a cell written on the way).
    std::size_t least_bytes(int attr) const { return cells_of_[attr].size() + gaps_of_[attr]; }
    static int index(int row, int col) { return (row - 1) * SCREEN_COLS + (col - 1); }

private:
    const ScreenModel& to_;
    std::array<bool, SCREEN_ROWS * SCREEN_COLS> changed_{};
    std::array<int, SCREEN_ROWS + 1> in_row_{};
    std::array<std::vector<int>, 256> cells_of_;
    std::array<std::size_t, 256> gaps_of_{};
    std::vector<int> order_;
};

// Writes cells on a terminal whose cursor and attribute it follows, into out, or only
// counting the bytes: a plan is weighed counting, and the one chosen written.
class Painter {
public:
    Painter(TerminalAttr term, bool wrap, std::string* out, bool home = false)
        : term_(term), wrap_(wrap), out_(out), cursor_known_(home)
    {
    }

    // The same terminal, counting from nothing: a plan to weigh.
    Painter plan() const
    {
        Painter p = *this;
        p.out_ = nullptr;
        p.size_ = 0;
        return p;
    }
    // Takes the terminal as a plan left it.
    void follow(const Painter& plan)
    {
        std::string* out = out_;
        std::size_t size = size_ + plan.size_;
        *this = plan;
        out_ = out;
        size_ = size;
    }

    std::size_t size() const { return size_; }

    void put(int row, int col, Cell cell)
    {
        // Column 80 of the last row would scroll the screen with the wrap on.
        if (row == SCREEN_ROWS && col == SCREEN_COLS) set_wrap(false);
        move_to(row, col);
        set_attr(cell.attr);
        emit(static_cast<char>(cell.ch));
        if (!plain_glyph(cell.ch)) cursor_known_ = false;
        else if (col < SCREEN_COLS) col_ = col + 1;
        // With the wrap on, terminals differ on where the cursor stands after column 80.
        else cursor_known_ = !wrap_;
    }

    void erase_to_end(int row, int col, int attr)
    {
        move_to(row, col);
        set_attr(attr);
        emit("\x1b[K");
    }

    void move_to(int row, int col)
    {
        if (cursor_known_ && row == row_ && col == col_) return;
        write_move(choose_move(row, col), row, col);
        row_ = row;
        col_ = col;
        cursor_known_ = true;
    }

    // The bytes a move would take, to weigh it against writing the cells on the way.
    std::size_t move_size(int row, int col) const { return choose_move(row, col).size; }

    std::size_t attr_size(int attr) const { return colour_change(term_, attr).size(); }

    void set_attr(int attr)
    {
        if (term_.known && term_.value == attr) return;
        emit(colour_change(term_, attr));
        term_ = {attr, true};
    }

    void set_wrap(bool on)
    {
        if (wrap_ == on) return;
        emit(on ? "\x1b[?7h" : "\x1b[?7l");
        wrap_ = on;
    }

    void save_cursor() { emit("\x1b[s"); }

    bool cursor_on_row_before(int row, int col) const { return cursor_known_ && row == row_ && col_ < col; }
    bool at(int row, int col) const { return cursor_known_ && row == row_ && col == col_; }
    int col() const { return col_; }
    TerminalAttr term() const { return term_; }

private:
    enum class Way : unsigned char { Absolute, Right, Left, Return, ReturnRight, Down, Up, ReturnFeeds, ReturnDown };
    struct Move {
        Way way;
        int count;
        std::size_t size;
    };

    static std::size_t csi_size(int count) { return 3 + (count != 1 ? digits(count) : 0); }

    static Move absolute(int row, int col)
    {
        if (col == 1) return {Way::Absolute, 0, row == 1 ? 3 : 3 + digits(row)};
        return {Way::Absolute, 0, 4 + digits(row) + digits(col)};
    }

    // The shortest way there, the first of equal ones.
    Move choose_move(int row, int col) const
    {
        Move best = absolute(row, col);
        if (!cursor_known_) return best;
        auto consider = [&best](Way way, int count, std::size_t size) {
            if (size < best.size) best = {way, count, size};
        };
        if (row == row_ && col > col_) consider(Way::Right, col - col_, csi_size(col - col_));
        if (row == row_ && col < col_) consider(Way::Left, col_ - col, csi_size(col_ - col));
        if (row == row_ && col == 1) consider(Way::Return, 0, 1);
        if (row == row_ && col > 1 && col < col_) consider(Way::ReturnRight, col - 1, 1 + csi_size(col - 1));
        if (col == col_ && row > row_) consider(Way::Down, row - row_, csi_size(row - row_));
        if (col == col_ && row < row_) consider(Way::Up, row_ - row, csi_size(row_ - row));
        // Line feeds only after a carriage return: a line that turns them into new lines changes nothing.
        if (col == 1 && row > row_ && row - row_ <= 3)
            consider(Way::ReturnFeeds, row - row_, 1 + static_cast<std::size_t>(row - row_));
        if (col == 1 && row > row_) consider(Way::ReturnDown, row - row_, 1 + csi_size(row - row_));
        return best;
    }

    void write_move(const Move& move, int row, int col)
    {
        if (!out_) {
            size_ += move.size;
            return;
        }
        auto csi = [this](int count, char final) {
            emit("\x1b[");
            if (count != 1) emit(std::to_string(count));
            emit(final);
        };
        switch (move.way) {
        case Way::Absolute:
            if (col == 1) emit(row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H");
            else emit("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
            break;
        case Way::Right: csi(move.count, 'C'); break;
        case Way::Left: csi(move.count, 'D'); break;
        case Way::Return: emit('\r'); break;
        case Way::ReturnRight: emit('\r'); csi(move.count, 'C'); break;
        case Way::Down: csi(move.count, 'B'); break;
        case Way::Up: csi(move.count, 'A'); break;
        case Way::ReturnFeeds: emit('\r'); emit(std::string(static_cast<std::size_t>(move.count), '\n')); break;
        case Way::ReturnDown: emit('\r'); csi(move.count, 'B'); break;
        }
    }

    void emit(std::string_view bytes)
    {
        size_ += bytes.size();
        if (out_) out_->append(bytes);
    }
    void emit(char byte)
    {
        ++size_;
        if (out_) out_->push_back(byte);
    }

    TerminalAttr term_;
    bool wrap_;
    std::string* out_;       // null: only counting
    std::size_t size_ = 0;
    bool cursor_known_ = false;  // where a terminal leaves its cursor is not always where the model does
    int row_ = 1;
    int col_ = 1;
};

// Writing the unchanged cells up to col, when that is shorter than moving over them.
void bridge(Painter& p, const ScreenModel& to, int row, int col)
{
    if (!p.cursor_on_row_before(row, col)) return;
    std::size_t cost = 0;
    TerminalAttr term = p.term();
    for (int c = p.col(); c < col; ++c) {
        const Cell& cell = to.at(row, c);
        if (!plain_glyph(cell.ch)) return;
        cost += colour_change(term, cell.attr).size() + 1;
        term = {cell.attr, true};
    }
    if (cost > p.move_size(row, col)) return;
    for (int c = p.col(); c < col; ++c) p.put(row, c, to.at(row, c));
}

// Whether cells first to col - 1 of the row may be written in the colour being
// painted: unchanged cells of this colour, and changed cells whose own colour comes
// later and paints them again. Cells already painted stay as they are.
bool writable_in(const Changes& changes, int row, int first, int col, int attr, const Colours& later)
{
    for (int c = first; c < col; ++c) {
        const Cell& cell = changes.to().at(row, c);
        bool changed = changes.differs(row, c);
        bool repainted = changed && later[cell.attr];
        bool same = !changed && cell.attr == attr;
        if (!plain_glyph(cell.ch) || !(repainted || same)) return false;
    }
    return true;
}

// On the way to col, writes the cells between where the painter stands (or the start
// of the row) and col in the colour being painted, when that is shorter than moving.
void bridge_in_colour(Painter& p, const Changes& changes, int row, int col, int attr, const Colours& later)
{
    if (p.at(row, col)) return;
    std::size_t move = p.move_size(row, col);
    bool on_row = p.cursor_on_row_before(row, col);
    int first = on_row ? p.col() : 1;
    std::size_t lead = first == 1 && !on_row ? p.move_size(row, 1) : 0;
    if (lead + static_cast<std::size_t>(col - first) >= move || !writable_in(changes, row, first, col, attr, later)) return;
    for (int c = first; c < col; ++c) p.put(row, c, Cell{changes.to().at(row, c).ch, static_cast<unsigned char>(attr)});
}

void paint_cell_in_colour(Painter& p, const Changes& changes, int row, int col, int attr, const Colours& later)
{
    bridge_in_colour(p, changes, row, col, attr, later);
    p.put(row, col, changes.to().at(row, col));
}

// The changed cells of one colour on the whole screen, left as soon as worth says no to
// the least the plan can come to: what it has written, a byte for each cell still to
// paint and rest. Whether it painted them all.
template <typename Worth>
bool paint_colour_within(Painter& p, const Changes& changes, int attr, const Colours& later, std::size_t rest, Worth worth)
{
    const std::vector<int>& cells = changes.cells_of(attr);
    std::size_t least = changes.least_bytes(attr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0 && cells[i] != cells[i - 1] + 1) --least;
        if (!worth(p.size() + least + rest)) return false;
        paint_cell_in_colour(p, changes, cells[i] / SCREEN_COLS + 1, cells[i] % SCREEN_COLS + 1, attr, later);
        --least;
    }
    return true;
}

// The changed cells of one colour on rows top to bottom.
void paint_colour(Painter& p, const Changes& changes, int top, int bottom, int attr, const Colours& later)
{
    if (top == 1 && bottom == SCREEN_ROWS) {
        paint_colour_within(p, changes, attr, later, 0, [](std::size_t) { return true; });
        return;
    }
    for (int row = top; row <= bottom; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col)
            if (changes.differs(row, col) && changes.to().at(row, col).attr == attr)
                paint_cell_in_colour(p, changes, row, col, attr, later);
}

// The changed cells of rows top to bottom one colour at a time, in the order given:
// text that alternates between two colours costs moves instead of colour changes.
void paint_by_colour(Painter& p, const Changes& changes, int top, int bottom, const std::vector<int>& colours)
{
    Colours later;
    for (int attr : colours) later.set(static_cast<std::size_t>(attr));
    for (int attr : colours) {
        later.reset(static_cast<std::size_t>(attr));
        paint_colour(p, changes, top, bottom, attr, later);
    }
}

// The colours of the changed cells of a row, in the order they appear.
std::vector<int> row_colours(const Changes& changes, int row)
{
    std::vector<int> colours;
    for (int col = 1; col <= SCREEN_COLS; ++col) {
        int attr = changes.to().at(row, col).attr;
        if (changes.differs(row, col) && std::find(colours.begin(), colours.end(), attr) == colours.end())
            colours.push_back(attr);
    }
    return colours;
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

void paint_cells(Painter& p, const Changes& changes, int row, int end_col)
{
    for (int col = 1; col < end_col; ++col) {
        if (!changes.differs(row, col)) continue;
        bridge(p, changes.to(), row, col);
        p.put(row, col, changes.to().at(row, col));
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
std::size_t weight(const Painter& plan, const ScreenModel& to) { return plan.size() + plan.attr_size(to.attr()); }

// Ways to paint a row: cell by cell, the same with an erase for its blank tail, one colour at a time.
enum class RowWay : unsigned char { Cells, Erase, ByColour };

void paint_row_by(RowWay way, Painter& p, const Changes& changes, int row)
{
    switch (way) {
    case RowWay::Cells: paint_cells(p, changes, row, SCREEN_COLS + 1); break;
    case RowWay::Erase: {
        int tail = blank_tail(changes.to(), row);
        paint_cells(p, changes, row, tail);
        p.erase_to_end(row, tail, changes.to().at(row, tail).attr);
        break;
    }
    case RowWay::ByColour:
        paint_by_colour(p, changes, row, row, likely_order(row_colours(changes, row), p, changes.to()));
        break;
    }
}

// The shortest way to paint the row from where p stands; chosen is its plan.
RowWay row_way(const Painter& p, const Changes& changes, int row, Painter& chosen)
{
    const ScreenModel& to = changes.to();
    RowWay best = RowWay::Cells;
    chosen = p.plan();
    paint_row_by(RowWay::Cells, chosen, changes, row);
    int tail = blank_tail(to, row);
    bool tail_changed = false;
    for (int col = tail; tail > 0 && col <= SCREEN_COLS; ++col) tail_changed = tail_changed || changes.differs(row, col);
    for (RowWay way : {RowWay::Erase, RowWay::ByColour}) {
        if (way == RowWay::Erase && !tail_changed) continue;
        Painter plan = p.plan();
        paint_row_by(way, plan, changes, row);
        if (weight(plan, to) < weight(chosen, to)) {
            chosen = plan;
            best = way;
        }
    }
    return best;
}

// The whole screen one colour at a time: of every order of a few colours (else the
// likely one), the first in sorted sequence of the shortest, when that is shorter than
// best. The likely order is weighed first, to bound the rest: orders are tried sharing
// the painting of their common start, and one is left as soon as what it has written,
// a byte for each cell still to paint and a colour change for each colour still to
// come show it cannot beat the best found.
class ColourOrders {
public:
    ColourOrders(const Changes& changes, std::size_t best, std::size_t max_ordered)
        : changes_(changes), best_(best), max_ordered_(max_ordered)
    {
    }

    // Whether an order beat best; then order() is it.
    bool search(const Painter& start)
    {
        std::vector<int> colours = changes_.colours();
        std::vector<int> likely = likely_order(colours, start, changes_.to());
        Painter plan = start.plan();
        paint_by_colour(plan, changes_, 1, SCREEN_ROWS, likely);
        std::size_t likely_weight = weight(plan, changes_.to());
        if (colours.size() > max_ordered_) {
            if (likely_weight >= best_) return false;
            order_ = likely;
            return true;
        }
        // The likely order bounds the search, which still finds the first order as short.
        bool beaten = likely_weight < best_;
        if (beaten) best_ = likely_weight;
        found_ = false;
        std::sort(colours.begin(), colours.end());
        Colours left;
        std::size_t cells = 0;
        for (int attr : colours) {
            left.set(static_cast<std::size_t>(attr));
            cells += changes_.least_bytes(attr);
        }
        inclusive_ = beaten;
        std::vector<int> prefix;
        extend(start.plan(), colours, left, cells, prefix);
        return found_;
    }
    const std::vector<int>& order() const { return order_; }

private:
    // Whether a weight is worth having: below the best, or as low as a best no order has reached yet.
    bool worth(std::size_t w) const { return w < best_ || (inclusive_ && w == best_); }

    void extend(const Painter& p, const std::vector<int>& colours, Colours left, std::size_t cells, std::vector<int>& prefix)
    {
        for (int attr : colours) {
            if (!left[static_cast<std::size_t>(attr)]) continue;
            Colours later = left;
            later.reset(static_cast<std::size_t>(attr));
            std::size_t cells_later = cells - changes_.least_bytes(attr);
            // Each colour still to come after this one costs a change.
            std::size_t rest = cells_later + later.count() * LEAST_COLOUR_CHANGE;
            Painter plan = p;
            if (!paint_colour_within(plan, changes_, attr, later, rest, [this](std::size_t w) { return worth(w); })) continue;
            prefix.push_back(attr);
            if (later.none()) {
                std::size_t w = weight(plan, changes_.to());
                if (worth(w)) {
                    best_ = w;
                    inclusive_ = false;
                    order_ = prefix;
                    found_ = true;
                }
            } else if (worth(least_weight(plan, later, cells_later))) {
                extend(plan, colours, later, cells_later, prefix);
            }
            prefix.pop_back();
        }
    }

    static std::size_t least_weight(const Painter& p, const Colours& later, std::size_t cells_later)
    {
        std::size_t changes = later.count();
        if (p.term().known && later[static_cast<std::size_t>(p.term().value & 0xFF)]) --changes;
        return p.size() + cells_later + changes * LEAST_COLOUR_CHANGE;
    }

    const Changes& changes_;
    std::size_t best_;
    std::size_t max_ordered_;  // more colours than this: the likely order alone
    bool inclusive_ = false;  // best is the likely order's weight, which no order has reached yet in sequence
    bool found_ = false;
    std::vector<int> order_;
};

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
        out += colour_change(term, wanted);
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

// The changed cells and then the saved cursor, cursor, attribute and wrap mode of to,
// on a terminal showing from, whose cursor stands at home when home is true; every
// order of up to max_ordered colours weighed.
std::string paint_changes(const ScreenModel& from, const ScreenModel& to, TerminalAttr& term, bool home,
                          std::size_t max_ordered)
{
    Changes changes(from, to);
    std::string out;
    Painter p(term, from.autowrap(), &out, home);
    // Row by row, each the shortest way, weighed first; then one colour at a time over
    // the whole screen where that is shorter still.
    std::array<RowWay, SCREEN_ROWS + 1> ways{};
    Painter rows = p.plan();
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (!changes.row_changed(row)) continue;
        Painter plan = rows.plan();
        ways[row] = row_way(rows, changes, row, plan);
        rows.follow(plan);
    }
    ColourOrders orders(changes, weight(rows, to), max_ordered);
    if (orders.search(p)) {
        paint_by_colour(p, changes, 1, SCREEN_ROWS, orders.order());
    } else {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            if (changes.row_changed(row)) paint_row_by(ways[row], p, changes, row);
    }
    if (from.saved_row() != to.saved_row() || from.saved_col() != to.saved_col() || from.saved_attr() != to.saved_attr()) {
        // An xterm saves the attribute with the position, and ESC[u brings it back.
        p.move_to(to.saved_row(), to.saved_col());
        if (!p.term().known || p.term().value != to.saved_attr()) p.set_attr(to.saved_attr());
        p.save_cursor();
    }
    p.set_wrap(to.autowrap());
    p.move_to(to.cursor_row(), to.cursor_col());
    if (!p.term().known || p.term().value != to.attr()) p.set_attr(to.attr());
    term = p.term();
    return out;
}

// The attribute most blank cells of a screen have.
int commonest_blank(const ScreenModel& screen)
{
    std::array<int, 256> count{};
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col)
            if (screen.at(row, col).ch == ' ') ++count[screen.at(row, col).attr];
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

// Cells of a screen that a clear in attr leaves otherwise: each costs a byte at least.
std::size_t cells_apart_from_blank(const ScreenModel& screen, int attr)
{
    std::size_t count = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col) count += screen.at(row, col) == Cell{' ', static_cast<unsigned char>(attr)} ? 0 : 1;
    return count;
}

}  // namespace

std::string repaint(const ScreenModel& from, const ScreenModel& to, TerminalAttr& term)
{
    TerminalAttr changed_term = term;
    std::string changed = paint_changes(from, to, changed_term, false, MAX_ORDERED_COLOURS);
    // Or the screen cleared in the colour of most of its blanks, then the rest of it.
    int blank = commonest_blank(to);
    std::string clear = std::string(colour_change(term, blank)) + "\x1b[2J\x1b[H";
    if (clear.size() + cells_apart_from_blank(to, blank) < changed.size()) {
        ScreenModel cleared = from;
        cleared.set_attr(blank);
        cleared.feed("\x1b[2J\x1b[H");
        TerminalAttr cleared_term{blank, true};
        clear += paint_changes(cleared, to, cleared_term, true, 0);
        if (clear.size() < changed.size()) {
            term = cleared_term;
            return clear;
        }
    }
    term = changed_term;
    return changed;
}

int changed_cells(const ScreenModel& from, const ScreenModel& to)
{
    int count = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLS; ++col) count += from.at(row, col) == to.at(row, col) ? 0 : 1;
    return count;
}
