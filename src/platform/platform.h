// Our door kit and OS services: the only code that touches the terminal, signals, clocks and POSIX files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_string.h"

// ---------------------------------------------------------------------------
// The kit's control block
// ---------------------------------------------------------------------------

enum class Backend { Auto, Remote, Local, Headless };
enum class Charset { Auto, Cp437, Utf8 };

// Kit error codes kept in od_control.od_error.
constexpr int ERR_NONE = 0;
constexpr int ERR_NOREMOTE = 7;

// Indices into od_control.od_box_chars, in the kit's order.
enum BoxChar { BOX_UPPERLEFT, BOX_TOP, BOX_UPPERRIGHT, BOX_LEFT, BOX_LOWERLEFT, BOX_LOWERRIGHT, BOX_BOTTOM, BOX_RIGHT };

struct DoorControl {
    FixedString<41> od_prog_name;        // program name
    FixedString<36> user_location;       // caller's location text
    FixedString<36> user_name;           // caller's real name
    FixedString<36> user_handle;         // caller's alias
    int user_timelimit = 60;             // minutes left; the kit counts it down while on line
    int port = 0;                        // 0-based port number
    unsigned port_address = 0;
    char port_irq = 0;
    long baud = 0;                       // 0 runs the caller locally
    int od_node = 0;
    bool user_ansi = false;
    bool user_avatar = false;
    bool user_rip = false;
    FixedString<128> info_path;          // door-information path (the LORD directory), 127 characters
    FixedString<128> logfile_name;
    bool od_logfile_disable = false;     // DisableLogging
    long od_log_limit = 1024L * 1024;    // LogLimit: bytes a log may reach before it becomes the older copy
    FixedString<41> sysop_name;
    FixedString<41> system_name;
    unsigned char od_box_chars[8] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC4, 0xB3};
    char od_colour_delimiter = '`';
    FixedString<80> od_status_help;      // status-line help text
    int od_inactivity = 0;               // seconds without a key before the visit ends; 0 = off
    bool od_page_pausing = true;         // the module turns it off; the kit's file display never pauses
    bool od_full_repaint = false;        // FullRepaint: ANSI screens always in full, never only their changes
    bool od_poll_directory = false;      // PollDoorDirectory: no change notices, the menu polls
    Charset od_charset = Charset::Auto;  // what the wire speaks: CP437, or UTF-8 on request
    Backend od_backend = Backend::Auto;  // Auto: Local when baud is 0, else Remote
    int od_error = ERR_NONE;             // last error
    FixedString<128> od_config_filename;
    // Called for every configuration line whose keyword the kit does not know itself.
    void (*od_config_function)(const char* keyword, const char* value) = nullptr;
    // Runs exactly once on every way out of the visit, before the process ends.
    void (*od_before_exit)() = nullptr;
};

extern DoorControl od_control;

// The one answer to "does the caller's terminal read ANSI?" (RIP implies it): cursor
// positioning, windows and colours need it, and every dialogue takes its window form by it.
bool kit_caller_has_ansi();

// ---------------------------------------------------------------------------
// Start and exit
// ---------------------------------------------------------------------------

// Starts the kit: reads the configuration file (od_config_filename), opens the log
// and the line (backend by od_backend), starts the time limit and inactivity clocks.
// Runs once; the first output or key wait starts the kit if nobody did.
void od_init();

// The one exit path: runs od_before_exit once, restores the terminal and ends the
// process with errorlevel. In the headless backend it throws DoorExit instead. A call
// from inside the hook (or any later call) skips the hook and ends with its own
// errorlevel; before the kit has started there is no visit to hand back and the hook
// does not run. Carrier loss (EOF, EIO, hang-up, a failed write, SIGHUP, SIGTERM,
// SIGINT) sets od_error to ERR_NOREMOTE and ends with errorlevel 0, as do the time
// limit and the inactivity time-out (which leave od_error alone).
[[noreturn]] void od_exit(int errorlevel, bool term_call = false);

// The caller's record could not be handed back: the exit ends with errorlevel 1
// whatever errorlevel it is given;
// false takes it back: a later write of the record went through.
void od_exit_failed(bool failed = true);

