// The back-end seam of the kit: one way to the caller, the real line or a key script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a read from the line brought.
enum class ReadStatus { Data, Timeout, Lost };

// Whether a read starts a new key or continues an escape sequence already begun.
enum class ReadKind { Key, Continuation };

// One way to the caller: the real line (remote, local) or a key script (headless).
class KitBackend {
public:
    virtual ~KitBackend() = default;
    // Sends CP437 bytes; the back end translates at its edge. False when the line is gone.
    virtual bool write(std::string_view cp437) = 0;
    // Appends CP437 input to into, waiting at most timeout_ms (0: no wait, -1: no limit).
    // Timeout also covers a wait cut short by a signal or input that held no key bytes.
    virtual ReadStatus read(std::string& into, int timeout_ms, ReadKind kind) = 0;
    // Waits as read does for a key's first bytes, and also wakes when notice_fd is
    // readable (noticed then set; nothing is read from it).
    virtual ReadStatus read_or_notice(std::string& into, int timeout_ms, int notice_fd, bool& noticed) = 0;
    // Sleeps until the monotonic deadline, waking early only when the line drops or a
    // signal arrives; input that arrives meanwhile is taken into into. False when the
    // line dropped.
    virtual bool sleep_until(uint64_t deadline_ms, std::string& into) = 0;
    // Gives the terminal back as it was found.
    virtual void restore() {}
    // Takes in whatever input has already arrived, without waiting. The headless
    // script's keys arrive only when a read asks for them.
    virtual ReadStatus absorb(std::string& /*into*/) { return ReadStatus::Timeout; }
    virtual bool is_headless() const { return false; }
    // The line takes UTF-8 rather than raw CP437.
    virtual bool speaks_utf8() const { return false; }
    // The sysop's own screen, whose shell takes it back when the visit ends.
    virtual bool is_local_screen() const { return false; }
};
