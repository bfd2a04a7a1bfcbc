#include "grownups/PupilLogin.h"

#include <any>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Contrast.h"
#include "engine/ui/Text.h"
#include "grownups/DropdownOptions.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceReply.h"
#include "service/UserAccount.h"
#include "topbar/TopBarController.h"

namespace {
// Gives null when there is no list, no selection, or an entry holding another type. The pointer
// leads into the option's own data, so it must not be used after that list's options are cleared.
template <class T>
const T* EntryOf(const engine::Ref<engine::Dropdown>& list) {
    const engine::DropdownOption* option = list ? list->selected() : nullptr;
    return option ? std::any_cast<T>(&option->data) : nullptr;
}

template <class T>
void Show(const engine::Ref<T>& thing, bool shown) {
    if (thing) engine::ShowByScale(thing->transform(), shown);
}
}  // namespace

void PupilLogin::Start() {
    Classes::getInstance();
    if (auto bar = TopBar::TopBarController::Instance) {
        bar->SetHide(true);
        bar->SetShowTeacherButton(false);
    }
    // The way to settings stays open here: a teacher may need to unlink or write to support even
    // when no class can be listed.
    if (auto settings = engine::GameObject::Find("UIBar/Settings"))
        if (auto picture = settings->GetComponent<engine::Image>()) {
            picture->SetEnabled(true);
            picture->color = PhaseColor::factory("blue");
        }
    if (LoginButtonImage) {
        LoginButtonImage->color = GreenColor;
        // White is lost on this green; its words take the ink that reads on it.
        for (auto& text : LoginButtonImage->gameObject().GetComponentsInChildren<engine::Text>())
            text->color = engine::ReadableOn(GreenColor);
    }
    if (LoginButton) LoginButton->interactable = true;
    Show(DebugText, false);
    ShowMessage("", false);
    if (TryAgain) {
        auto me = self<PupilLogin>();
        TryAgain->onClick.AddListener([me] {
            if (me) me->LoadClasses();
        });
    }

    LoadClasses();

    // The screen starts with nobody signed in: an empty Student and the Exploring state, the same
    // pair SignIn returns to when progress cannot be loaded.
    UserAccount::GetInstance().SetIdentity(Student());
    UserAccount::state = UserAccount::State::Exploring;
}

void PupilLogin::LoadClasses() {
    // Further taps on the retry button are ignored until the reply callback lowers the flag, so
    // two loads never fill the lists at once.
    if (loading_) return;
    loading_ = true;
    ShowMessage("", false);
    auto me = self<PupilLogin>();
    StartCoroutine(Classes::getInstance().load([me](engine::JsonNode r) {
        if (!me) return;
        me->loading_ = false;
        me->OnClassList(r);
    }));
}

void PupilLogin::ShowDetails(const std::string& lines) {
    if (!DebugText) return;
    // Lines are added to those already there, so details from an earlier failed load stay visible
    // after a retry.
    DebugText->text += lines;
    Show(DebugText, true);
}

// An empty text hides the message. The retry button is shown or hidden separately, even when there
// is no Message to write to.
void PupilLogin::ShowMessage(const std::string& text, bool offerRetry) {
    if (Message) {
        Message->text = text;
        Show(Message, !text.empty());
    }
    Show(TryAgain, offerRetry);
}

