#include "games/hangman/HangmanGame.h"

#include <algorithm>
#include <cmath>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/AnswerMarks.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/hangman/Distractor.h"
#include "games/hangman/HangmanSound.h"
#include "games/session/Attempt.h"

namespace Games::Hangman {

namespace {
constexpr float kLayoutSpacing = 0.5f;
constexpr float kButtonStep = 3;
constexpr float kButtonDepth = 10;
constexpr float kLoseLifeDelay = 1;
constexpr float kFillPause = 1;
constexpr float kCelebrationLength = 3;

std::string Replace(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The word and the spelling of its gap go with every answer, so a wrong one can be read alone.
Session::Attempt MakeAttempt(bool success, const std::string& key, const std::string& value,
                             const WordPtr& word, const std::string& gap) {
    Session::Attempt attempt;
    attempt.Success = success;
    attempt.MetaData[key] = value;
    if (word) attempt.MetaData["word"] = word->word;
    if (!gap.empty()) attempt.MetaData["asked"] = gap;
    return attempt;
}

// Puts a word's spacing back however the layout ends.
struct SpacingScope {
    Word& word;
    float saved;
    SpacingScope(Word& w, float spacing) : word(w), saved(w.spacing) { w.spacing = spacing; }
    ~SpacingScope() { word.spacing = saved; }
    // A copy would write the saved spacing back a second time, at the end of its own life.
    SpacingScope(const SpacingScope&) = delete;
    SpacingScope& operator=(const SpacingScope&) = delete;
};
}  // namespace

void HangmanGame::Start() {
    ready = true;
}

bool HangmanGame::Begin() {
    Reset();
    if (!Words) Words = std::make_shared<std::vector<WordPtr>>();
    // While no word has been played the list is shuffled; later rounds carry on through the same
    // order.
    if (LastWordPlayed == -1) Shuffle(*Words);
    // The count includes the right spelling: from phase 4 on there are up to two wrong ones beside
    // it, before that one.
    DistractorCount = GamesMasterController::Phase > 3 ? 3 : 2;
    // PrepareWord overwrites Sound, so the whole key is kept here and put back before the next
    // word is tried.
    const std::string key = Sound;
    const std::vector<std::string> spellings = SplitText(key, '-');
    if (Words->empty()) {
        engine::Debug::Log("Hangman: no word with a picture for \"" + key + "\"");
        return false;
    }
    // A word that cannot be played is passed over for the next one; only when none can is the
    // game skipped.
    for (size_t tried = 0; tried < Words->size(); ++tried) {
        // Steps on and wraps round: with three words the initial -1 leads to 0, and 2 leads back
        // to 0.
        LastWordPlayed =
            LastWordPlayed + 1 >= static_cast<int>(Words->size()) ? 0 : LastWordPlayed + 1;
        Word = (*Words)[static_cast<size_t>(LastWordPlayed)];
        // Tiles and buttons are made only once the word has passed every check, so a word passed
        // over leaves none behind.
        if (Word && PrepareWord(spellings)) {
            ShowWord();
            // Win leaves paused set, so drops stay refused until the next word is in place.
            paused = false;
            return true;
        }
        Sound = key;
    }
    engine::Debug::LogError("Hangman: no word of \"" + key + "\" can be played, skipping the game");
    Word.reset();
    return false;
}

bool HangmanGame::PrepareWord(const std::vector<std::string>& spellings) {
    Word->Sounds.clear();
    std::string used;
    for (const std::string& entry : Word->sounds) {
        std::string spelling = entry;
        if (entry.find('*') != std::string::npos && entry.size() == 5)
            spelling = std::string(1, entry[0]) + "?" + std::string(1, entry[4]);
        if (std::find(spellings.begin(), spellings.end(), spelling) != spellings.end())
            used = Replace(spelling, '?', '_');
    }
    if (used.empty()) {
        engine::Debug::LogError("Hangman: the word \"" + Word->word + "\" has no spelling of \"" +
                                Sound + "\"");
        return false;
    }
    Sound = used;
    if (!TemplateFor(Sound)) {
        engine::Debug::LogError("Hangman: no button fits the spelling \"" + Sound + "\" of \"" +
                                Word->word + "\"");
        return false;
    }
    AvailableDistractors.clear();
    try {
        AvailableDistractors = Word::GetSounds(Sound, GamesMasterController::Phase);
    } catch (const engine::EngineError& e) {
        engine::Debug::LogError("Hangman: no other spellings of phase " +
                                std::to_string(GamesMasterController::Phase) + ": " +
                                engine::DescribeException(e));
        return false;
    }
    for (const std::string& candidate : AvailableDistractors) {
        engine::Debug::LogDebug(candidate);
        if (candidate == "sl") engine::Debug::LogDebug("FOUND SL");
        if (candidate == "le") engine::Debug::LogDebug("FOUND LE");
    }
    if (!InitDistractors()) {
        engine::Debug::LogError("Hangman: phase " + std::to_string(GamesMasterController::Phase) +
                                " has no other spelling as long as \"" + Sound + "\" for \"" +
                                Word->word + "\"");
        return false;
    }
    return true;
}

// Needs Sound and AvailableDistractors from PrepareWord. Leaves DistractorSounds holding distinct
// wrong spellings, drawn at random, with the right one among them.
bool HangmanGame::InitDistractors() {
    DistractorSounds.clear();
    std::vector<std::string> candidates;
    // Repeats are dropped because DistractorButtons is keyed by spelling: a second button for the
    // same one would push the first out of the map, and Reset would no longer find it.
    for (const std::string& candidate : AvailableDistractors)
        if (candidate != Sound && TemplateFor(candidate) &&
            std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    if (candidates.empty()) return false;
    // Drawing without putting back ends even when the phase has fewer spellings than buttons.
    size_t wrong =
        std::min(static_cast<size_t>(std::max(DistractorCount - 1, 1)), candidates.size());
    // The extra one is the right spelling. With three buttons wanted and a single candidate, wrong
    // is min(2, 1) = 1 and two buttons are reported.
    if (wrong + 1 < static_cast<size_t>(DistractorCount))
        engine::Debug::Log("Hangman: only " + std::to_string(wrong + 1) + " buttons for \"" +
                           Sound + "\"");
    while (DistractorSounds.size() < wrong) {
        int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        DistractorSounds.push_back(candidates[static_cast<size_t>(pick)]);
        candidates.erase(candidates.begin() + pick);
    }
    // The upper bound is left out of the draw, so two wrong spellings give place 0, 1 or 2, and
    // the right one can also stand last.
    int place = engine::Random::Range(0, static_cast<int>(wrong) + 1);
    DistractorSounds.insert(DistractorSounds.begin() + place, Sound);
    return true;
}

// Draws what PrepareWord settled. It appends to Placeholders, so Reset must have emptied them
// first.
void HangmanGame::ShowWord() {
    engine::Color phaseColor = PhaseColor::factory(GamesMasterController::Phase);
    if (SubjectImage) {
        SubjectImage->sprite = Word->sprite();
        if (SubjectImage->sprite) {
            engine::Vector2 size = SubjectImage->sprite->sizeInUnits();
            float largest = std::max(size.x, size.y);
            // The longer side is fitted and the proportions kept: a picture of 3 by 2 units with
            // the default size of 6 is scaled by 2. One without any extent keeps scale 1.
            float scale = largest > 0 ? SubjectImageSize / largest : 1;
            SubjectImage->transform().SetLocalScale({scale, scale, 1});
        }
    }
    {
        // The block ends straight after the layout, so the word has its own spacing back before
        // the rest of the method runs.
        SpacingScope spacing(*Word, kLayoutSpacing);
        WordLetters = Word->FillTransform(Target, LetterInk(phaseColor), true);
    }
    for (const SoundPtr& sound : Word->Sounds) {
        if (sound->sound != Sound) continue;
        for (const LetterPtr& letter : sound->Letters) {
            // A button's trigger counts only objects that carry this component, so every letter of
            // the spelling gets one, even a letter without a renderer.
            auto blank = letter->gameObject->AddComponent<HangmanSound>();
            blank->Sound = sound;
            auto renderer = letter->GetComponent<engine::SpriteRenderer>();
            if (!renderer) continue;
            renderer->sprite = LoadLetterSprite("blank");
            renderer->color = HangmanSound::kBlankColor;
            // A '_' tile looks blank but is not to be filled. Win leaves '_' out of the letters it
            // writes, so counting this tile would put the e of "a_e" in the middle.
            if (letter->Character != u'_') Placeholders.push_back(renderer);
        }
    }
    int shown = static_cast<int>(DistractorSounds.size());
    // Two buttons start at 1 - floor(3) = -2 and stand at -2 and 1; three start at 1 - floor(4.5)
    // = -3 and stand at -3, 0 and 3.
    float x = 1 - std::floor(3.0f * static_cast<float>(shown) / 2.0f);
    for (const std::string& spelling : DistractorSounds) {
        auto button = CreateDistractor(spelling);
        if (button) {
            DistractorButtons[spelling] = button;
            button->transform().SetLocalPosition({x, 0, kButtonDepth});
            button->transform().SetLocalScale({1, 1, 1});
        }
        // The step is taken even when no button was made, so the others keep their places.
        x += kButtonStep;
    }
}

// Null stands both for a length without a template and for a template that was never set, so
// callers need a single test.
const engine::Resources::Template* HangmanGame::TemplateFor(const std::string& sound) const {
    const engine::Resources::Template* chosen = nullptr;
    // Must come before the plain test for three characters, which would take "a_e" as well.
    if (sound.size() == 3 && sound[1] == '_')
        chosen = &SplitDigraphDistractor;
    else if (sound.size() == 3)
        chosen = &TrigraphDistractor;
    else if (sound.size() == 2)
        chosen = &DigraphDistractor;
    else if (sound.size() == 1)
        chosen = &MonographDistractor;
    return chosen && *chosen ? chosen : nullptr;
}

engine::Ref<engine::GameObject> HangmanGame::CreateDistractor(const std::string& sound) {
    const engine::Resources::Template* make = TemplateFor(sound);
    if (!make) {
        engine::Debug::LogError("Hangman: no button template for \"" + sound + "\"");
        return {};
    }
    auto button = (*make)(Buttons ? &Buttons->transform() : nullptr);
    auto distractor = button ? button->GetComponent<Distractor>() : engine::Ref<Distractor>();
    if (!distractor) {
        engine::Debug::LogError("Hangman: the button template for \"" + sound +
                                "\" made no button");
        // Callers get an empty reference and could not clean this object up, so it is destroyed
        // here.
        if (button) engine::DestroyImmediate(button);
        return {};
    }
    distractor->game = self<HangmanGame>();
    // The setter also runs InitSound, which names the button and puts the letters on it; assigning
    // the field alone would not.
    distractor->setSound(sound);
    return button;
}

engine::SpritePtr HangmanGame::LoadLetterSprite(const std::string& letter) {
    return engine::Resources::Load<engine::Sprite>("WordComponents/" + letter);
}

// The button acts on the result: true sends it away, false returns it to its origin. A drop made
// while paused is refused without costing a life.
bool HangmanGame::notify(const std::string& PressedSound) {
    pressed = PressedSound;
    if (paused) return false;
    // Set before either routine starts, so that no other drop can start one until this answer is
    // over.
    paused = true;
    if (PressedSound != Sound) {
        StartCoroutine(Fail());
        return false;
    }
    PlaySound(click);
    StartCoroutine(Win());
    return true;
}

engine::Routine HangmanGame::Fail() {
    int round = round_;
    Controller->Notify(MakeAttempt(false, "pressed", pressed, Word, Sound));
    if (Controller->Lives > 0) PlaySound(fail);
    co_await engine::WaitForSeconds(kLoseLifeDelay);
    Controller->LoseLife();
    if (round == round_) paused = false;
}

engine::Routine HangmanGame::Win() {
    int round = round_;
    Controller->Notify(MakeAttempt(true, "chosen", pressed, Word, Sound));
    engine::Color phaseColor = PhaseColor::factory(GamesMasterController::Phase);
    std::string letters;
    for (char c : pressed)
        if (c != '_') letters += c;
    // Every occurrence of the spelling is blanked, so the letters are written into each in turn.
    size_t next = 0;
    for (auto& placeholder : Placeholders) {
        if (!placeholder || letters.empty()) continue;
        placeholder->sprite = LoadLetterSprite(std::string(1, letters[next % letters.size()]));
        placeholder->color = LetterInk(phaseColor);
        if (auto blank = placeholder->GetComponent<HangmanSound>()) blank->Filled = true;
        ++next;
    }
    co_await engine::WaitForSeconds(kFillPause);
    if (round != round_) co_return;
    Controller->GainLife();
    co_await highlightAndSoundOutWord(Word, WordLetters, phaseColor);
    if (round != round_) co_return;
    PlaySound(win);
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    co_await engine::WaitForSeconds(kCelebrationLength);
    if (round != round_) co_return;
    Controller->Win();
}

void HangmanGame::Reset() {
    ++round_;
    Marks()->Clear();
    for (auto& tile : WordLetters)
        if (tile) engine::DestroyImmediate(tile);
    for (auto& [spelling, button] : DistractorButtons)
        if (button) engine::DestroyImmediate(button);
    if (Target) {
        std::vector<engine::Ref<engine::GameObject>> rest;
        for (engine::Transform* child : Target->transform().children())
            rest.push_back(child->gameObject().self());
        for (auto& child : rest)
            engine::DestroyImmediate(child);
    }
    WordLetters.clear();
    DistractorButtons.clear();
    DistractorSounds.clear();
    Placeholders.clear();
}

}  // namespace Games::Hangman
