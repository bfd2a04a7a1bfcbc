#pragma once
// Small builders for the menu screens' UI objects, so each scene file reads like the layout it is.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

namespace MenuWidgets {

// The scene's camera, tagged "MainCamera", clearing to the given colour.
engine::Ref<engine::GameObject> Camera(engine::Color background);
// A screen canvas on the 1920 x 1080 reference layout.
engine::Ref<engine::GameObject> Canvas(const std::string& name, int sortingOrder = 0);
// An object with a layout box under parent.
engine::Ref<engine::GameObject> Box(const std::string& name,
                                    const engine::Ref<engine::GameObject>& parent,
                                    engine::Vector2 anchor, engine::Vector2 position,
                                    engine::Vector2 size);
// A plain or pictured box (sprite path empty: a filled rectangle).
engine::Ref<engine::Image> Picture(const engine::Ref<engine::GameObject>& object,
                                   const std::string& sprite, engine::Color color,
                                   bool preserveAspect = true);
engine::Ref<engine::Text> Label(const engine::Ref<engine::GameObject>& object,
                                const std::string& text, int size, engine::Color color,
                                engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A button whose picture darkens while pressed.
engine::Ref<engine::Button> MakeButton(const engine::Ref<engine::GameObject>& object,
                                       const engine::Ref<engine::Image>& picture);
// A padlock drawn from boxes, as a child named name of parent.
engine::Ref<engine::GameObject> Padlock(const std::string& name,
                                        const engine::Ref<engine::GameObject>& parent,
                                        engine::Vector2 position, float size);
// A dark band under the top bar, so the bar's white name and level read on a light screen.
void HeaderBand(const engine::Ref<engine::GameObject>& canvas);
// The objects every screen needs and that live for the run: the top bar and the audio player.
void AppObjects();

}  // namespace MenuWidgets
