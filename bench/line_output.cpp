// Writes and bytes on the caller's line for the path menu, a forest step and a fight round of a seeded visit.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/board.h"
#include "forest/startup.h"
#include "platform/platform.h"
#include "platform/repaint.h"
#include "platform/screen_model.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PATH_MENU = ")ourney back";
constexpr const char* FOREST = "You are exploring";
constexpr const char* FIGHT = "Your command";
constexpr int STEPS = 40;
constexpr int WALKS = 10;
constexpr int RUNS = 3;  // of each timed pair

fs::path make_board()
{
    fs::path root = fs::temp_directory_path() / ("thrnwds-bench-line-" + std::to_string(getpid()));
    fs::create_directories(root / "door");
    fs::create_directories(root / "lord");
    // Copies, so that nothing a visit writes reaches the build's door.
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door"))
        if (entry.path().filename() != "thrnwds") fs::copy_file(entry.path(), root / "door" / entry.path().filename());
    board::BoardConfig config;
    config.bbs_dir = (root / "lord").string() + "/";
    config.nodes = 1;
    board::write_config(root / "door", config);
    PlayerRecord hero = board::make_character("Rowan", "Rowan Ash", 3);
    hero.hit_points = hero.hit_max = 400;  // lives through the walk and the fight
    board::write_records(root / "lord" / "PLAYER.DAT", {hero});
    std::vector<PlayerRecord> npcs;  // NPCs already there: no announcements hold the first menu
    for (int i = 0; i < 10; ++i) npcs.push_back(board::make_character("Npc" + std::to_string(i), "NPC " + std::to_string(i), 3));
    board::write_records(root / "door" / "NPC.DAT", npcs);
    board::write_info(root / "lord", 1, board::InfoFile{});
    board::write_node_dat(root / "lord", 1);
    return root;
}

// BENCH_SENT=DIR keeps what each visit sent, for a terminal emulator to replay:
// DIR/visit-<seed>-<n> holds each flush's bytes after a line giving their length.
void dump_sent(int seed)
{
    static int visits = 0;
    const char* dir = std::getenv("BENCH_SENT");
    if (!dir) return;
    std::string name = std::string(dir) + "/visit-" + std::to_string(seed) + "-" + std::to_string(++visits);
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) return;
    for (const KitFlush& flush : kit_flushes()) {
        std::fprintf(file, "%zu\n", flush.sent.size());
        std::fwrite(flush.sent.data(), 1, flush.sent.size(), file);
    }
    std::fclose(file);
}

// A visit on a fresh board: the caller starts each one as he was.
std::vector<KitFlush> run_visit(const std::string& keys, int seed)
{
    fs::path root = make_board();
    std::string program = (root / "door" / "thrnwds").string();
    std::string lord = (root / "lord").string() + "/";
    std::vector<char*> argv{program.data(), const_cast<char*>("1"), lord.data(), nullptr};
    setenv("THRNWDS_SEED", std::to_string(seed).c_str(), 1);
    kit_use_headless(keys);
    od_control.od_inactivity = 30;
    try {
        thrnwds_main(3, argv.data());
    } catch (const DoorExit&) {
    }
    fs::remove_all(root);
    dump_sent(seed);
    return kit_flushes();
}

struct Figures {
    std::size_t writes = 0, bytes = 0, writes_today = 0, bytes_today = 0;
    int changed = 0;
    std::string full;
};

// Everything sent while the visit had taken first to last keys (key number k of the
// script is the k + 1th taken).
Figures span(const std::vector<KitFlush>& flushes, std::size_t first, std::size_t last)
{
    Figures f;
    for (const KitFlush& flush : flushes) {
        if (flush.keys_taken < first || flush.keys_taken > last) continue;
        f.writes += flush.sent.empty() ? 0 : 1;
        f.bytes += flush.sent.size();
        f.writes_today += flush.pieces;
        f.bytes_today += flush.full.size();
        f.changed += flush.changed_cells;
        f.full += flush.full;
    }
    return f;
}

void print(const char* what, const Figures& f, const char* goal)
{
    double ratio = f.changed > 0 ? double(f.bytes) / f.changed : 0.0;
    double ratio_today = f.changed > 0 ? double(f.bytes_today) / f.changed : 0.0;
    std::printf("%-32s %6zu %7zu  %6zu %7zu  %7d  %5.2fx %6.2fx  %6.2f s %6.2f s  %s\n", what, f.writes_today, f.bytes_today,
                f.writes, f.bytes, f.changed, ratio_today, ratio, f.bytes_today / 240.0, f.bytes / 240.0, goal);
}

bool holds(const Figures& f, const char* text) { return f.full.find(text) != std::string::npos; }

