#pragma once
// A canvas at the reference size with helpers to place controls on it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TestWorld.h"

namespace velto::test {

struct UiScene {
    TestWorld t;
    HeadlessScreen screen{1920, 1080};
    engine::Ref<engine::GameObject> canvas;

    UiScene() {
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Stretch();
    }
    // An object on the canvas centred at (x, y) reference pixels from the canvas centre.
    engine::Ref<engine::GameObject> Place(const std::string& name, float x, float y, float w,
                                          float h, engine::Transform* parent = nullptr) {
        auto o = engine::GameObject::Create(name, parent ? parent : &canvas->transform());
        o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {x, y}, {w, h});
        return o;
    }
    engine::Ref<engine::Text> Label(engine::Transform& parent) {
        auto o = engine::GameObject::Create("Text", &parent);
        o->AddComponent<engine::RectTransform>()->Stretch();
        return o->AddComponent<engine::Text>();
    }
};

}  // namespace velto::test
