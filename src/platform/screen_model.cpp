// The screen model: an ANSI.SYS-style emulator over 80x25 cells of CP437 character and PC attribute,
// or one that takes the bytes as VT100/xterm terminals do where the two families part.
#include "platform/screen_model.h"

#include <algorithm>

namespace {

constexpr int CELLS = SCREEN_ROWS * SCREEN_COLS;
constexpr std::size_t MAX_SEQUENCE = 64;  // longer "sequences" are noise, not ANSI
constexpr unsigned char ESC = 0x1B;

int clamp_row(int row) { return std::clamp(row, 1, SCREEN_ROWS); }
int clamp_col(int col) { return std::clamp(col, 1, SCREEN_COLS); }

// Numeric parameters of a CSI sequence; a missing one is -1.
struct Params {
    int values[16];
    int count = 0;
    char prefix = 0;  // '?' or '=' for private modes

    explicit Params(std::string_view text)
    {
        if (!text.empty() && (text[0] == '?' || text[0] == '=')) {
            prefix = text[0];
            text.remove_prefix(1);
        }
        int value = -1;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
            } else if (c == ';') {
                push(value);
                value = -1;
            }
        }
        push(value);
    }
    void push(int value)
    {
        if (count < 16) values[count++] = value;
    }
    int get(int i, int fallback) const { return i < count && values[i] >= 0 ? values[i] : fallback; }
    // Cursor counts and positions treat 0 as 1, as ANSI.SYS does.
    int at_least_one(int i) const { return std::max(get(i, 1), 1); }
};

// The final byte of the control sequence at the start of bytes, with its parameters;
// 0 when bytes start with none, or with one not finished.
char sequence_at(std::string_view bytes, std::string_view& params)
{
    if (bytes.size() < 3 || bytes[0] != ESC || bytes[1] != '[') return 0;
    std::size_t final = 2;
    while (final < bytes.size() && final < MAX_SEQUENCE && bytes[final] >= 0x20 && bytes[final] <= 0x3F) ++final;
    if (final >= bytes.size() || bytes[final] < 0x40 || bytes[final] > 0x7E) return 0;
    params = bytes.substr(2, final - 2);
    return bytes[final];
}

// Whether bytes start with a cursor move to row 1, column 1.
bool starts_with_home(std::string_view bytes)
{
    std::string_view params;
    char final = sequence_at(bytes, params);
    Params p(params);
    return (final == 'H' || final == 'f') && !p.prefix && p.at_least_one(0) == 1 && p.at_least_one(1) == 1;
}

// Whether bytes start with a sequence after which both families agree where the cursor
// stands after a wrap: a colour change (the wrap still waits) or an absolute move.
bool keeps_wrap_alike(std::string_view bytes)
{
    std::string_view params;
    char final = sequence_at(bytes, params);
    return final == 'm' || ((final == 'H' || final == 'f') && !Params(params).prefix);
}

}  // namespace

bool is_screen_glyph(unsigned char ch)
{
    switch (ch) {
    case 0x00: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0C: case 0x0D: case ESC:
        return false;
    default:
        return true;
    }
}

std::size_t ansi_complete_length(std::string_view bytes)
{
    std::size_t esc = bytes.rfind(static_cast<char>(ESC));
    if (esc == std::string_view::npos) return bytes.size();
    std::string_view tail = bytes.substr(esc);
    if (tail.size() == 1) return esc;
    // The emulator's own rules: only ESC [ starts a sequence, parameter bytes continue
    // it, and a longer run than MAX_SEQUENCE is given up as noise.
    if (tail[1] != '[' || tail.size() > MAX_SEQUENCE) return bytes.size();
    bool open = std::all_of(tail.begin() + 2, tail.end(), [](char c) { return c >= 0x20 && c <= 0x3F; });
    return open ? esc : bytes.size();
}

std::string ansi_cursor(int row, int col)
{
    return "\x1b[" + std::to_string(clamp_row(row)) + ";" + std::to_string(clamp_col(col)) + "H";
}

