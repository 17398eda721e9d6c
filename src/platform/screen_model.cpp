// The screen model: an ANSI.SYS-style emulator over 80x25 cells of CP437 character and PC attribute,
// or one that takes the bytes as VT100/xterm terminals do where the two families part.
#include "platform/screen_model.h"

#include <algorithm>

#include "platform/colour_codes.h"

namespace {

constexpr int CELLS = SCREEN_ROWS * SCREEN_COLS;
constexpr std::size_t MAX_SEQUENCE = 64;  // longer "sequences" are noise, not ANSI
constexpr unsigned char ESC = 0x1B;

// Rows and columns are 1-based here and in the public calls; row_ and col_ are 0-based.
int clamp_row(int row) { return std::clamp(row, 1, SCREEN_ROWS); }
int clamp_col(int col) { return std::clamp(col, 1, SCREEN_COLS); }

// Numeric parameters of a CSI sequence; a missing one is -1.
struct Params {
    int values[16];
    int count = 0;
    char prefix = 0;  // '?' or '=' for private modes

    // Splits at semicolons, and the last push runs even for empty text. So "5;;7" gives 5, -1, 7,
    // and the bare ESC [ m gives one missing parameter, which apply_csi and sgr_attribute read as
    // 0.
    explicit Params(std::string_view text)
    {
        if (!text.empty() && (text[0] == '?' || text[0] == '=')) {
            prefix = text[0];
            text.remove_prefix(1);
        }
        int value = -1;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                // Capped at each digit, so a long run of digits cannot overflow the int.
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
        // Parameters after the sixteenth are dropped.
        if (count < 16) values[count++] = value;
    }
    // The fallback stands in for a missing parameter or one past the end; a written 0 stays 0.
    int get(int i, int fallback) const { return i < count && values[i] >= 0 ? values[i] : fallback; }
    // Cursor counts and positions treat 0 as 1, as ANSI.SYS does.
    int at_least_one(int i) const { return std::max(get(i, 1), 1); }
};

// What the emulator makes of bytes that start with ESC. The one reader of escape
// text: the model's feed, the check of a repaint and the cut of a damaged file use it.
struct Escape {
    enum class Kind {
        Sequence,      // ESC [ parameters final
        NotASequence,  // no [ after the ESC: ANSI.SYS drops the ESC
        Broken,        // a byte that is neither parameter nor final, or too long a run
        Unfinished,    // the bytes end before the sequence does
    } kind;
    std::size_t length;        // the bytes it takes
    bool drops_breaker = false;   // Broken: the byte that broke it off (a parameter too many) goes with it
    char final = 0;
    // A view into the bytes given to read_escape, valid only as long as they are.
    std::string_view params;
};

// Looks only at the front of bytes, which must start with the ESC. For ESC [ 3 1 m X the result is
// Sequence with length 5, final 'm' and params "31"; the X is left for the caller.
Escape read_escape(std::string_view bytes)
{
    if (bytes.size() < 2) return {Escape::Kind::Unfinished, bytes.size(), false, 0, {}};
    if (bytes[1] != '[') return {Escape::Kind::NotASequence, 1, false, 0, {}};
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        auto ch = static_cast<unsigned char>(bytes[i]);
        if (ch >= 0x40 && ch <= 0x7E) return {Escape::Kind::Sequence, i + 1, false, static_cast<char>(ch), bytes.substr(2, i - 2)};
        // The length stops short of the breaking byte, so a line feed or a new ESC inside a
        // sequence is still read afterwards.
        if (ch < 0x20 || ch > 0x3F) return {Escape::Kind::Broken, i, false, 0, {}};
        // Tested after the final byte, so a final at index 64 still ends a sequence. A parameter
        // byte there breaks it off, and the length of 65 takes that byte along.
        if (i >= MAX_SEQUENCE) return {Escape::Kind::Broken, i + 1, true, 0, {}};
    }
    return {Escape::Kind::Unfinished, bytes.size(), false, 0, {}};
}

