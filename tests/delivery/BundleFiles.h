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
