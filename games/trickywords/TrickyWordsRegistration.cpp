// Tricky words in the one list of mini-games: its own sequence, started by the phase canvas
// button "tricky" of phases 2 to 5, ends after three won games.

#include "games/MiniGames.h"
#include "games/trickywords/TrickyWordsScene.h"

namespace {
void TakeTrickyWords(Games::VeltoGame& game, const Games::SequenceDescription& sequence) {
    if (auto* tricky = dynamic_cast<Games::TrickyWords::TrickyWordsGame*>(&game))
        tricky->TrickyList = Games::TrickyWords::TrickyWordsOf(sequence.phase);
}
}  // namespace

VELTO_MINI_GAME(Games::MiniGame{.name = "TrickyWords",
                                .title = "Tricky words",
                                .instruction = "instruction-trickywords",
    .picture = "Zibbo_Eyebrow Wobble",
                                .slot = 8,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::TrickyWords::BuildTrickyWordsGame(go));
                                    },
                                .takeWords = TakeTrickyWords,
                                .deals = {{.place = 1, .phases = {2, 3, 4, 5}}},
                                .ownSequence = "tricky",
                                .sequenceWins = 3})
