// Text to the caller: formatted output with colour codes, attributes, cursor and screen files.
#include "platform/output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/colour_codes.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/retry_calls.h"

namespace {

constexpr int PRINTF_BUFFER = 512;  // 511 characters and the terminator
constexpr std::size_t FILE_CHUNK = 1024;
constexpr char DOS_EOF = 0x1A;

void emit_coloured(std::string_view text)
{
    for (const ColourPiece& piece : split_colour_codes(text, od_control.od_colour_delimiter)) {
        if (piece.is_colour) od_set_attrib(piece.attr);
        else kit_emit(piece.text);
    }
}

}  // namespace

bool kit_caller_has_ansi() { return od_control.user_ansi || od_control.user_rip; }

void od_printf(const char* fmt, ...)
{
    if (!fmt) return;
    char buffer[PRINTF_BUFFER];
    va_list args;
    va_start(args, fmt);
    int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (length < 0) return;
    emit_coloured(std::string_view(buffer, std::min(length, PRINTF_BUFFER - 1)));
}

int od_print_clipped(std::string_view text, int width)
{
    // Column 80 would wrap: the room ends before it.
    int room = std::min(width, SCREEN_COLS - kit_screen().cursor_col());
    int shown = 0;
    int attr_after = -1;  // a colour code past the cut, set once at the end
    std::string run;
    for (const ColourPiece& piece : split_colour_codes(text, od_control.od_colour_delimiter)) {
        if (piece.is_colour) {
            if (shown < room) od_set_attrib(piece.attr);
            else attr_after = piece.attr;
            continue;
        }
        run.clear();
        for (char c : piece.text) {
            if (shown >= room) break;
            if (!od_shows_glyph(static_cast<unsigned char>(c))) continue;
            run += c;
            ++shown;
        }
        kit_emit(run);
    }
    od_set_attrib(attr_after);
    return shown;
}

void od_disp_str(const char* text)
{
    if (text) kit_emit(text);
}

void od_disp(const char* buffer, int size, bool /*local_echo: the model always sees it*/)
{
    if (buffer && size > 0) kit_emit(std::string_view(buffer, static_cast<std::size_t>(size)));
}

void od_disp_emu(const char* text, bool /*remote_echo*/)
{
    if (!text) return;
    std::string_view line(text);
    kit_emit(line.substr(0, ansi_complete_length(line)));
}

void od_putch(int ch)
{
    char byte = static_cast<char>(ch);
    kit_emit(std::string_view(&byte, 1));
}

void od_repeat(char ch, int times)
{
    if (times > 0) kit_emit(std::string(static_cast<std::size_t>(times), ch));
}

void od_set_attrib(int attribute)
{
    if (attribute < 0) return;  // "no change"
    attribute &= 0xFF;
    ScreenModel& screen = kit_screen();
    if (!kit_caller_has_ansi()) {
        screen.set_attr(attribute);  // a plain terminal has no colours to change
    } else if (attribute != screen.attr()) {
        kit_draw({OutputPiece::colour(attribute)});
    }
}

void od_set_cursor(int row, int col)
{
    if (kit_caller_has_ansi()) kit_draw({OutputPiece::move(row, col)});
}

void od_clr_scr()
{
    // ANSI.SYS homes on 2J but not every terminal does; the clear's own home keeps both in step.
    if (kit_caller_has_ansi()) kit_draw({OutputPiece::of(OutputPiece::Kind::Clear)});
    else kit_emit(PLAIN_CLEAR);
}

void od_clr_line()
{
    if (kit_caller_has_ansi()) {
        kit_draw({OutputPiece::of(OutputPiece::Kind::EraseLine)});
        return;
    }
    // Spaces up to column 79 (column 80 would wrap), then back to where we were.
    int count = SCREEN_COLS - kit_screen().cursor_col();
    if (count <= 0) return;
    std::string blank(static_cast<std::size_t>(count), ' ');
    kit_emit(blank + std::string(static_cast<std::size_t>(count), '\b'));
}

bool od_send_file(const char* path)
{
    if (!path || !*path) return false;
    std::string data;
    if (!read_whole_file(dos_path(path), data)) return false;
    std::size_t end = data.find(DOS_EOF);
    if (end != std::string::npos) data.resize(end);  // a SAUCE record may follow
    std::string_view rest(data);
    rest = rest.substr(0, ansi_complete_length(rest));  // a damaged file's cut-off sequence
    while (!rest.empty()) {  // in chunks, so that a dropped line stops the display soon
        // Each chunk ends after a whole sequence, so that the kit sees every clear whole.
        std::string_view chunk = rest.substr(0, FILE_CHUNK);
        if (chunk.size() < rest.size() && ansi_complete_length(chunk) > 0) chunk = chunk.substr(0, ansi_complete_length(chunk));
        kit_emit(chunk);
        rest.remove_prefix(chunk.size());
    }
    return true;
}

int od_cursor_col() { return kit_screen().cursor_col(); }

int od_cursor_row() { return kit_screen().cursor_row(); }
