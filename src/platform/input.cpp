// Keys from the caller: escape-sequence decoding, key waits, one-of-a-set answers and line input.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/kit_line.h"
#include "platform/line_output.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

constexpr char ESC = 0x1B;
// The time a lone ESC is given before it counts as a key on its own.
constexpr int ESC_TIMEOUT_MS = 50;
constexpr std::size_t LONGEST_PARAMETERS = 16;  // beyond this it is no key sequence

struct Decoded {
    int key = 0;            // 0: the bytes were swallowed (an unknown sequence)
    std::size_t used = 0;
    bool need_more = false;
};

int final_byte_key(char final)
{
    switch (final) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'Z': return KEY_SHIFT_TAB;
    case 'M': return '\r';  // keypad Enter in application mode
    default: return 0;
    }
}

int tilde_key(int number)
{
    switch (number) {
    case 1: case 7: return KEY_HOME;
    case 2: return KEY_INSERT;
    case 3: return KEY_DELETE;
    case 4: case 8: return KEY_END;
    case 5: return KEY_PGUP;
    case 6: return KEY_PGDN;
    default: return 0;
    }
}

// ESC [ parameters final
Decoded decode_csi(std::string_view in)
{
    std::size_t i = 2;
    while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) {
        if (i - 2 >= LONGEST_PARAMETERS) return {ESC, 1, false};
        ++i;
    }
    if (i == in.size()) return {0, 0, true};
    char final = in[i];
    if (final < 0x40 || final > 0x7E) return {ESC, 1, false};
    if (final != '~') return {final_byte_key(final), i + 1, false};
    return {tilde_key(std::atoi(std::string(in.substr(2, i - 2)).c_str())), i + 1, false};
}

// ESC O final: the cursor keys in application mode, or the number pad in application
// keypad mode, which sends its digits and signs as letters.
int ss3_key(char final)
{
    static constexpr std::string_view KEYPAD_LETTERS = "pqrstuvwxyjklmnoX";
    static constexpr std::string_view KEYPAD_KEYS = "0123456789*+,-./=";
    std::size_t at = KEYPAD_LETTERS.find(final);
    return at != std::string_view::npos ? KEYPAD_KEYS[at] : final_byte_key(final);
}

Decoded decode(std::string_view in)
{
    if (in.empty()) return {};
    auto first = static_cast<unsigned char>(in[0]);
    if (first != ESC) return {first, 1, false};
    if (in.size() == 1) return {0, 0, true};
    if (in[1] == '[') return decode_csi(in);
    if (in[1] != 'O') return {ESC, 1, false};
    if (in.size() == 2) return {0, 0, true};
    return {ss3_key(in[2]), 3, false};
}

// The next whole key from what has arrived, pulling the rest of a started escape
// sequence from the line. 0 when nothing that makes a key is there.
int next_arrived_key(KitBackend& backend, std::string& pending)
{
    while (!pending.empty()) {
        Decoded d = decode(pending);
        if (d.need_more) {
            kit_flush();
            if (backend.read(pending, ESC_TIMEOUT_MS, ReadKind::Continuation) == ReadStatus::Data) continue;
            d = {ESC, 1, false};  // a lone ESC
        }
        pending.erase(0, d.used);
        if (d.key) return d.key;
    }
    return 0;
}

bool is_enter(int key) { return key == '\r' || key == '\n'; }
bool is_backspace(int key) { return key == 8 || key == 127; }

}  // namespace

int direction_digit(int key)
{
    switch (key) {
    case KEY_UP: return '8';
    case KEY_DOWN: return '2';
    case KEY_LEFT: return '4';
    case KEY_RIGHT: return '6';
    case KEY_HOME: return '7';
    case KEY_PGUP: return '9';
    case KEY_END: return '1';
    case KEY_PGDN: return '3';
    default: return key;
    }
}

int od_get_key(bool wait)
{
    KitBackend& backend = kit_backend();
    KitState& state = kit_state();
    if (wait) kit_show_reports();  // before a key typed ahead is taken
    // The read below takes in what has arrived; an absorb first would look twice.
    kit_check_line();
    for (;;) {
        if (int key = next_arrived_key(backend, state.pending)) {
            kit_key_arrived();
            ++state.output.keys_taken;
            return key;
        }
        if (wait) kit_before_wait();
        int timeout = !wait ? 0 : backend.is_headless() ? -1 : kit_ms_to_next_deadline();
        ReadStatus status = backend.read(state.pending, timeout, ReadKind::Key);
        if (status == ReadStatus::Lost) {
            kit_mark_line_lost();
            kit_check_line();
            if (wait) od_exit(0);  // only while already exiting: no key will ever come
        } else if (status == ReadStatus::Timeout) {
            kit_check_line();
        }
        if (!wait && status != ReadStatus::Data) return 0;
    }
}

bool od_acknowledge()
{
    KitState& state = kit_state();
    if (!state.exiting) {
        od_get_key(true);  // a line lost meanwhile ends the visit as at any key wait
        return true;
    }
    if (state.line_lost) return false;
    KitBackend& backend = kit_backend();
    kit_flush();
    uint64_t wait_ms = od_control.od_inactivity > 0 ? uint64_t(od_control.od_inactivity) * 1000 : 300000;
    uint64_t until = kit_now_ms() + wait_ms;
    for (;;) {
        if (next_arrived_key(backend, state.pending)) return true;
        uint64_t now = kit_now_ms();
        if (now >= until) return false;
        int timeout = backend.is_headless() ? -1 : static_cast<int>(std::min<uint64_t>(until - now, INT32_MAX));
        ReadStatus status = backend.read(state.pending, timeout, ReadKind::Key);
        if (status == ReadStatus::Lost) {
            kit_mark_line_lost();
            return false;
        }
        if (status != ReadStatus::Data && kit_signal_pending()) return false;  // hang-up or SIGTERM meanwhile
    }
}

char od_get_answer(const char* choices)
{
    if (!choices || !*choices) return 0;
    for (;;) {
        int key = od_get_key(true);
        if (key <= 0 || key > 255) continue;
        for (const char* choice = choices; *choice; ++choice)
            if (std::toupper(static_cast<unsigned char>(*choice)) == std::toupper(key)) return *choice;
    }
}

void od_input_str(char* buffer, int max_len, unsigned char min_char, unsigned char max_char)
{
    if (!buffer || max_len < 0) return;
    std::string text;
    for (;;) {
        int key = od_get_key(true);
        if (is_enter(key)) break;
        if (is_backspace(key)) {
            if (!text.empty()) {
                text.pop_back();
                kit_emit("\b \b");
            }
            continue;
        }
        if (key > 255 || key < min_char || key > max_char || text.size() >= static_cast<std::size_t>(max_len))
            continue;
        text += static_cast<char>(key);
        kit_emit(std::string_view(&text.back(), 1));
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    // A plain terminal goes on below the answer; an ANSI screen is positioned by its code.
    if (!kit_caller_has_ansi()) kit_emit("\r\n");
}

// In this order: a key that comes after the flush, from a caller who may already see
// what was sent, stays his answer however slowly this process runs.
void od_clear_type_ahead()
{
    od_clear_keybuffer();
    kit_before_wait();
}

void od_clear_keybuffer()
{
    KitState& state = kit_state();
    if (!state.backend) return;
    for (int round = 0; round < 64 && state.backend->absorb(state.pending) == ReadStatus::Data; ++round)
        state.pending.clear();
    state.pending.clear();
}
