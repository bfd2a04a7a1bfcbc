// Matching pictures in the one list of mini-games.

#include "games/MiniGames.h"
#include "games/matchingpictures/MatchingPicturesScene.h"

VELTO_MINI_GAME(Games::MiniGame{.name = "MatchingPictures",
                                .title = "Matching pictures",
                                .instruction = "instruction-matchingpictures",
                                .slot = 4,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::MatchingPictures::BuildMatchingPicturesGame(go));
                                    },
                                .takeWords = Games::TakeWordsWithPictures,
                                .deals = {{.place = 4}}})
