/*
 * Each call queues at most one drag of the current word, then a pause, and queues nothing until
 * the word is free to move and the mouth's collider is enabled.
 */
#include "autoplay/alienwords.h"

#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Animator.h"
#include "games/alienwords/AlienWordsGame.h"
#include "games/alienwords/AlienWordsWord.h"

namespace Autoplay {

namespace {
constexpr float kAfterWrong = 0.8f;
constexpr float kAfterRight = 0.3f;
}  // namespace

void AlienWordsPlayer::Act(Turn& turn) {
    auto game = turn.game.As<Games::AlienWords::AlienWordsGame>();
    if (!game || !game->GameWord || !game->Book) return;
    auto word = game->GameWord;
    // Eaten or filed and being sounded out, or on its way back: wait for the next look.
    if (!word->Word || word->Hidden || word->Locked || word->Returning) return;
    auto zibbo = game->GetZibbo();
    if (!zibbo) return;
    auto mouth = zibbo->GetComponent<engine::CircleCollider2D>();
    if (!mouth || !mouth->isActiveAndEnabled()) return;

    bool alien = word->Word->isAlien;
    bool answerWrong = turn.answerWrong();
    // Inequality flips the target for a wrong answer: a made-up word goes to the mouth when right
    // (true != false) and to the book when wrong (true != true).
    bool toMascot = alien != answerWrong;
    engine::Vector3 to =
        toMascot ? engine::Vector3(mouth->bounds().center) : game->Book->transform().position();
    // Keeps the drag at the word's own depth, whatever the z of the mouth or book.
    to.z = word->transform().position().z;
    turn.hands.Drag(word->transform().position(), to, 16);
    turn.hands.Pause(answerWrong ? kAfterWrong : kAfterRight);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("AlienWords", Autoplay::AlienWordsPlayer)
