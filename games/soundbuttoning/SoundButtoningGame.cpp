/*
 * Runs a round in which the player marks every sound of one word with buttons. Begin clears the
 * old round, shows the first usable word of the shuffled list and keeps its sounds in SoundList,
 * keyed by letter positions. A released button calls ChooseLetters for the verdict, then Notify,
 * then DrawSymbol if it was right. Notify counts the right picks and starts Completed when there
 * are as many as SoundList has entries. Reset takes down marks, letters and counts, and stops a
 * completion still running.
 */
#include "games/soundbuttoning/SoundButtoningGame.h"

#include <algorithm>

#include "content/PhaseColor.h"
#include "content/Utf16Text.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/session/Attempt.h"
#include "games/soundbuttoning/SoundButtonWord.h"
#include "games/soundbuttoning/TargetLetter.h"

namespace Games::SoundButtoning {

namespace {
// Seconds between the last right pick and the sounding out of the word.
constexpr float kCompletionPause = 1;
// Seconds the celebration lasts before the controller is told of the win.
constexpr float kCelebrationLength = 3;
// The dot stands just under the letter's foot, in the word display's units.
constexpr float kMonographY = -0.7f;
constexpr float kLineWidth = 0.15f;
constexpr float kLineZ = 1;
// Over the letters, so a dot under a descender (g, p, y) still shows.
constexpr int kMarkOrder = 51;

engine::Color PhaseColour() {
    return PhaseColor::factory(GamesMasterController::Phase);
}

// The width of the letter's target box in the letter's own units.
float BoxWidth(const engine::Ref<engine::GameObject>& letter) {
    auto target = letter->GetComponent<TargetLetter>();
    // Without a target or a collider the width counts as 0, so a dot falls on the letter's left
    // edge.
    return target && target->Collider ? target->Collider->size.x : 0;
}

// Picks may arrive nearest first. Sorting puts them in word order, which DrawSpan needs to find
// the two ends.
std::vector<int> Positions(const ChosenLetterMap& letters) {
    std::vector<int> positions;
    for (auto& [sort, letter] : letters)
        positions.push_back(sort);
    std::sort(positions.begin(), positions.end());
    return positions;
}

engine::Ref<TargetLetter> LetterAt(const ChosenLetterMap& letters, int sort) {
    for (auto& [key, letter] : letters)
        if (key == sort) return letter;
    return {};
}
}  // namespace

void SoundButtoningGame::Start() {
    ready = true;
}

// Sorts its own copy, so the order of picking does not matter: positions 1 and 0 give "01", just
// as 0 and 1 do.
std::string SoundButtoningGame::SegmentKey(std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    std::string key;
    for (int p : positions)
        key += std::to_string(p);
    return key;
}

// Gives each sound the next run of letter positions. The sounds "sh", "i", "p" become "01" with
// "-", "2" with "." and "3" with ".". One sound of unfit length empties the whole result, which
// Begin takes as a sign to pass the word over.
std::map<std::string, std::string> SoundButtoningGame::SegmentsOf(const ::Games::Word& word) {
    // Indexed by the length of the sound, 1 to 3.
    static const char* const kSymbols[] = {"", ".", "-", "*"};
    std::map<std::string, std::string> segments;
    int p = 0;
    for (const std::string& sound : word.sounds) {
        // Letters are counted as the tiles are laid out: one per 16-bit character.
        int length = static_cast<int>(ToUtf16(sound).size());
        if (length < 1 || length > 3) return {};
        std::vector<int> positions;
        for (int i = 0; i < length; ++i)
            positions.push_back(p + i);
        segments[SegmentKey(positions)] = kSymbols[length];
        p += length;
    }
    return segments;
}

bool SoundButtoningGame::Begin() {
    Reset();
    if (!Words) {
        engine::Debug::LogError("Sound buttoning: no word list, skipping the game");
        return false;
    }
    // The controller's own list: everyone who holds it sees the new order.
    Shuffle(*Words);
    WordPtr chosen;
    for (const WordPtr& candidate : *Words) {
        // The letters of a split digraph stand apart, while SegmentsOf gives every sound
        // neighbouring positions, so such words are passed over.
        if (!candidate || candidate->IsSplitDigraph()) continue;
        // A sound of four or more letters has no button, so such a word could never be won.
        if (SegmentsOf(*candidate).empty()) {
            engine::Debug::Log("Sound buttoning: no button fits every sound of \"" +
                               candidate->word + "\"");
            continue;
        }
        chosen = candidate;
        break;
    }
    if (!chosen) {
        engine::Debug::Log("Sound buttoning: no word of \"" + Sound +
                           "\" without a split digraph, skipping the game");
        return false;
    }
    Word = chosen;
    if (!TargetWord) {
        engine::Debug::LogError("Sound buttoning: no word display, skipping the game");
        return false;
    }
    // The colour must be set first, since SetWord passes it on as it lays out the letters.
    TargetWord->Color = LetterInk(PhaseColor::gray);
    TargetWord->SetWord(Word);
    SoundList = SegmentsOf(*Word);
    return true;
}

// A pick is right when its positions are exactly those of one sound. With "sh" stored as "01", a
// button covering only the first letter gives "0", which is not in the list. The order of the pick
// plays no part.
bool SoundButtoningGame::ChooseLetters(const ChosenLetterMap& ChosenLetters) const {
    for (auto& [sort, letter] : ChosenLetters)
        if (letter && letter->Completed) return false;
    return SoundList.contains(SegmentKey(Positions(ChosenLetters)));
}

void SoundButtoningGame::Notify(const Session::Attempt& attempt) {
    if (!attempt.Success) {
        PlaySound(Fail);
        Controller->Notify(attempt);
        Controller->LoseLife();
        return;
    }
    PlaySound(Correct);
    Controller->Notify(attempt);
    Controller->GainLife();
    // No sound counts twice: the button marks its letters completed before it reports, and
    // ChooseLetters refuses them from then on.
    ++SuccessCount;
    if (SuccessCount < static_cast<int>(SoundList.size())) return;
    // The round is won here, so the buttons are locked before the word is sounded out.
    for (auto& button : Buttons)
        if (button) button->Locked = true;
    // The handle is kept so that Reset can stop the routine if the round is cleared early.
    completion_ = StartCoroutine(Completed());
}

// Symbols other than these three leave no mark.
void SoundButtoningGame::DrawSymbol(const std::string& Symbol,
                                    const ChosenLetterMap& ChosenLetters) {
    if (Symbol == ".")
        DrawMonograph(ChosenLetters);
    else if (Symbol == "-")
        DrawDigraph(ChosenLetters);
    else if (Symbol == "*")
        DrawTrigraph(ChosenLetters);
}

void SoundButtoningGame::DrawMonograph(const ChosenLetterMap& ChosenLetters) {
    for (auto& [sort, letter] : ChosenLetters) {
        if (!letter) continue;
        engine::Transform& tile = letter->transform();
        auto mark = engine::GameObject::Create("Monograph", tile.parentPtr());
        auto picture = mark->AddComponent<engine::SpriteRenderer>();
        picture->sprite = engine::Resources::Load<engine::Sprite>("monograph");
        picture->color = PhaseColour();
        picture->sortingOrder = kMarkOrder;
        engine::Vector3 at = tile.localPosition();
        // Half the box width leads from the letter's left edge to its middle: an unscaled letter
        // at x 2 with a box 0.8 wide gets its dot at 2.4.
        mark->transform().SetLocalPosition(
            {at.x + BoxWidth(letter->gameObjectRef()) * 0.5f, kMonographY, at.z});
        mark->transform().SetLocalScale({1, 1, 1});
        PlacedSymbols.push_back(mark);
    }
}

void SoundButtoningGame::DrawDigraph(const ChosenLetterMap& ChosenLetters) {
    DrawSpan(ChosenLetters, 1, "Digraph");
}

void SoundButtoningGame::DrawTrigraph(const ChosenLetterMap& ChosenLetters) {
    DrawSpan(ChosenLetters, 2, "Trigraph");
}

// lastIndex is the place of the end letter in the sorted positions, so at least lastIndex + 1
// letters are needed. For a trigraph picked as 4, 2, 3 the line runs from letter 2 to letter 4.
void SoundButtoningGame::DrawSpan(const ChosenLetterMap& ChosenLetters, size_t lastIndex,
                                  const char* name) {
    std::vector<int> positions = Positions(ChosenLetters);
    if (positions.size() <= lastIndex) {
        engine::Debug::LogError(std::string("Sound buttoning: too few letters for a ") + name +
                                " mark");
        return;
    }
    auto first = LetterAt(ChosenLetters, positions.front());
    auto last = LetterAt(ChosenLetters, positions[lastIndex]);
    if (!first || !last) return;
    auto line = DrawLine(first->gameObjectRef(), last->gameObjectRef());
    line->SetName(name);
    // The line's points are in world space, so gaining a parent does not shift them. As a sibling
    // of the letters it also goes when the word display is emptied.
    line->transform().SetParent(first->transform().parentPtr());
    PlacedSymbols.push_back(line);
}

engine::Ref<engine::GameObject> SoundButtoningGame::DrawLine(
    const engine::Ref<engine::GameObject>& First, const engine::Ref<engine::GameObject>& Last) {
    auto line = engine::GameObject::Create("Line");
    auto renderer = line->AddComponent<engine::LineRenderer>();
    renderer->startWidth = kLineWidth;
    renderer->endWidth = kLineWidth;
    engine::Color colour = PhaseColour();
    renderer->startColor = colour;
    renderer->endColor = colour;
    renderer->sortingOrder = kMarkOrder;
    renderer->useWorldSpace = true;
    engine::Vector3 first = First->transform().position();
    engine::Vector3 last = Last->transform().position();
    float y = first.y + DigraphTrigraphYOffset;
    // From the left edge of the first letter to the right edge of the last.
    float right = last.x + BoxWidth(Last) * Last->transform().lossyScale().x;
    // The box width is in the letter's own units and is scaled to world units for the right end: a
    // last letter at x 5 with a box 0.8 wide and scale 2 ends the line at 6.6.
    renderer->SetPositions({{first.x, y, kLineZ}, {right, y, kLineZ}});
    return line;
}

// Each wait finishes before the next step starts, so the controller hears of the win only after
// the word has been sounded out and the celebration is over.
engine::Routine SoundButtoningGame::Completed() {
    co_await engine::WaitForSeconds(kCompletionPause);
    engine::Color phase = PhaseColour();
    co_await highlightAndSoundOutWord(Word, TargetWord->getLetters(), phase);
    PlaySound(Win);
    // The mascot is optional; without it the round ends in the same way.
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    co_await engine::WaitForSeconds(kCelebrationLength);
    Controller->Win();
}

void SoundButtoningGame::Reset() {
    // A completion under way belongs to the word being cleared.
    if (completion_) StopCoroutine(completion_);
    completion_ = {};
    // Buttons let go of their contacts and picks before the letters they refer to are destroyed
    // below.
    for (auto& button : Buttons)
        if (button) button->Reset();
    for (auto& mark : PlacedSymbols)
        if (mark) engine::DestroyImmediate(mark);
    PlacedSymbols.clear();
    if (TargetWord) TargetWord->Destroy();
    // Notify compares the count with the size of this list, so both are cleared together.
    SoundList.clear();
    SuccessCount = 0;
}

}  // namespace Games::SoundButtoning
