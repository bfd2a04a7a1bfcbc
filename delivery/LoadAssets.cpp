#include "delivery/LoadAssets.h"

#include <functional>

#include "content/Word.h"
#include "delivery/Assets.h"
#include "delivery/PlayVideo.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "service/Accounts.h"

namespace {
// Shown and hidden by scale, as the screen's labels are laid out once in the scene.
template <class T>
void Show(const engine::Ref<T>& thing, bool shown) {
    if (!thing) return;
    engine::ShowByScale(thing->transform(), shown);
}
}  // namespace

void LoadAssets::Start() {
    if (ProgressText) ProgressText->text.clear();
    // A desktop window does not rotate; landscape is the window's own shape, so orientation needs
    // nothing here.
    Opening.Invoke();
    if (auto settings = engine::GameObject::Find("UIBar/Settings"))
        if (auto picture = settings->GetComponent<engine::Image>()) picture->SetEnabled(false);

    if (!firstRun) {
        Download();
        return;
    }

    engine::Debug::LogDebug("first run");
    Show(NetworkErrorIndicator, false);
    Show(Retry, false);
    Show(ProgressStatus, false);
    Show(ProgressText, false);
    HandLabelsToAssets();
    auto me = self<LoadAssets>();
    StartCoroutine(Assets::InitializeBundle(
        [me](bool) {
            if (!me) return;
            Show(me->ProgressStatus, true);
            Show(me->ProgressText, true);
        },
        [me](bool success) {
            engine::Debug::LogDebug("loadied");
            engine::Debug::LogDebug(success ? "True" : "False");
            if (!me) return;
            if (success) {
                me->DownloadWords();
                return;
            }
            Show(me->ProgressStatus, true);
            Show(me->ProgressText, true);
            me->Download();
        }));
    firstRun = false;
}

void LoadAssets::HandLabelsToAssets() {
    // Handles, so a pass that outlives this scene writes into nothing rather than a gone label.
    engine::Ref<engine::Text> status = ProgressStatus, output = ProgressText;
    Assets::ProgressStatus = [status](const std::string& text) {
        if (status) status->text = text;
    };
    Assets::ProgressOutput = [output](const std::string& text) {
        if (output) output->text = text;
    };
}

void LoadAssets::Download() {
    engine::Debug::Log("Download");
    if (Running) return;
    Show(NetworkErrorIndicator, false);
    Show(Retry, false);
    Running = true;
    HandLabelsToAssets();
    auto me = self<LoadAssets>();
    StartCoroutine(Assets::InitializeBundle(
        [](bool) {},
        [me](bool success) {
            if (!me) return;
            if (success) {
                me->DownloadWords();
            } else if (Assets::Bundle) {
                // The newer content could not be had, but the cached copy (checked when it was
                // opened) plays; its version stays, so the next start tries again.
                engine::Debug::LogError(
                    "[LoadAssets] playing the cached content; the update is "
                    "tried again on the next start");
                me->DownloadWords();
            } else {
                me->Error();
            }
        }));
}

void LoadAssets::DownloadWords() {
    engine::Debug::LogDebug("Loading words");
    Games::Word::SetJson(Assets::GetWordJson());
    if (ProgressStatus) ProgressStatus->text = "Initializing";
    if (ProgressText) ProgressText->text.clear();
    StartCoroutine(Next());
}

void LoadAssets::Error() {
    engine::Debug::LogError(std::string("[LoadAssets] ") + kErrorMessage);
    if (ProgressText) ProgressText->text.clear();
    if (ProgressStatus) ProgressStatus->text = kErrorMessage;
    Show(NetworkErrorIndicator, true);
    Show(Retry, true);
    Running = false;
}

engine::Routine LoadAssets::Next() {
    for (const char* status :
         {"Initializing", "Initializing.", "Initializing..", "Initializing..."}) {
        if (ProgressStatus) ProgressStatus->text = status;
        co_await engine::WaitForSeconds(0.5f);
    }
    co_await engine::WaitForSecondsRealtime(0.125f);
    auto videoObject = engine::GameObject::Find("Canvas/Video");
    auto video = videoObject ? videoObject->GetComponent<PlayVideo>() : nullptr;
    if (!video) {
        // Without the video object the wait could never end; the menu is what the child needs.
        engine::Debug::LogError("LoadAssets: no \"Canvas/Video\" to wait for");
    } else if (!video->Complete()) {
        // Only a video still playing is waited for: a wait checks from the next frame on, and
        // on a later start (no video) that frame would only hold up the menu.
        // A named predicate: a lambda made inside the co_await operand is destroyed too early.
        std::function<bool()> played = [video] { return !video || video->Complete(); };
        co_await engine::WaitUntil(played);
    }
    engine::Debug::LogDebug("Loading next scene");
    if (Accounts::isLoggedIn() && !Accounts::isParentLogin()) {
        engine::SceneManager::LoadScene("PupilLogin");
    } else {
        engine::SceneManager::LoadScene("PhaseSelect");
    }
}
