// The kit's start and its one exit path, the control block and the output edge.
#include "platform/kit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/backend_terminal.h"
#include "platform/kit_line.h"
#include "platform/line_output.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "platform/screen_model.h"
#include "platform/windows.h"

DoorControl od_control;

namespace {

std::unique_ptr<KitBackend> select_backend()
{
    Backend chosen = od_control.od_backend;
    if (chosen == Backend::Auto) chosen = od_control.baud == 0 ? Backend::Local : Backend::Remote;
    if (chosen == Backend::Headless) return make_headless_backend("");
    return make_terminal_backend(chosen == Backend::Remote);
}

void log_start()
{
    char line[200];
    std::snprintf(line, sizeof line, "arrives in %s (%s, %ld baud, %d minutes left)", od_control.od_prog_name.c_str(),
                  od_control.user_rip ? "RIP" : od_control.user_ansi ? "ANSI" : "plain", od_control.baud,
                  od_control.user_timelimit);
    od_log_write(line);
}

// A bare LF becomes CR LF, as every terminal and telnet line wants it; the module's
// own "\n\r" and "\r\n" pass as they are.
std::string with_cr(std::string_view in, bool& last_was_cr)
{
    std::string out;
    out.reserve(in.size() + 8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        char ch = in[i];
        bool cr_follows = i + 1 < in.size() && in[i + 1] == '\r';
        if (ch == '\n' && !last_was_cr && !cr_follows) out += '\r';
        out += ch;
        last_was_cr = ch == '\r';
    }
    return out;
}

// Whatever comes next on the terminal (LORD's screens, the sysop's shell prompt) starts
// in plain colours; on a local screen also on a line of its own below the picture.
void leave_screen(KitState& state)
{
    if (!state.initialised || !state.started || state.line_lost) return;
    bool local = state.backend->is_local_screen();
    std::string bytes;
    if (kit_caller_has_ansi())
        bytes = "\x1b[0m" + (local ? ansi_cursor(SCREEN_ROWS, 1) + "\r\n" : "");
    else if (local && kit_screen().cursor_col() != 1)
        bytes = "\r\n";
    // After the last flush and past the model: the door no longer owns the screen.
    state.output.full_log += bytes;
    state.backend->write(bytes);
}

// Everything after the hook: the log, the terminal, then the process or the test.
[[noreturn]] void finish_exit(int errorlevel)
{
    KitState& state = kit_state();
    if (state.exit_failed && errorlevel == 0) errorlevel = 1;
    // A signal or a write that failed while the module ended the visit itself.
    if (state.line_lost && state.departure.empty()) state.departure = kit_signal_departure();
    std::string how = state.departure.empty() ? std::string("leaves") : "leaves: " + state.departure;
    od_log_write((how + ", errorlevel " + std::to_string(errorlevel)).c_str());
    bool headless = state.backend && state.backend->is_headless();
    kit_close_windows();
    if (state.backend) {
        kit_show_reports();
        kit_flush();  // the last lines before the exit
        leave_screen(state);
        state.backend->restore();
    }
    std::fflush(stdout);
    if (headless) throw DoorExit{errorlevel};
    std::exit(errorlevel);
}

}  // namespace

KitState& kit_state()
{
    static KitState state;
    return state;
}

ScreenModel& kit_screen()
{
    static ScreenModel screen;
    return screen;
}

KitBackend& kit_backend()
{
    KitState& state = kit_state();
    if (!state.backend) od_init();
    // Output from a configuration handler while od_init reads the file.
    if (!state.backend) state.backend = select_backend();
    return *state.backend;
}

void od_init()
{
    KitState& state = kit_state();
    if (state.initialised) return;
    state.initialised = true;
    if (!od_control.od_config_filename.empty())
        od_read_config(od_control.od_config_filename.c_str(), od_control.od_config_function);
    kit_install_signal_handlers();
    log_start();  // before the line opens: its probe of the terminal logs what it found
    // A headless kit set up by a test keeps its script, and a line that output from the
    // configuration handler opened stays open (opening it again would save the raw
    // terminal as the one to give back).
    bool stale = state.backend && state.backend->is_headless() && od_control.od_backend != Backend::Headless;
    if (stale) state.output = LineOutput{};  // held for a test's terminal, not this line
    if (!state.backend || stale) state.backend = select_backend();
    state.started = true;
    kit_start_clocks();
}

void od_set_departure(const char* how)
{
    std::string& departure = kit_state().departure;
    if (departure.empty() && how) departure = how;
}

void od_exit(int errorlevel, bool /*term_call*/)
{
    KitState& state = kit_state();
    bool nested = state.exiting;
    state.exiting = true;
    // A second call (from inside the hook, or after it) skips the hook; before the kit
    // started there is no visit to hand back.
    if (!nested && state.started && !state.hook_ran && od_control.od_before_exit) {
        state.hook_ran = true;
        od_control.od_before_exit();
    }
    finish_exit(errorlevel);
}

void od_exit_failed(bool failed) { kit_state().exit_failed = failed; }

bool kit_form_feed_is_glyph() { return kit_backend().speaks_utf8() && kit_caller_has_ansi(); }

bool od_shows_glyph(unsigned char ch) { return is_screen_glyph(ch) || (ch == 0x0C && kit_form_feed_is_glyph()); }

void kit_draw(const std::vector<OutputPiece>& pieces)
{
    if (pieces.empty()) return;
    kit_backend();
    KitState& state = kit_state();
    ScreenModel& screen = kit_screen();
    screen.set_form_feed_glyph(kit_form_feed_is_glyph());
    // The model sees the full drawing, so that a redraw from it is true. An ANSI
    // caller's terminal may be of either family; a plain one is sent no sequences.
    bool ansi = kit_caller_has_ansi();
    std::vector<OutputPiece> wire;
    for (const OutputPiece& piece : pieces) {
        bool text = piece.kind == OutputPiece::Kind::Text;
        OutputPiece sent = text ? OutputPiece::text(with_cr(piece.bytes, state.last_out_cr)) : piece;
        if (!text) state.last_out_cr = false;  // every other piece ends in its sequence's final byte
        if (ansi) screen.draw_alike(sent, wire);
        else screen.draw(sent, wire);
    }
    kit_hold(std::move(wire));
    kit_check_line();
}

void kit_emit(std::string_view bytes)
{
    if (!bytes.empty()) kit_draw({OutputPiece::text(bytes)});
}