// Holds a report for the caller (colour-coded text) until the next wait for him, where it
// is shown below what the screen holds then and waits for his key (od_acknowledge): a
// screen cleared and drawn again before that cannot swallow it, and nobody waits for a
// key while a file is held. Reports still held at the exit are shown there.
void od_report_later(const char* text);

// Sends what is held and waits for one key, so that a report stays on the caller's
// screen until he has read it. Inside the exit it never ends the visit a second time:
// with the line gone, or after the inactivity time-out (five minutes when off), it
// returns false without a key.
bool od_acknowledge();

struct DoorExit {
    int errorlevel;
};

// Checks signals, carrier, time limit and inactivity; any of them ends the visit
// through od_exit. Every kit operation calls it; long loops outside the kit may too.
void od_kernel();

bool od_carrier();

// Starts the inactivity clock again, as a key would: for a long show the caller only watches.
void od_restart_inactivity();

// Appends "YYYY-MM-DD HH:MM:SS node N [caller] text" to logfile_name, opening and
// closing the file each time; the caller is user_name ("-" before it is known). A log
// that the line would take past od_log_limit is first renamed to its older copy (one
// kept, the one before it replaced). False when nothing was written (logging
// disabled, no name, an error).
bool od_log_write(const char* text);
// The older copy of a log: THRN001.LOG becomes THRN001.OLD.
std::string od_log_older_copy(std::string_view log_path);
// How the visit ends, for the log's departure line, when the module ends it itself
// (the kit names its own ways out: dropped line, signal, time limit, inactivity).
void od_set_departure(const char* how);

// Reads a configuration file with the kit's rules: a ';' starts a comment, the first
// word is the keyword (any case), the rest without surrounding blanks is the value.
// The kit's own keywords: SysopName, SystemName, BBSDir, DisableLogging, FullRepaint
// (every ANSI screen in full, never only its changed cells), Charset (CP437, UTF8 or
// AUTO), LogLimit (kilobytes, at least 1; anything else keeps the old limit), InactivityTimeout (seconds, 0 = off; a value that is not a number keeps the
// old one); every other line goes to handler. BBSDir sets info_path with
// a trailing '/'; an empty or over-long value keeps the path already set. Lines that
// hold control characters or run over 1024 bytes are skipped. Returns false if the
// file cannot be read.
bool od_read_config(const char* path, void (*handler)(const char* keyword, const char* value));

// ---------------------------------------------------------------------------
// Output: everything passes through the screen model, then the backend.
// ---------------------------------------------------------------------------

// Formats (at most 511 characters after formatting), then interprets colour codes
// between od_colour_delimiter characters. Never pass outside text as fmt: use "%s".
void od_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Colour-coded text as od_printf shows it, cut to at most width characters for a field
// of fixed size such as a window's row: colour codes take no room, the terminal's
// controls (NUL, BEL, BS, TAB, LF, CR, ESC, and FF where it is no glyph: see
// od_shows_glyph) are left out, and the text stops before column 80, so it never
// leaves the cursor's row. A colour code past the cut still sets the attribute. Returns the number of characters shown.
int od_print_clipped(std::string_view text, int width);
// Whether the byte printed reaches the caller as its DOS glyph. Byte 12, the female
// sign, does only on a UTF-8 line to an ANSI caller; elsewhere it is a form feed that
// clears the screen, and a picture that needs the sign draws a stand-in.
bool od_shows_glyph(unsigned char ch);
void od_disp_str(const char* text);                   // plain text, no colour codes
void od_disp(const char* buffer, int size, bool local_echo);  // raw bytes
// Text with ANSI sequences, emulated; a sequence cut off at its end is not sent.
void od_disp_emu(const char* text, bool remote_echo);
void od_putch(int ch);
void od_repeat(char ch, int times);
void od_set_attrib(int attribute);                     // PC attribute, e.g. 0x0A bright green
void od_set_cursor(int row, int col);                  // 1-based, row 1..25, col 1..80; ANSI callers only
void od_clr_scr();                                     // ANSI: ESC[2J ESC[H; plain: CR and form feed
void od_clr_line();                                    // from the cursor to the end of the line
int od_cursor_col();                                   // where the caller's cursor stands, 1 to 80
int od_cursor_row();                                   // and its row, 1 to 25
void od_draw_box(int left, int top, int right, int bottom);  // with od_box_chars, current attribute

