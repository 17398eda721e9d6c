// Fuzzes the configuration file: the kit's reader and what it hands on, and the
// configuration program reading the file back by line and showing its values.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "igm_sdk/config_program.h"
#include "igm_sdk/igm_sdk.h"

namespace {

std::string g_dir;  // a folder of this run's own, ending in '/'

void remove_dir() { std::filesystem::remove_all(g_dir); }

void expect(bool holds)
{
    if (!holds) std::abort();
}

// What the kit hands on is one word, and a value without blanks at either end.
void handed(const char* keyword, const char* value)
{
    expect(*keyword && std::strpbrk(keyword, " \t;") == nullptr);
    std::size_t n = std::strlen(value);
    expect(n == 0 || (!std::isblank(static_cast<unsigned char>(value[0])) &&
                      !std::isblank(static_cast<unsigned char>(value[n - 1]))));
}

void write_config(const uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen((g_dir + "BRISGAL.CFG").c_str(), "wb");
    expect(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
}

void kit_reader()
{
    od_control.info_path = "/lord/";
    expect(od_read_config((g_dir + "BRISGAL.CFG").c_str(), handed));
    char last = od_control.info_path.view().back();  // never empty: a bad value keeps the old
    expect(last == '/' || last == '\\');
}

// Shows the configuration screen and ends at its first key wait: the script is empty.
void config_program()
{
    std::snprintf(doorpath, sizeof doorpath, "%s", g_dir.c_str());
    std::snprintf(configfile, sizeof configfile, "%sBRISGAL.CFG", g_dir.c_str());
    try {
        Config();
    } catch (const DoorExit&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/thrnwds-fuzz-XXXXXX";
    expect(mkdtemp(dir) != nullptr);
    g_dir = std::string(dir) + "/";
    std::atexit(remove_dir);
    return 0;
}

// The first byte picks the reader, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    write_config(data + 1, size - 1);
    kit_use_headless("");
    if (data[0] & 1) kit_reader();
    else config_program();
    return 0;
}
