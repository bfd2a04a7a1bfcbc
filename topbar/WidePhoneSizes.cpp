#include "topbar/WidePhoneSizes.h"

#include "engine/render/Screen.h"

namespace TopBar {

void WidePhoneSizes::OnPhone(const engine::Ref<engine::RectTransform>& part,
                             engine::Vector2 position, engine::Vector2 size) {
    if (!part) return;
    parts_.push_back({part, part->anchoredPosition, part->sizeDelta, position, size});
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
        part.rect->anchoredPosition = phone ? part.phonePosition : part.position;
        part.rect->sizeDelta = phone ? part.phoneSize : part.size;
    }
}

}  // namespace TopBar
