// The autoplayer as a family's grown-up: registering a device as a parent (gear, gate, the Enroll
// screen with consent ticked), adding a child in the settings dialog, and the child who taps their
// own card on the child picker. Everything goes through the pointer and the keyboard, as a person's
// hands would.

#include "autoplay/AutoPlayer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "grownups/FamilyPanel.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "menus/FamilyWelcome.h"
#include "service/Accounts.h"
#include "service/Family.h"
#include "service/FamilySync.h"

namespace Autoplay {
namespace {

engine::Ref<engine::GameObject> Shown(const char* path) {
    auto object = engine::GameObject::Find(path);
    if (!object || !object->activeInHierarchy()) return nullptr;
    auto rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return nullptr;
    engine::Rect box = rect->worldRect();
    return box.width >= 2 && box.height >= 2 ? object : nullptr;
}

std::string TextOf(const char* path) {
    auto object = engine::GameObject::Find(path);
    auto text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

void Type(const std::string& text) {
    engine::World::Current().GetSubsystem<engine::UISystem>().QueueText(text);
}

// Headless, the game's clock runs far ahead of the network's: while a grown-up waits for the
// service, each frame gives the network a few milliseconds of the wall clock too.
void GiveTheNetworkTime() {
    engine::Http::Wait(5);
}

}  // namespace

void AutoPlayer::OpenSettings() {
    auto tap = [this](const char* path) {
        return [this, path] {
            auto object = Shown(path);
            if (object) hands_.TapControl(object), hands_.Pause(0.5f);
            return static_cast<bool>(object);
        };
    };
    chores_.push_back({"the gear", tap("UIBar/Settings")});
    // A grown-up reads which shape the gate asks for and holds that one.
    chores_.push_back({"shape the parent gate asks for", [this] {
                           auto object = Shown("UIBar/ParentGate");
                           auto gate = object ? object->GetComponent<ParentGate>() : nullptr;
                           auto shape = gate && gate->Button ? gate->Button->gameObjectRef()
                                                             : engine::Ref<engine::GameObject>();
                           if (shape)
                               hands_.HoldControl(shape, ParentGate::kHoldSeconds + 0.4f),
                                   hands_.Pause(0.5f);
                           return static_cast<bool>(shape);
                       }});
}

bool AutoPlayer::FamilyChores() {
    if (!chores_.empty()) {
        auto [what, step] = chores_.front();
        chores_.pop_front();
        if (!step()) Finish(false, "no " + what + " to press on \"" + scene_ + "\"");
        Progress();
        return true;
    }
    // The word after the registration is read, then put away.
    for (auto& welcome : engine::World::Current().FindObjectsOfType<FamilyWelcome>())
        if (welcome->Showing()) {
            if (auto ok = Shown("FamilyWelcome/Panel/Ok")) {
                engine::Debug::Log("autoplay: the device now keeps the family's progress");
                hands_.TapControl(ok);
                hands_.Pause(1.0f);
                Progress();
                return true;
            }
        }
    const bool registering = !config.parentEmail.empty();
    if (registering && !Accounts::isLoggedIn()) {
        engine::Debug::Log("autoplay: a parent registers this device");
        OpenSettings();
        chores_.push_back({"sign-in entry", [this] {
                               auto login = Shown(SettingsDialog::kLoginPath);
                               if (login) hands_.TapControl(login), hands_.Pause(1.0f);
                               return static_cast<bool>(login);
                           }});
        return true;
    }
    if (config.child.empty()) return false;
    if (!Family::IsFamilyDevice()) {
        Finish(false, "--autoplay-child needs a device registered by a parent (--autoplay-parent)");
        return true;
    }
    // Children added on the family's page arrive with the first sync of the run: a grown-up
    // looks for the child after it, so the child the page made plays, not a second of that name.
    if (FamilySync::Tried() == 0 || FamilySync::Running()) {
        if (familySyncSince_ < 0) familySyncSince_ = now_;
        if (now_ - familySyncSince_ < 60) {
            GiveTheNetworkTime();
            Progress();
            return true;
        }
        engine::Debug::LogError("autoplay: the family's children did not arrive in 60 s");
    }
    auto active = Family::Active();
    if (active && active->name == config.child) return false;
    bool known = false;
    for (const Family::Child& c : Family::Children())
        known = known || c.name == config.child;
    if (known) {
        // The child is on the picker, which the bar's back button opens.
        auto back = Shown("UIBar/Background/Back");
        if (!back) {
            Finish(false, "the child \"" + config.child +
                              "\" is not playing and no way leads to "
                              "the child picker");
            return true;
        }
        hands_.TapControl(back);
        hands_.Pause(1.0f);
        Progress();
        return true;
    }
    engine::Debug::Log("autoplay: a parent adds the child " + config.child);
    OpenSettings();
    auto tap = [this](const char* path, float pause) {
        return [this, path, pause] {
            auto object = Shown(path);
            if (object) hands_.TapControl(object), hands_.Pause(pause);
            return static_cast<bool>(object);
        };
    };
    chores_.push_back({"\"Children\" entry", tap(SettingsDialog::kChildrenPath, 0.5f)});
    chores_.push_back({"name field", tap("UIBar/FamilyPanel/Name", 0.3f)});
    chores_.push_back({"keyboard", [this] {
                           Type(config.child);
                           hands_.Pause(0.3f);
                           return true;
                       }});
    chores_.push_back({"\"Add child\" button", tap("UIBar/FamilyPanel/Add", 0.5f)});
    chores_.push_back({"new child", [this] {
                           for (const Family::Child& c : Family::Children())
                               if (c.name == config.child) return true;
                           engine::Debug::LogError("autoplay: the family panel says \"" +
                                                   TextOf("UIBar/FamilyPanel/Message") + "\"");
                           return false;
                       }});
    chores_.push_back({"panel's \"Close\"", tap("UIBar/FamilyPanel/Close", 1.0f)});
    return true;
}

void AutoPlayer::OnEnroll() {
    if (config.parentEmail.empty() && !config.teacherEmail.empty()) return OnTeacherEnroll();
    if (config.parentEmail.empty())
        return Finish(false,
                      "the enrolment screen opened, and no parent was given "
                      "(--autoplay-parent \"EMAIL PASSWORD\")");
    if (!chores_.empty()) {
        FamilyChores();
        return;
    }
    if (now_ - sceneSince_ < 1.0) return;
    if (!submitted_) {
        auto tap = [this](const char* path, float pause) {
            return [this, path, pause] {
                auto object = Shown(path);
                if (object) hands_.TapControl(object), hands_.Pause(pause);
                return static_cast<bool>(object);
            };
        };
        auto type = [this](const std::string* text) {
            return [this, text] {
                Type(*text);
                hands_.Pause(0.3f);
                return true;
            };
        };
        chores_.push_back({"e-mail field", tap("Canvas/Panel/EmailAddress", 0.3f)});
        chores_.push_back({"keyboard", type(&config.parentEmail)});
        chores_.push_back({"password field", tap("Canvas/Panel/Password", 0.3f)});
        chores_.push_back({"keyboard", type(&config.parentPassword)});
        chores_.push_back({"consent box", tap("Canvas/Panel/Consent", 0.3f)});
        chores_.push_back({"\"Register as a parent\"", tap("Canvas/Panel/Parent", 0.5f)});
        submitted_ = true;
        return;
    }
    // The answer: the next screen, or a line saying why not.
    const std::string error = TextOf("Canvas/Panel/ErrorText");
    if (!error.empty()) return Finish(false, "the registration was refused: " + error);
    GiveTheNetworkTime();
    if (now_ - sceneSince_ > 120) Finish(false, "the registration had no answer after 120 s");
}

void AutoPlayer::OnChildPicker() {
    if (now_ - sceneSince_ < 1.0) return;
    std::string want = config.child;
    for (int card = 1; card <= static_cast<int>(Family::kMostChildren); ++card) {
        const std::string path = "PickerCanvas/Panel/Child" + std::to_string(card);
        auto object = Shown(path.c_str());
        if (!object) continue;
        const std::string name = TextOf((path + "/Name").c_str());
        if (!want.empty() && name != want) continue;
        engine::Debug::Log("autoplay: " + name + " taps their card");
        hands_.TapControl(object);
        hands_.Pause(1.0f);
        Progress();
        return;
    }
    // A child not yet added plays as the first one, then is added on phase selection.
    if (auto first = Shown("PickerCanvas/Panel/Child1")) {
        hands_.TapControl(first);
        hands_.Pause(1.0f);
        Progress();
        return;
    }
    Finish(false, "the child picker shows no child");
}

}  // namespace Autoplay
