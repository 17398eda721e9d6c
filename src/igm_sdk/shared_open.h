// Every file open of the module: DOS sharing kinds, retried while another node holds the file.
#pragma once

#include <cstdint>
#include <cstdio>

// Sharing kinds of gopen.
constexpr int GOPEN_DENY_NONE = 64;
constexpr int GOPEN_DENY_WRITE = 1;
constexpr int GOPEN_DENY_ALL = 16;  // every other value means the same

// Sharing modes of myopen.
constexpr int SH_DENYRW = 16;
constexpr int SH_DENYWR = 32;
constexpr int SH_DENYRD = 48;  // taken as deny read/write: a lock cannot deny reading alone
constexpr int SH_DENYNO = 64;

// access: the kit's open flags (DOS_RDONLY, DOS_RDWR, DOS_APPEND...); the file is created when missing.
FILE* gopen(const char* name, int access, int kind);
FILE* myopen(const char* name, const char* mode, int share);
// An existing file for reading with writers denied, retried like gopen while a writer
// holds it; unlike gopen it never creates a file that has just disappeared (a reader
// must not bring a departed node's presence file back). Silent: nullptr on failure.
FILE* gopen_existing(const char* name);

// While one lives, gopen, myopen and gopen_existing wait for a file another node holds
// for up to PATIENT_WAIT_MS instead of giving up after their 80 quick retries, and tell
// the caller once the wait passes PATIENT_TELL_AFTER_MS. For the opens of a commit and
// of the caller's record at the start and the hand-back: another node holds those files
// through synced writes of its own, and giving up would lose the caller's visit.
// Every other open keeps the short budget, so that a screen is never held for long.
constexpr uint64_t PATIENT_WAIT_MS = 15000;
constexpr uint64_t PATIENT_TELL_AFTER_MS = 1000;
class PatientOpens {
public:
    PatientOpens();
    ~PatientOpens();
    PatientOpens(const PatientOpens&) = delete;
    PatientOpens& operator=(const PatientOpens&) = delete;
};

// For tests: called after every failed attempt of gopen and myopen with the count of
// failures so far, before any wait.
extern void (*open_retry_hook)(const char* name, int failures);
// For tests: no patient opens alive and no busy file met, as a new process starts.
void reset_shared_open_state();

// name without LORD colour codes; the result lives in a static buffer the next call overwrites.
const char* strip(const char* name);
// True when pattern occurs in text, without regard to case.
bool g_strstr(const char* text, const char* pattern);
