// Packing screen files into a screen archive: header lines and scrambled screen lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "igm_sdk/screens.h"
#include "platform/screen_model.h"

namespace archive {

// Longest stored text of one line: scrambled it gains a space, and with its line end
// it stays within the 261 characters a reader allows.
constexpr std::size_t MAX_PIECE = 259;
constexpr char DOS_EOF = 0x1A;

struct Screen {
    std::string name;   // without extension; looked up without regard to case
    std::string bytes;  // the screen file as it lies on disk
};

// The length of the next piece of line from at: at most MAX_PIECE, and never ending
// inside an escape sequence, because a key pressed during the display stops it after
// a piece and the text printed next must not complete the sequence.
inline std::size_t piece_length(std::string_view line, std::size_t at)
{
    std::string_view piece = line.substr(at, MAX_PIECE);
    if (at + piece.size() == line.size()) return piece.size();
    std::size_t whole = ansi_complete_length(piece);
    return whole > 0 ? whole : piece.size();
}

// The texts a screen is stored as. A plain screen's reader prints a line end after
// every line, so its lines are stored bare; ANSI and RIP lines keep their CR LF and
// long ones are cut into pieces the reader joins again. Anything after DOS's
// end-of-file mark (a SAUCE record) is not part of the picture.
inline bool screen_texts(const Screen& screen, bool plain, std::vector<std::string>& texts, std::string& error)
{
    std::string body = screen.bytes.substr(0, screen.bytes.find(DOS_EOF));
    std::size_t start = 0;
    for (int number = 1; start < body.size(); ++number) {
        std::size_t end = body.find('\n', start);
        bool ended = end != std::string::npos;
        std::string line = body.substr(start, (ended ? end : body.size()) - start);
        start = ended ? end + 1 : body.size();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!HelpEncryptable(line)) {
            error = screen.name + ": line " + std::to_string(number) + " holds a byte the archive cannot store";
            return false;
        }
        if (plain && line.size() > MAX_PIECE) {
            error = screen.name + ": line " + std::to_string(number) + " is longer than 259 characters";
            return false;
        }
        if (plain) {
            texts.push_back(line);
            continue;
        }
        if (ended) line += "\r\n";
        for (std::size_t at = 0; at < line.size();) {
            std::size_t n = piece_length(line, at);
            texts.push_back(line.substr(at, n));
            at += n;
        }
    }
    return true;
}

// The whole archive as text, or false with a message naming the screen and line.
inline bool pack(const std::vector<Screen>& screens, bool plain, std::string& out, std::string& error)
{
    out.clear();
    for (const Screen& screen : screens) {
        std::vector<std::string> texts;
        if (screen.name.empty() || !HelpEncryptable(screen.name)) {
            error = "'" + screen.name + "' cannot be stored as a screen name";
            return false;
        }
        if (!screen_texts(screen, plain, texts, error)) return false;
        out += "@#" + HelpEncrypt(screen.name) + "\n";
        for (const std::string& text : texts) out += HelpEncrypt(text) + "\n";
    }
    return true;
}

}  // namespace archive
