#include "menus/GameStartButton.h"

#include <algorithm>

#include "content/PhaseColor.h"
#include "content/Word.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "games/MiniGames.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/GamesMasterController.h"
#include "menus/PhaseCanvas.h"
#include "service/UserAccount.h"
#include "topbar/ActiveSound.h"
#include "topbar/TopBarController.h"

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

engine::Ref<engine::Image> ContentPicture(const engine::Transform& button) {
    auto content = button.Find("Content");
    return content ? content->GetComponent<engine::Image>() : nullptr;
}
}  // namespace

// The replacement runs on the joined string, so it reaches every spelling: {"a_e", "ai"} becomes
// "a?e-ai". Word lists and stored scores are looked up by this key, so a change to its form would
// lose both.
std::string GameStartButton::MakeSoundKey(const std::vector<std::string>& sounds) {
    std::string key;
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (i) key += "-";
        key += sounds[i];
    }
    std::replace(key.begin(), key.end(), '_', '?');
    return key;
}

void GameStartButton::Start() {
    if (auto picture = ContentPicture(transform())) OriginColor = picture->color;
    fillRect = FindFillRect();
    bool blockedByCanvas = false;
    if (auto canvasObject = engine::GameObject::Find("PhaseCanvas"))
        if (auto canvas = canvasObject->GetComponent<PhaseCanvas>()) {
            // The phase must be known before GetSoundClip runs below, because the clip is looked
            // up by phase.
            phase = canvas->phase;
            blockedByCanvas = true;
        }
    SetFillPercent(0);
    // The sound a tap answers with is decoded now, so the tap's sound waits on no decoding.
    engine::AudioSource::Prepare(GetSoundClip());
    // The canvas holds taps off for its first half second (a double tap on the last screen must
    // not start two games); it lifts the block itself. Only a button without one clears it.
    if (!blockedByCanvas) Disable = false;
    if (auto button = GetComponent<engine::Button>()) {
        auto me = self<GameStartButton>();
        button->onClick.AddListener([me] {
            if (me) me->Clicked("");
        });
    }
}

void GameStartButton::SetState(State value) {
    CurrentState = value;
    Highlight(value);
}

// Any state but Clicked brings back the colour that Start read from the picture. Without a
// "Content" image nothing is recoloured, though SetState has already stored the state.
void GameStartButton::Highlight(State value) {
    auto picture = ContentPicture(transform());
    if (!picture) return;
    picture->color = value == State::Clicked ? PhaseColor::gold : OriginColor;
}

engine::Ref<engine::RectTransform> GameStartButton::FindFillRect() const {
    auto fill = transform().Find("FillMask/Fill");
    return fill ? fill->GetComponent<engine::RectTransform>() : nullptr;
}

void GameStartButton::SetFillPercent(float percent) {
    if (!fillRect) fillRect = FindFillRect();
    // An earlier fill still rising is left to run: the button's own fill to 0 and the canvas's
    // fill to the score start in either order, and the higher one must be what stays.
    StartCoroutine(Fill(percent));
}

engine::Routine GameStartButton::Fill(float target) {
    // Keeps the highest target asked for so far, so a later fill to 0 cannot lower the recorded
    // progress.
    percentComplete = std::max(percentComplete, target);
    // Raises the bar one step per frame and stops at the last multiple of kFillStep within the
    // target: 6 gives heights 0, 2.5 and 5, while 100 is reached exactly. A target of 0 still runs
    // once, which empties the bar.
    for (float value = 0; value <= target; value += kFillStep) {
        fillRect->sizeDelta.y = value;
        co_await engine::WaitForEndOfFrame();
    }
}

engine::AudioClipPtr GameStartButton::GetSoundClip() {
    if (SoundClip) return SoundClip;
    if (!SoundMap) {
        auto resource = engine::Resources::Load<engine::TextAsset>("phaseSounds");
        if (!resource) {
            engine::Debug::LogError("GameStartButton: the \"phaseSounds\" resource is missing");
            SoundMap = engine::JsonNode::Object();
        } else {
            auto parsed = engine::JsonNode::Parse(resource->text);
            bool ok = parsed.kind == engine::JsonParseResult::Value && parsed.node.IsObject();
            if (!ok)
                engine::Debug::LogError("GameStartButton: \"phaseSounds\" is not a JSON object");
            SoundMap = ok ? parsed.node : engine::JsonNode::Object();
        }
    }
    std::string audioKey = (*SoundMap)[std::to_string(phase)][name()].AsString();
    // A game's own sequence is no sound of the table: its button says its own recording.
    if (audioKey.empty() && Games::SequenceOwner(name())) audioKey = name();
    for (const auto& s : sounds)
        soundAudioClipMap.try_emplace(std::to_string(phase) + "-" + s, audioKey);
    SoundClip = Assets::GetWordAudio(audioKey);
    return SoundClip;
}

void GameStartButton::Clicked(const std::string& input) {
    (void)input;
    if (Disable) return;
    Disable = true;
    SetState(State::Clicked);
    std::string key = SoundKey();
    Games::SequenceDescription sequence;
    sequence.phase = phase;
    sequence.soundKey = key;
    sequence.words =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(phase, key));
    sequence.alienWords =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::AlienWordList(phase, key));
    sequence.correctGraphemes = sounds;
    sequence.wrongGraphemes = WrongGraphemes();
    sequence.clip = SoundClip;
    Games::GamesMasterController::HandOver(sequence);
    StartCoroutine(StartGame());
}

std::vector<std::string> GameStartButton::WrongGraphemes() {
    std::vector<std::string> wrong, similar;
    std::string myClip = SoundClip ? SoundClip->name : std::string();
    for (auto& object : engine::GameObject::FindGameObjectsWithTag("GameStart")) {
        auto other = object->GetComponent<GameStartButton>();
        if (!other || other.get() == this) continue;
        // A game's own sequence (tricky words) is no sound to confuse this one with.
        if (Games::SequenceOwner(other->SoundKey())) continue;
        bool related = std::any_of(other->sounds.begin(), other->sounds.end(),
                                   [&](const std::string& s) { return Contains(sounds, s); });
        // Buttons without a clip are not alike merely because both lack one.
        auto theirClip = other->GetSoundClip();
        if (SoundClip && theirClip && theirClip->name == myClip) related = true;
        for (const auto& s : other->sounds) {
            if (related) {
                similar.push_back(s);
            } else if (!Contains(wrong, s)) {
                wrong.push_back(s);
            }
        }
    }
    std::erase_if(wrong, [&](const std::string& s) { return Contains(similar, s); });
    std::string line;
    for (const auto& s : wrong)
        line += s + ", ";
    engine::Debug::LogDebug(line);
    return wrong;
}

engine::Routine GameStartButton::StartGame() {
    engine::Debug::LogDebug("starting game");
    if (UserAccount::GetInstance().isExploring())
        engine::Debug::LogDebug("starting exploring game");
    auto bar = TopBar::TopBarController::Instance;
    if (auto picture = bar->InstructionButton->GetComponent<engine::Image>())
        picture->SetEnabled(true);
    bar->SetShowBar(true);
    Audio::Instance()->Play(SoundClip);
    co_await engine::WaitForSeconds(kPauseBeforeGame);
    if (SoundClip) co_await engine::WaitForSeconds(SoundClip->length());
    engine::SceneManager::LoadScene("Game");
}