void ScreenModel::reset()
{
    cells_.fill(Cell{});
    row_ = col_ = 0;
    saved_row_ = saved_col_ = 0;
    attr_ = saved_attr_ = 7;
    autowrap_ = true;
    wrap_pending_ = false;
    wrapped_ = Wrap::None;
    form_feed_glyph_ = false;
    pending_.clear();
    clears_ = not_understood_ = 0;
}

void ScreenModel::feed(std::string_view bytes)
{
    for (char c : bytes) feed_byte(static_cast<unsigned char>(c));
}

void ScreenModel::feed_byte(unsigned char ch)
{
    // A DOS screen shows these as glyphs; other terminals act on them or drop them.
    if (pending_.empty() && is_screen_glyph(ch) && (ch < 0x20 || ch == 0x7F)) ++not_understood_;
    if (pending_.empty() && ch != ESC) wrapped_ = Wrap::None;
    if (!pending_.empty())
        escape_byte(ch);
    else if (ch == ESC)
        pending_.push_back(static_cast<char>(ch));
    else if (shows(ch))
        put_char(ch);
    else
        control(ch);
}

std::string ScreenModel::feed_alike(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    auto add = [&](std::string_view more) {
        out += more;
        feed(more);
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto ch = static_cast<unsigned char>(bytes[i]);
        std::string_view rest = bytes.substr(i);
        if (pending_.empty() && !shows(ch)) {
            // A glyph goes on from a wrap alike on both families; a colour or an absolute
            // move after a wrap within the screen does too.
            if (!(wrapped_ == Wrap::Line && ch == ESC && keeps_wrap_alike(rest))) out += settle_wrap();
            if (ch == 0x0C) {
                add("\x1b[2J\x1b[H");  // DOS clears on a form feed, an xterm moves a line down
                continue;
            }
        }
        unsigned long clears = clears_;
        add(rest.substr(0, 1));
        if (clears_ != clears && !starts_with_home(rest.substr(1))) add("\x1b[H");
    }
    return out;
}

std::string ScreenModel::settle_wrap()
{
    std::string bytes;
    // An xterm still stands in column 80: the cursor goes where DOS has it.
    if (wrapped_ == Wrap::Line) bytes = ansi_cursor(row_ + 1, col_ + 1);
    // An xterm has not scrolled yet: a blank where DOS has one at the start of its new
    // last line scrolls it, and the cursor steps back.
    if (wrapped_ == Wrap::Screen) bytes = " \b";
    feed(bytes);
    return bytes;
}

void ScreenModel::control(unsigned char ch)
{
    if (ch != 0x00 && ch != 0x07) wrap_pending_ = false;
    switch (ch) {
    case 0x08:
        if (col_ > 0) --col_;
        break;
    case 0x09:
        col_ = std::min((col_ / 8 + 1) * 8, SCREEN_COLS - 1);
        break;
    case 0x0A:
        line_feed();
        break;
    case 0x0C:
        ++not_understood_;  // a clear on a BBS terminal, a line feed on others
        if (family_ == TerminalFamily::Xterm) line_feed();
        else erase_display(2);
        break;
    case 0x0D:
        col_ = 0;
        break;
    default:  // NUL and BEL show nothing
        break;
    }
}