// The picture a forest step shows: its bytes up to the scene's first line of text.
std::string picture(const Figures& f)
{
    std::size_t end = f.full.find(FOREST);
    return end == std::string::npos ? std::string() : f.full.substr(0, end);
}

// The walk: x for the start-up to take, Z for the path menu to ignore, north into the
// forest, then back and forth.
std::string walk_script()
{
    std::string keys = "xZN";
    for (int i = 0; i < STEPS; ++i) keys += i % 2 ? '2' : '8';
    return keys;
}

// The number of keys taken when text first went out, or 0.
std::size_t first_with(const std::vector<KitFlush>& flushes, const char* text)
{
    for (const KitFlush& flush : flushes)
        if (flush.full.find(text) != std::string::npos) return flush.keys_taken;
    return 0;
}

void add(Figures& to, const Figures& f)
{
    to.writes += f.writes;
    to.bytes += f.bytes;
    to.writes_today += f.writes_today;
    to.bytes_today += f.bytes_today;
    to.changed += f.changed;
}

// Every step of the walk before any fight that shows the picture the step before it showed.
Figures same_picture_steps(const std::vector<KitFlush>& flushes, std::size_t from_key, int& count)
{
    Figures all;
    std::string last_picture;
    for (std::size_t keys = from_key; keys < from_key + STEPS; ++keys) {
        Figures step = span(flushes, keys, keys);
        if (holds(step, FIGHT)) break;
        if (!holds(step, FOREST)) continue;
        std::string shown = picture(step);
        if (shown == last_picture) {
            add(all, step);
            ++count;
        }
        last_picture = shown;
    }
    return all;
}

// BENCH_DEBUG=1 lists every flush of the walk, BENCH_DEBUG=fight those of the fight
// rounds: what each changed and what it sent.
void list_flushes(const std::vector<KitFlush>& flushes, std::size_t first, std::size_t last)
{
    for (const KitFlush& f : flushes) {
        if (f.keys_taken < first || f.keys_taken > last) continue;
        std::string text;
        for (char c : f.sent.size() < 400 ? f.sent : f.full) {
            if (c >= ' ' && c < 127) text += c;
            else if (c == '\x1b') text += "^[";
            else text += "\\" + std::to_string(static_cast<unsigned char>(c));
        }
        std::printf("keys %zu full %zu sent %zu changed %d: %.2000s\n", f.keys_taken, f.full.size(), f.sent.size(),
                    f.changed_cells, text.c_str());
    }
}

bool debugging(const char* what)
{
    const char* debug = std::getenv("BENCH_DEBUG");
    return debug && std::string(debug) == what;
}

// The rounds of the first fight of a seeded walk: an attack and the pause after it,
// until the fight ends.
Figures fight_rounds(int& count, int& seed)
{
    std::string walk = walk_script();
    for (seed = 1; seed < 200; ++seed) {
        std::size_t fight_at = first_with(run_visit(walk, seed), FIGHT);
        if (fight_at == 0) continue;
        std::vector<KitFlush> rounds = run_visit(walk.substr(0, fight_at) + "A A A A A A ", seed);
        Figures all;
        for (std::size_t attack = fight_at + 1; attack < fight_at + 12; attack += 2) {
            Figures round = span(rounds, attack, attack + 1);
            if (!holds(round, FIGHT)) break;
            if (debugging("fight")) list_flushes(rounds, attack, attack + 1);
            add(all, round);
            ++count;
        }
        if (count > 0) return all;
    }
    return {};
}

double cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Every installed ANSI screen, sorted by name.
std::vector<fs::path> ansi_screens()
{
    std::vector<fs::path> screens;
    for (const auto& entry : fs::directory_iterator(std::string(THRNWDS_BUILD_DIR) + "/door"))
        if (entry.path().extension() == ".ANS") screens.push_back(entry.path());
    std::sort(screens.begin(), screens.end());
    return screens;
}

// A screen file's bytes up to the DOS end of file.
std::string screen_bytes(const fs::path& screen)
{
    std::string bytes;
    if (FILE* file = std::fopen(screen.c_str(), "rb")) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes.substr(0, bytes.find('\x1a'));
}

// A screen the kit draws: a clear, then the file.
void draw_file(const fs::path& screen)
{
    od_clr_scr();
    od_send_file(screen.c_str());
}

// The least processor time of a few runs of work: other programs on the machine only
// ever add to it.
template <typename Work>
double least_time(Work work)
{
    double least = 1e9;
    for (int run = 0; run < RUNS; ++run) {
        double start = cpu_seconds();
        work();
        least = std::min(least, cpu_seconds() - start);
    }
    return least;
}

