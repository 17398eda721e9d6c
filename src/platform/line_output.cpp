// The output edge: what the module prints is gathered and leaves in one write when the kit is about to wait.
#include "platform/line_output.h"

#include "platform/cp437.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "platform/screen_model.h"

namespace {

// Past this the gathered output goes at once: a long display starts on the line early.
constexpr std::size_t HOLD_AT_MOST = 8192;

bool rip_or_plain() { return od_control.user_rip || !od_control.user_ansi; }

// Whether the model followed everything since the last flush: a real terminal may
// have taken what it did not understand otherwise.
bool model_followed(const LineOutput& out, const ScreenModel& model)
{
    return model.not_understood() == out.unknown_seen && !model.mid_sequence();
}

// The caller's screen is the model's as it stood at the last flush, so only the
// cells the new screen changes need to go: when the kit knows every cell the caller
// holds and the model followed all of it.
bool may_repaint(const LineOutput& out, const ScreenModel& model)
{
    return !od_control.od_full_repaint && out.caller_known && model_followed(out, model);
}

// The changed cells when they are shorter than the stream and bring the caller's
// screen to the model's exactly; otherwise the stream.
std::string repaint_or_stream(LineOutput& out, const ScreenModel& model, std::string stream, TerminalAttr term_before)
{
    TerminalAttr term = term_before;
    std::string cells = repaint(out.caller, model, term);
    if (cells.size() >= stream.size()) return stream;
    ScreenModel check = out.caller;
    check.feed(cells);
    if (!check.same_state(model)) return stream;
    out.attr = term;
    return cells;
}

std::string bytes_for_line(LineOutput& out, const ScreenModel& model, const std::vector<OutputPiece>& pieces)
{
    if (rip_or_plain()) return pieces_bytes(pieces);
    TerminalAttr term_before = out.attr;
    std::string stream = line_stream(pieces, out.caller.attr(), out.attr);
    if (!may_repaint(out, model)) return stream;
    return repaint_or_stream(out, model, std::move(stream), term_before);
}

void record(LineOutput& out, const ScreenModel& model, std::string full, const std::string& sent)
{
    out.full_log += full;
    out.flushes.push_back({std::move(full), sent, out.pieces, changed_cells(out.caller, model), out.keys_taken});
}

// What the caller holds now, and what the kit knows of it.
void remember(LineOutput& out, const ScreenModel& model)
{
    bool understood = model_followed(out, model);
    bool cleared = model.clears() != out.clears_seen;
    out.caller_known = (out.caller_known || cleared) && understood;
    if (!understood) out.attr.known = false;
    out.caller = model;
    out.clears_seen = model.clears();
    out.unknown_seen = model.not_understood();
    out.pieces = 0;
}

}  // namespace

void kit_hold(std::vector<OutputPiece>&& wire)
{
    LineOutput& out = kit_state().output;
    for (OutputPiece& piece : wire) {
        out.held_bytes += piece.kind == OutputPiece::Kind::Text ? piece.bytes.size() : piece_bytes(piece).size();
        out.held.push_back(std::move(piece));
    }
    ++out.pieces;
    if (out.held_bytes >= HOLD_AT_MOST && !kit_screen().mid_sequence()) kit_flush();
}

void kit_flush()
{
    KitState& state = kit_state();
    LineOutput& out = state.output;
    if (out.held.empty() || !state.backend) return;
    // The caller looks at this screen until more comes: the same on either family.
    if (kit_caller_has_ansi()) kit_screen().settle_wrap(out.held);
    std::vector<OutputPiece> pieces;
    pieces.swap(out.held);
    out.held_bytes = 0;
    const ScreenModel& model = kit_screen();
    std::string sent = bytes_for_line(out, model, pieces);
    if (state.backend->is_headless()) record(out, model, pieces_bytes(pieces), sent);
    remember(out, model);
    if (!state.line_lost && !state.backend->write(sent)) kit_mark_line_lost();
}

void kit_note_wait()
{
    LineOutput& out = kit_state().output;
    if (!out.held.empty()) ++out.held_at_wait;
}

std::string kit_output()
{
    const LineOutput& out = kit_state().output;
    std::string full = out.full_log + pieces_bytes(out.held);
    // As a UTF-8 line would carry it, so that tests see the glyphs the caller gets.
    KitState& state = kit_state();
    if (state.backend && state.backend->speaks_utf8()) return cp437_to_utf8(full, kit_form_feed_is_glyph());
    return full;
}

const std::vector<KitFlush>& kit_flushes() { return kit_state().output.flushes; }

int kit_waits_with_output_held() { return kit_state().output.held_at_wait; }
