#pragma once
// One tile of a laid-out word.

#include <memory>

#include "engine/core/GameObject.h"

namespace Games {

class Sound;

class Letter {
  public:
    char16_t Character = 0;
    engine::Ref<engine::GameObject> gameObject;
    // The sound owns its letters, so the letter only watches it.
    std::weak_ptr<Games::Sound> Sound;

    // The component of that kind on the tile, or empty. Throws engine::NullReference once the
    // tile is gone.
    template <class T>
    engine::Ref<T> GetComponent() const {
        return gameObject->GetComponent<T>();
    }
};

using LetterPtr = std::shared_ptr<Letter>;

}  // namespace Games