// Whether bytes start with a cursor move to row 1, column 1.
bool starts_with_home(std::string_view bytes)
{
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != ESC) return false;
    Escape e = read_escape(bytes);
    Params p(e.params);
    const EscapeSequence* sequence = escape_sequence(e.final);
    // Missing parameters and zeros both count as 1, so ESC [ H is a home just as ESC [ 1 ; 1 H is.
    return e.kind == Escape::Kind::Sequence && sequence && sequence->absolute && !p.prefix && p.at_least_one(0) == 1 &&
           p.at_least_one(1) == 1;
}

// Whether a sequence leaves both families agreeing where the cursor stands after a
// wrap: a colour change (the wrap still waits) or an absolute move.
bool keeps_wrap_alike(const Escape& e)
{
    const EscapeSequence* sequence = e.kind == Escape::Kind::Sequence ? escape_sequence(e.final) : nullptr;
    return sequence && (sequence->action == SequenceAction::Colour || (sequence->absolute && !Params(e.params).prefix));
}

bool keeps_wrap_alike(const OutputPiece& piece)
{
    using Kind = OutputPiece::Kind;
    return piece.kind == Kind::Colour || piece.kind == Kind::Move || piece.kind == Kind::Home;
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
    // The last ESC is enough to look at: an earlier sequence still open there is broken off by
    // that ESC. "ab" followed by ESC [ 3 gives 2, so the caller can cut before the open sequence.
    std::size_t esc = bytes.rfind(static_cast<char>(ESC));
    if (esc == std::string_view::npos) return bytes.size();
    return read_escape(bytes.substr(esc)).kind == Escape::Kind::Unfinished ? esc : bytes.size();
}

std::string ansi_cursor(int row, int col)
{
    return "\x1b[" + std::to_string(clamp_row(row)) + ";" + std::to_string(clamp_col(col)) + "H";
}

// Leaves family_ as it is. Attribute 7 is also what a colour reset (SGR 0) sets.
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

std::string piece_bytes(const OutputPiece& piece)
{
    using Kind = OutputPiece::Kind;
    switch (piece.kind) {
    // A colour read from a stream keeps the bytes it came with; one made by the kit has only attr,
    // and its bytes are built from that.
    case Kind::Colour: return piece.bytes.empty() ? ansi_for_attribute(piece.attr) : piece.bytes;
    case Kind::Move: return ansi_cursor(piece.row, piece.col);
    case Kind::Home: return "\x1b[H";
    // The families differ on whether the clear itself homes the cursor, so the home is written
    // out.
    case Kind::Clear: return "\x1b[2J\x1b[H";
    case Kind::EraseLine: return "\x1b[K";
    case Kind::Wrap: return piece.on ? "\x1b[?7h" : "\x1b[?7l";
    default: return piece.bytes;
    }
}

std::string pieces_bytes(const std::vector<OutputPiece>& pieces)
{
    std::string out;
    for (const OutputPiece& piece : pieces) out += piece_bytes(piece);
    return out;
}

void ScreenModel::feed(std::string_view bytes) { read(bytes, nullptr, false); }

void ScreenModel::feed(std::string_view bytes, std::vector<OutputPiece>& read_pieces) { read(bytes, &read_pieces, false); }

// The result can be longer than bytes: it also holds the cursor moves, blanks and homes put in to
// keep the two families in step, and a form feed comes out as a clear and home.
std::string ScreenModel::feed_alike(std::string_view bytes)
{
    std::vector<OutputPiece> sent;
    read(bytes, &sent, true);
    return pieces_bytes(sent);
}

void ScreenModel::feed_alike(std::string_view bytes, std::vector<OutputPiece>& sent) { read(bytes, &sent, true); }

