// The fairy cave on map 9, at its centre: the vaults and CELLINFO.DAT.
#include "forest/fairy_cave.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "forest/place.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/shared_open.h"

namespace {

// ---------------------------------------------------------------------------
// CELLINFO.DAT
// ---------------------------------------------------------------------------

constexpr const char* VAULTS_FILE = "CELLINFO.DAT";

FILE* open_vaults(int access, int kind)
{
    return place_open_file(VAULTS_FILE, access, kind);
}

// Two vaults in five start with up to three fairies.
void stock_vaults(int8_t vaults[FAIRY_VAULTS])
{
    for (std::size_t k = 0; k < FAIRY_VAULTS; ++k) vaults[k] = g_rand(4) < 2 ? int8_t(g_rand(3)) : 0;
}

// Missing bytes of a short file count as empty vaults. False when the file is empty.
bool read_vaults(FILE* f, int8_t vaults[FAIRY_VAULTS])
{
    uint8_t bytes[FAIRY_VAULTS] = {};
    long got = dos_read_at(f, bytes, sizeof bytes, 0);
    if (got <= 0) return false;
    decode_fairy_vaults(bytes, vaults);
    return true;
}

void write_vaults(FILE* f, const int8_t vaults[FAIRY_VAULTS])
{
    uint8_t bytes[FAIRY_VAULTS];
    encode_fairy_vaults(vaults, bytes);
    if (!dos_write_at(f, bytes, sizeof bytes, 0)) report_write_error(place_file_path(VAULTS_FILE), errno, "The fairy cave's cages");
}

enum class VaultChange { Cage, Take };

// The table is made whole, stocked, before anyone opens it: a node that dies while
// making it leaves none, never a short one. A short one found is made again.
void make_vaults_whole()
{
    std::string path = place_file_path(VAULTS_FILE);
    int64_t size = dos_file_size(path);
    if (size >= int64_t(FAIRY_VAULTS)) return;
    int8_t vaults[FAIRY_VAULTS] = {};
    stock_vaults(vaults);
    uint8_t bytes[FAIRY_VAULTS];
    encode_fairy_vaults(vaults, bytes);
    if (size < 0) {
        dos_create_whole(path, bytes, sizeof bytes);
        return;
    }
    od_log_write((path + " held " + std::to_string(size) + " of its " + std::to_string(FAIRY_VAULTS) +
                  " bytes; made again")
                     .c_str());
    dos_replace_file(path, bytes, sizeof bytes);
}

// Reads, changes and writes the table under one exclusive open, so that two nodes
// at the vaults never lose each other's fairies. Returns the vault's count before the
// change, or -1 when the file could not be opened.
int change_vault(int vault, VaultChange change)
{
    make_vaults_whole();
    FILE* f = open_vaults(DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return -1;
    int8_t vaults[FAIRY_VAULTS] = {};
    bool stocked = !read_vaults(f, vaults);  // a file another node has only just made
    if (stocked) stock_vaults(vaults);
    int before = vaults[vault];
    int after = before;
    if (change == VaultChange::Cage && before < VAULT_FULL) after = before + 1;
    if (change == VaultChange::Take && before >= 1) after = before - 1;
    vaults[vault] = static_cast<int8_t>(after);
    if (stocked || after != before) write_vaults(f, vaults);
    std::fclose(f);
    return before;
}

// ---------------------------------------------------------------------------
// The centre
// ---------------------------------------------------------------------------

int ask_vault(const char* question)
{
    int row = PromptBox(question, "Row (1-5) : `bright cyan`", "12345", 0) - '0';
    int column = PromptBox(question, "Column (1-9) : `bright cyan`", "123456789", 0) - '0';
    return vault_number(row, column);
}

// The fairy stays with the caller when her vault cannot be opened.
void cage_fairy()
{
    int vault = ask_vault("Put the fairy in which cell?");
    if (change_vault(vault, VaultChange::Cage) >= 0) lord.fairy = 0;
}

// True when the search ends the stay at the centre.
bool look_for_fairy(int& searches)
{
    int vault = ask_vault("Look in which cell?");
    ++searches;
    if (change_vault(vault, VaultChange::Take) >= 1) {
        lord.fairy = 1;
        PromptBox("You found a fairy in the cell!", "The mages are coming, press a key to leave.", "ANY", 0);
        return true;
    }
    PromptBox("You did not find a fairy in the cell.", "Press a key to continue.", "ANY", 0);
    if (searches <= 3) return false;
    PromptBox("You made to much noise, the mages are coming!", "Press any key to exit.", "ANY", 0);
    return true;
}

void print_centre()
{
    od_printf("`Dark green`Before you are several vaults that are used to imprison fairies, but it\n\r");
    od_printf("`Dark green`is too dark to see into them.  You will have to reach into a vault\n\r");
    od_printf("`Dark green`and feel around for a fairy.  You had better be quick about it, you\n\r");
    od_printf("`Dark green`can hear some of the apprentice mages getting closer.\n\r\n\r");
    od_printf("`dark green`What do you do:\n\r");
    if (lord.fairy == 1) od_printf("`bright green`C`Dark green`)age the fairy you have \n\r");
    od_printf("`bright green`L`Dark green`)ook for a fairy \n\r");
    od_printf("`bright green`E`Dark green`)xit the cavern\n\r");
}

}  // namespace

void GetFairyInfo(int8_t vaults[FAIRY_VAULTS])
{
    make_vaults_whole();
    FILE* f = open_vaults(DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) return;
    read_vaults(f, vaults);
    std::fclose(f);
}

void WriteFairyInfo(const int8_t vaults[FAIRY_VAULTS])
{
    FILE* f = open_vaults(DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) return;
    write_vaults(f, vaults);
    std::fclose(f);
}

void CenterCave()
{
    int searches = 0;
    for (;;) {
        place_enter("THRN0003");
        print_centre();
        switch (GetMenu()) {
        case 'C':
            if (lord.fairy == 1) cage_fairy();
            break;
        case 'L':
            if (look_for_fairy(searches)) return;
            break;
        case 'E':
        case '\r': return;
        default: break;
        }
    }
}
