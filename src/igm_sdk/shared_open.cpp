// Every file open of the module: a DOS sharing kind, retried while another node holds the file.
#include "igm_sdk/shared_open.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

void (*open_retry_hook)(const char* name, int failures) = nullptr;

namespace {

constexpr int MAX_RETRIES = 80;
constexpr int RETRIES_PER_WAIT = 10;
constexpr uint64_t RETRY_WAIT_MS = 50;

int g_patience = 0;  // PatientOpens alive
uint64_t g_first_refusal_ms = 0;
bool g_told = false;

std::string file_name_of(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Past gopen's budget a patient open waits on, a pause after every try, until the
// file is let go or PATIENT_WAIT_MS have gone by; the caller is told once it lasts.
bool wait_patiently(const char* name, int failures)
{
    uint64_t now = kit_now_ms();
    if (failures == MAX_RETRIES + 1) {
        g_first_refusal_ms = now;
        g_told = false;
    }
    uint64_t waited = now - g_first_refusal_ms;
    if (waited >= PATIENT_WAIT_MS) return false;
    if (!g_told && waited >= PATIENT_TELL_AFTER_MS) {
        g_told = true;
        od_printf("\r\n`bright cyan`Please wait: another node is writing %s.`grey`\n\r", file_name_of(name).c_str());
    }
    kit_sleep_ms(RETRY_WAIT_MS);
    return true;
}

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Called after every failed attempt; false when the budget is spent. held: the file was
// refused because another process holds it (only that is worth a patient wait).
bool retry_after(const char* name, int failures, bool held = true)
{
    if (open_retry_hook) open_retry_hook(name, failures);
    if (failures > MAX_RETRIES) return held && g_patience > 0 && wait_patiently(name, failures);
    if (failures % RETRIES_PER_WAIT == 0) kit_sleep_ms(RETRY_WAIT_MS);
    return true;
}

Share share_of_kind(int kind)
{
    if (kind == GOPEN_DENY_NONE) return Share::DenyNone;
    if (kind == GOPEN_DENY_WRITE) return Share::DenyWrite;
    return Share::DenyReadWrite;
}

Share share_of_mode(int share)
{
    if (share == SH_DENYWR) return Share::DenyWrite;
    if (share == SH_DENYRW || share == SH_DENYRD) return Share::DenyReadWrite;
    return Share::DenyNone;
}

// A stream mode ("r", "rb", "r+t", "w+b", "ab"...) as open(2) flags.
int flags_of_mode(const char* mode)
{
    bool update = std::strchr(mode, '+') != nullptr;
    switch (ascii_lower(mode[0])) {
    case 'w': return (update ? DOS_RDWR : DOS_WRONLY) | DOS_CREAT | DOS_TRUNC;
    case 'a': return (update ? DOS_RDWR : DOS_WRONLY) | DOS_CREAT | DOS_APPEND;
    default: return update ? DOS_RDWR : DOS_RDONLY;
    }
}

// The mode fdopen understands: streams are binary here, so 't' goes.
std::string stream_mode(const char* mode)
{
    std::string out;
    for (const char* p = mode; *p; ++p)
        if (ascii_lower(*p) != 't') out += ascii_lower(*p);
    return out;
}

// A missing file opened for update is created rather than refused.
std::string create_if_missing(const char* name, const char* mode)
{
    if (ascii_lower(mode[0]) != 'r' || mode[1] != '+' || dos_exists(name)) return mode;
    if (dos_same_name(mode, "r+b")) return "w+b";
    if (dos_same_name(mode, "r+t")) return "w+t";
    return mode;
}

}  // namespace

PatientOpens::PatientOpens() { ++g_patience; }

PatientOpens::~PatientOpens() { --g_patience; }

void reset_shared_open_state()
{
    g_patience = 0;
    g_first_refusal_ms = 0;
    g_told = false;
}

FILE* gopen(const char* name, int access, int kind)
{
    Share share = share_of_kind(kind);
    int flags = access | DOS_CREAT;
    if (share == Share::DenyReadWrite) flags = (access & ~DOS_ACCMODE) | DOS_RDWR | DOS_CREAT;
    const char* mode = share == Share::DenyReadWrite ? "r+b" : "rb";

    int failures = 0;
    int error = 0;
    FILE* f = nullptr;
    for (;;) {
        f = dos_fopen(name, flags, share, mode, &error);
        if (f || error != EACCES) break;
        if (!retry_after(name, ++failures)) break;
    }
    if (failures >= 41 && failures <= MAX_RETRIES)
        od_printf("\r\n`BRIGHT RED`OPEN COLLISION - File: %s Count: %d\n\r", name, failures);
    if (!f && error == EACCES) od_printf("\r\n`BRIGHT RED`GOPEN: ACCESS DENIED\n\r");
    if (!f) errno = error;  // for the report of the caller of gopen
    return f;
}

FILE* myopen(const char* name, const char* mode, int share)
{
    std::string actual = create_if_missing(name, mode);
    int flags = flags_of_mode(actual.c_str());
    std::string fmode = stream_mode(actual.c_str());

    int failures = 0;
    int error = 0;
    for (;;) {
        if (FILE* f = dos_fopen(name, flags, share_of_mode(share), fmode.c_str(), &error)) return f;
        if (!retry_after(name, ++failures, error == EACCES)) break;
    }
    od_printf("\n\r`BRIGHT RED`FILE OPEN: ACCESS DENIED\n\r");
    errno = error;  // for the report of the caller of myopen
    return nullptr;
}

FILE* gopen_existing(const char* name)
{
    int failures = 0;
    int error = 0;
    for (;;) {
        if (FILE* f = dos_fopen(name, DOS_RDONLY, Share::DenyWrite, "rb", &error)) return f;
        if (error != EACCES || !retry_after(name, ++failures)) {
            errno = error;
            return nullptr;
        }
    }
}

const char* strip(const char* name)
{
    static std::string plain;
    plain.clear();
    for (const char* p = name; *p; ++p) {
        if (*p != '`') {
            plain += *p;
        } else if (p[1]) {
            ++p;  // the code's character goes with the backtick
        }
    }
    return plain.c_str();
}

bool g_strstr(const char* text, const char* pattern)
{
    std::size_t n = std::strlen(pattern);
    for (const char* t = text;; ++t) {
        std::size_t i = 0;
        while (i < n && t[i] && ascii_lower(t[i]) == ascii_lower(pattern[i])) ++i;
        if (i == n) return true;
        if (!*t) return false;
    }
}
