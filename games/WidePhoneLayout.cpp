#include "games/WidePhoneLayout.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Games {

void WidePhoneLayout::OnPhone(const engine::Ref<engine::GameObject>& part, engine::Vector3 position,
                              engine::Vector3 scale) {
    if (!part) return;
    engine::Transform& t = part->transform();
    parts_.push_back({part, t.localPosition(), t.localScale(), position, scale, true});
    applied_ = -1;
}

void WidePhoneLayout::OnPhone(const engine::Ref<engine::GameObject>& part,
                              engine::Vector3 position) {
    if (!part) return;
    engine::Transform& t = part->transform();
    parts_.push_back({part, t.localPosition(), t.localScale(), position, t.localScale(), false});
    applied_ = -1;
}

bool WidePhoneLayout::OnPhoneNow() const {
    auto camera = GetComponent<engine::Camera>();
    return camera && camera->aspect() >= kPhoneAspect;
}

void WidePhoneLayout::PlaceMascot(bool phone) {
    engine::Transform* mascot = nullptr;
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name() == "Zibbo") mascot = child;
    if (!mascot) {
        mascotMoved_ = false;
        return;
    }
    engine::Vector3 p = mascot->localPosition();
    if (phone && p.x != kPhoneMascotX) {
        // Put here by the controller for this game: remember its place, then move it aside.
        mascotX_ = p.x;
        mascotMoved_ = true;
        mascot->SetLocalPosition({kPhoneMascotX, p.y, p.z});
    } else if (!phone && mascotMoved_ && p.x == kPhoneMascotX) {
        mascot->SetLocalPosition({mascotX_, p.y, p.z});
        mascotMoved_ = false;
    }
}

void WidePhoneLayout::Apply() {
    int phone = OnPhoneNow() ? 1 : 0;
    PlaceMascot(phone == 1);
    if (phone == applied_) return;
    applied_ = phone;
    for (auto& part : parts_) {
        if (!part.object) continue;
        engine::Transform& t = part.object->transform();
        t.SetLocalPosition(phone ? part.phonePosition : part.position);
        if (part.scaled) t.SetLocalScale(phone ? part.phoneScale : part.scale);
    }
}

}  // namespace Games