// Takes turns between text, handed to read_text up to the next ESC, and escapes, judged by
// read_escape and carried out by apply_csi. An escape cut off by the end of bytes waits in
// pending_ for the next feed. sent may be null, when only the model is to change; alike adds the
// pieces that keep both families together.
void ScreenModel::read(std::string_view bytes, std::vector<OutputPiece>* sent, bool alike)
{
    using Kind = OutputPiece::Kind;
    auto add = [sent](OutputPiece piece) {
        // Empty noise comes up when the first byte of a feed breaks off a sequence begun earlier:
        // all the bytes it takes have already gone out.
        if (sent && !(piece.kind == Kind::Noise && piece.bytes.empty())) sent->push_back(std::move(piece));
    };
    // The byte after a dropped ESC, or after the byte that broke a sequence off: ANSI.SYS
    // takes it on its own, as a plain feed does.
    bool on_its_own = false;
    while (!bytes.empty()) {
        if (pending_.empty() && static_cast<unsigned char>(bytes[0]) != ESC) {
            // find gives npos when no ESC follows, and min turns that into the rest of the bytes.
            std::size_t run = on_its_own ? 1 : std::min(bytes.find(static_cast<char>(ESC)), bytes.size());
            read_text(bytes.substr(0, run), sent, alike && !on_its_own);
            bytes.remove_prefix(run);
            on_its_own = false;
            continue;
        }
        std::size_t before = pending_.size();
        std::string joined;
        std::string_view at = bytes;
        if (before > 0) {
            // read_escape decides within 65 bytes, so this much of the new feed is enough and a
            // long one is not copied whole.
            joined = pending_ + std::string(bytes.substr(0, MAX_SEQUENCE + 1));
            at = joined;
        }
        Escape e = read_escape(at);
        // With before above 0, the start of the sequence has already gone out, and a piece put in
        // now would land in the middle of it.
        if (alike && before == 0 && !on_its_own && !(wrapped_ == Wrap::Line && keeps_wrap_alike(e)))
            settle_wrap_into(sent);
        on_its_own = false;
        if (e.kind == Escape::Kind::Unfinished) {
            // pending_ keeps the whole sequence so far, but the noise piece holds only this feed's
            // bytes, as the earlier ones were sent before.
            pending_ = std::string(at);
            OutputPiece noise = OutputPiece::with_bytes(Kind::Noise, bytes);
            noise.unfinished = true;
            add(std::move(noise));
            return;
        }
        pending_.clear();
        // Only this feed's share is taken. With ESC [ 3 pending and "1mHi" arriving, the length is
        // 5 and before is 3, so "1m" goes and "Hi" stays. The difference cannot be negative, since
        // the pending bytes alone did not decide the sequence.
        std::string_view taken = bytes.substr(0, e.length - before);
        bytes.remove_prefix(taken.size());
        if (e.kind != Escape::Kind::Sequence) {
            ++not_understood_;
            on_its_own = !e.drops_breaker;
            add(OutputPiece::with_bytes(Kind::Noise, taken));
            continue;
        }
        // Compared after apply_csi to learn whether it cleared the screen or met something
        // unknown. A colour change with an unknown code is sent as Sequence, so that its own bytes
        // are kept.
        unsigned long clears = clears_, unknown = not_understood_;
        apply_csi(e.final, e.params);
        // A sequence begun in an earlier feed went out then as unfinished noise.
        Kind kind = before > 0 ? Kind::Noise : e.final == 'm' && unknown == not_understood_ ? Kind::Colour : Kind::Sequence;
        OutputPiece piece = OutputPiece::with_bytes(kind, taken);
        // Read after apply_csi, so the piece carries the attribute the sequence led to.
        piece.attr = attr_;
        piece.final = e.final;
        add(std::move(piece));
        // A clear homes the cursor in one family only, so a home follows unless the stream brings
        // its own next. It goes through the model too, which may not have homed.
        if (alike && clears_ != clears && !starts_with_home(bytes)) apply_and_add(OutputPiece::of(Kind::Home), sent);
    }
}

// Without alike the whole text is one piece. With it, the text is cut before each byte that does
// not show, so that a wrap can be settled first: "ab", form feed, "cd" becomes text "ab", a clear,
// text "cd".
void ScreenModel::read_text(std::string_view bytes, std::vector<OutputPiece>* sent, bool alike)
{
    std::size_t start = 0;
    auto flush_run = [&](std::size_t end) {
        if (end == start) return;
        std::string_view run = bytes.substr(start, end - start);
        for (char c : run) text_byte(static_cast<unsigned char>(c));
        if (sent) sent->push_back(OutputPiece::text(run));
    };
    for (std::size_t i = 0; alike && i < bytes.size(); ++i) {
        auto ch = static_cast<unsigned char>(bytes[i]);
        if (shows(ch)) continue;
        flush_run(i);
        // The control byte opens the next run and goes out with it; a form feed is skipped
        // instead, since the clear replaces it.
        start = i;
        // Needed before a control byte: after a full line DOS stands at the start of the next one
        // and an xterm still in column 80, so a carriage return would leave them a line apart.
        settle_wrap_into(sent);
        if (ch == 0x0C) {  // DOS clears on a form feed, an xterm moves a line down
            apply_and_add(OutputPiece::of(OutputPiece::Kind::Clear), sent);
            start = i + 1;
        }
    }
    flush_run(bytes.size());
}