void PupilLogin::OnClassList(const engine::JsonNode& reply) {
    const bool listed = ServiceEndpoints::Classes(reply).IsArray();
    if (ServiceReply::IsError(reply)) {
        if (!ServiceReply::IsInternal(reply)) {
            // The service itself refused this device: it is no longer enrolled.
            ServerAPI::deleteDeviceKey();
            ShowDetails(kNonInternal);
            engine::SceneManager::LoadScene("PhaseSelect");
            return;
        }
        std::string details = "\n" + ServiceReply::Message(reply);
        std::string data = reply["data"].AsString();
        if (!data.empty()) details += "\n\nData: " + data;
        // The details are for whoever mends the connection: they go to the log, and to the
        // details label kept hidden, never to the screen a child is looking at.
        if (DebugText) DebugText->text += details;
        engine::Debug::LogError("PupilLogin: the class list failed:" + details);
    }
    if (!listed) {
        engine::Debug::LogError("PupilLogin: no class list; the enrolment is kept");
        ShowMessage(kListMissing, true);
        // Nobody listed, nobody to sign in.
        if (LoginButton) LoginButton->interactable = false;
        return;
    }

    Classes& classes = Classes::getInstance();
    if (ClassDropdown) {
        ClassDropdown->ClearOptions();
        std::vector<engine::DropdownOption> entries;
        for (const Class& schoolClass : classes.classes)
            entries.push_back(DropdownOptionClassRoom(schoolClass).Option());
        ClassDropdown->AddOptions(entries);
    }
    if (SchoolName) SchoolName->text = Classes::School;
    if (ClassDropdown) {
        if (ClassDropdown->options.empty()) {
            if (ClassDropdown->captionText) ClassDropdown->captionText->text = kNoClasses;
        } else {
            ClassDropdown->SetValueWithoutNotify(0);
        }
    }
    ClassUpdated();
    if (!listening_ && ClassDropdown && StudentDropdown) {
        listening_ = true;
        auto me = self<PupilLogin>();
        ClassDropdown->onValueChanged.AddListener([me](int) {
            if (me) me->ClassUpdated();
        });
        StudentDropdown->onValueChanged.AddListener([me](int) {
            if (me) me->StudentUpdated();
        });
    }
    if (auto bar = TopBar::TopBarController::Instance) {
        bar->SetInstruction({});
        if (bar->InstructionButton)
            if (auto picture = bar->InstructionButton->GetComponent<engine::Image>())
                picture->SetEnabled(false);
    }
}

void PupilLogin::ClassUpdated() {
    if (!ClassDropdown || ClassDropdown->options.empty()) return;
    const auto* entry = EntryOf<DropdownOptionClassRoom>(ClassDropdown);
    if (!entry) return;
    SelectedClass = entry->getClass();
    // Forgets the pupil of the previous class. If the new class is empty the selection stays
    // empty, and AuthenticatePupil refuses to go on.
    SelectedStudent.reset();
    if (!StudentDropdown) return;
    StudentDropdown->ClearOptions();
    std::vector<engine::DropdownOption> entries;
    for (const Student& pupil : SelectedClass->getPlayers())
        entries.push_back(DropdownOptionPlayer(pupil).Option());
    StudentDropdown->AddOptions(entries);
    // Nobody to sign in: the button waits, greyed, for a class with pupils.
    if (LoginButton) LoginButton->interactable = !entries.empty();
    if (entries.empty()) {
        if (StudentDropdown->captionText) StudentDropdown->captionText->text = kNoPupils;
        return;
    }
    // The silent choice raises no event, so StudentUpdated is called by hand to make the first
    // pupil the selected one.
    StudentDropdown->SetValueWithoutNotify(0);
    StudentUpdated();
}

void PupilLogin::StudentUpdated() {
    if (!StudentDropdown || StudentDropdown->options.empty()) return;
    if (const auto* entry = EntryOf<DropdownOptionPlayer>(StudentDropdown))
        SelectedStudent = entry->getStudent();
}

void PupilLogin::AuthenticatePupil() {
    if (LoginButton) LoginButton->interactable = false;
    if (!StudentDropdown || StudentDropdown->options.empty() || !SelectedStudent) return;
    // State and identity are set before SignIn starts, because SignIn loads progress through the
    // current identity.
    UserAccount::state = UserAccount::State::Student;
    UserAccount::GetInstance().SetIdentity(*SelectedStudent);
    ShowMessage("", false);
    StartCoroutine(SignIn());
}

engine::Routine PupilLogin::SignIn() {
    bool arrived = false;
    // The callback writes to a local of this coroutine, which stays alive while the load is
    // awaited. If arrived is still false afterwards, the callback did not run and no progress
    // came.
    co_await UserAccount::GetInstance().Identity().loadPhaseData([&arrived](engine::JsonNode) {
        arrived = true;
        engine::SceneManager::LoadScene("PhaseSelect");
    });
    if (arrived) co_return;
    // Without progress the phases would show nothing done; the pupil stays here to try again.
    UserAccount::GetInstance().SetIdentity(Student());
    UserAccount::state = UserAccount::State::Exploring;
    // No retry button is offered, since that one reloads the classes; the login button, enabled
    // again below, is the way to repeat the sign-in.
    ShowMessage(kProgressMissing, false);
    if (LoginButton) LoginButton->interactable = true;
}

void PupilLogin::checkForUpdates() {
    engine::SceneManager::LoadScene("LoadBundles");
}
