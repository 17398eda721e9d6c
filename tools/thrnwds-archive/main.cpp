// thrnwds-archive: packs screen files into a screen archive (THRNANS.ART and its kin).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "thrnwds-archive/pack.h"

namespace fs = std::filesystem;

namespace {

// Turns a list of screen files, or a folder and an extension, into one archive file. main settles
// the plain flag and the input list, reads every screen into memory, lets archive::pack build the
// whole text and only then opens the output, so a failure before that leaves an existing archive
// untouched. Wrong usage exits with 2, other reported failures with 1.
void usage()
{
    std::fprintf(stderr,
                 "usage: thrnwds-archive [--plain] OUT.ART SCREEN_FILE...\n"
                 "       thrnwds-archive [--plain] OUT.ART FOLDER EXTENSION\n"
                 "Packs screens under their file names without extension. Plain archives\n"
                 "(--plain, or an OUT name ending in ASC.ART) store lines without line ends.\n");
}

std::string upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool ends_with_any_case(const std::string& text, const std::string& tail)
{
    // The size test must come first, or the subtraction would wrap and substr would throw.
    return text.size() >= tail.size() && upper(text.substr(text.size() - tail.size())) == upper(tail);
}

// The screen files of a folder with one extension, in name order for a stable archive.
std::vector<fs::path> folder_files(const fs::path& folder, std::string extension)
{
    // Both "ans" and ".ans" work; an empty extension stays empty and picks files that have none.
    if (!extension.empty() && extension[0] != '.') extension = "." + extension;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && upper(entry.path().extension().string()) == upper(extension))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool read_screen(const fs::path& path, archive::Screen& screen)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    // An empty file sets only the fail state of bytes, which is not tested, so it still counts as
    // read and gives an empty screen.
    bytes << in.rdbuf();
    screen.name = path.stem().string();
    screen.bytes = bytes.str();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only as the first argument; anywhere else it is taken as a file name.
    bool plain = !args.empty() && args[0] == "--plain";
    if (plain) args.erase(args.begin());
    if (args.size() < 2) {
        usage();
        return 2;
    }
    std::string out_name = args[0];
    plain = plain || ends_with_any_case(out_name, "ASC.ART");

    std::vector<fs::path> inputs(args.begin() + 1, args.end());
    // Folder form needs exactly two inputs with a directory first; otherwise each argument is a
    // screen file, packed in the order given.
    if (inputs.size() == 2 && fs::is_directory(inputs[0])) inputs = folder_files(inputs[0], inputs[1].string());
    if (inputs.empty()) {
        std::fprintf(stderr, "thrnwds-archive: no screen files to pack\n");
        return 1;
    }

    std::vector<archive::Screen> screens(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!read_screen(inputs[i], screens[i])) {
            std::fprintf(stderr, "thrnwds-archive: cannot read %s\n", inputs[i].c_str());
            return 1;
        }
    }
    std::string text, error;
    if (!archive::pack(screens, plain, text, error)) {
        std::fprintf(stderr, "thrnwds-archive: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(out_name, std::ios::binary | std::ios::trunc);
    // Flushing here brings out a write error, such as a full disk, before success is reported.
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
        std::fprintf(stderr, "thrnwds-archive: cannot write %s\n", out_name.c_str());
        return 1;
    }
    std::printf("%s: %zu screens\n", out_name.c_str(), screens.size());
    return 0;
}
