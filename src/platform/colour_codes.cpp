// Colour codes: colour words between delimiters to PC attributes, and attributes to ANSI SGR.
#include "platform/colour_codes.h"

#include <cctype>
#include <string>

#include "platform/platform.h"

namespace {

// Turns colour words into a PC attribute byte and such bytes into SGR sequences. The byte holds
// the foreground in bits 0-2, brightness in bit 3, the background in bits 4-6 and blink in bit 7.
// Splitting a text hands what stands between two delimiters to the word parser and leaves the rest
// as views to show. Both SGR builders go through the colour order table, since PC and ANSI number
// the colours differently.
constexpr std::size_t MAX_WORD = 39;

struct ColourWord {
    std::string_view name;
    int colour;
};

constexpr ColourWord COLOUR_WORDS[] = {
    {"BLACK", 0}, {"BLUE", 1}, {"GREEN", 2}, {"CYAN", 3}, {"RED", 4},  {"MAGENTA", 5},
    {"YELLOW", 6}, {"WHITE", 7}, {"BROWN", 6}, {"GREY", 7},
};

// Only word is folded, so upper must already be in capitals.
bool same_word(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i]) return false;
    return true;
}

// The colour a word names, or -1.
int colour_of(std::string_view word)
{
    for (const ColourWord& w : COLOUR_WORDS)
        if (same_word(word, w.name)) return w.colour;
    return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Unknown words are skipped, and BRIGHT and FLASHING may stand anywhere. "BRIGHT YELLOW BLUE"
// gives 6 | 1 << 4 | 0x08 = 0x1E; an empty code gives 7.
int colour_from_code(std::string_view code)
{
    int foreground = 7, background = 0, colours_seen = 0;
    bool bright = false, flashing = false;
    std::size_t i = 0;
    while (i < code.size()) {
        while (i < code.size() && is_blank(code[i])) ++i;
        std::size_t start = i;
        while (i < code.size() && !is_blank(code[i])) ++i;
        std::string_view word = code.substr(start, i - start);
        // A word too long for any colour word is no colour word.
        if (word.empty() || word.size() > MAX_WORD) continue;
        if (same_word(word, "BRIGHT")) {
            bright = true;
        } else if (same_word(word, "FLASHING")) {
            flashing = true;
        } else if (int colour = colour_of(word); colour >= 0) {
            // The first colour is the foreground, the second the background; further ones are
            // counted but change nothing.
            if (colours_seen == 0) foreground = colour;
            else if (colours_seen == 1) background = colour;
            ++colours_seen;
        }
    }
    return foreground | (background << 4) | (bright ? 0x08 : 0) | (flashing ? 0x80 : 0);
}

int od_colour_from_code(std::string_view code) { return colour_from_code(code); }

std::string ansi_for_attribute(int attr)
{
    std::string out = "\x1b[0";
    if (attr & 0x08) out += ";1";
    if (attr & 0x80) out += ";5";
    out += ";3";
    out += static_cast<char>('0' + ANSI_PC_COLOUR[attr & 0x07]);
    out += ";4";
    out += static_cast<char>('0' + ANSI_PC_COLOUR[(attr >> 4) & 0x07]);
    out += 'm';
    return out;
}

std::string ansi_attribute_change(int from, int to)
{
    from &= 0xFF;
    to &= 0xFF;
    if (from == to) return {};
    std::string params;
    auto add = [&params](int value) {
        if (!params.empty()) params += ';';
        params += std::to_string(value);
    };
    // ANSI.SYS knows no way to take brightness or blink off but the reset, which leaves
    // an xterm its own default colours (light ones on a light theme): both are given again.
    bool reset = (from & ~to & 0x88) != 0;
    if (reset) {
        add(0);
        // After the reset neither brightness nor blink is on, so one that must stay is sent again
        // below: 0x8F to 0x87 gives "0;5;37;40".
        from = 0x07;
    }
    if (to & ~from & 0x08) add(1);
    if (to & ~from & 0x80) add(5);
    // Without a reset only differing colours are sent: 0x07 to 0x1E gives "1;33;44".
    if (reset || (to & 0x07) != (from & 0x07)) add(30 + ANSI_PC_COLOUR[to & 0x07]);
    if (reset || (to & 0x70) != (from & 0x70)) add(40 + ANSI_PC_COLOUR[(to >> 4) & 0x07]);
    return "\x1b[" + params + "m";
}

// With '|' as delimiter, "Hi |RED|you" becomes the text "Hi ", attribute 4 and the text "you". The
// pieces hold views, so the caller's characters must outlive them.
std::vector<ColourPiece> split_colour_codes(std::string_view text, char delimiter)
{
    std::vector<ColourPiece> pieces;
    while (!text.empty()) {
        std::size_t open = text.find(delimiter);
        std::size_t close = open == std::string_view::npos ? open : text.find(delimiter, open + 1);
        if (close == std::string_view::npos) {  // no (complete) colour code left
            pieces.push_back({false, 0, text});
            break;
        }
        if (open > 0) pieces.push_back({false, 0, text.substr(0, open)});
        pieces.push_back({true, colour_from_code(text.substr(open + 1, close - open - 1)), {}});
        text.remove_prefix(close + 1);
    }
    return pieces;
}