void ScreenModel::text_byte(unsigned char ch)
{
    // A DOS screen shows these as glyphs; other terminals act on them or drop them.
    if (is_screen_glyph(ch) && (ch < 0x20 || ch == 0x7F)) ++not_understood_;
    // Reset before put_char, which may set it again when this very character fills the line.
    wrapped_ = Wrap::None;
    if (shows(ch)) put_char(ch);
    else control(ch);
}

// The same piece goes to the model and to the output, so what is sent matches what the model
// shows.
void ScreenModel::apply_and_add(const OutputPiece& piece, std::vector<OutputPiece>* sent)
{
    apply(piece);
    if (sent) sent->push_back(piece);
}

void ScreenModel::apply(const OutputPiece& piece)
{
    using Kind = OutputPiece::Kind;
    switch (piece.kind) {
    case Kind::Text:
        for (char c : piece.bytes) text_byte(static_cast<unsigned char>(c));
        break;
    // Takes attr as the result and does not read the piece's bytes.
    case Kind::Colour: attr_ = static_cast<unsigned char>(piece.attr); break;
    case Kind::Move: set_cursor(piece.row, piece.col); break;
    case Kind::Home: set_cursor(1, 1); break;
    case Kind::Clear:
        clear_screen();
        set_cursor(1, 1);
        break;
    case Kind::EraseLine:
        // Ends both wrap states by hand, as apply_csi does when an erase comes in as bytes.
        wrap_pending_ = false;
        wrapped_ = Wrap::None;
        erase_line(0);
        break;
    case Kind::Wrap:
        wrapped_ = Wrap::None;
        autowrap_ = piece.on;
        break;
    default: read(piece.bytes, nullptr, false); break;
    }
}

// Whether the piece must go through the emulator as its bytes.
bool ScreenModel::needs_reading(const OutputPiece& piece) const
{
    using Kind = OutputPiece::Kind;
    // While a sequence is pending, the bytes of a piece could continue or break it, so even a
    // plain colour or move must go through read.
    if (piece.kind == Kind::Sequence || piece.kind == Kind::Noise || mid_sequence()) return true;
    return piece.kind == Kind::Text && piece.bytes.find(static_cast<char>(ESC)) != std::string::npos;
}

void ScreenModel::draw(const OutputPiece& piece, std::vector<OutputPiece>& sent)
{
    if (needs_reading(piece)) read(piece_bytes(piece), &sent, false);
    else apply_and_add(piece, &sent);
}

void ScreenModel::draw_alike(const OutputPiece& piece, std::vector<OutputPiece>& sent)
{
    if (needs_reading(piece)) return read(piece_bytes(piece), &sent, true);
    if (piece.kind == OutputPiece::Kind::Text) return read_text(piece.bytes, &sent, true);
    // A colour or an absolute move after a line wrap needs no settling. After a wrap that scrolled
    // it does, because the xterm has yet to scroll.
    if (!(wrapped_ == Wrap::Line && keeps_wrap_alike(piece))) settle_wrap_into(&sent);
    apply_and_add(piece, &sent);
}

std::string ScreenModel::settle_wrap()
{
    std::vector<OutputPiece> sent;
    settle_wrap_into(&sent);
    return pieces_bytes(sent);
}

void ScreenModel::settle_wrap(std::vector<OutputPiece>& sent) { settle_wrap_into(&sent); }

