#pragma once
// A sound: its length is known from the file header in every backend; the window backend decodes
// the samples on first play.

#include <memory>
#include <string>

namespace engine {

class AudioClip {
  public:
    std::string name;
    long samples = 0;  // per channel
    int channels = 1;
    int frequency = 44100;
    bool silent = false;  // made in code: plays nothing for its length

    std::string sourcePath;
    std::shared_ptr<const std::string> sourceBytes;
    std::shared_ptr<void> decoded;  // the backend's decoded samples

    float length() const {
        return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0;
    }

    // A WAV or Ogg Vorbis file or its bytes; empty when the header cannot be read.
    static std::shared_ptr<AudioClip> FromFile(const std::string& name, const std::string& path);
    static std::shared_ptr<AudioClip> FromBytes(const std::string& name,
                                                std::shared_ptr<const std::string> bytes);
    // A silent clip made in code.
    static std::shared_ptr<AudioClip> Create(const std::string& name, long samples, int channels,
                                             int frequency);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Reads channels, frequency and sample count from a WAV (PCM or float) or Ogg Vorbis header.
bool ReadAudioInfo(const std::string& bytes, long& samples, int& channels, int& frequency);

}  // namespace engine
