// The real line: the caller's stdin/stdout (remote) or the sysop's own terminal (local).
#include "platform/backend_terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <optional>
#include <cstdlib>
#include <string>
#include <utility>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/platform.h"

namespace {

constexpr int IN_FD = 0;
constexpr int OUT_FD = 1;
constexpr std::size_t PENDING_LIMIT = 4096;  // a flood of input is dropped beyond this

constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;

// Telnet commands that a line may leak into the input: IAC IAC is a data byte 255,
// option negotiation and subnegotiation are dropped.
class TelnetFilter {
public:
    // True when ch is data.
    bool pass(unsigned char ch)
    {
        switch (state_) {
        case State::Data:
            if (ch != IAC) return true;
            state_ = State::Command;
            return false;
        case State::Command:
            state_ = ch >= WILL && ch <= DONT ? State::Option : ch == SB ? State::Sub : State::Data;
            return ch == IAC;
        case State::Option: state_ = State::Data; return false;
        case State::Sub: if (ch == IAC) state_ = State::SubCommand; return false;
        case State::SubCommand: state_ = ch == SE ? State::Data : State::Sub; return false;
        }
        return false;
    }

private:
    enum class State { Data, Command, Option, Sub, SubCommand };
    State state_ = State::Data;
};

bool locale_is_utf8()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string lower(value);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    }
    return false;
}

bool wants_utf8(bool remote)
{
    if (od_control.od_charset != Charset::Auto) return od_control.od_charset == Charset::Utf8;
    return !remote && locale_is_utf8();
}

// How long a remote terminal is given to answer a cursor position query.
constexpr int PROBE_WAIT_MS = 300;

// The probe's character, e acute: one column on a UTF-8 terminal, two glyphs elsewhere.
constexpr const char* PROBE_CHARACTER = "\xc3\xa9";

// The first cursor position report (ESC [ row ; col R) in bytes, taken out of them.
bool take_cursor_report(std::string& bytes, int& row, int& col)
{
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
        std::size_t i = at + 1;
        if (i >= bytes.size() || bytes[i++] != '[') continue;
        int numbers[2] = {0, 0};
        bool whole = true;
        for (int n = 0; n < 2 && whole; ++n) {
            std::size_t digits = i;
            while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])) && i - digits < 5)
                numbers[n] = numbers[n] * 10 + (bytes[i++] - '0');
            whole = i > digits && i < bytes.size() && bytes[i++] == (n == 0 ? ';' : 'R');
        }
        if (!whole) continue;
        row = numbers[0];
        col = numbers[1];
        bytes.erase(at, i - at);
        return true;
    }
    return false;
}

const char* charset_name(bool utf8) { return utf8 ? "UTF-8" : "CP437"; }

std::string smaller_note(int rows, int cols)
{
    return rows < SCREEN_ROWS || cols < SCREEN_COLS ? ", smaller than 80x25" : "";
}

void log_terminal(const std::string& text) { od_log_write(("Terminal: " + text).c_str()); }

bool write_all(std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(OUT_FD, data.data(), data.size());
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (kit_signal_pending()) return true;  // the line check ends the visit
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{OUT_FD, POLLOUT, 0};
            if (kit_poll(&out, 1, 1000) > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
            // kit_poll returns at once while a signal is pending: without this the loop would spin.
            if (kit_signal_pending()) return true;
            continue;
        }
        return false;  // EPIPE, EIO: the caller is gone
    }
    return true;
}

class TerminalBackend : public KitBackend {
public:
    explicit TerminalBackend(bool remote) : remote_(remote), utf8_(wants_utf8(remote))
    {
        enter_raw_mode();
        if (remote_ && (od_control.user_ansi || od_control.user_rip)) probe();
        else describe_local();
    }

    bool write(std::string_view cp437) override
    {
        return write_all(utf8_ ? cp437_to_utf8(cp437, kit_form_feed_is_glyph()) : cp437);
    }

    bool speaks_utf8() const override { return utf8_; }

