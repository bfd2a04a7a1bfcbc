// Alien words in the one list of mini-games.

#include "games/MiniGames.h"
#include "games/alienwords/AlienWordsScene.h"

namespace {
// The hand-over lists themselves: the game shuffles them in place.
void TakeRealAndMadeUpWords(Games::VeltoGame& game, const Games::SequenceDescription& sequence) {
    game.Words = sequence.words;
    game.AlienWords = sequence.alienWords;
}
}  // namespace

VELTO_MINI_GAME(Games::MiniGame{.name = "AlienWords",
                                .title = "Alien words",
                                .instruction = "instruction-alienwords",
                                .slot = 7,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::AlienWords::BuildAlienWordsGame(go));
                                    },
                                .takeWords = TakeRealAndMadeUpWords,
                                .deals = {{.place = 7, .phases = {1, 3, 4, 5}}}})
