#include "games/picturematching/PictureMatchingScene.h"

#include <string>

#include "engine/resources/Resources.h"
#include "games/matchingpictures/PieceTemplates.h"

namespace Games::PictureMatching {

namespace {
using MatchingPictures::MakeDropZone;
using MatchingPictures::MakePictureObject;
using MatchingPictures::MakeWordObject;

// The row stands below the mascot, whose place the controller sets at y 3, so that three pictures
// fit across a 4:3 screen too.
constexpr float kPictureY = -1.8f;
constexpr float kPictureSize = 4.6f;
constexpr float kDropZoneSize = 5.4f;
constexpr float kColumns[] = {-8, 0, 8};
constexpr float kWordY = -8;
// Words stand in front of the pictures so that one dragged over them stays in sight.
constexpr float kWordDepth = -1;
}  // namespace

engine::Ref<PictureMatchingGame> BuildPictureMatchingGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<PictureMatchingGame>();
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/celebrate");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");
    engine::Transform& root = gameObject->transform();
    auto zones = engine::GameObject::Create("DropZones", &root);
    for (int k = 1; k <= 3; ++k) {
        float x = kColumns[k - 1];
        std::string n = std::to_string(k);
        MakeDropZone("DropZone" + n, zones->transform(), {x, kPictureY, 0.5f}, kDropZoneSize);
        // Listed in the markers' order: picture k stands over marker k.
        game->PictureObjects.push_back(MakePictureObject<DraggablePicture>(
            "Picture" + n, root, {x, kPictureY, 0}, kPictureSize));
        game->WordObjects.push_back(
            MakeWordObject<DraggableWord>("Word" + n, root, {x, kWordY, kWordDepth}));
    }
    return game;
}

}  // namespace Games::PictureMatching
