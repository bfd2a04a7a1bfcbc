// Picture matching in the one list of mini-games.

#include "games/MiniGames.h"
#include "games/picturematching/PictureMatchingScene.h"

VELTO_MINI_GAME(Games::MiniGame{.name = "PictureMatching",
                                .title = "Picture matching",
                                .instruction = "instruction-picturematching",
                                .slot = 6,
                                .build =
                                    [](const engine::Ref<engine::GameObject>& go) {
                                        return engine::Ref<Games::VeltoGame>(
                                            Games::PictureMatching::BuildPictureMatchingGame(go));
                                    },
                                .takeWords = Games::TakeWordsWithPictures,
                                .deals = {{.place = 6}}})