// Colour code interpretation alone: the attribute a colour code gives, starting
// from grey on black (7). Exposed for tests and tools.
int od_colour_from_code(std::string_view code);

// Shows a .ANS, .ASC or .RIP file without paging, up to DOS's end-of-file mark and
// without a sequence cut off at its end; false when it cannot be read.
bool od_send_file(const char* path);

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// Keys above 255 are decoded function keys.
enum Key : int {
    KEY_NONE = 0,
    KEY_UP = 0x100, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END,
    KEY_INSERT, KEY_DELETE, KEY_PGUP, KEY_PGDN, KEY_SHIFT_TAB,
};

// A lone ESC is a key after a short wait; ESC sequences decode to the KEY_* codes.
// Enter arrives as '\r' (a CR LF or CR NUL from the line is folded into it).
int od_get_key(bool wait);                  // 0 when none is waiting and wait is false
char od_get_answer(const char* choices);    // any case; returns the key as written in choices
// Where a prompt reads directions as number-pad digits, the cursor keys are those
// digits: up 8, down 2, left 4, right 6, and Home 7, PgUp 9, End 1, PgDn 3 as on the
// pad with Num Lock off. Any other key comes back unchanged. Menus keep the raw key.
int direction_digit(int key);
// Line input with echo into buffer (max_len + 1 bytes): only characters from min_char
// to max_char, at most max_len; backspace (8 or 127) erases; Enter ends it and is not
// echoed (the caller moves to the next line).
void od_input_str(char* buffer, int max_len, unsigned char min_char, unsigned char max_char);
void od_clear_keybuffer();                  // drops every key that has already arrived
// Drops every key that has arrived, then sends everything held for the caller: the
// next key wait takes only a key pressed once he could see the screen.
void od_clear_type_ahead();

// Change notices of the door directory. od_watch_directory starts them and names the
// file in it (any case) whose appearing or being written ends od_wait_for_change; false,
// and no notices, where none can be had: a file system that other machines change
// (NFS, SMB, FUSE...), inotify unavailable or out of watches, PollDoorDirectory in the
// configuration, the headless kit. A watch that goes (the directory moved or removed)
// ends od_directory_watched.
bool od_watch_directory(const char* dir, const char* file);
bool od_directory_watched();
enum class Wake { Key, Change, Deadline };
// Sends what is held and sleeps until a key arrives, the watched file changes (or may
// have: notices lost, the watch gone) or the kit's next deadline (time limit minute,
// inactivity warning and time-out, a signal); other changes of the directory only keep
// its listing. Returns at once when one of them has already come.
Wake od_wait_for_change();

// Field editor at row/col for ANSI callers (an error for others), buffer of
// strlen(format) + 1 bytes. format: one character per position; '#' accepts a digit,
// 'A' a letter, '?' (and any other character) any printable character. Drawn in highlight_colour with blank in the empty positions
// while editing, then in normal_colour with spaces. Enter accepts; Insert toggles
// overwrite; Home, End, arrows, Delete and backspace edit. Cancel leaves the buffer.
// With FIRST_KEY_REPLACES a first key that the first position takes clears the text.
constexpr unsigned EDIT_FLAG_NORMAL = 0x0000;
constexpr unsigned EDIT_FLAG_FIELD_MODE = 0x0001;        // Enter, Tab, arrows move between fields
constexpr unsigned EDIT_FLAG_FIRST_KEY_REPLACES = 0x0002;
constexpr unsigned EDIT_FLAG_EDIT_STRING = 0x0004;       // start from the buffer's contents
constexpr unsigned EDIT_FLAG_ALLOW_CANCEL = 0x0020;      // Esc cancels
constexpr unsigned EDIT_FLAG_AUTO_ENTER = 0x0080;        // accept as soon as the field is full
constexpr int EDIT_RETURN_ERROR = 0;
constexpr int EDIT_RETURN_CANCEL = 1;
constexpr int EDIT_RETURN_ACCEPT = 2;
constexpr int EDIT_RETURN_PREVIOUS = 3;
constexpr int EDIT_RETURN_NEXT = 4;
int od_edit_str(char* buffer, const char* format, int row, int col, int normal_colour,
                int highlight_colour, char blank, unsigned flags);

