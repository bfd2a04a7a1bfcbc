#include "autoplay/picturewords.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "games/DragAndDropBehaviour.h"
#include "games/matchingpictures/MatchingPicturesGame.h"
#include "games/picturematching/PictureMatchingGame.h"

namespace Autoplay {

namespace {
using Games::MatchingPictures::MatchablePicture;
using Games::MatchingPictures::MatchableWord;

// Long enough to see the word settle or glide home before looking again.
constexpr float kAfterDrop = 0.4f;

// Where a child puts a finger on a word: the middle of its letters.
engine::Vector3 GrabPoint(const MatchableWord& word) {
    engine::Vector3 at = word.transform().position();
    if (auto box = word.GetComponent<engine::BoxCollider2D>()) {
        engine::Bounds b = box->bounds();
        return {b.center.x, b.center.y, at.z};
    }
    return at;
}

bool Still(const MatchableWord& word) {
    auto drag = word.DragAndDrop();
    return drag && !drag->Locked && !drag->Returning;
}

// A picture still waiting for its word: it shows a word and takes drops.
bool Open(const MatchablePicture& picture) {
    auto box = picture.GetComponent<engine::BoxCollider2D>();
    return picture.Word && box && box->enabled();
}

template <class Game>
void PlayPictures(Turn& turn) {
    auto game = turn.game.As<Game>();
    if (!game) return;
    std::vector<engine::Ref<MatchableWord>> loose;
    for (auto& word : game->WordObjects) {
        if (!word || !word->Word || word->Frozen) continue;
        // A word is being sounded out or is gliding home: the game is not ready for the next.
        if (!Still(*word)) return;
        loose.push_back(word);
    }
    for (auto& picture : game->PictureObjects) {
        if (!picture || !Open(*picture)) continue;
        engine::Ref<MatchableWord> right;
        std::vector<engine::Ref<MatchableWord>> wrong;
        for (auto& word : loose) {
            if (word->Word == picture->Word)
                right = word;
            else
                wrong.push_back(word);
        }
        if (!right) continue;
        bool answerWrong = turn.answerWrong() && !wrong.empty();
        auto& word =
            answerWrong
                ? wrong[std::uniform_int_distribution<size_t>(0, wrong.size() - 1)(turn.random)]
                : right;
        turn.hands.Drag(GrabPoint(*word), picture->transform().position());
        turn.hands.Pause(kAfterDrop);
        return;
    }
}
}  // namespace

void MatchingPicturesPlayer::Act(Turn& turn) {
    PlayPictures<Games::MatchingPictures::MatchingPicturesGame>(turn);
}

void PictureMatchingPlayer::Act(Turn& turn) {
    PlayPictures<Games::PictureMatching::PictureMatchingGame>(turn);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("MatchingPictures", Autoplay::MatchingPicturesPlayer)
VELTO_GAME_PLAYER("PictureMatching", Autoplay::PictureMatchingPlayer)
