#pragma once
// One sound of a laid-out word: its name and the tiles that spell it.

#include <memory>
#include <string>
#include <vector>

#include "content/Letter.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"

namespace Games {

class Word;

class Sound {
  public:
    // The plain entry, first + "_" + last letter of a split digraph, or a single letter.
    std::string sound;
    std::vector<LetterPtr> Letters;
    // The word owns its sounds, so the sound only watches it.
    std::weak_ptr<Games::Word> Word;
    // The renderer last coloured by Highlight.
    engine::Ref<engine::SpriteRenderer> TmpRenderer;

    // Colours every tile that has a sprite renderer; throws engine::NullReference for a tile
    // that is gone.
    void Highlight(engine::Color color);
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace Games