// Does nothing when no wrap is open. Both pieces reset wrapped_ as they are applied, so at most
// one is sent and a second call adds none.
void ScreenModel::settle_wrap_into(std::vector<OutputPiece>* sent)
{
    // An xterm still stands in column 80: the cursor goes where DOS has it.
    if (wrapped_ == Wrap::Line) apply_and_add(OutputPiece::move(row_ + 1, col_ + 1), sent);
    // An xterm has not scrolled yet: a blank where DOS has one at the start of its new
    // last line scrolls it, and the cursor steps back.
    if (wrapped_ == Wrap::Screen) apply_and_add(OutputPiece::text(" \b"), sent);
}

void ScreenModel::control(unsigned char ch)
{
    // NUL and BEL do not touch the cursor, so a waiting wrap outlives them.
    if (ch != 0x00 && ch != 0x07) wrap_pending_ = false;
    switch (ch) {
    case 0x08:
        if (col_ > 0) --col_;
        break;
    case 0x09:
        // Stops are 8 columns apart, counted from 0: column 10 goes to 16, and column 75 would
        // reach 80 and is held at 79.
        col_ = std::min((col_ / 8 + 1) * 8, SCREEN_COLS - 1);
        break;
    case 0x0A:
        line_feed();
        break;
    case 0x0C:
        ++not_understood_;  // a clear on a BBS terminal, a line feed on others
        if (!reading_of(family_).form_feed_clears) {
            line_feed();
        } else {  // as a clear and home
            erase_display(2);
            row_ = col_ = 0;
        }
        break;
    case 0x0D:
        col_ = 0;
        break;
    default:  // NUL and BEL show nothing
        break;
    }
}

// Changes the model only; read makes the piece to send. Relative moves stop at the edges and do
// not scroll.
void ScreenModel::apply_csi(char final, std::string_view text)
{
    Params p(text);
    // Cursor moves, erases and the saved cursor end a waiting wrap; colours and modes do not.
    if (ends_waiting_wrap(final)) wrap_pending_ = false;
    // A colour change leaves the cursor alone, so the difference between the families after a wrap
    // is still there to settle.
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
        // The attribute is saved in both families, but only some bring it back.
        if (reading_of(family_).restore_brings_attr) attr_ = saved_attr_;
        break;
    case 'J':
        // Goes through clear_screen so that clears_ goes up, by which read knows to add a home.
        if (p.get(0, 0) == 2) clear_screen();
        else if (p.get(0, 0) > 2) ++not_understood_;
        else erase_display(p.get(0, 0));
        break;
    case 'K': erase_line(p.get(0, 0)); break;
    // Gets the raw text, as sgr_attribute also serves without a model and reads the parameters
    // itself.
    case 'm': apply_sgr(text); break;
    case 'h':
    case 'l':
        // Either prefix, '?' or '=', is taken for the wrap mode; without one, 7 is counted as not
        // understood.
        if (p.prefix && p.get(0, 0) == 7) autowrap_ = final == 'h';
        else ++not_understood_;
        break;
    default:  // everything else ANSI.SYS ignores too
        ++not_understood_;
        break;
    }
}