// Processor time of the line edge for one screen after another, for every pair of installed
// screens: the kit drawing the second and flushing it (the stream, or the repaint and its
// check), beside the emulator reading the same screens, the least any output path does;
// and the repaint alone, beside counting the cells it must change.
void repaint_figures()
{
    std::vector<fs::path> screens = ansi_screens();
    double kit = 0, floor = 0, paint = 0, cells = 0;
    std::size_t sent = 0, painted = 0;
    std::vector<std::string> files;
    std::vector<ScreenModel> models;
    for (const fs::path& screen : screens) {
        files.push_back(screen_bytes(screen));
        models.emplace_back();
        models.back().feed(files.back());
    }
    for (std::size_t a = 0; a < screens.size(); ++a)
        for (std::size_t b = 0; b < screens.size(); ++b) {
            double least = 1e9;
            for (int run = 0; run < RUNS; ++run) {
                kit_use_headless("");
                od_control.user_ansi = true;
                draw_file(screens[a]);
                mswait(1);
                double start = cpu_seconds();
                draw_file(screens[b]);
                mswait(1);
                least = std::min(least, cpu_seconds() - start);
            }
            kit += least;
            sent += kit_flushes().back().sent.size();
            floor += least_time([&] {
                ScreenModel read = models[a];
                read.feed("\x1b[2J\x1b[H");
                read.feed(files[b]);
            });
        }
    for (const ScreenModel& from : models)
        for (const ScreenModel& to : models) {
            TerminalAttr term{from.attr(), true};
            painted += repaint(from, to, term).size();
            paint += least_time([&] {
                TerminalAttr again{from.attr(), true};
                repaint(from, to, again);
            });
            cells += least_time([&] {
                volatile int changed = changed_cells(from, to);
                (void)changed;
            });
        }
    std::size_t pairs = screens.size() * screens.size();
    std::printf("\n%zu pairs of %zu screens, processor time (the least of %d runs each)\n", pairs, screens.size(), RUNS);
    std::printf("%-44s %9.3f s %9zu bytes  floor %7.3f s (emulator reads)  %6.2fx\n", "kit: draw and flush the second",
                kit, sent, floor, kit / floor);
    std::printf("%-44s %9.3f s %9zu bytes  floor %7.3f s (changed cells)   %6.2fx\n", "repaint alone", paint, painted,
                cells, paint / cells);
}

}  // namespace

int main()
{
    std::vector<KitFlush> flushes = run_visit(walk_script(), 7);
    if (debugging("1")) list_flushes(flushes, 0, SIZE_MAX);

    std::printf("a seeded visit of an ANSI caller, headless; today: every output piece written at once, in full\n");
    std::printf("changed cells: the minimum, from the screen model; ratio: bytes sent over it\n\n");
    std::printf("%-34s %6s %7s  %6s %7s  %7s  %6s %7s  %8s %8s\n", "", "today", "", "now", "", "changed", "today", "now",
                "today", "now");
    std::printf("%-34s %6s %7s  %6s %7s  %7s  %6s %7s  %8s %8s\n", "", "writes", "bytes", "writes", "bytes", "cells",
                "ratio", "ratio", "2400 bd", "2400 bd");
    std::size_t menu_at = first_with(flushes, PATH_MENU);
    for (const KitFlush& flush : flushes) {
        if (flush.keys_taken != menu_at || flush.full.find(PATH_MENU) == std::string::npos) continue;
        Figures first{1, flush.sent.size(), flush.pieces, flush.full.size(), flush.changed_cells, flush.full};
        print("path menu, first screen", first, "no more bytes than today");
        break;
    }
    print("path menu after an ignored key", span(flushes, menu_at + 1, menu_at + 1), "<= 100 bytes");

    // Steps that show their picture again are one in four: those of several seeded walks.
    int steps = 0;
    Figures same;
    for (int seed = 1; seed <= WALKS; ++seed) {
        std::vector<KitFlush> walk = run_visit(walk_script(), seed);
        add(same, same_picture_steps(walk, first_with(walk, PATH_MENU) + 2, steps));
    }
    char label[64];
    std::snprintf(label, sizeof label, "forest step, same picture (%d)", steps);
    print(label, same, "<= 2x");

    int rounds = 0, seed = 0;
    Figures fight = fight_rounds(rounds, seed);
    std::snprintf(label, sizeof label, "fight round (%d, seed %d)", rounds, seed);
    if (rounds > 0) print(label, fight, "<= 1.3x");
    else std::printf("no monster met in %d steps\n", STEPS);
    if (!std::getenv("BENCH_DEBUG")) repaint_figures();
    return 0;
}
