// Fixed-width text fields: never overflow, always terminated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// N is the field's width in bytes, terminator included, as in the record layouts.
template <std::size_t N>
class FixedString {
    static_assert(N >= 1);

public:
    FixedString() { std::memset(buf_, 0, N); }
    FixedString(std::string_view text) : FixedString() { assign(text); }  // NOLINT: implicit by design

    FixedString& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }

    // Keeps at most N - 1 bytes; the bytes after the terminator are left as they were.
    void assign(std::string_view text)
    {
        std::size_t n = std::min(text.size(), N - 1);
        if (n) std::memmove(buf_, text.data(), n);  // an empty view may hold no pointer at all
        buf_[n] = '\0';
    }

    void clear() { std::memset(buf_, 0, N); }

    const char* c_str() const { return buf_; }
    std::size_t size() const { return std::strlen(buf_); }
    bool empty() const { return buf_[0] == '\0'; }
    static constexpr std::size_t capacity() { return N - 1; }
    static constexpr std::size_t width() { return N; }
    std::string_view view() const { return {buf_, size()}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT: implicit by design

    char operator[](std::size_t i) const { return i < N ? buf_[i] : '\0'; }

    // The whole field as stored, bytes after the terminator included (for codecs).
    const char* raw() const { return buf_; }
    // Loads a whole field as stored; the last byte is forced to a terminator.
    void load_raw(const char* bytes, std::size_t n)
    {
        std::memset(buf_, 0, N);
        if (n) std::memcpy(buf_, bytes, std::min(n, N));
        buf_[N - 1] = '\0';
    }

    // For C-style APIs that fill the field in place (line input and the like);
    // they must be told capacity() + 1 as the buffer size.
    char* data() { return buf_; }
    void terminate() { buf_[N - 1] = '\0'; }

    friend bool operator==(const FixedString& a, std::string_view b) { return a.view() == b; }

private:
    char buf_[N];
};
