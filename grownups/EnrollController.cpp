#include "grownups/EnrollController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonNode.h"
#include "engine/ui/Image.h"
#include "service/Accounts.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceSettings.h"
#include "topbar/TopBarController.h"

void EnrollController::Start() {
    auto bar = TopBar::TopBarController::Instance;
    if (!bar) {
        engine::Debug::LogError("EnrollController: no top bar to hide");
        return;
    }
    bar->SetHide(true);
    bar->SetShowTeacherButton(false);
    // This screen is itself behind the parent gate; the settings button has nothing to add here.
    if (auto settings = engine::GameObject::Find("UIBar/Settings"))
        if (auto picture = settings->GetComponent<engine::Image>()) picture->SetEnabled(false);
    bar->SetInstruction(Instruction);
    if (bar->InstructionButton) bar->InstructionButton->Play();
}

void EnrollController::ShowError(const std::string& message) {
    if (ErrorText) ErrorText->text = message;
}

void EnrollController::EnrollDevice() {
    ShowError("");
    // A missing toggle counts as no consent, so a screen wired without one cannot enrol a
    // teacher's device.
    if (!Consent || !Consent->isOn()) {
        ShowError(kNoConsent);
        return;
    }
    if (busy_) return;
    StartCoroutine(Submit(Kind::Teacher));
}

void EnrollController::Register() {
    // A family's children's progress is stored online just as pupils' is: the same agreement.
    ShowError("");
    if (!Consent || !Consent->isOn()) {
        ShowError(kNoConsent);
        return;
    }
    if (busy_) return;
    StartCoroutine(Submit(Kind::Parent));
}

void EnrollController::Cancel() {
    engine::SceneManager::LoadScene("PhaseSelect");
}

void EnrollController::OpenNextScene() {
    // Chooses by the account state, so Submit must have stored the key and the parent flag before
    // it calls this.
    engine::SceneManager::LoadScene(
        Accounts::isLoggedIn() && !Accounts::isParentLogin() ? "PupilLogin" : "PhaseSelect");
}

engine::Routine EnrollController::Submit(Kind kind) {
    // One request at a time: a second tap while the first runs would enrol twice.
    busy_ = true;
    const bool teacher = kind == Kind::Teacher;
    const char* failureLine = teacher ? "Error enrolling: " : "Error registering: ";
    ShowError("");
    co_await engine::WaitForEndOfFrame();

    std::string base = ServerAPI::HOST();
    std::string why;
    if (!ServiceSettings::IsAllowedBaseUrl(base, &why)) {
        ShowError(kServerError);
        engine::Debug::LogError(failureLine + std::string("the web service address is refused: ") +
                                why);
        busy_ = false;
        co_return;
    }
    form = ServiceEndpoints::EnrollmentForm(EmailAddress ? EmailAddress->text() : "",
                                            Password ? Password->text() : "",
                                            ServerAPI::GetUniqueId());
    www = engine::Http::PostForm(
        base + (teacher ? ServiceEndpoints::kEnrollDevice : ServiceEndpoints::kRegisterAppParent),
        form);
    // The request holds its own encoded copy; the screen keeps the password no longer than that.
    form.clear();
    auto request = www;
    auto done = engine::WaitUntil([request] { return request->isDone(); });
    co_await done;
    www.reset();

    // A service that refuses this page's address refused before acting: nothing was enrolled.
    if (request->status() == 403) {
        engine::JsonParseResult refusal = engine::JsonNode::Parse(request->text());
        if (refusal.kind == engine::JsonParseResult::Value &&
            refusal.node["code"].AsString() == "origin-not-allowed") {
            std::string origin = refusal.node["origin"].AsString();
            ShowError(std::string(kOriginRefused) + (origin.empty() ? "." : " (" + origin + ")."));
            engine::Debug::LogError(failureLine + std::string("the service does not accept ") +
                                    (origin.empty() ? "this page's address" : origin));
            busy_ = false;
            co_return;
        }
    }
    if (!request->error().empty() || request->status() >= 400) {
        ShowError(kServerError);
        engine::Debug::LogError(failureLine +
                                (request->error().empty()
                                     ? "HTTP status " + std::to_string(request->status())
                                     : request->error()));
        busy_ = false;
        co_return;
    }
    engine::JsonParseResult parsed = engine::JsonNode::Parse(request->text());
    if (parsed.kind != engine::JsonParseResult::Value || !parsed.node.IsObject()) {
        // Not an answer of the service (a portal's page, say): nothing to say about the account.
        ShowError(kServerError);
        engine::Debug::LogError(failureLine +
                                std::string("the reply is not a JSON object (HTTP "
                                            "status ") +
                                std::to_string(request->status()) + ")");
        busy_ = false;
        co_return;
    }
    ServiceEndpoints::EnrollmentReply reply = ServiceEndpoints::ReadEnrollmentReply(parsed.node);
    if (reply.ok) {
        if (reply.deviceKey.empty()) {
            // A device "enrolled" with an empty key would sign every request with nothing.
            ShowError(kServerError);
            engine::Debug::LogError(failureLine + std::string("the reply holds no device key"));
            busy_ = false;
            co_return;
        }
        ServerAPI::setDeviceKey(reply.deviceKey);
        ServerAPI::setIsParentLogin(reply.isParent);
        engine::Debug::Log(teacher ? "Device enrolled" : "Device registered");
        if (reply.isParent) {
            // The explorer who played here becomes the family's first child, and phase selection
            // says what the registration did.
            Family::AdoptExplorer();
            Family::justRegistered = true;
        }
        // Still busy: the screen is on its way out.
        OpenNextScene();
        co_return;
    }
    if (Password) Password->SetText("");
    if (teacher) {
        ShowError(kRefused);
        busy_ = false;
        co_return;
    }
    std::string message = reply.message;
    if (!reply.firstMessage.empty()) message += (message.empty() ? "" : " ") + reply.firstMessage;
    ShowError(message.empty() ? kRefused : message);
    busy_ = false;
}
