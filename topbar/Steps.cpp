#include "topbar/Steps.h"

#include <string>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace TopBar::ProgressBar {

void Steps::Awake() {
    for (engine::Transform* child : transform().children())
        engine::Destroy(child->gameObjectRef());
}

void Steps::InitProgress(int Steps) {
    StepCount = Steps;
    Reset();
    float s = StepSpacing;
    for (int i = 1; i <= Steps; ++i) {
        auto dot = engine::Resources::Instantiate("Dot", &transform());
        if (!dot) {
            engine::Debug::LogError("Steps: the \"Dot\" template is missing; no progress dots");
            return;
        }
        float x = s * static_cast<float>(i) - s * static_cast<float>(Steps) * 0.5f - s * 0.5f;
        dot->transform().SetLocalPosition({x, 0, 0});
        // On a canvas the layout box places the dot, so it takes the same offset.
        if (auto box = dot->GetComponent<engine::RectTransform>()) box->anchoredPosition = {x, 0};
        dot->transform().SetLocalScale(engine::Vector3::One());
        dot->SetName("Step " + std::to_string(i));
        StepButtons.push_back(dot->GetComponent<engine::Image>());
    }
}

void Steps::SetProgress(int CurrentStep) {
    // A step reached is gold with a dark middle: gold beside white alone is hard to tell apart.
    for (size_t i = 0; i < StepButtons.size(); ++i) {
        bool reached = static_cast<int>(i) < CurrentStep;
        StepButtons[i]->color = reached ? PhaseColor::gold : engine::Color::White();
        StepButtons[i]->sprite =
            engine::Resources::Load<engine::Sprite>(reached ? "Dot_Reached" : "Dot");
    }
}

void Steps::Reset() {
    for (auto& image : StepButtons)
        if (image) engine::Destroy(image->gameObjectRef());
    StepButtons.clear();
}

}  // namespace TopBar::ProgressBar
