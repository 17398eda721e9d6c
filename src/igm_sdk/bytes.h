// Little-endian readers and writers over byte spans, for the record codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Reads fields in order; a read past the end sets failed() and yields zeros, so a codec
// can read a whole record and check once.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> in, std::size_t offset = 0) : in_(in), pos_(offset) {}

    bool failed() const { return failed_; }
    std::size_t pos() const { return pos_; }
    void seek(std::size_t offset) { pos_ = offset; }

    const uint8_t* bytes(std::size_t n)
    {
        if (failed_ || pos_ > in_.size() || in_.size() - pos_ < n) {
            failed_ = true;
            return nullptr;
        }
        const uint8_t* p = in_.data() + pos_;
        pos_ += n;
        return p;
    }

    uint8_t u8()
    {
        const uint8_t* p = bytes(1);
        return p ? p[0] : 0;
    }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16()
    {
        const uint8_t* p = bytes(2);
        return p ? static_cast<int16_t>(p[0] | (p[1] << 8)) : 0;
    }
    int32_t i32()
    {
        const uint8_t* p = bytes(4);
        if (!p) return 0;
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return static_cast<int32_t>(v);
    }

    // Copies n raw bytes into dst (zeros when the bytes are not there).
    void raw(void* dst, std::size_t n)
    {
        const uint8_t* p = bytes(n);
        if (p) std::memcpy(dst, p, n);
        else std::memset(dst, 0, n);
    }

private:
    std::span<const uint8_t> in_;
    std::size_t pos_;
    bool failed_ = false;
};

// Writes fields in order into a span the caller sized for the record; writes past the
// end are dropped (the codecs' fixed sizes make that a programming error, caught by tests).
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> out) : out_(out) {}

    std::size_t pos() const { return pos_; }

    void u8(uint8_t v) { put(&v, 1); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void i16(int16_t v)
    {
        uint16_t u = static_cast<uint16_t>(v);
        uint8_t b[2] = {uint8_t(u), uint8_t(u >> 8)};
        put(b, 2);
    }
    void i32(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        put(b, 4);
    }
    void raw(const void* src, std::size_t n) { put(static_cast<const uint8_t*>(src), n); }
    void zeros(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) u8(0);
    }

private:
    void put(const uint8_t* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n && pos_ < out_.size(); ++i) out_[pos_++] = p[i];
    }

    std::span<uint8_t> out_;
    std::size_t pos_ = 0;
};
