#include "games/soundbuttoning/SoundButton.h"

#include <algorithm>
#include <climits>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/AnswerMarks.h"
#include "games/GamesMasterController.h"
#include "games/session/Attempt.h"
#include "games/soundbuttoning/SoundButtoningGame.h"
#include "games/soundbuttoning/TargetLetter.h"

namespace Games::SoundButtoning {

namespace {
// Gives an empty reference for an empty collider as well as for one without a TargetLetter, so
// callers need a single test.
engine::Ref<TargetLetter> LetterOf(const engine::Ref<engine::Collider2D>& collider) {
    return collider ? collider->GetComponent<TargetLetter>() : engine::Ref<TargetLetter>();
}
}  // namespace

// Both keys must be present in Map, since at() throws for an unknown one. The distance runs to the
// position of the collider's transform, not to the middle of its box.
int SoundButton::ColliderDistanceComparer::Compare(int A, int B) const {
    auto distance = [this](int key) {
        const auto& collider = Map->at(key);
        return engine::Vector3::Distance(ReferencePosition, collider->transform().position());
    };
    float a = distance(A);
    float b = distance(B);
    return a < b ? -1 : a > b ? 1 : 0;
}

// A key must not rank before itself, or the map's ordering breaks. If keys 7 and 9 are equally far
// away, 7 comes first; without the fallback the map would take them for one key and drop a letter.
bool SoundButton::ColliderDistanceComparer::operator()(int A, int B) const {
    if (A == B) return false;
    int order = Compare(A, B);
    return order != 0 ? order < 0 : A < B;
}

int SoundButton::WidthOf(const std::string& symbol) {
    if (symbol == ".") return 1;
    if (symbol == "-") return 2;
    if (symbol == "*" || symbol == "?") return 3;
    return 0;
}

// The remainder lies between 0 and INT_MAX - 1, so the 64-bit serial fits a non-negative int.
int SoundButton::IdOf(const engine::Collider2D& collider) {
    return static_cast<int>(collider.serial() % static_cast<uint64_t>(INT_MAX));
}

void SoundButton::Awake() {
    // Where the button rests, in the world for its glides and in its parent for a new word.
    Origin = transform().position();
    LocalOrigin = transform().localPosition();
    // Select relies on this stored width, so Symbol needs its value before Awake runs.
    LetterWidth = WidthOf(Symbol);
    if (auto picture = GetComponent<engine::SpriteRenderer>())
        picture->color = PhaseColor::factory(GamesMasterController::Phase);
}

void SoundButton::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    engine::Debug::LogDebug("Colliding");
    if (!other || !other->CompareTag(TargetLetter::TagName)) return;
    auto letter = LetterOf(other);
    if (!letter) return;
    engine::Debug::LogDebug(letter->Completed ? "True" : "False");
    if (letter->Completed) return;
    engine::Debug::LogDebug("AddingCollider");
    // Storing by identity keeps one entry for a collider however often it is reported.
    CollidedTargets[IdOf(*other)] = other;
}

void SoundButton::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->CompareTag(TargetLetter::TagName)) return;
    auto it = CollidedTargets.find(IdOf(*other));
    if (it == CollidedTargets.end()) return;
    CollidedTargets.erase(it);
    // Select clears highlights only on letters still in CollidedTargets, so one that leaves has to
    // be cleared here or it would stay lit.
    if (auto letter = LetterOf(other)) letter->Highlight = false;
}

void SoundButton::FixedUpdate() {
    Select();
}

