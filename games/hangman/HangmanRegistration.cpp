// Hangman in the one list of mini-games.

#include "games/MiniGames.h"
#include "games/hangman/HangmanScene.h"

VELTO_MINI_GAME(Games::MiniGame{
    .name = "Hangman",
    .title = "Hangman",
    .instruction = "instruction-hangman",
    .slot = 2,
    .build =
        [](const engine::Ref<engine::GameObject>& go) {
            return engine::Ref<Games::VeltoGame>(Games::Hangman::BuildHangmanGame(go));
        },
    .takeWords = Games::TakeWordsWithPictures,
    .deals = {{.place = 2}, {.place = 5, .players = Games::Players::Explorer}}})