// The low three bits are the foreground, 0x08 bright, the next three the background, 0x80 blink.
// From 7, the text "1;7" gives 0x0F, then 0x78: the colours swap and bright stays. Unknown codes
// are passed over while the others still count. understood is only ever set to false, so the
// caller must start it as true.
int sgr_attribute(int attr, std::string_view text, bool& understood)
{
    Params p(text);
    if (p.prefix) understood = false;
    for (int i = 0; i < p.count; ++i) {
        int v = p.get(i, 0);
        // Taken anew for each parameter, so that a swap or a hide works on what the ones before it
        // left.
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

// The saved attribute counts only if one of the two families would bring it back. The counters and
// wrapped_ are left out.
bool ScreenModel::same_state(const ScreenModel& other) const
{
    return cells_ == other.cells_ && row_ == other.row_ && col_ == other.col_ && attr_ == other.attr_ &&
           saved_row_ == other.saved_row_ && saved_col_ == other.saved_col_ && autowrap_ == other.autowrap_ &&
           pending_ == other.pending_ && wrap_pending_ == other.wrap_pending_ &&
           (saved_attr_ == other.saved_attr_ ||
            !(reading_of(family_).restore_brings_attr || reading_of(other.family_).restore_brings_attr));
}

// Both ends are included. Blanks take the current attribute, so erased and scrolled-in cells get
// the current background colour.
void ScreenModel::fill(int from, int to)
{
    for (int i = std::max(from, 0); i <= std::min(to, CELLS - 1); ++i) cells_[i] = Cell{' ', attr_};
}

void ScreenModel::clear_screen()
{
    wrap_pending_ = false;
    wrapped_ = Wrap::None;
    ++clears_;
    erase_display(2);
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
        // The other family's cursor stays where it was.
        if (reading_of(family_).clear_homes) row_ = col_ = 0;
    }
}

void ScreenModel::erase_line(int mode)
{
    int start = row_ * SCREEN_COLS;
    if (mode == 0) fill(start + col_, start + SCREEN_COLS - 1);
    else if (mode == 1) fill(start, start + col_);
    else fill(start, start + SCREEN_COLS - 1);
}

// Column 80 is where the families part. If the wrap waits, the cursor stays there and the next
// character moves down first; otherwise it moves down at once, and wrapped_ notes that an xterm
// would not have. With autowrap off the cursor stays, and later characters overwrite the last
// cell.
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
    } else if (autowrap_ && reading_of(family_).wrap_waits) {
        wrap_pending_ = true;
    } else if (autowrap_) {
        // Must be worked out before line_feed changes row_: on the last row the feed scrolls,
        // which needs a different way of settling.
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
    // Copying forwards is right for this overlap, as each row lands above the one it is read from.
    std::copy(cells_.begin() + SCREEN_COLS, cells_.end(), cells_.begin());
    fill(CELLS - SCREEN_COLS, CELLS - 1);
}

void ScreenModel::put(int row, int col, Cell cell)
{
    // A cell outside the screen is ignored, not clamped as a cursor is, so nothing at the edge
    // gets overwritten by mistake.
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

// The buffer needs 2 * CELLS + 5 bytes, 4005 for 80x25: character and attribute pairs, then the
// 1-based row and column, the attribute and two zeros. The saved cursor, the wrap mode and a
// pending sequence are not kept.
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
    // Clamps a position outside the screen and also ends any wrap still open from before.
    set_cursor(buffer[2 * CELLS], buffer[2 * CELLS + 1]);
    attr_ = buffer[2 * CELLS + 2];
    // A half-read sequence belongs to the output before the restore and would swallow the start of
    // what comes next.
    pending_.clear();
}

std::string ScreenModel::redraw_ansi(int top, int left, int bottom, int right) const
{
    return pieces_bytes(redraw(top, left, bottom, right));
}

std::vector<OutputPiece> ScreenModel::redraw(int top, int left, int bottom, int right) const
{
    top = clamp_row(top);
    bottom = clamp_row(bottom);
    left = clamp_col(left);
    right = clamp_col(right);
    // No wrap while drawing, so that column 80 of row 25 does not scroll the screen.
    std::vector<OutputPiece> out{OutputPiece::of(OutputPiece::Kind::Wrap, false)};
    // No cell has attribute -1, so the first one brings a colour piece. The value carries over
    // from row to row, and a row starting in the same colour needs none.
    int current = -1;
    for (int row = top; row <= bottom; ++row) {
        out.push_back(OutputPiece::move(row, left));
        std::string run;
        for (int col = left; col <= right; ++col) {
            const Cell& cell = at(row, col);
            if (cell.attr != current) {
                // The run so far goes out before the colour changes: cells A, A, B with attributes
                // 7, 7, 12 give colour 7, "AA", colour 12, "B".
                if (!run.empty()) out.push_back(OutputPiece::text(run));
                run.clear();
                current = cell.attr;
                out.push_back(OutputPiece::colour(current));
            }
            // A byte that does not show becomes a blank, since as a control code it would shift
            // the rest of the row.
            run += static_cast<char>(shows(cell.ch) ? cell.ch : ' ');
        }
        out.push_back(OutputPiece::text(run));
    }
    out.push_back(OutputPiece::of(OutputPiece::Kind::Wrap, true));
    // Drawing has changed the colour and moved the cursor, so both are put back to the model's
    // own.
    out.push_back(OutputPiece::colour(attr_));
    out.push_back(OutputPiece::move(row_ + 1, col_ + 1));
    return out;
}