// Pop-up menu: items separated by '|', '^' marks an item's hot key. A box at left/top
// (moved in where it would run off the screen) with the title in its top edge; arrows
// or the number pad's 8 and 2 move the highlight, Enter chooses it, a hot key chooses
// at once. What lay below is restored. Returns the 1-based item chosen, 0 for Esc, -1
// on error (no items, too large, a caller without ANSI). level and flags are not used.
int od_popup_menu(const char* title, const char* text, int left, int top, int level, unsigned flags);

// ---------------------------------------------------------------------------
// Windows and screen save/restore: redrawn from the screen model.
// ---------------------------------------------------------------------------

// Returns a handle to restore what lay below, or nullptr (bad coordinates, or a caller
// without ANSI or RIP). Leaves the cursor inside the top-left corner in the inside colour.
void* od_window_create(int left, int top, int right, int bottom, const char* title,
                       int border_colour, int title_colour, int inside_colour, int flags);
bool od_window_remove(void* window);

constexpr int SCREEN_BUFFER_SIZE = 4005;  // 80x25 cells of character and attribute, cursor, attribute
bool od_save_screen(void* buffer);
bool od_restore_screen(void* buffer);

// ---------------------------------------------------------------------------
// Headless backend, for tests: keys from a script, output only into the screen
// model, a virtual clock. The caller types while the program waits: a waiting read
// takes the next script key at once; a non-waiting read finds one only when the
// virtual clock has moved (mswait, kit_sleep_ms) since the last key was typed, so a
// poll loop such as the menu key wait gets its keys while a drain loop or a look for
// a key during screen display takes none; od_clear_keybuffer never eats the script.
// When the script runs dry a key wait ends the visit as a dropped line would
// (od_error ERR_NOREMOTE, carrier gone, hook, DoorExit with errorlevel 0); a polling
// loop runs on in virtual time until the time limit or the inactivity time-out ends
// it. The headless terminal has no answer-back unless a test gives one: the first
// non-waiting read after an ENQ (byte 5) is sent finds no key.
// ---------------------------------------------------------------------------

// Resets the kit (control block to its defaults, backend headless, screen model,
// output, exit state, virtual clock at 0) and starts it; set od_control fields after.
void kit_use_headless(std::string_view keys);
void kit_push_keys(std::string_view keys);
void kit_type_ahead(std::string_view keys);    // keys already typed: od_clear_keybuffer drops them
void kit_answer_back(std::string_view bytes);  // what the terminal answers to ENQ
std::string kit_screen_row(int row);           // row 1..25, 80 CP437 characters
// The rows down to the last that holds text, each right-trimmed, joined by '\n'.
std::string kit_screen_text();
unsigned char kit_screen_char(int row, int col);
unsigned char kit_screen_attr(int row, int col);
int kit_cursor_row();
int kit_cursor_col();
int kit_current_attr();
// Every byte of the full drawing since the last kit_use_headless: what the module
// printed, as a terminal fed all of it from the start would show it.
std::string kit_output();
// What went down the line: each write, in order. Held output is not in it yet.
std::string kit_sent();
// One send to the line: the full drawing it stands for and the bytes sent instead,
// the output operations gathered into it, the cells it changed on the caller's
// screen, and how many keys the visit had taken when it went.
struct KitFlush {
    std::string full;
    std::string sent;
    std::size_t pieces = 0;
    int changed_cells = 0;
    std::size_t keys_taken = 0;
};
const std::vector<KitFlush>& kit_flushes();
// Key waits and sleeps that began with output still held back (there should be none).
int kit_waits_with_output_held();
bool kit_exit_hook_ran();
// Starts change notices of dir even on the headless kit (which od_watch_directory
// leaves polling); kit_use_headless ends them.
bool kit_watch_directory(const char* dir, const char* file);

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

uint64_t kit_now_ms();                 // monotonic; virtual in the headless backend
void kit_sleep_ms(uint64_t ms);        // virtual in the headless backend
void od_release_slice();               // the multitasker's time-slice release: a short sleep

// The module's wait: whole timer ticks of about 55 ms.
int mswait_ticks(uint16_t ms);
void mswait(uint16_t ms);

