#include "menus/FamilyWelcome.h"

#include "engine/core/Transform.h"
#include "service/Family.h"

void FamilyWelcome::Start() {
    showing_ = Family::justRegistered && Family::IsFamilyDevice();
    Family::justRegistered = false;
    if (Panel) engine::ShowByScale(Panel->transform(), showing_);
    if (!showing_) return;
    if (Message) {
        auto child = Family::Active();
        Message->text = std::string(kKeepsProgress) + "\n" +
                        (child ? child->name + " plays now. " : std::string()) +
                        "Add more children in Settings (the gear).";
    }
    auto me = self<FamilyWelcome>();
    if (OkButton)
        OkButton->onClick.AddListener([me] {
            if (me) me->Close();
        });
}

void FamilyWelcome::Close() {
    showing_ = false;
    if (Panel) engine::ShowByScale(Panel->transform(), false);
}
