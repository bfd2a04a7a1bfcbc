#pragma once
// Small asset bundles for the delivery tests: zips of "<kind>/<name>.<ext>" entries with tiny but
// well-formed PNG and WAV bodies.

#include <zip.h>

#include <map>
#include <string>

#include "tests/support/MediaBytes.h"

namespace velto::test {

// 16-bit mono PCM at 44100 Hz, silent, of the given length.
inline std::string WavBytes(double seconds) {
    return WavBytes(static_cast<uint32_t>(seconds * 44100));
}

// A word list whose every phase holds the sound "m" with the one word given.
inline std::string WordListOf(const std::string& word) {
    std::string stages;
    for (int phase = 1; phase <= 5; ++phase)
        stages += std::string(phase > 1 ? ", " : "") + "\"" + std::to_string(phase) +
                  "\": {\"m\": {\"word\": [{\"word\": \"" + word + "\"}]}}";
    return "{\"stages\": {" + stages + "}}";
}

// Entry name -> bytes. False when the zip cannot be written. Stored entries are not compressed,
// so a test can find and change their bytes in the file.
inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& entries,
                     bool stored = false) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index =
            source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

}  // namespace velto::test
