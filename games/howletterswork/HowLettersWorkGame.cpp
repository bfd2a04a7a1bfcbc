#include "games/howletterswork/HowLettersWorkGame.h"

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/howletterswork/DraggableSound.h"
#include "games/session/Attempt.h"

namespace Games::HowLettersWork {

namespace {
const engine::Color kUnplacedLetter{0.75f, 0.75f, 0.75f, 1};
constexpr float kAfterWinClip = 0.1f;
constexpr float kBeforeWin = 1;

// Returns a separate list of references, so a caller may destroy or move the children while
// looping, as Begin does with the old letters.
std::vector<engine::Ref<engine::GameObject>> ChildrenOf(const engine::Ref<engine::GameObject>& o) {
    std::vector<engine::Ref<engine::GameObject>> children;
    if (!o) return children;
    for (engine::Transform* child : o->transform().children())
        children.push_back(child->gameObject().self());
    return children;
}
}  // namespace

void HowLettersWorkGame::Start() {
    // Where every slot stands in the scene, before any round moves a tile.
    for (auto& slot : ChildrenOf(LettersParent()))
        homes_.emplace_back(slot, slot->transform().localPosition());
    ready = true;
}

engine::Ref<engine::GameObject> HowLettersWorkGame::WordParent() const {
    auto found = engine::GameObject::Find(kWordPath);
    if (!found) engine::Debug::LogError(std::string("How letters work: no \"") + kWordPath + "\"");
    return found;
}

// A missing object is logged and returned as null: Start then records no homes, and Begin returns
// false.
engine::Ref<engine::GameObject> HowLettersWorkGame::LettersParent() const {
    auto found = engine::GameObject::Find(kLettersPath);
    if (!found)
        engine::Debug::LogError(std::string("How letters work: no \"") + kLettersPath + "\"");
    return found;
}

WordPtr HowLettersWorkGame::CurrentWord() const {
    return Words && !Words->empty() ? (*Words)[0] : nullptr;
}

// Three entries, one of them containing '*', give 1 + 2 + 1 = 4 right drops.
int HowLettersWorkGame::PlacesToFill(const Word& word) {
    int count = 0;
    for (const std::string& entry : word.sounds)
        count += entry.find('*') != std::string::npos ? 2 : 1;
    return count;
}

void HowLettersWorkGame::PutSlotHome(const engine::Ref<engine::GameObject>& slot) {
    for (auto& [object, home] : homes_)
        if (object == slot) slot->transform().SetLocalPosition(home);
}

bool HowLettersWorkGame::Begin() {
    Reset();
    if (!Words || Words->empty()) {
        engine::Debug::Log("Skipping how letters work game");
        return false;
    }
    // Reorders the shared list itself, because CurrentWord later reads the round's word back from
    // the front of it.
    Shuffle(*Words);
    WordPtr word = (*Words)[0];
    primaryColor = PhaseColor::factory(GamesMasterController::Phase);

    auto wordParent = WordParent();
    auto lettersParent = LettersParent();
    if (!wordParent || !lettersParent) return false;
    for (auto& child : ChildrenOf(wordParent))
        engine::DestroyImmediate(child);
    wordLetters = word->FillTransform(wordParent, LetterInk(kUnplacedLetter), false, true);
    // A right drop destroys the body and collider of the letters it fills, and tiles ignore
    // colliders without the "Word" tag, so each round's new letters need all three.
    for (auto& tile : wordLetters) {
        auto body = tile->AddComponent<engine::Rigidbody2D>();
        body->bodyType = engine::RigidbodyType2D::Kinematic;
        tile->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
        tile->SetTag("Word");
    }

    slots_.clear();
    for (auto& slot : ChildrenOf(lettersParent)) {
        auto tile = slot->GetComponent<DraggableSound>();
        if (!tile) continue;
        // A tile placed in an earlier round comes back, empty and at home.
        slot->SetActive(true);
        PutSlotHome(slot);
        tile->ClearWord();
        slots_.push_back(tile);
    }
    Shuffle(slots_);

    // Both lists are copies, so the word keeps its own order. They have to be permuted alike,
    // since spelling and audio are paired by index below.
    std::vector<SoundPtr> records = word->Sounds;
    std::vector<std::string> audio = word->soundsAudio.value_or(std::vector<std::string>{});
    Shuffle(records, audio);
    if (records.size() > slots_.size()) {
        // The word could never be finished; a child would be stuck on it.
        engine::Debug::LogError("How letters work: \"" + word->word + "\" has " +
                                std::to_string(records.size()) + " sounds but there are only " +
                                std::to_string(slots_.size()) + " tiles, skipping the game");
        return false;
    }

    // Set before the loop, because SetWord draws the spelling in this colour. Slots beyond the
    // last sound stay cleared, and a sound without audio gets an empty name, which its tile treats
    // as silent.
    DraggableSound::color = LetterInk(primaryColor);
    for (size_t i = 0; i < slots_.size() && i < records.size(); ++i)
        slots_[i]->SetWord(Word::getStringAsWord(records[i]->sound),
                           i < audio.size() ? audio[i] : std::string());
    return true;
}

void HowLettersWorkGame::Reset() {
    successes = 0;
    ++round_;
}

void HowLettersWorkGame::notify(bool success, const std::string& spelling,
                                const std::string& covered) {
    if (!success) {
        StartCoroutine(Fail(spelling, covered));
        return;
    }
    PlaySound(click);
    Controller->GainLife();
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    WordPtr word = CurrentWord();
    ++successes;
    if (word && successes == PlacesToFill(*word)) StartCoroutine(Win());
}

engine::Routine HowLettersWorkGame::Fail(std::string spelling, std::string covered) {
    Session::Attempt attempt;
    attempt.Success = false;
    if (WordPtr word = CurrentWord()) attempt.MetaData["word"] = word->word;
    if (!spelling.empty()) attempt.MetaData["asked"] = spelling;
    if (!covered.empty()) attempt.MetaData["chosen"] = covered;
    Controller->Notify(attempt);
    if (Controller->Lives > 0) PlaySound(fail);
    co_await engine::WaitForSeconds(kLoseLifeDelay);
    Controller->LoseLife();
}

engine::Routine HowLettersWorkGame::Win() {
    int round = round_;
    // Taken before the first wait, since a new Begin would reshuffle the list. The round is
    // checked again after the waits, so a replaced round doesn't report a win.
    WordPtr word = CurrentWord();
    PlaySound(win);
    co_await engine::WaitForSeconds((win ? win->length() : 0) + kAfterWinClip);
    if (round != round_) co_return;
    Session::Attempt attempt;
    attempt.Success = true;
    Controller->Notify(attempt);
    co_await highlightAndSoundOutWord(word, wordLetters, primaryColor);
    co_await engine::WaitForSeconds(kBeforeWin);
    if (round != round_) co_return;
    Controller->Win();
}

}  // namespace Games::HowLettersWork
