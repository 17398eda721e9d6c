// Screens: every picture the game shows, in ANSI and plain form, as a file or in the archive.
#include "validate_screens.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <span>
#include <vector>

#include "data_files.h"
#include "igm_sdk/screens.h"
#include "platform/screen_model.h"

namespace {

std::string numbered(const char* base, int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", base, n);
    return name;
}

// What the game names: its own pictures, the forest scenes, the formula and summoned
// monsters' pictures, and every map's view.
std::vector<std::string> named_screens(const fs::path& dir)
{
    std::vector<std::string> names{"EMPTY"};
    for (int n = 1; n <= 23; ++n) names.push_back(numbered("THRN", n));
    for (int n = 1; n <= 7; ++n) names.push_back(numbered("QOR_", n));
    for (int n = 1; n <= 5; ++n) names.push_back(numbered("MOVE", n));
    for (int n = 0; n <= 5; ++n) names.push_back(numbered("MONS", n));
    for (const auto& [number, path] : map_files(dir, "BIN")) names.push_back(upper(path.stem().string()));
    return names;
}

// The pictures the installed items and monsters name, with the first record naming each.
void data_pictures(const fs::path& dir, std::map<std::string, std::string>& wanted)
{
    Report quiet;  // the files' own problems are reported by their checks
    for (const char* name : {"SPECIAL.DAT", "TREASURE.DAT"}) {
        RecordFile file;
        load_item_file(find_nocase(dir, name), file, quiet);
        for (std::size_t i = 0; i < file.offsets.size(); ++i) {
            ItemRecord item;
            decode_item_record(file.record(i, ITEM_RECORD_SIZE), item);
            int number = std::string(name) == "SPECIAL.DAT" ? -int(i + 1) : int(i + 1);
            wanted.emplace(numbered("OBJS", item.item_picture), std::string(name) + ": item " + std::to_string(number));
        }
    }
    for (const char* name : {"FOREST.MON", "UNDEAD.MON"}) {
        RecordFile file;
        MonsterFileHeader header;
        load_monster_file(find_nocase(dir, name), file, header, quiet);
        for (std::size_t i = 0; i < file.offsets.size(); ++i) {
            MonsterRecord m;
            decode_monster_record(file.record(i, MONSTER_RECORD_SIZE), m);
            wanted.emplace(numbered("MONS", m.monster_picture), std::string(name) + ": record " + std::to_string(i + 1));
        }
    }
}

// The ANSI screens an archive holds, by name, each as the reader shows it: its lines joined.
std::map<std::string, std::string> archive_screens(const fs::path& path)
{
    std::map<std::string, std::string> screens;
    std::ifstream in(path, std::ios::binary);
    std::string line, *current = nullptr;
    auto decrypted = [](std::string text) {
        text.push_back('\0');
        HelpDecrypt(text.data());
        return std::string(text.c_str());
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line[0] == '@' && line[1] == '#') current = &screens[upper(decrypted(line.substr(2)))];
        else if (current) *current += decrypted(line);
    }
    return screens;
}

// The first sequence of bytes that the families do not all take alike, or an empty string.
std::string unshared_sequence(std::string_view bytes)
{
    for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos; at = bytes.find('\x1b', at + 1)) {
        std::size_t end = at + 1;
        if (end < bytes.size() && bytes[end] == '[') {
            while (++end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) {
            }
            if (end < bytes.size() && read_alike(bytes.substr(at + 2, end - at - 2), bytes[end])) continue;
        }
        return "ESC" + std::string(bytes.substr(at + 1, std::min(end, bytes.size() - 1) - at));
    }
    return "";
}

// Reports where a screen, as the door sends it (a home after each clear, its wraps at
// column 80 settled), leaves a terminal of one family otherwise than one of the first,
// or holds a sequence the families take otherwise. Tried from the top of a cleared
// screen and from mid-screen, where the game shows some pictures.
void check_every_family(const std::string& name, std::string_view bytes, Report& report)
{
    if (std::string sequence = unshared_sequence(bytes); !sequence.empty()) {
        std::string others;
        for (const FamilyReading& family : std::span(TERMINAL_FAMILIES).subspan(1))
            others += (others.empty() ? "" : " or ") + std::string(family.name);
        report.error(name, sequence + " means one thing to " + std::string(TERMINAL_FAMILIES[0].name) +
                               " terminals and another to " + others + " ones");
        return;
    }
    for (const char* start : {"\x1b[2J\x1b[H", "\x1b[2J\x1b[H\x1b[12;40H"}) {
        ScreenModel kit;
        std::vector<ScreenModel> terminals;
        for (const FamilyReading& family : TERMINAL_FAMILIES) terminals.emplace_back(family.family);
        kit.feed(start);
        for (ScreenModel& terminal : terminals) terminal.feed(start);
        std::size_t line_start = 0;
        for (int line = 1; line_start < bytes.size(); ++line) {
            std::size_t end = std::min(bytes.find('\n', line_start), bytes.size() - 1) + 1;
            std::string sent = kit.feed_alike(bytes.substr(line_start, end - line_start));
            line_start = end;
            std::string settled = ScreenModel(kit).settle_wrap();
            std::vector<ScreenModel> now;
            for (ScreenModel& terminal : terminals) {
                terminal.feed(sent);
                now.push_back(terminal);
                now.back().feed(settled);
            }
            for (std::size_t i = 1; i < now.size(); ++i) {
                if (now[0].same_state(now[i])) continue;
                report.error(name, "line " + std::to_string(line) + ": " + std::string(TERMINAL_FAMILIES[i].name) +
                                       " terminals show it otherwise than " + std::string(TERMINAL_FAMILIES[0].name) + " ones");
                return;
            }
        }
    }
}

}  // namespace

void validate_screens(const fs::path& dir, Report& report)
{
    std::map<std::string, std::string> wanted;
    for (const std::string& name : named_screens(dir)) wanted.emplace(name, "the game");
    data_pictures(dir, wanted);
    const std::map<std::string, std::string> ansi_archive = archive_screens(find_nocase(dir, "THRNANS.ART"));
    const std::map<std::string, std::string> plain_archive = archive_screens(find_nocase(dir, "THRNASC.ART"));
    const struct {
        const char* ext;
        const char* archive;
        const std::map<std::string, std::string>& archived;
    } forms[] = {{".ANS", "THRNANS.ART", ansi_archive}, {".ASC", "THRNASC.ART", plain_archive}};
    for (const auto& [ext, archive, archived] : forms) {
        for (const auto& [name, who] : wanted)
            if (!fs::exists(find_nocase(dir, name + ext)) && !archived.count(name))
                report.error(name + ext, "missing, neither a file nor in " + std::string(archive) + " (shown by " + who + ")");
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (upper(entry.path().extension().string()) != ".ANS") continue;
        auto bytes = read_bytes(entry.path());
        if (!bytes) continue;
        std::string text(bytes->begin(), bytes->end());
        check_every_family(entry.path().filename().string(), text.substr(0, text.find('\x1a')), report);
    }
    for (const auto& [name, text] : ansi_archive)
        check_every_family(std::string("THRNANS.ART: ") + name, text, report);
}