    ReadStatus read(std::string& into, int timeout_ms, ReadKind kind) override
    {
        if (eof_) return ReadStatus::Lost;
        // A look for a key right after a sleep that watched the line and saw nothing
        // needs no look of its own: the idle loop then costs one wait per pass.
        if (!early_.empty()) {
            into += std::exchange(early_, {});
            return ReadStatus::Data;
        }
        bool was_quiet = std::exchange(quiet_, false);
        if (was_quiet && timeout_ms == 0 && kind == ReadKind::Key) return ReadStatus::Timeout;
        pollfd in{IN_FD, POLLIN, 0};
        int ready = kit_poll(&in, 1, timeout_ms);
        if (ready < 0) return errno == EINTR ? ReadStatus::Timeout : lost();
        if (ready == 0) return ReadStatus::Timeout;
        if (in.revents & POLLNVAL) return lost();
        return take_arrived(into);
    }

    ReadStatus read_or_notice(std::string& into, int timeout_ms, int notice_fd, bool& noticed) override
    {
        noticed = false;
        quiet_ = false;
        if (eof_) return ReadStatus::Lost;
        pollfd both[2] = {{IN_FD, POLLIN, 0}, {notice_fd, POLLIN, 0}};
        int ready = kit_poll(both, 2, timeout_ms);
        if (ready < 0) return errno == EINTR ? ReadStatus::Timeout : lost();
        noticed = both[1].revents != 0;
        if (both[0].revents & POLLNVAL) return lost();
        if (both[0].revents == 0) {
            quiet_ = true;
            return ReadStatus::Timeout;
        }
        return take_arrived(into);
    }

    ReadStatus absorb(std::string& into) override
    {
        ReadStatus status = ReadStatus::Data;
        for (int round = 0; round < 16 && status == ReadStatus::Data && into.size() < PENDING_LIMIT; ++round)
            status = read(into, 0, ReadKind::Key);
        return status;
    }

    bool sleep_until(uint64_t deadline_ms, std::string& into) override
    {
        quiet_ = false;
        into += std::exchange(early_, {});
        for (;;) {
            uint64_t now = kit_now_ms();
            if (now >= deadline_ms || kit_signal_pending()) return true;
            int wait = static_cast<int>(std::min<uint64_t>(deadline_ms - now, INT_MAX));
            // The key is an event of the sleep: it is taken in at once and the sleep goes on.
            pollfd in{IN_FD, POLLIN, 0};
            int ready = kit_poll(eof_ ? nullptr : &in, eof_ ? 0 : 1, wait);
            quiet_ = ready == 0 && !eof_;
            if (ready <= 0) continue;
            if (in.revents & POLLNVAL) {
                lost();
                return false;
            }
            if ((in.revents & (POLLIN | POLLHUP | POLLERR)) && take_arrived(into) == ReadStatus::Lost) return false;
        }
    }

    bool is_local_screen() const override { return !remote_; }

    void restore() override
    {
        if (!remote_) write_all("\x1b[0m");
        if (raw_) tcsetattr(IN_FD, TCSADRAIN, &saved_);
        raw_ = false;
    }

private:
    ReadStatus lost()
    {
        eof_ = true;
        return ReadStatus::Lost;
    }

    // One read of what the line holds: EOF or EIO is the line gone.
    ReadStatus take_arrived(std::string& into)
    {
        unsigned char raw[512];
        ssize_t n = ::read(IN_FD, raw, sizeof raw);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return ReadStatus::Timeout;
        if (n <= 0) return lost();
        std::size_t before = into.size();
        take_input(raw, static_cast<std::size_t>(n), into);
        return into.size() > before ? ReadStatus::Data : ReadStatus::Timeout;
    }

    void enter_raw_mode()
    {
        if (!isatty(IN_FD) || tcgetattr(IN_FD, &saved_) != 0) return;
        termios raw = saved_;
        cfmakeraw(&raw);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(IN_FD, TCSANOW, &raw) == 0;
    }

