#include "grownups/SettingsDialog.h"

#include "delivery/Audio.h"
#include "delivery/LoadAssets.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "grownups/FamilyPanel.h"
#include "service/Accounts.h"
#include "service/Classes.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/SessionOutbox.h"
#include "service/SupportSettings.h"
#include "service/UserAccount.h"
#include "topbar/TopBarController.h"

namespace {
// The unlink entry's width alone on its row, and beside "Children" (which takes the left half).
constexpr float kFullRowWidth = 700;
constexpr float kFamilyRowWidth = 340;
constexpr float kFamilyRowShift = 180;
constexpr const char* kUnlinkLong = "Unlink this device";
constexpr const char* kUnlinkShort = "Unlink";

void ShowEntry(const char* path, bool shown) {
    auto entry = engine::GameObject::Find(path);
    if (!entry) {
        engine::Debug::LogError(std::string("SettingsDialog: no \"") + path + "\" to show or hide");
        return;
    }
    engine::ShowByScale(entry->transform(), shown);
}
}  // namespace

void SettingsDialog::Awake() {
    Show(false);
    auto me = self<SettingsDialog>();
    // The dialog hangs under the persistent bar: a new screen never opens with it still up.
    sceneListener_ = engine::SceneManager::AddSceneLoadedListener([me](const std::string&) {
        if (me && me->display) me->Show(false);
    });
}

void SettingsDialog::OnDestroy() {
    if (sceneListener_) engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

engine::Ref<ParentGate> SettingsDialog::FindGate() {
    if (Gate) return Gate;
    auto object = engine::GameObject::Find("UIBar/ParentGate");
    return object ? object->GetComponent<ParentGate>() : engine::Ref<ParentGate>();
}

void SettingsDialog::Show(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
    if (value) ShowSoundState();
}

void SettingsDialog::ShowSoundState() {
    bool on = engine::PlayerPrefs::GetInt(Audio::kAudioPlayingKey, 1) == 1;
    if (SoundSwitch) SoundSwitch->SetIsOnWithoutNotify(on);
    if (SoundSwitchText) SoundSwitchText->text = on ? "On" : "Off";
}

void SettingsDialog::setSound(bool on) {
    if (Audio::selfObject) {
        Audio::Instance()->setAudioState(on);
    } else {
        // No player yet (a screen built on its own): the setting still holds from its first start.
        engine::PlayerPrefs::SetInt(Audio::kAudioPlayingKey, on ? 1 : 0);
        engine::PlayerPrefs::Save();
    }
    engine::Debug::Log(on ? "Sound on" : "Sound off");
    ShowSoundState();
}

void SettingsDialog::SetDisplay(bool value) {
    if (!value) {
        Show(false);
        return;
    }
    updateButtonsVisibility();
    auto gate = FindGate();
    if (!gate) {
        // The dialog leads out to the web service and the mail app: never without the gate.
        engine::Debug::LogError("SettingsDialog: no parent gate, so the dialog stays shut");
        return;
    }
    gate->SetDisplay(true);
    auto me = self<SettingsDialog>();
    gate->setOnHold([me, gate] {
        if (gate) gate->SetDisplay(false);
        if (me) me->Show(true);
    });
}

void SettingsDialog::updateButtonsVisibility() {
    bool enrolled = Accounts::isLoggedIn();
    ShowEntry(kUnlinkPath, enrolled);
    ShowEntry(kLoginPath, !enrolled);
    // A family's device shares the unlink row with its children; elsewhere unlink has it whole.
    const bool family = Family::IsFamilyDevice();
    if (auto children = engine::GameObject::Find(kChildrenPath)) {
        engine::ShowByScale(children->transform(), family);
        if (auto unlink = engine::GameObject::Find(kUnlinkPath))
            if (auto rect = unlink->GetComponent<engine::RectTransform>()) {
                engine::Vector2 size = rect->sizeDelta;
                const float half = family ? kFamilyRowShift : 0;
                rect->anchoredPosition = {half, rect->anchoredPosition.y};
                rect->sizeDelta = {family ? kFamilyRowWidth : kFullRowWidth, size.y};
                if (auto label = unlink->transform().Find("Label")) {
                    auto& go = label->gameObject();
                    if (auto box = go.GetComponent<engine::RectTransform>())
                        box->sizeDelta = {rect->sizeDelta.x - 20, box->sizeDelta.y};
                    if (auto text = go.GetComponent<engine::Text>())
                        text->text = family ? kUnlinkShort : kUnlinkLong;
                }
            }
    }
    if (StatusText) {
        StatusText->text = !enrolled                   ? kNotLinked
                           : Accounts::isParentLogin() ? kLinkedByParent
                                                       : kLinkedForSchool;
        // For the grown-up who wonders whether the children's work has reached the school.
        std::size_t waiting = SessionOutbox::Waiting();
        if (waiting > 0) {
            std::string& text = StatusText->text;
            text += ' ';
            text += std::to_string(waiting);
            text += waiting == 1 ? " result waits to be sent." : " results wait to be sent.";
        }
    }
}

void SettingsDialog::openUnlink() {
    // A second tap while the service is asked would unlink twice.
    if (unlinking_) return;
    unlinking_ = true;
    StartCoroutine(Unlink());
}

engine::Routine SettingsDialog::Unlink() {
    engine::Debug::Log("Unlinking");
    // Results still on the device go while its key is valid; what cannot go now stays in the
    // outbox for the next enrolment with this service.
    engine::Routine flush = SessionOutbox::SendWaiting();
    co_await std::move(flush);
    co_await ServerAPI::Call("POST", ServiceEndpoints::kSelfRevokeDevice,
                             ServiceEndpoints::SelfRevokeRequest(), [](engine::JsonNode) {});
    // Whatever the service said, or if it said nothing, this device forgets its enrolment.
    ServerAPI::deleteDeviceKey();
    Show(false);
    updateButtonsVisibility();
    Classes::destroyInstance();
    UserAccount::state = UserAccount::State::Exploring;
    UserAccount::destroyInstance();
    if (auto bar = TopBar::TopBarController::Instance)
        if (bar->StudentName) bar->StudentName->text.clear();
    LoadAssets::firstRun = true;
    unlinking_ = false;
    engine::SceneManager::LoadScene("LoadBundles");
}

void SettingsDialog::doOpenSupport() {
    if (!engine::Application::OpenURL(SupportSettings::SupportLink()))
        engine::Debug::LogError("SettingsDialog: the system did not open the mail link");
}

void SettingsDialog::openSupport() {
    doOpenSupport();
    Show(false);
}

void SettingsDialog::openUpdate() {
    engine::SceneManager::LoadScene("LoadBundles");
    Show(false);
}

void SettingsDialog::openChildren() {
    auto object = engine::GameObject::Find(FamilyPanel::kPath);
    auto panel = object ? object->GetComponent<FamilyPanel>() : engine::Ref<FamilyPanel>();
    if (!panel || !Family::IsFamilyDevice()) {
        engine::Debug::LogError("SettingsDialog: no family's children to show here");
        return;
    }
    Show(false);
    panel->SetDisplay(true);
}

void SettingsDialog::openLogin() {
    engine::SceneManager::LoadScene("Enroll");
    Show(false);
}
