#include "topbar/TopBarController.h"

#include "content/PhaseColor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Contrast.h"
#include "engine/ui/Text.h"
#include "service/Family.h"
#include "service/UserAccount.h"
#include "topbar/GamePhase.h"

namespace TopBar {

void TopBarController::Awake() {
    if (Instance && Instance.get() != this) {
        // The first bar keeps its settings. Deactivating at once keeps the copy from drawing or
        // reacting; the object itself goes at the end of the frame, because removing it now would
        // pull it from under the scene builder that is still adding to it.
        duplicate_ = true;
        gameObject().SetActive(false);
        engine::Destroy(gameObjectRef());
        return;
    }
    engine::DontDestroyOnLoad(gameObjectRef());
    Instance = self<TopBarController>();
    auto me = self<TopBarController>();
    // The game scene writes the sound once it has set up; no other screen is about one sound.
    sceneListener_ = engine::SceneManager::AddSceneLoadedListener([me](const std::string&) {
        if (me) me->SetPracticedSound({});
    });
}

void TopBarController::OnDestroy() {
    if (sceneListener_) engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

void TopBarController::SetPracticedSound(const std::vector<std::string>& spellings) {
    if (!PracticedSound) return;
    std::string text;
    for (const auto& s : spellings)
        text += (text.empty() ? "" : " ") + s;
    PracticedSound->text = text;
}

void TopBarController::Start() {
    if (duplicate_) return;
    // The account is read afresh each time rather than kept: a sign-in or unlink replaces it.
    UserAccount& account = UserAccount::GetInstance();
    auto nameObject = engine::GameObject::Find("StudentName");
    StudentName = nameObject ? nameObject->GetComponent<engine::Text>() : nullptr;
    auto expObject = engine::GameObject::Find("Exp");
    ExpLevel = expObject ? expObject->GetComponent<engine::Text>() : nullptr;
    if (StudentName) StudentName->text = account.Identity().Name();
    if (ExpLevel) ExpLevel->text = std::to_string(account.Identity().Level());
    familyChanges_ = Family::Changes();
    SetShowLives(false);
    SetShowProgress(false);
    if (account.isExploring() && GetBackScene() == "PupilLogin") SetBackScene("Enroll");
}

void TopBarController::Update() {
    if (duplicate_ || Family::Changes() == familyChanges_) return;
    familyChanges_ = Family::Changes();
    UserAccount& account = UserAccount::GetInstance();
    if (!account.isExploring()) return;
    if (StudentName) StudentName->text = account.Identity().Name();
    if (ExpLevel) ExpLevel->text = std::to_string(account.Identity().Level());
}

std::vector<std::string> TopBarController::Instruction() const {
    return InstructionButton->InstructionKey;
}

void TopBarController::SetInstruction(std::vector<std::string> keys) {
    InstructionButton->InstructionKey = std::move(keys);
}

void TopBarController::SetHide(bool value) {
    Hidden = value;
    Background->gameObject().SetActive(!value);
}

bool TopBarController::ShowBar() const {
    return Background->enabled();
}
void TopBarController::SetShowBar(bool value) {
    Background->SetEnabled(value);
    ColourWords();
}

void TopBarController::ColourWords() {
    // White words are lost on the lighter phase colours; on a shown bar they take what reads on
    // it. Without the bar they stand on the menus' dark header band, where white reads.
    engine::Color words =
        Background->enabled() ? engine::ReadableOn(Background->color) : engine::Color::White();
    for (auto& text : Background->gameObject().GetComponentsInChildren<engine::Text>(true))
        text->color = words;
}
bool TopBarController::ShowLives() const {
    return LifeCounter->Display();
}
void TopBarController::SetShowLives(bool value) {
    LifeCounter->SetDisplay(value);
}
bool TopBarController::ShowProgress() const {
    return ProgressBar->Display();
}
void TopBarController::SetShowProgress(bool value) {
    ProgressBar->SetDisplay(value);
}
bool TopBarController::ShowBackButton() const {
    return BackButton->Display();
}
void TopBarController::SetShowBackButton(bool value) {
    BackButton->SetDisplay(value);
}
bool TopBarController::ShowTeacherButton() const {
    return TeacherButton->Display();
}
void TopBarController::SetShowTeacherButton(bool value) {
    TeacherButton->SetDisplay(value);
}

void TopBarController::SetPhase(int Phase) {
    engine::Color c = PhaseColor::factory(Phase);
    Background->color = c;
    ActiveSound->SetColor(c);
    BackButton->SetColor(engine::Color::White());
    ColourWords();
}

engine::Ref<::TopBar::BackButton> TopBarController::FindBackButton() const {
    return gameObject().GetComponentInChildren<::TopBar::BackButton>(true);
}

void TopBarController::SetBackScene(const std::string& SceneName) {
    FindBackButton()->SceneName = SceneName;
}

std::string TopBarController::GetBackScene() const {
    auto button = FindBackButton();
    return button ? button->SceneName : std::string();
}

void TopBarController::SetLifeCount(int count) {
    LifeCounter->SetLives(count);
}

void TopBarController::ExitGames() {
    engine::SceneManager::LoadScene("Phase" + std::to_string(GamePhase()));
}

void TopBarController::LoadScene(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
}

}  // namespace TopBar
