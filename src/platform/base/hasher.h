#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {

/// Boils values down to one number that tells, with overwhelming likelihood, whether any of them has changed.
class Hasher {
public:
    /// Values are taken as bytes, so they must have no padding: pass such a struct field by field.
    template <class... Values>
    Hasher& Add(const Values&... values) {
        static_assert((std::is_trivially_copyable_v<Values> && ...));
        (AddBytes(&values, sizeof values), ...);
        return *this;
    }

    Hasher& AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        for (; size > 8; size -= 8, bytes += 8) Mix(bytes, 8);
        if (size > 0) Mix(bytes, size);
        return *this;
    }

    uint64_t Value() const { return state_; }

private:
    void Mix(const char* bytes, size_t size) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        state_ = (state_ ^ word) * 0x9E3779B97F4A7C15;
        state_ ^= state_ >> 29;
    }

    uint64_t state_ = 0x243F6A8885A308D3;
};

}  // namespace platform
