// Fuzzes the key decoder through the headless kit: whatever the line brings, every key
// is a byte or a known function key, and line input, the field editor and the pop-up
// menu keep to their limits until the script runs dry and ends the visit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace {

void expect(bool holds)
{
    if (!holds) std::abort();
}

void keys()
{
    for (;;) {
        int key = od_get_key(true);
        expect((key >= 1 && key <= 255) || (key >= KEY_UP && key <= KEY_SHIFT_TAB));
    }
}

void line_input(int max_len)
{
    for (;;) {
        char buffer[41];
        std::memset(buffer, 'x', sizeof buffer);
        od_input_str(buffer, max_len, 'A', 'z');
        std::size_t n = strnlen(buffer, sizeof buffer);
        expect(n <= static_cast<std::size_t>(max_len));
        for (std::size_t i = 0; i < n; ++i) expect(buffer[i] >= 'A' && buffer[i] <= 'z');
    }
}

void field_editor(unsigned flags)
{
    const char* format = "##AA??##";
    for (;;) {
        char buffer[9] = "12ab?!34";
        int result = od_edit_str(buffer, format, 10, 20, 0x07, 0x1F, '\xB1', flags);
        expect(result >= EDIT_RETURN_CANCEL && result <= EDIT_RETURN_NEXT);
        expect(std::strlen(buffer) <= std::strlen(format));
    }
}

void popup_menu()
{
    for (;;) {
        int chosen = od_popup_menu("Menu", "^One|^Two|T^hree", 70, 22, 0, 0);
        expect(chosen >= 0 && chosen <= 3);
    }
}

}  // namespace

// The first byte picks the reader and its setting, the rest is what the caller typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    kit_use_headless(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // The editor and the menu need ANSI; keys and line input are also read from plain terminals.
    od_control.user_ansi = data[0] % 4 >= 2 || !(data[0] & 0x80);
    try {
        switch (data[0] % 4) {
        case 0: keys(); break;
        case 1: line_input(data[0] / 4 % 41); break;
        case 2: field_editor(data[0] & 0x40 ? EDIT_FLAG_FIELD_MODE | EDIT_FLAG_ALLOW_CANCEL : EDIT_FLAG_EDIT_STRING); break;
        default: popup_menu(); break;
        }
    } catch (const DoorExit&) {
    }
    return 0;
}