void SoundButton::Select() {
    // A letter destroyed with its word leaves no contact behind to rank.
    for (auto it = CollidedTargets.begin(); it != CollidedTargets.end();)
        it = LetterOf(it->second) ? std::next(it) : CollidedTargets.erase(it);

    // The pick starts afresh in every step. All touched letters go dark first, so one that is no
    // longer among the nearest does not stay lit.
    ChosenLetters.clear();
    for (auto& [id, collider] : CollidedTargets)
        LetterOf(collider)->Highlight = false;

    if (!CollidedTargets.empty() && engine::Debug::DebugEnabled()) {
        for (auto& [id, collider] : CollidedTargets)
            engine::Debug::LogDebug(LetterOf(collider)->ToString());
        engine::Debug::LogDebug("www " + std::to_string(CollidedTargets.size()) + " " +
                                std::to_string(LetterWidth));
    }

    int touched = static_cast<int>(CollidedTargets.size());
    // With too few letters the pick stays empty, and a release then reports nothing: a "-" button
    // over a single letter just glides back. A symbol of width 0 ends here too.
    if (LetterWidth <= 0 || touched < LetterWidth) return;

    ColliderList candidates;
    if (touched > LetterWidth)
        candidates = GetClosestColliders(LetterWidth);
    else
        candidates.assign(CollidedTargets.begin(), CollidedTargets.end());

    if (Symbol != "?") {
        for (auto& [id, collider] : candidates) {
            TmpLetter = LetterOf(collider);
            Pick(TmpLetter);
        }
        return;
    }
    // The two outer letters of the three, lowest position first.
    engine::Ref<TargetLetter> lowest, highest;
    // Candidates come in order of distance or key, neither of which follows the word, so the outer
    // letters are found by Sort. For letters at 3, 2 and 4 the pick is 2 and 4, and 3 stays unlit.
    for (auto& [id, collider] : candidates) {
        TmpLetter = LetterOf(collider);
        if (!lowest || TmpLetter->Sort < lowest->Sort) lowest = TmpLetter;
        if (!highest || TmpLetter->Sort > highest->Sort) highest = TmpLetter;
    }
    Pick(lowest);
    Pick(highest);
}

void SoundButton::Pick(const engine::Ref<TargetLetter>& letter) {
    letter->Highlight = true;
    ChosenLetters.emplace_back(letter->Sort, letter);
}

const std::map<int, engine::Ref<engine::Collider2D>, SoundButton::ColliderDistanceComparer>&
SoundButton::GetSortedColliders() {
    // The comparer points at CollidedTargets and reads positions anew at each comparison. The
    // sorted map therefore holds good only until a letter or the button moves or a contact goes,
    // and is rebuilt on each call.
    ColliderDistanceComparer comparer;
    comparer.ReferencePosition = transform().position();
    comparer.Map = &CollidedTargets;
    // The ordering is part of the map, so a new reference point needs a new map.
    SortedTargets = decltype(SortedTargets)(comparer);
    for (auto& [id, collider] : CollidedTargets)
        SortedTargets.emplace(id, collider);
    return SortedTargets;
}

// Returns fewer than Count entries when fewer letters are touched.
ColliderList SoundButton::GetClosestColliders(int Count) {
    ColliderList closest;
    for (auto& entry : GetSortedColliders()) {
        if (static_cast<int>(closest.size()) >= Count) break;
        closest.push_back(entry);
    }
    return closest;
}

void SoundButton::OnRelease() {
    // A letter taken away since the last physics step is no longer there to be checked.
    std::erase_if(ChosenLetters, [](const auto& entry) { return !entry.second; });
    if (!ChosenLetters.empty()) {
        if (!Game) {
            engine::Debug::LogError("Sound buttoning: the button \"" + Symbol +
                                    "\" has no game to report to");
        } else {
            bool right = Game->ChooseLetters(ChosenLetters);
            if (right)
                for (auto& [sort, letter] : ChosenLetters)
                    letter->Completed = true;
            std::string letters;
            for (auto& [sort, letter] : ChosenLetters)
                letters += letter->Letter;
            Session::Attempt attempt;
            attempt.Success = right;
            attempt.MetaData["Letters"] = letters;
            // The word and the button's mark, so a wrong answer can be read on its own.
            if (Game->Word) attempt.MetaData["word"] = Game->Word->word;
            attempt.MetaData["button"] = Symbol;
            // The game may lock and reset buttons from here; the pick is kept for the mark.
            ChosenLetterMap picked = ChosenLetters;
            // Crossed where it was held before it glides back: wrong is seen, not only heard.
            if (!right) Game->Marks()->Cross(gameObjectRef());
            Game->Notify(attempt);
            if (right) Game->DrawSymbol(Symbol, picked);
        }
    }
    ReturnToOrigin();
}

void SoundButton::Reset() {
    // Glides are stopped first, so none can move the button again after it is put back below.
    StopAllCoroutines();
    // A glide stopped half-way would otherwise leave the button refusing every drag.
    Returning = false;
    Touching = false;
    Locked = false;
    CollidedTargets.clear();
    ChosenLetters.clear();
    SortedTargets.clear();
    transform().SetLocalPosition(LocalOrigin);
}

}  // namespace Games::SoundButtoning
