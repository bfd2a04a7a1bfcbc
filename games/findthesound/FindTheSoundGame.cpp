#include "games/findthesound/FindTheSoundGame.h"

#include <algorithm>

#include "content/PhaseColor.h"
#include "content/WordMedia.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "games/AnswerMarks.h"
#include "games/GamesMasterController.h"
#include "games/findthesound/SelectableSound.h"
#include "games/findthesound/SoundClipNames.h"
#include "games/session/Attempt.h"
#include "topbar/ActiveSound.h"

namespace Games::FindTheSound {

namespace {
constexpr float kAnswerClipDelay = 0.35f;
constexpr float kCelebrationDelay = 0.8f;
constexpr float kCelebrationLength = 3.0f;

// The metadata holds the spelling that was tapped, or an empty text when there is no word.
Session::Attempt MakeAttempt(bool success, const WordPtr& word) {
    Session::Attempt attempt;
    attempt.Success = success;
    attempt.MetaData["sound"] = word ? word->word : std::string();
    return attempt;
}
}  // namespace

void FindTheSoundGame::Start() {
    ready = true;
}

// Repeats the whole list until it is long enough, then shuffles and cuts it. Two spellings for a
// count of 4 appear twice each; three make six entries, of which four are kept, so none appears
// more than twice.
std::vector<std::string> FindTheSoundGame::generateGraphemeSet(
    const std::vector<std::string>& possible, int count) {
    std::vector<std::string> set;
    // With nothing to repeat, the loop below would never end.
    if (possible.empty()) return set;
    while (static_cast<int>(set.size()) < count)
        set.insert(set.end(), possible.begin(), possible.end());
    Shuffle(set);
    if (static_cast<int>(set.size()) > count) set.resize(static_cast<size_t>(count));
    return set;
}

bool FindTheSoundGame::Begin() {
    Reset();
    SelectableSound::color = PhaseColor::factory(GamesMasterController::Phase);
    currentCorrectGraphemes =
        generateGraphemeSet(GamesMasterController::correctGraphemes, CORRECT_GRAPHEME_COUNT);
    currentWrongGraphemes =
        generateGraphemeSet(GamesMasterController::wrongGraphemes, WRONG_GRAPHEME_COUNT);
    // Only the right set is required. Without wrong spellings the round is still dealt, with four
    // choices shown and the others switched off.
    if (currentCorrectGraphemes.empty()) {
        engine::Debug::LogError("Find the sound: no spelling of the sound \"" + Sound +
                                "\" to find, skipping the game");
        return false;
    }
    std::vector<std::string> all = currentCorrectGraphemes;
    all.insert(all.end(), currentWrongGraphemes.begin(), currentWrongGraphemes.end());
    Shuffle(all);
    PopulateWordSet(all, placements);
    return true;
}

void FindTheSoundGame::PopulateWordSet(
    const std::vector<std::string>& soundSet,
    const std::vector<engine::Ref<engine::GameObject>>& choices) {
    if (soundSet.size() > choices.size())
        engine::Debug::LogError("Find the sound: " + std::to_string(soundSet.size()) +
                                " spellings but only " + std::to_string(choices.size()) +
                                " choices; the rest are not shown");
    for (size_t i = 0; i < choices.size(); ++i) {
        if (!choices[i]) continue;
        // A choice with nothing to show would be an empty circle that does nothing when tapped.
        choices[i]->SetActive(i < soundSet.size());
        if (i >= soundSet.size()) continue;
        auto selectable = choices[i]->GetComponent<SelectableSound>();
        if (!selectable) {
            engine::Debug::LogError("Find the sound: the choice \"" + choices[i]->name() +
                                    "\" has no SelectableSound");
            continue;
        }
        // Looked up by text, so repeats of a right spelling all count as right, and so would one
        // that was also dealt from the wrong list.
        bool correct = std::find(currentCorrectGraphemes.begin(), currentCorrectGraphemes.end(),
                                 soundSet[i]) != currentCorrectGraphemes.end();
        selectable->game = self<FindTheSoundGame>();
        selectable->SetWord(Word::getStringAsWord(soundSet[i]), correct);
    }
}

void FindTheSoundGame::Notify(const std::string& Message, const WordPtr& word) {
    if (Message == "Win") {
        PlaySound(TopBar::ActiveSound::SoundClip);
        // The practised sound starts at once and the win clip follows 0.35 seconds later, so that
        // the two do not start together.
        StartCoroutine(PlayDelayedSound(win, kAnswerClipDelay));
        Controller->Notify(MakeAttempt(true, word));
        if (Zibbo) Zibbo->SetTrigger("Smile");
        Controller->GainLife();
        ++Wins;
        // Tested for equality right after the increment, so Complete starts on the fourth right
        // answer and not again on a later one before a reset.
        if (Wins == CORRECT_GRAPHEME_COUNT) {
            for (auto& choice : placements)
                if (choice)
                    if (auto selectable = choice->GetComponent<SelectableSound>())
                        selectable->interactable = false;
            StartCoroutine(Complete());
        }
    } else if (Message == "Fail") {
        Controller->Notify(MakeAttempt(false, word));
        PlaySoundForWord(word);
        StartCoroutine(PlayDelayedSound(fail, kAnswerClipDelay));
        // With no lives left a wrong tap is still reported and heard, but takes nothing more.
        if (Controller->Lives >= 1) Controller->LoseLife();
    }
}

namespace {
// The key joins phase and spelling, so "ai" in phase 3 is looked up as "3-ai" and one spelling can
// have a different recording in each phase. The flag lets WrongAnswerLength ask for the same clip
// without logging a missing one a second time.
engine::AudioClipPtr SpellingClip(const WordPtr& word, bool sayWhenUnknown) {
    if (!word) return nullptr;
    std::string key = std::to_string(GamesMasterController::Phase) + "-" + word->word;
    std::string clipName;
    if (!FindSoundClipName(key, clipName)) {
        if (sayWhenUnknown)
            engine::Debug::Log("Find the sound: no recording is known for \"" + key + "\"");
        return nullptr;
    }
    return WordMedia::Audio(clipName);
}
}  // namespace

void FindTheSoundGame::PlaySoundForWord(const WordPtr& word) {
    if (!word) return;
    if (auto clip = SpellingClip(word, true)) PlaySound(clip);
}

float FindTheSoundGame::WrongAnswerLength(const WordPtr& word) const {
    // The two clips overlap, so the longer end counts, not the sum. A failure clip of 1 second
    // ends at 1.35; a spelling clip of 1.5 seconds makes the answer 1.5.
    float length = kAnswerClipDelay + (fail ? fail->length() : 0.0f);
    if (auto clip = SpellingClip(word, false)) length = std::max(length, clip->length());
    return length;
}

// The clip is taken by value so that the coroutine holds its own reference across the wait.
engine::Routine FindTheSoundGame::PlayDelayedSound(engine::AudioClipPtr clip, float delay) {
    co_await engine::WaitForSeconds(delay);
    PlaySound(clip);
}

engine::Routine FindTheSoundGame::Complete() {
    co_await engine::WaitForSeconds(kCelebrationDelay);
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    co_await engine::WaitForSeconds(kCelebrationLength);
    // A reset during the celebration (the child went back, or the sequence ended) dealt the round
    // away; winning it now would move a sequence that has already moved on.
    if (Wins < CORRECT_GRAPHEME_COUNT) co_return;
    Controller->Win();
}

void FindTheSoundGame::Reset() {
    Marks()->Clear();
    for (auto& choice : placements) {
        if (!choice) continue;
        if (auto selectable = choice->GetComponent<SelectableSound>()) {
            selectable->interactable = true;
            selectable->AnimateColor = false;
            selectable->Letters.clear();
        }
        std::vector<engine::Ref<engine::GameObject>> doomed;
        for (engine::Transform* child : choice->transform().children())
            if (child->gameObject().name() != "sound-circ")
                doomed.push_back(child->gameObject().self());
        for (auto& child : doomed) {
            engine::Debug::LogDebug("Destroying child: " + child->name());
            engine::DestroyImmediate(child);
        }
    }
    Wins = 0;
}

}  // namespace Games::FindTheSound
