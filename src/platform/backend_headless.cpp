// The headless backend for tests: keys from a script, output into the screen model, a virtual clock.
#include "platform/backend_headless.h"

#include <algorithm>
#include <string>

#include <poll.h>

#include "platform/backend.h"
#include "platform/change_notices.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/line_output.h"
#include "platform/platform.h"
#include "platform/windows.h"

namespace {

constexpr char ENQ = 0x05;

class HeadlessBackend : public KitBackend {
public:
    explicit HeadlessBackend(std::string_view keys) : script_(keys) {}

    bool write(std::string_view cp437) override
    {
        output_ += speaks_utf8() ? cp437_to_utf8(cp437, kit_form_feed_is_glyph()) : std::string(cp437);
        // The headless terminal answers ENQ with its answer-back; without one (unless a
        // test sets one) it stays silent for the next look for a key.
        if (cp437.find(ENQ) != std::string_view::npos) {
            kit_state().pending += answer_back_;
            enq_hold_ = answer_back_.empty();
        }
        return true;
    }

    ReadStatus read(std::string& into, int timeout_ms, ReadKind kind) override
    {
        if (timeout_ms != 0) kit_note_wait();
        if (kind == ReadKind::Key && timeout_ms == 0 && !typist_ready()) return ReadStatus::Timeout;
        if (kind == ReadKind::Key) enq_hold_ = false;
        if (next_ < script_.size()) {
            into += script_[next_++];
            last_typed_ms_ = kit_state().virtual_ms;
            return ReadStatus::Data;
        }
        // A dry script: a key wait ends the visit as a dropped line would.
        bool key_wait = kind == ReadKind::Key && timeout_ms != 0;
        return key_wait ? ReadStatus::Lost : ReadStatus::Timeout;
    }

    // The notices are real (a test's directory); a waiting read takes the next key at
    // once, and with the script dry the clock runs on to the deadline.
    ReadStatus read_or_notice(std::string& into, int timeout_ms, int notice_fd, bool& noticed) override
    {
        kit_note_wait();
        pollfd notice{notice_fd, POLLIN, 0};
        noticed = ::poll(&notice, 1, 0) > 0;
        if (noticed) return ReadStatus::Timeout;
        if (next_ < script_.size()) return read(into, timeout_ms, ReadKind::Key);
        if (timeout_ms > 0) kit_state().virtual_ms += static_cast<uint64_t>(timeout_ms);
        return ReadStatus::Timeout;
    }

    bool sleep_until(uint64_t deadline_ms, std::string& /*into*/) override
    {
        kit_note_wait();
        KitState& state = kit_state();
        state.virtual_ms = std::max(state.virtual_ms, deadline_ms);
        return true;
    }

    bool is_headless() const override { return true; }
    // The headless line has no locale: UTF-8 only when the configuration asks for it.
    bool speaks_utf8() const override { return od_control.od_charset == Charset::Utf8; }
    // A visit without a line speed plays on the local screen.
    bool is_local_screen() const override { return od_control.baud == 0; }

    void push(std::string_view keys) { script_ += keys; }
    void set_answer_back(std::string_view bytes) { answer_back_ = bytes; }
    const std::string& output() const { return output_; }

private:
    // The caller types while the program waits, not while it prints: a look for a key
    // finds the next one only once the clock has moved since the last was typed, and
    // never right after an ENQ that the terminal does not answer.
    bool typist_ready()
    {
        bool ready = !enq_hold_ && kit_state().virtual_ms > last_typed_ms_;
        enq_hold_ = false;
        return ready;
    }

    std::string script_;
    uint64_t last_typed_ms_ = 0;
    std::size_t next_ = 0;
    std::string output_;
    std::string answer_back_;
    bool enq_hold_ = false;
};

HeadlessBackend* headless()
{
    KitState& state = kit_state();
    if (!state.backend || !state.backend->is_headless()) return nullptr;
    return static_cast<HeadlessBackend*>(state.backend.get());
}

bool on_screen(int row, int col) { return row >= 1 && row <= SCREEN_ROWS && col >= 1 && col <= SCREEN_COLS; }

}  // namespace

std::unique_ptr<KitBackend> make_headless_backend(std::string_view keys)
{
    return std::make_unique<HeadlessBackend>(keys);
}

void kit_use_headless(std::string_view keys)
{
    KitState& state = kit_state();
    state = KitState{};
    od_control = DoorControl{};
    od_control.od_backend = Backend::Headless;
    kit_clear_signal_flags();
    dir_watch_stop();
    kit_screen().reset();
    kit_close_windows();
    state.backend = make_headless_backend(keys);
    state.started = true;
    kit_start_clocks();
}

void kit_push_keys(std::string_view keys)
{
    if (HeadlessBackend* backend = headless()) backend->push(keys);
}

void kit_type_ahead(std::string_view keys) { kit_state().pending += keys; }

void kit_answer_back(std::string_view bytes)
{
    if (HeadlessBackend* backend = headless()) backend->set_answer_back(bytes);
}

std::string kit_screen_row(int row)
{
    if (row < 1 || row > SCREEN_ROWS) return {};
    return kit_screen().row_text(row);
}

std::string kit_screen_text()
{
    std::string text;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        std::string line = kit_screen().row_text(row);
        line.erase(line.find_last_not_of(' ') + 1);
        if (row > 1) text += '\n';
        text += line;
    }
    text.erase(text.find_last_not_of('\n') + 1);  // the empty rows at the bottom
    return text;
}

unsigned char kit_screen_char(int row, int col) { return on_screen(row, col) ? kit_screen().at(row, col).ch : 0; }

unsigned char kit_screen_attr(int row, int col) { return on_screen(row, col) ? kit_screen().at(row, col).attr : 0; }

int kit_cursor_row() { return kit_screen().cursor_row(); }
int kit_cursor_col() { return kit_screen().cursor_col(); }
int kit_current_attr() { return kit_screen().attr(); }

std::string kit_sent()
{
    HeadlessBackend* backend = headless();
    return backend ? backend->output() : std::string();
}

bool kit_exit_hook_ran() { return kit_state().hook_ran; }
