// Sound buttoning in the one list of mini-games.

#include "games/MiniGames.h"
#include "games/soundbuttoning/SoundButtoningScene.h"

VELTO_MINI_GAME(Games::MiniGame{.name = "SoundButton",
                                .title = "Sound buttoning",
                                .instruction = "instruction-soundbuttoning",
                                .slot = 5,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::SoundButtoning::BuildSoundButtoningGame(go));
                                    },
                                .takeWords = Games::TakeAllWords,
                                .deals = {{.place = 5, .players = Games::Players::Pupil}}})
