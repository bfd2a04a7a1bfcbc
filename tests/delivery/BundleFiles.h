#pragma once
// Small asset bundles for the delivery tests: zips of "<kind>/<name>.<ext>" entries with tiny but
// well-formed PNG and WAV bodies.

#include <zip.h>

#include <map>
#include <string>

namespace velto::test {

inline std::string PngBytes(int width, int height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {width, height})
        for (int shift : {24, 16, 8, 0})
            b.push_back(static_cast<char>((v >> shift) & 0xff));
    b += std::string(5, '\0');
    return b;
}

// 16-bit mono PCM at 44100 Hz, silent, of the given length.
inline std::string WavBytes(double seconds) {
    auto le = [](std::string& s, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    unsigned samples = static_cast<unsigned>(seconds * 44100);
    unsigned dataBytes = samples * 2;
    std::string w = "RIFF";
    le(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, 1, 2);
    le(w, 44100, 4);
    le(w, 88200, 4);
    le(w, 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, dataBytes, 4);
    w += std::string(dataBytes, '\0');
    return w;
}

// Entry name -> bytes. False when the zip cannot be written.
inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

}  // namespace velto::test
