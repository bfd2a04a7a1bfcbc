#include "games/matchingpictures/MatchingPicturesScene.h"

#include "engine/resources/Resources.h"
#include "games/matchingpictures/PieceTemplates.h"

namespace Games::MatchingPictures {

namespace {
// Right of the mascot, whose place the controller sets (x -3 on 4:3 screens, -5.8 on wide ones).
constexpr engine::Vector3 kPictureAt{2.5f, 2.5f, 0};
constexpr float kPictureSize = 6;
// The marker shows a little all round the picture.
constexpr float kDropZoneSize = 7;
// Words stand in front of the picture so that one dragged over it stays in sight.
constexpr float kWordDepth = -1;
// Either side of the picture's middle.
constexpr float kWordSpread = 5;
constexpr float kWordY = -6.5f;
}  // namespace

engine::Ref<MatchingPicturesGame> BuildMatchingPicturesGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<MatchingPicturesGame>();
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/celebrate");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");
    engine::Transform& root = gameObject->transform();
    MakeDropZone("DropZone", root, {kPictureAt.x, kPictureAt.y, kPictureAt.z + 0.5f},
                 kDropZoneSize);
    game->PictureObjects.push_back(
        MakePictureObject<DraggablePicture>("Picture", root, kPictureAt, kPictureSize));
    game->WordObjects.push_back(MakeWordObject<DraggableWord>(
        "Word1", root, {kPictureAt.x - kWordSpread, kWordY, kWordDepth}));
    game->WordObjects.push_back(MakeWordObject<DraggableWord>(
        "Word2", root, {kPictureAt.x + kWordSpread, kWordY, kWordDepth}));
    return game;
}

}  // namespace Games::MatchingPictures