void ScreenModel::escape_byte(unsigned char ch)
{
    pending_.push_back(static_cast<char>(ch));
    if (pending_.size() == 2) {
        if (ch == '[') return;
        // Not a control sequence: ANSI.SYS drops the ESC and goes on with the byte.
        ++not_understood_;
        pending_.clear();
        feed(std::string_view(reinterpret_cast<const char*>(&ch), 1));
        return;
    }
    if (ch >= 0x40 && ch <= 0x7E) {
        std::string sequence;
        sequence.swap(pending_);
        apply_csi(static_cast<char>(ch), std::string_view(sequence).substr(2, sequence.size() - 3));
        return;
    }
    if (ch >= 0x20 && ch <= 0x3F && pending_.size() <= MAX_SEQUENCE) return;
    // A broken sequence: forget it and treat the byte on its own.
    ++not_understood_;
    pending_.clear();
    if (ch < 0x20 || ch > 0x3F) feed(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

void ScreenModel::apply_csi(char final, std::string_view text)
{
    Params p(text);
    // Cursor moves, erases and the saved cursor end a waiting wrap; colours and modes do not.
    if (std::string_view("HfABCDJKsu").find(final) != std::string_view::npos) wrap_pending_ = false;
    if (final != 'm') wrapped_ = Wrap::None;
    switch (final) {
    case 'H':
    case 'f':
        set_cursor(p.at_least_one(0), p.at_least_one(1));
        break;
    case 'A': row_ = std::max(row_ - p.at_least_one(0), 0); break;
    case 'B': row_ = std::min(row_ + p.at_least_one(0), SCREEN_ROWS - 1); break;
    case 'C': col_ = std::min(col_ + p.at_least_one(0), SCREEN_COLS - 1); break;
    case 'D': col_ = std::max(col_ - p.at_least_one(0), 0); break;
    case 's':
        saved_row_ = row_;
        saved_col_ = col_;
        saved_attr_ = attr_;
        break;
    case 'u':
        row_ = saved_row_;
        col_ = saved_col_;
        if (family_ == TerminalFamily::Xterm) attr_ = saved_attr_;
        break;
    case 'J':
        if (p.get(0, 0) == 2) ++clears_;
        if (p.get(0, 0) > 2) ++not_understood_;
        else erase_display(p.get(0, 0));
        break;
    case 'K': erase_line(p.get(0, 0)); break;
    case 'm': apply_sgr(text); break;
    case 'h':
    case 'l':
        if (p.prefix && p.get(0, 0) == 7) autowrap_ = final == 'h';
        else ++not_understood_;
        break;
    default:  // everything else ANSI.SYS ignores too
        ++not_understood_;
        break;
    }
}

int sgr_attribute(int attr, std::string_view text, bool& understood)
{
    Params p(text);
    if (p.prefix) understood = false;
    for (int i = 0; i < p.count; ++i) {
        int v = p.get(i, 0);
        int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
        if (v == 0) attr = 7;
        else if (v == 1) attr |= 0x08;
        else if (v == 5) attr |= 0x80;
        else if (v == 7) attr = (attr & 0x88) | (fg << 4) | bg;
        else if (v == 8) attr = (attr & 0xF0) | bg;
        else if (v == 22) attr &= ~0x08;
        else if (v == 25) attr &= ~0x80;
        else if (v >= 30 && v <= 37) attr = (attr & 0xF8) | ANSI_PC_COLOUR[v - 30];
        else if (v >= 40 && v <= 47) attr = (attr & 0x8F) | (ANSI_PC_COLOUR[v - 40] << 4);
        else understood = false;
    }
    return attr & 0xFF;
}

void ScreenModel::apply_sgr(std::string_view text)
{
    bool understood = true;
    attr_ = static_cast<unsigned char>(sgr_attribute(attr_, text, understood));
    if (!understood) ++not_understood_;
}

bool ScreenModel::same_state(const ScreenModel& other) const
{
    return cells_ == other.cells_ && row_ == other.row_ && col_ == other.col_ && attr_ == other.attr_ &&
           saved_row_ == other.saved_row_ && saved_col_ == other.saved_col_ && autowrap_ == other.autowrap_ &&
           pending_ == other.pending_ && wrap_pending_ == other.wrap_pending_ &&
           (saved_attr_ == other.saved_attr_ ||
            (family_ == TerminalFamily::Dos && other.family_ == TerminalFamily::Dos));
}

void ScreenModel::fill(int from, int to)
{
    for (int i = std::max(from, 0); i <= std::min(to, CELLS - 1); ++i) cells_[i] = Cell{' ', attr_};
}

void ScreenModel::erase_display(int mode)
{
    int here = row_ * SCREEN_COLS + col_;
    if (mode == 0) {
        fill(here, CELLS - 1);
    } else if (mode == 1) {
        fill(0, here);
    } else if (mode == 2) {
        fill(0, CELLS - 1);
        if (family_ == TerminalFamily::Dos) row_ = col_ = 0;
    }
}

void ScreenModel::erase_line(int mode)
{
    int start = row_ * SCREEN_COLS;
    if (mode == 0) fill(start + col_, start + SCREEN_COLS - 1);
    else if (mode == 1) fill(start, start + col_);
    else fill(start, start + SCREEN_COLS - 1);
}

void ScreenModel::put_char(unsigned char ch)
{
    if (wrap_pending_ && autowrap_) {
        col_ = 0;
        line_feed();
    }
    wrap_pending_ = false;
    cells_[row_ * SCREEN_COLS + col_] = Cell{ch, attr_};
    if (col_ < SCREEN_COLS - 1) {
        ++col_;
    } else if (autowrap_ && family_ == TerminalFamily::Xterm) {
        wrap_pending_ = true;
    } else if (autowrap_) {
        wrapped_ = row_ == SCREEN_ROWS - 1 ? Wrap::Screen : Wrap::Line;
        col_ = 0;
        line_feed();
    }
}

void ScreenModel::line_feed()
{
    if (row_ < SCREEN_ROWS - 1) ++row_;
    else scroll_up();
}

void ScreenModel::scroll_up()
{
    std::copy(cells_.begin() + SCREEN_COLS, cells_.end(), cells_.begin());
    fill(CELLS - SCREEN_COLS, CELLS - 1);
}

void ScreenModel::put(int row, int col, Cell cell)
{
    if (row < 1 || row > SCREEN_ROWS || col < 1 || col > SCREEN_COLS) return;
    cells_[(row - 1) * SCREEN_COLS + col - 1] = cell;
}

void ScreenModel::set_cursor(int row, int col)
{
    wrap_pending_ = false;
    wrapped_ = Wrap::None;
    row_ = clamp_row(row) - 1;
    col_ = clamp_col(col) - 1;
}

std::string ScreenModel::row_text(int row) const
{
    std::string text(SCREEN_COLS, ' ');
    for (int col = 1; col <= SCREEN_COLS; ++col) text[col - 1] = static_cast<char>(at(row, col).ch);
    return text;
}

void ScreenModel::save(unsigned char* buffer) const
{
    for (int i = 0; i < CELLS; ++i) {
        buffer[2 * i] = cells_[i].ch;
        buffer[2 * i + 1] = cells_[i].attr;
    }
    buffer[2 * CELLS] = static_cast<unsigned char>(row_ + 1);
    buffer[2 * CELLS + 1] = static_cast<unsigned char>(col_ + 1);
    buffer[2 * CELLS + 2] = attr_;
    buffer[2 * CELLS + 3] = 0;
    buffer[2 * CELLS + 4] = 0;
}

void ScreenModel::restore(const unsigned char* buffer)
{
    for (int i = 0; i < CELLS; ++i) cells_[i] = Cell{buffer[2 * i], buffer[2 * i + 1]};
    set_cursor(buffer[2 * CELLS], buffer[2 * CELLS + 1]);
    attr_ = buffer[2 * CELLS + 2];
    pending_.clear();
}

std::string ScreenModel::redraw_ansi(int top, int left, int bottom, int right) const
{
    top = clamp_row(top);
    bottom = clamp_row(bottom);
    left = clamp_col(left);
    right = clamp_col(right);
    // No wrap while drawing, so that column 80 of row 25 does not scroll the screen.
    std::string out = "\x1b[?7l";
    int current = -1;
    for (int row = top; row <= bottom; ++row) {
        out += ansi_cursor(row, left);
        for (int col = left; col <= right; ++col) {
            const Cell& cell = at(row, col);
            if (cell.attr != current) {
                current = cell.attr;
                out += ansi_for_attribute(current);
            }
            out += static_cast<char>(shows(cell.ch) ? cell.ch : ' ');
        }
    }
    out += "\x1b[?7h";
    out += ansi_for_attribute(attr_);
    out += ansi_cursor(row_ + 1, col_ + 1);
    return out;
}
