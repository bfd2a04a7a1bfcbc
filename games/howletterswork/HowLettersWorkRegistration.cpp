// How letters work in the one list of mini-games.

#include "content/Utf16Text.h"
#include "games/MiniGames.h"
#include "games/howletterswork/HowLettersWorkScene.h"

namespace {
// Words the tiles of one row can hold: at most six sounds and six letters.
void TakeShortWords(Games::VeltoGame& game, const Games::SequenceDescription& sequence) {
    auto list = std::make_shared<std::vector<Games::WordPtr>>();
    if (sequence.words)
        for (auto& w : *sequence.words)
            if (w->sounds.size() <= 6 && Games::ToUtf16(w->word).size() <= 6) list->push_back(w);
    game.Words = list;
}
}  // namespace

VELTO_MINI_GAME(Games::MiniGame{.name = "HowLettersWork",
                                .title = "How letters work",
                                .instruction = "instruction-how-letters-work",
                                .slot = 3,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::HowLettersWork::BuildHowLettersWorkGame(go));
                                    },
                                .takeWords = TakeShortWords,
                                .deals = {{.place = 3}}})
