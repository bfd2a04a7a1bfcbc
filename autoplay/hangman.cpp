#include "autoplay/hangman.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "games/hangman/HangmanGame.h"
#include "games/hangman/HangmanSound.h"

namespace Autoplay {

namespace {
// A wrong drop costs its life a second later; waiting that out keeps one answer per drop.
constexpr float kAfterDrop = 1.2f;

// The word the tiles spell with `spelling` in the blanks, as a child reads it against the picture.
std::string Completed(const Games::Hangman::HangmanGame& game, const std::string& spelling) {
    std::string letters;
    for (char c : spelling)
        if (c != '_') letters += c;
    std::string text;
    size_t next = 0;
    for (auto& tile : game.WordLetters) {
        if (!tile) continue;
        if (tile->GetComponent<Games::Hangman::HangmanSound>() && !letters.empty())
            text += letters[next++ % letters.size()];
        else
            text += tile->name();
    }
    return text;
}
}  // namespace

void HangmanPlayer::Act(Turn& turn) {
    auto game = turn.game.As<Games::Hangman::HangmanGame>();
    if (!game || !game->Word || game->Placeholders.empty() || !game->Placeholders.front()) return;

    engine::Ref<engine::GameObject> right;
    std::vector<engine::Ref<engine::GameObject>> wrong;
    for (auto& [spelling, button] : game->DistractorButtons) {
        if (!button) continue;
        if (Completed(*game, spelling) == game->Word->word)
            right = button;
        else if (button->activeInHierarchy())
            wrong.push_back(button);
    }
    // The right button has gone into the blank: the game is sounding the word out.
    if (!right || !right->activeInHierarchy()) return;

    bool answerWrong = turn.answerWrong() && !wrong.empty();
    auto button =
        answerWrong ? wrong[std::uniform_int_distribution<size_t>(0, wrong.size() - 1)(turn.random)]
                    : right;
    // Tiles are one unit wide with their pivot on the left edge.
    engine::Vector3 blank =
        game->Placeholders.front()->transform().position() + engine::Vector3(0.5f, 0, 0);
    turn.hands.Drag(button->transform().position(), blank);
    turn.hands.Pause(kAfterDrop);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("Hangman", Autoplay::HangmanPlayer)
