/*
 * Registers the recipe by which Steps makes its dots; it must run before Steps::InitProgress,
 * which otherwise finds no template and builds none.
 */
#include "topbar/DotTemplate.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace TopBar {

void RegisterDotTemplate() {
    engine::Resources::RegisterTemplate("Dot", [](engine::Transform* parent) {
        auto dot = engine::GameObject::Create("Dot", parent);
        dot->AddComponent<engine::RectTransform>()->sizeDelta = {34, 34};
        auto image = dot->AddComponent<engine::Image>();
        image->sprite = engine::Resources::Load<engine::Sprite>("Dot");
        // Taps pass through the dot to what lies behind.
        image->raycastTarget = false;
        return dot;
    });
}

}  // namespace TopBar