    // Telnet commands out, CR LF and CR NUL folded to CR, NULs dropped.
    std::string filter_input(const unsigned char* raw, std::size_t n)
    {
        std::string keys;
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char ch = raw[i];
            if (remote_ && !telnet_.pass(ch)) continue;
            bool after_cr = last_in_cr_;
            last_in_cr_ = ch == '\r';
            if (ch == 0 || (after_cr && ch == '\n')) continue;
            keys += static_cast<char>(ch);
        }
        return keys;
    }

    // And UTF-8 folded; an answer to a query that came too late is no key.
    void take_input(const unsigned char* raw, std::size_t n, std::string& into)
    {
        std::string keys = filter_input(raw, n);
        if (late_) take_late_answer(keys);
        if (into.size() >= PENDING_LIMIT) return;
        into += utf8_ ? utf8_to_cp437(keys, utf8_pending_) : keys;
    }

    // What the probe asked: the charset, or the size (after a charset answer, or alone when
    // the configuration names the charset).
    enum class Query { Charset, Size, SizeOnly };

    void take_late_answer(std::string& keys)
    {
        int row = 0, col = 0;
        if (!take_cursor_report(keys, row, col)) return;
        Query query = *std::exchange(late_, std::nullopt);
        if (query == Query::Size || query == Query::SizeOnly) {
            std::string size = std::to_string(col) + "x" + std::to_string(row);
            log_terminal(query == Query::Size ? "answered late: " + size : size + smaller_note(row, col));
            return;
        }
        bool utf8 = col == 2;
        log_terminal(std::string("answered late: ") + charset_name(utf8) + (utf8 != utf8_ ? " from now on" : ""));
        if (utf8 == utf8_) return;
        utf8_ = utf8;
        kit_state().output.caller_known = false;  // what he holds came in the other charset
    }

    // Keys typed while the probe waited stay keys, folded once the charset is known.
    bool await_answer(int& row, int& col, std::string& typed)
    {
        uint64_t deadline = kit_now_ms() + PROBE_WAIT_MS;
        for (uint64_t now = kit_now_ms(); now < deadline && !eof_; now = kit_now_ms()) {
            pollfd in{IN_FD, POLLIN, 0};
            if (::poll(&in, 1, static_cast<int>(deadline - now)) <= 0) continue;
            unsigned char raw[512];
            ssize_t n = ::read(IN_FD, raw, sizeof raw);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) eof_ = true;
            if (n > 0) typed += filter_input(raw, static_cast<std::size_t>(n));
            if (take_cursor_report(typed, row, col)) return true;
        }
        return false;
    }

    // Asks the terminal where the cursor lands after the probe's character and how far it
    // can go, then puts the cursor back at the start of its row and wipes what the probe
    // wrote. A charset the configuration names needs no answer: only the size is asked,
    // and its answer is taken whenever it comes, so the start never waits on it.
    void probe()
    {
        if (od_control.od_charset != Charset::Auto) {
            write_all("\x1b[s\x1b[999;999H\x1b[6n\x1b[u");
            late_ = Query::SizeOnly;
            log_terminal(std::string(charset_name(utf8_)) + " as configured");
            return;
        }
        std::string typed;
        int row = 0, col = 0;
        write_all(std::string("\r") + PROBE_CHARACTER + "\x1b[6n");
        if (!await_answer(row, col, typed)) {
            write_all("\r\x1b[K");
            late_ = Query::Charset;
            log_terminal(std::string("no answer to the cursor query within ") + std::to_string(PROBE_WAIT_MS) +
                         " ms: " + charset_name(utf8_) + ", size unknown");
        } else {
            utf8_ = col == 2;
            write_all("\x1b[999;999H\x1b[6n\x1b[" + std::to_string(row) + ";1H\x1b[K");
            int rows = 0, cols = 0;
            bool sized = await_answer(rows, cols, typed);
            if (!sized) late_ = Query::Size;
            std::string size = sized ? std::to_string(cols) + "x" + std::to_string(rows) : "size unknown";
            log_terminal(std::string(charset_name(utf8_)) + " (answered), " + size + (sized ? smaller_note(rows, cols) : ""));
        }
        early_ = utf8_ ? utf8_to_cp437(typed, utf8_pending_) : typed;
    }

    void describe_local()
    {
        winsize size{};
        bool sized = !remote_ && ::ioctl(OUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
        std::string where = remote_ ? "remote" : "local";
        log_terminal(where + ", " + charset_name(utf8_) +
                     (od_control.od_charset != Charset::Auto ? " as configured" : remote_ ? "" : " by the locale") +
                     (sized ? ", " + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) : ""));
    }

    bool remote_;
    bool utf8_;
    bool raw_ = false;
    bool eof_ = false;
    bool quiet_ = false;  // the last sleep watched the line and nothing came
    bool last_in_cr_ = false;
    termios saved_{};
    TelnetFilter telnet_;
    std::string utf8_pending_;
    std::string early_;         // keys typed during the probe, not yet read
    std::optional<Query> late_;  // the query whose answer may still come
};

}  // namespace

std::unique_ptr<KitBackend> make_terminal_backend(bool remote) { return std::make_unique<TerminalBackend>(remote); }
