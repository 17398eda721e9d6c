// Prompts, pauses, the dialogue that takes a window or plain form, and the menu key wait
// that keeps the node in touch with the others.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/platform.h"

// time_op, the multitasker the menu wait gives its time slice back to.
constexpr int TIME_OP_NONE = 0, TIME_OP_DESQVIEW = 5, TIME_OP_WINDOWS = 6, TIME_OP_OS2 = 7;

// The whole screen as the caller holds it, taken when made and given back on request.
class SavedScreen {
public:
    SavedScreen() { save(); }
    void save();
    void restore();

private:
    std::array<unsigned char, SCREEN_BUFFER_SIZE> cells_{};
};

// Where a dialogue's window stands, its colours (border, title, inside), and whether
// the screen below is cleared before the window is drawn.
struct DialogFrame {
    int left, top, right, bottom;
    int border = 9, title = 11, inside = 0;
    bool cleared_below = false;
};
constexpr int DIALOG_GREEN_BORDER = 2, DIALOG_GREEN_TITLE = 10, DIALOG_GREEN_INSIDE = 2;

// What the plain form does to the screen before it prints: Saved gives the screen back
// when the dialogue ends.
enum class PlainForm { InPlace, Saved, SavedCleared, Cleared };

// One question or notice. The form is chosen once, when it is made: a kit window for a
// caller with graphics, removed at the end; otherwise printed as its PlainForm says.
// A form's texts are its own: callers print into it by windowed().
class Dialog {
public:
    Dialog(const char* title, const DialogFrame& frame, PlainForm plain);
    // The prompt box of two lines: rows 10 to 13 at position 0, rows 20 to 23 otherwise.
    Dialog(const char* title, int position);
    // The kit's exit ends the process where it stands; a test's headless exit unwinds
    // through here and must leave the screen as the exit left it.
    ~Dialog()
    {
        if (std::uncaught_exceptions() == 0) close();
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    bool windowed() const { return windowed_; }
    // The window form's cursor; the plain form prints where it stands.
    void at(int row, int col) const;
    // The prompt box's lines: in the window each on its row in cyan, plain on a fresh line.
    void lines(const char* line1, const char* line2 = nullptr) const;
    // A key of the set ("ANY": any key). The window form waits in the menu wait, which
    // raises the key and keeps the node in touch; the plain form takes only the set's
    // keys, in any case, and returns the key as the set writes it.
    int ask(const char* keys) const;
    // Any key, as typed.
    int ask_as_typed() const;
    // A line typed into the buffer, on the box's second row in the window form.
    void read(char* buffer, int max_len, unsigned char low, unsigned char high) const;
    // Up to 9 digits, typed after the lines; 0 when none.
    int32_t read_amount() const;
    // Removes the window or gives the saved screen back, once; the end does it otherwise.
    void close();

private:
    void line_at(int index, const char* text) const;

    bool windowed_;
    int first_row_ = 0;
    void* window_ = nullptr;
    std::optional<SavedScreen> below_;  // the plain form's screen to give back
};

// A message formatted for a prompt or a report.
std::string text_of(const char* format, ...) __attribute__((format(printf, 1, 2)));

int GetMenu();
// The same wait, with the key as typed: for the rare question that tells f from F.
int GetMenuAsTyped();
// What the menu wait checks while it waits: the own action queue on every third pass,
// death on every pass. Tests point them elsewhere to count the passes.
extern void (*menu_action_check)();
extern void (*menu_death_check)();

int PromptBox(const char* line1, const char* line2, const char* keys, int position);
// PromptBox taking any key and returning it as typed, in both forms.
int PromptBoxAsTyped(const char* line1, const char* line2, int position);
void PromptString(const char* line, char* buffer, int max_len, unsigned char low, unsigned char high, int position);
// An amount typed (0 gems, 1 gold, 3 no check): for gems and gold, at most what the
// caller has on hand and not 0, or 0 after a refusal. The caller takes it.
int32_t GetAmount(const char* line1, const char* line2, int kind);
// "Press any key to continue" and its key; not pause(), which <unistd.h> owns.
void pause_prompt();
