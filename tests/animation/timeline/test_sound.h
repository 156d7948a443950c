#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Kuvo3 {

/// Writes a second of mono sound at 8 kHz as a WAV file, under whatever name it is given.
inline void WriteSound(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    const auto write = [&](const auto& items) {
        file.write(reinterpret_cast<const char*>(items.data()), std::ssize(items) * sizeof items[0]);
    };
    const std::vector<int16_t> samples(8000, 1000);
    file << "RIFF";
    write(std::array{36 + 16000});
    file << "WAVEfmt ";
    write(std::array{16, 1 | 1 << 16, 8000, 16000, 2 | 16 << 16});
    file << "data";
    write(std::array{16000});
    write(samples);
}

}  // namespace Kuvo3
