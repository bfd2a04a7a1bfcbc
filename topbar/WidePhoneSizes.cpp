#include "topbar/WidePhoneSizes.h"

#include "engine/render/Screen.h"

namespace TopBar {

void WidePhoneSizes::OnPhone(const engine::Ref<engine::RectTransform>& part,
                             engine::Vector2 position, engine::Vector2 size) {
    if (!part) return;
    parts_.push_back({part, part->anchoredPosition, part->sizeDelta, position, size});
    applied_ = -1;
}

void WidePhoneSizes::ScaledOnPhone(const engine::Ref<engine::RectTransform>& part, float scale) {
    if (!part) return;
    Part grown{part, part->anchoredPosition, part->sizeDelta, part->anchoredPosition,
               part->sizeDelta};
    grown.phoneScale = scale;
    parts_.push_back(grown);
    applied_ = -1;
}

bool WidePhoneSizes::OnPhoneNow() {
    return engine::Screen::aspect() >= kPhoneAspect;
}

void WidePhoneSizes::Apply() {
    int phone = OnPhoneNow() ? 1 : 0;
    if (phone == applied_) return;
    applied_ = phone;
    for (auto& part : parts_) {
        if (!part.rect) continue;
        if (part.phoneScale > 0) {
            float k = phone ? part.phoneScale : 1;
            part.rect->transform().SetLocalScale({k, k, 1});
            continue;
        }
        part.rect->anchoredPosition = phone ? part.phonePosition : part.position;
        part.rect->sizeDelta = phone ? part.phoneSize : part.size;
    }
}

}  // namespace TopBar
