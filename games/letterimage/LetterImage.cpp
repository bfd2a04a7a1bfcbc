#include "games/letterimage/LetterImage.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace Games {

namespace {
float PictureWidth(const engine::Ref<engine::GameObject>& letter) {
    auto renderer = letter->GetComponent<engine::SpriteRenderer>();
    return renderer ? renderer->bounds().size().x : 0;
}

// A copy of the letter object as the scene holds it: its name, scale and picture renderer.
engine::Ref<engine::GameObject> CopyLetter(const engine::GameObject& original,
                                           engine::Transform& parent, engine::Vector3 world) {
    auto copy = engine::GameObject::Create(original.name(), &parent);
    copy->SetTag(original.tag());
    copy->transform().SetLocalScale(original.transform().localScale());
    copy->transform().SetPosition(world);
    if (auto from = original.GetComponent<engine::SpriteRenderer>()) {
        auto to = copy->AddComponent<engine::SpriteRenderer>();
        to->sprite = from->sprite;
        to->color = from->color;
        to->sortingOrder = from->sortingOrder;
        to->flipX = from->flipX;
        to->flipY = from->flipY;
    }
    return copy;
}
}  // namespace

void LetterImage::Awake() {
    auto child = transform().Find("Letter");
    InitalLetter = child ? child->gameObjectRef() : engine::Ref<engine::GameObject>();
    size_t n = Letters.size();
    if (auto box = GetComponent<engine::SpriteRenderer>())
        box->sprite = engine::Resources::Load<engine::Sprite>("LetterBoxes/" + std::to_string(n));
    if (!InitalLetter) {
        engine::Debug::LogError("LetterImage on \"" + gameObject().name() +
                                "\" has no child named \"Letter\" to show its letters with");
        return;
    }
    if (n == 0) {
        // Nothing to spell: the box stays without its letter rather than showing a stray one.
        InitalLetter->SetActive(false);
        return;
    }
    BuildRow();
    for (size_t k = 0; k < n; ++k) {
        auto renderer = LetterObjects[k]->GetComponent<engine::SpriteRenderer>();
        if (renderer)
            renderer->sprite = engine::Resources::Load<engine::Sprite>("Letters/" + Letters[k]);
    }
}

// The widths are taken before the letters get their own pictures, so the row has one fixed
// step: the "Letter" child's width plus Spacing.
void LetterImage::BuildRow() {
    size_t n = Letters.size();
    LetterObjects.assign(n, {});
    LetterObjects[0] = InitalLetter;
    float a = PictureWidth(LetterObjects[0]) + Spacing;
    engine::Vector3 box = transform().position();
    for (size_t k = 1; k < n; ++k) {
        TempVect = {box.x + a, box.y, box.z};
        LetterObjects[k] = CopyLetter(*InitalLetter, transform(), TempVect);
        a += PictureWidth(LetterObjects[k]) + Spacing;
    }
    float shift = (a - (PictureWidth(LetterObjects[n - 1]) + Spacing)) * 0.5f;
    for (auto& letter : LetterObjects) {
        TempVect = letter->transform().position();
        letter->transform().SetPosition({TempVect.x - shift, TempVect.y, TempVect.z});
    }
}

}  // namespace Games