// ---------------------------------------------------------------------------
// Files: DOS names without regard to case, DOS sharing kinds as whole-file locks.
// ---------------------------------------------------------------------------

enum class Share { DenyNone, DenyWrite, DenyReadWrite };

// open(2) flags under names of the kit's own, so that no code above it needs <fcntl.h>.
constexpr int DOS_RDONLY = 00, DOS_WRONLY = 01, DOS_RDWR = 02, DOS_ACCMODE = 03;
constexpr int DOS_CREAT = 0100, DOS_TRUNC = 01000, DOS_APPEND = 02000;

// The path as it lies on disk: each existing component matched without regard to
// case; a missing last component keeps its spelling (new files get the code's name).
std::string dos_path(std::string_view path);
bool dos_same_name(std::string_view a, std::string_view b);  // equal without regard to case
// How many times a directory was read to match a name, for tests: a directory that has
// not changed since it was last read is not read again.
uint64_t dos_directory_reads();
// For tests: no directory listing kept, none counted, as a new process starts.
void dos_reset_listings();
bool dos_exists(std::string_view path);
bool dos_remove(std::string_view path);
bool dos_rename(std::string_view from, std::string_view to);

// Opens with open(2) flags (DOS_RDONLY, DOS_RDWR, DOS_CREAT, DOS_APPEND, DOS_TRUNC...) and takes
// the sharing lock, never blocking. On failure returns -1 and sets *error to an errno
// value: EACCES when another process holds a conflicting lock, EPERM when the file may
// not be opened so (its permissions, or its directory's).
int dos_open(std::string_view path, int flags, Share share, int* error);

// The same, with a stream on the descriptor in mode ("rb", "r+b", "ab"...).
FILE* dos_fopen(std::string_view path, int flags, Share share, const char* mode, int* error);

// True while path still names the file open on fd (same device and inode). An
// appender that locked a queue checks it: the receiver may have renamed the file
// away between the open and the lock, and then the append must reopen.
bool dos_same_file(int fd, std::string_view path);

bool dos_same_file(FILE* f, std::string_view path);
// True when another open file of any process holds a lock on f's file that a write
// lock would meet: a door keeping the file as its presence, or a reader of the moment.
bool dos_locked_by_other(FILE* f);
// Cuts an open file to size bytes.
bool dos_truncate(FILE* f, int64_t size);

// Positioned access to an open file, whatever its stream has read so far: the reads
// and writes of whole records. dos_read_at returns the bytes read (fewer at the end of
// the file) or -1; dos_write_at is true when every byte was written.
long dos_read_at(FILE* f, void* buffer, std::size_t size, int64_t offset);
bool dos_write_at(FILE* f, const void* buffer, std::size_t size, int64_t offset);
// Every byte of an open file from its start.
std::vector<uint8_t> dos_read_all(FILE* f);
// -1 when it cannot be told.
int64_t dos_file_size(FILE* f);
int64_t dos_file_size(std::string_view path);

// Why a file could not be written, in words for a caller: "the disk is full", "no
// file can be added to the disk (no inodes left)", "permission denied"... The disk
// is the one path lies on.
std::string dos_failure_words(int error, std::string_view path);

// ---------------------------------------------------------------------------
// Writes that survive a failure, a kill or a power cut.
// ---------------------------------------------------------------------------

// Syncs at the commit points (on by default; the benchmark compares without them, and
// tests spare the disk: the fault hook still sees every sync asked for).
void dos_set_durable(bool on);
// Flushes the stream and syncs its file to the disk (a no-op when not durable).
bool dos_sync(FILE* f, int* error = nullptr);

// Replaces the whole file at once: a temporary file in the same directory, written,
// synced, given the old file's permissions, renamed over it, and the directory synced.
// A reader sees the old file or the new one, never a short one. A symbolic link stays
// and its target is replaced. False, with *error set, when it was not made: the old
// file stands (or, when only the directory's sync failed, the new one not surely).
bool dos_replace_file(std::string_view path, const void* data, std::size_t size, int* error = nullptr);
// Creates a file whole, or not at all: never in part, and never over a file that
// exists (another node's stands; *error is then EEXIST and the result true).
bool dos_create_whole(std::string_view path, const void* data, std::size_t size, int* error = nullptr);

