// Find the sound in the one list of mini-games.

#include "engine/core/Debug.h"
#include "games/MiniGames.h"
#include "games/findthesound/FindTheSoundScene.h"

namespace {
// The sound's own clip sits between the two halves of the instruction.
std::vector<std::string> SayTheSound(const Games::SequenceDescription& sequence) {
    std::vector<std::string> keys{"instruction-find-the-sound-pre"};
    if (sequence.clip)
        keys.push_back(sequence.clip->name);
    else
        engine::Debug::Log("No clip for the chosen sound; its name is left out of the instruction");
    keys.push_back("instruction-find-the-sound-post");
    return keys;
}
}  // namespace

VELTO_MINI_GAME(Games::MiniGame{.name = "FindTheSound",
                                .title = "Find the sound",
                                .instruction = "instruction-find-the-sound",
                                .slot = 1,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::FindTheSound::BuildFindTheSoundGame(go));
                                    },
                                .instructionsFor = SayTheSound,
                                .deals = {{.place = 1}, {.place = 8}}})
