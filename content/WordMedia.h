#pragma once
// Where words find their picture and whole-word recording by name. The app points it at the asset
// bundle; tests may point it anywhere. Without a source every lookup answers none.

#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"

namespace Games {

class WordMedia {
  public:
    using ImageLookup = std::function<engine::SpritePtr(const std::string& name)>;
    using AudioLookup = std::function<engine::AudioClipPtr(const std::string& name)>;

    static void SetSource(ImageLookup image, AudioLookup audio);
    static engine::SpritePtr Image(const std::string& name);
    static engine::AudioClipPtr Audio(const std::string& name);
};

}  // namespace Games
