#pragma once
// The word, picture and drop zone objects that both picture games stand in their scenes.

#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace Games::MatchingPictures {

// Letters are drawn this much larger than the game's tiles, so that a child of four reads them
// across the room of a tablet.
constexpr float kWordScale = 1.2f;

// Tagged "Word", with a trigger box and a body so that it meets the pictures.
template <class WordComponent>
engine::Ref<WordComponent> MakeWordObject(const std::string& name, engine::Transform& parent,
                                          engine::Vector3 at) {
    auto object = engine::GameObject::Create(name, &parent);
    object->SetTag("Word");
    object->transform().SetLocalPosition(at);
    object->transform().SetLocalScale({kWordScale, kWordScale, 1});
    object->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    // Touches go to the top-most drawing order under the finger. The word draws nothing itself,
    // but it claims its tiles' order, so that a word lying on a picture is what a finger picks up.
    object->AddComponent<engine::SpriteRenderer>()->sortingOrder = 10;
    // Moved by the finger alone: the body is there so that contacts with pictures are told.
    auto body = object->AddComponent<engine::Rigidbody2D>();
    body->constraints = engine::RigidbodyConstraints2D::FreezeAll;
    body->gravityScale = 0;
    return object->AddComponent<WordComponent>();
}

// A picture renderer and a trigger box, showing pictures at most `size` units on a side.
template <class PictureComponent>
engine::Ref<PictureComponent> MakePictureObject(const std::string& name, engine::Transform& parent,
                                                engine::Vector3 at, float size) {
    auto object = engine::GameObject::Create(name, &parent);
    object->transform().SetLocalPosition(at);
    object->AddComponent<engine::SpriteRenderer>();
    auto box = object->AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {size, size};
    auto picture = object->AddComponent<PictureComponent>();
    picture->PictureSize = size;
    return picture;
}

// The dashed frame behind a picture, `size` units on a side, behind the picture and its words.
inline engine::Ref<engine::GameObject> MakeDropZone(const std::string& name,
                                                    engine::Transform& parent, engine::Vector3 at,
                                                    float size) {
    constexpr int kMarkerOrder = 5;
    auto marker = engine::GameObject::Create(name, &parent);
    marker->transform().SetLocalPosition(at);
    auto renderer = marker->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Resources::Load<engine::Sprite>("DropZone");
    renderer->sortingOrder = kMarkerOrder;
    if (renderer->sprite) {
        float side = renderer->sprite->sizeInUnits().x;
        float scale = side > 0 ? size / side : 1;
        marker->transform().SetLocalScale({scale, scale, 1});
    }
    return marker;
}

}  // namespace Games::MatchingPictures
