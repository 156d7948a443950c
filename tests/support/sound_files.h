#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Kuvo3 {

/// Writes 16-bit samples at 8 kHz as a WAV file, under whatever name it is given; with two channels the samples take
/// turns, left then right.
inline void WriteWave(const std::string& path, const std::vector<int16_t>& samples, int channels = 1) {
    constexpr int kRate = 8000;
    const int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
    std::ofstream file(path, std::ios::binary);
    const auto write = [&](const auto& items) {
        file.write(reinterpret_cast<const char*>(items.data()), std::ssize(items) * sizeof items[0]);
    };
    file << "RIFF";
    write(std::array{36 + bytes});
    file << "WAVEfmt ";
    write(std::array{16, 1 | channels << 16, kRate, kRate * channels * 2, channels * 2 | 16 << 16});
    file << "data";
    write(std::array{bytes});
    write(samples);
}

/// Writes a second of mono sound at 8 kHz as a WAV file.
inline void WriteSound(const std::string& path) { WriteWave(path, std::vector<int16_t>(8000, 1000)); }

}  // namespace Kuvo3
