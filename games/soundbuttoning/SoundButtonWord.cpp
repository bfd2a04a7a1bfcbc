/*
 * Lays out a word as letter objects and makes each one a target that knows its character and its
 * place, counted from 0. The game matches picks against these places, so their order must follow
 * the word.
 */
#include "games/soundbuttoning/SoundButtonWord.h"

#include "engine/core/Transform.h"
#include "games/soundbuttoning/TargetLetter.h"

namespace Games::SoundButtoning {

void SoundButtonWord::SetWord(const WordPtr& word) {
    LetterObjects = word->FillTransform(gameObjectRef(), Color, false, false);
    int sort = 0;
    for (auto& letter : LetterObjects) {
        auto target = letter->AddComponent<TargetLetter>();
        target->Sort = sort++;
        // Each letter object is named after the character it shows.
        target->Letter = letter->name().empty() ? '\0' : letter->name()[0];
    }
}

void SoundButtonWord::Destroy() {
    // The children are gathered in a separate list first, so that destroying them does not disturb
    // the list being walked.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : transform().children())
        children.push_back(child->gameObject().self());
    for (auto& child : children)
        engine::DestroyImmediate(child);
    LetterObjects.clear();
}

}  // namespace Games::SoundButtoning
