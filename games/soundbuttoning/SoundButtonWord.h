#pragma once
// The word on screen: its letters laid out as children of this object, each made a target for the
// sound buttons.

#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Games::SoundButtoning {

class SoundButtonWord : public engine::Component {
  public:
    // The game sets it before each word is laid out.
    engine::Color Color;
    // The letter objects of the current word in word order.
    std::vector<engine::Ref<engine::GameObject>> LetterObjects;

    void SetWord(const WordPtr& word);
    // Destroys every child of the word display: the letters with their targets, and the marks.
    void Destroy();
    const std::vector<engine::Ref<engine::GameObject>>& getLetters() const { return LetterObjects; }
};

}  // namespace Games::SoundButtoning
