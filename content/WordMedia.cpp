/*
 * Hands each lookup to whichever callback was set last; both callbacks sit in function-local
 * statics, built on first use, so no other static's start-up order matters.
 */
#include "content/WordMedia.h"

namespace Games {
namespace {
WordMedia::ImageLookup& ImageSource() {
    static WordMedia::ImageLookup source;
    return source;
}
WordMedia::AudioLookup& AudioSource() {
    static WordMedia::AudioLookup source;
    return source;
}
}  // namespace

void WordMedia::SetSource(ImageLookup image, AudioLookup audio) {
    ImageSource() = std::move(image);
    AudioSource() = std::move(audio);
}

engine::SpritePtr WordMedia::Image(const std::string& name) {
    // Calling an empty std::function throws, hence the test first.
    return ImageSource() ? ImageSource()(name) : nullptr;
}

engine::AudioClipPtr WordMedia::Audio(const std::string& name) {
    return AudioSource() ? AudioSource()(name) : nullptr;
}

}  // namespace Games
