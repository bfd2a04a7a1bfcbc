#pragma once
// The bytes of tiny media files for tests: a PNG whose header gives its size (the engine reads no
// more of it), and a silent PCM WAV of a given length and format.

#include <cstdint>
#include <string>

namespace velto::test {

inline std::string PngBytes(uint32_t width, uint32_t height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0})
            b.push_back(static_cast<char>((v >> shift) & 0xff));
    b += std::string(5, '\0');
    return b;
}

inline std::string WavBytes(uint32_t samples, uint32_t rate = 44100, uint32_t channels = 1,
                            uint32_t bits = 16) {
    auto le = [](std::string& s, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    uint32_t blockAlign = channels * bits / 8;
    uint32_t data = samples * blockAlign;
    std::string w = "RIFF";
    le(w, 36 + data, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, channels, 2);
    le(w, rate, 4);
    le(w, rate * blockAlign, 4);
    le(w, blockAlign, 2);
    le(w, bits, 2);
    w += "data";
    le(w, data, 4);
    w += std::string(data, '\0');
    return w;
}

}  // namespace velto::test