// One change of a commit: bytes at offset of a file the caller holds open and
// locked, or (offset DOS_WHOLE_FILE, held unused) the whole file's new contents.
constexpr int64_t DOS_WHOLE_FILE = -1;
struct DosWrite {
    std::string path;
    int64_t offset = DOS_WHOLE_FILE;
    std::vector<uint8_t> bytes;
    FILE* held = nullptr;
};

// The directories a journal names its files under, so that a board moved or mounted
// elsewhere recovers the same; a file under neither is named by its whole path.
struct DosRoots {
    std::string door;
    std::string lord;
};

// How a commit ended: every write made; none made (all old, the caller is told); or
// waiting: a write and its undo both failed, and the journal stays to be completed at the
// next start, so that the caller treats it as made.
enum class DosCommit { Made, NotMade, Waiting };

// Makes every write or none. The intent (every write with the bytes it replaces) is
// written whole to the journal file and synced first, then each write is made and
// synced in the order given, then the journal is removed. A write that changes nothing
// is left out. A failure part-way puts the old bytes back. A journal still there from
// an earlier commit is never written over: the commit is refused with EBUSY. *error
// gets the errno of what failed, and *failed names the file whose write failed (the
// journal, or one of the writes').
DosCommit dos_commit(std::string_view journal, const std::vector<DosWrite>& writes, const DosRoots& roots = {},
                     int* error = nullptr, std::string* failed = nullptr);

// What recovery finds at a place, judged only on the bytes the commit changes: all
// old, all new, torn by this commit (each 512-byte sector of them all old or all new),
// written by others since, or its file gone.
enum class DosFound { Old, New, Torn, Others, Gone };
DosFound dos_judge_place(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                         const std::vector<uint8_t>& now, int64_t offset);
// A whole file is judged on its whole content (and whether it exists).
DosFound dos_judge_whole(const std::vector<uint8_t>& before, bool existed, const std::vector<uint8_t>& after,
                         const std::vector<uint8_t>& now, bool exists);
// Whether a commit found so (its places in the order written, made of them marked made)
// is completed, or else undone: undone when a place others wrote since may not have
// been written by it.
bool dos_decide_complete(const std::vector<DosFound>& found, std::size_t made);

enum class DosRecovery { None, Completed, Undone, Discarded, Failed };
// Completes or undoes, as a whole, the commit a dead process left in journal, with the
// files it names found under roots (never created: a file gone is a place others
// changed). A place others wrote since is kept as they left it; every other place gets
// the new (or old) bytes on the bytes the commit changes only. Every file named is
// synced before the journal goes. A journal cut short was never acted on and is
// removed. forward_only (a later commit of the same visit, whose caller was told the
// commit was made) never undoes: a journal it would undo is left (Failed). notes gets a
// line per thing worth logging.
DosRecovery dos_recover(std::string_view journal, const DosRoots& roots = {}, std::vector<std::string>* notes = nullptr,
                        bool forward_only = false);

// Fault injection for tests, also read once from THRNWDS_FAULT: "CALL:N[:WHAT]" makes
// the Nth call of CALL (write, fsync, rename, open, unlink) fail with WHAT (EIO,
// ENOSPC, ENOLCK, EACCES, EMFILE, EDQUOT; EIO when left out), or with WHAT = KILL lets
// it succeed and kills the process at once. Several, separated by commas, fail several
// calls. An empty setting turns it off; either way the counts start again.
void dos_set_fault(std::string_view setting);
// How many CALLs the hook has seen since the counts last started.
long dos_fault_calls(std::string_view call);
// For tests: no fault set, no call counted, THRNWDS_FAULT and THRNWDS_NOSYNC read again,
// as a new process starts.
void dos_reset_faults();
// For the file code of the kit: the error the hook makes the next CALL fail with (0:
// none), and after the call, the kill it may ask for.
int dos_fault_before(const char* call);
void dos_fault_after(const char* call);

std::string dos_current_dir();
// A regular file this process may run.
bool dos_is_program(std::string_view path);
// The directory of the running program's file (ending in '/'), or empty.
std::string dos_running_program_dir();

struct DosDateTime {
    int year, month, day, hour, minute, second;
};
DosDateTime dos_now();
