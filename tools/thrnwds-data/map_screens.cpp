// Drawing a forest map as an ANSI and a plain-text screen, framed, titled and with a legend.
#include "map_screens.h"

#include "platform/colour_codes.h"
#include "platform/screen_model.h"

namespace {

constexpr int FRAME_COLUMN = 4;        // the grid's columns 0..69 stand at 5..74
constexpr std::size_t MAX_LINE = 240;  // archive lines hold at most 261 characters
constexpr uint8_t FRAME_ATTR = 2;
constexpr uint8_t TITLE_ATTR = 10;
constexpr uint8_t YOU_ATTR = 12;  // the game prints the caller's X in bright red

// A run of screen bytes in one attribute.
struct Run {
    uint8_t attr;
    std::string bytes;
};
using Row = std::vector<Run>;

// A top or bottom frame line: corners around dashes with the runs centred in them.
Row frame_line(unsigned char left, unsigned char right, const Row& middle)
{
    std::size_t inner = MAP_COLS, used = 0;
    for (const Run& r : middle) used += r.bytes.size();
    std::size_t before = (inner - used) / 2;
    Row row{{FRAME_ATTR, std::string(1, char(left)) + std::string(before, '\xC4')}};
    row.insert(row.end(), middle.begin(), middle.end());
    row.push_back({FRAME_ATTR, std::string(inner - used - before, '\xC4') + char(right)});
    return row;
}

Row title_row(int number)
{
    return frame_line(0xDA, 0xBF, {{TITLE_ATTR, " Map of the Thornwild, area " + std::to_string(number) + " "}});
}

Row legend_row(const MapColours& colours)
{
    auto sym = [](uint8_t attr, unsigned char c) { return Run{attr, std::string(1, char(c))}; };
    auto words = [](const char* w) { return Run{FRAME_ATTR, w}; };
    return frame_line(0xC0, 0xD9,
                      {words(" "), sym(colours.exit, 0xEF), words(" way out  "), sym(colours.location, 0xEA),
                       words(" a place  "), sym(colours.passage, 0xF4), words(" next area  "),
                       sym(colours.passage, 0xF5), words(" area before  "), sym(YOU_ATTR, 'X'), words(" you ")});
}

// The dead-end arrows are control bytes (16, 17, 30, 31) that terminals may act on
// instead of showing; the view draws them as ASCII arrows.
unsigned char shown(unsigned char ch)
{
    switch (ch) {
    case 16: return '>';
    case 17: return '<';
    case 30: return '^';
    case 31: return 'v';
    default: return ch;
    }
}

Row grid_row(const MapCells& cells, int r, const MapColours& colours)
{
    Row row{{FRAME_ATTR, "\xB3"}};
    for (int c = 0; c < MAP_COLS; ++c) {
        unsigned char ch = cells[r * MAP_COLS + c];
        const CellInfo* info = cell_info(ch);
        uint8_t attr = info ? colours.of(info->kind) : 7;
        if (ch == ' ') attr = row.back().attr;  // spaces never force a colour change
        if (row.back().attr != attr) row.push_back({attr, ""});
        row.back().bytes += char(shown(ch));
    }
    row.push_back({FRAME_ATTR, "\xB3"});
    return row;
}

// One screen row, positioned; split onto a new positioned line before it grows too long.
void emit_ans(std::string& out, std::size_t& line_len, int screen_row, const Row& row, uint8_t& attr)
{
    std::string line = ansi_cursor(screen_row, FRAME_COLUMN);
    int col = FRAME_COLUMN;
    for (const Run& run : row) {
        std::string chunk = run.attr != attr ? ansi_for_attribute(run.attr) : "";
        chunk += run.bytes;
        if (line_len + line.size() + chunk.size() > MAX_LINE) {
            out += line + "\r\n";
            line_len = 0;
            line = ansi_cursor(screen_row, col);
        }
        line += chunk;
        attr = run.attr;
        col += int(run.bytes.size());
    }
    out += line;
    line_len += line.size();
}

std::string plain(const Row& row)
{
    std::string s(FRAME_COLUMN - 1, ' ');
    for (const Run& r : row) s += r.bytes;
    return s;
}

}  // namespace

std::string map_screen_ans(int number, const MapCells& cells, const MapColours& colours)
{
    std::string out = "\x1b[0m\x1b[2J";
    uint8_t attr = 7;
    std::size_t line_len = out.size();
    auto row_out = [&](int screen_row, const Row& row) {
        emit_ans(out, line_len, screen_row, row, attr);
        out += "\r\n";
        line_len = 0;
    };
    row_out(1, title_row(number));
    for (int r = 0; r < MAP_ROWS; ++r) row_out(r + 2, grid_row(cells, r, colours));
    emit_ans(out, line_len, MAP_ROWS + 2, legend_row(colours), attr);
    return out + "\x1b[0m";
}

std::string map_screen_asc(int number, const MapCells& cells)
{
    MapColours colours;
    std::string out = plain(title_row(number)) + "\r\n";
    for (int r = 0; r < MAP_ROWS; ++r) out += plain(grid_row(cells, r, colours)) + "\r\n";
    return out + plain(legend_row(colours)) + "\r\n";
}
