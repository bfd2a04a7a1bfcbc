#include "games/howletterswork/DraggableSound.h"

#include <algorithm>
#include <cmath>

#include "content/PhaseColor.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/AnswerMarks.h"
#include "games/DragAndDropBehaviour.h"
#include "games/LetterInk.h"
#include "games/LetterRow.h"
#include "games/howletterswork/HowLettersWorkGame.h"

namespace Games::HowLettersWork {

namespace {
constexpr int kLetterOrder = 100;
constexpr float kLetterDrop = 0.5f;
}  // namespace

void DraggableSound::Awake() {
    box_ = GetComponent<engine::BoxCollider2D>();
}

void DraggableSound::Start() {
    drag_ = GetComponent<DragAndDropBehaviour>();
    if (!drag_) drag_ = gameObject().AddComponent<DragAndDropBehaviour>();
    drag_->ReturnSpeed = GlideSpeed;
}

void DraggableSound::SetWord(WordPtr word, const std::string& audio) {
    Word = std::move(word);
    for (auto& letter : Letters)
        if (letter) engine::DestroyImmediate(letter);
    Letters.clear();
    soundAudio = audio;
    if (!Word) return;
    engine::Ref<engine::GameObject> parent = Spelling ? Spelling : gameObjectRef();
    Letters = Word->FillTransform(parent, color, false);
    for (auto& letter : Letters) {
        engine::Vector3 p = letter->transform().localPosition();
        letter->transform().SetLocalPosition({p.x, p.y - kLetterDrop, p.z});
        if (auto renderer = letter->GetComponent<engine::SpriteRenderer>())
            renderer->sortingOrder = kLetterOrder;
    }
    if (Card) {
        Card->SetEnabled(true);
        FitCardToSpelling();
    }
}

void DraggableSound::FitCardToSpelling() {
    if (!Card || !Card->sprite) return;
    // The spelling stays as large as the word's letters (a held tile covers them exactly), so a
    // long one ("a_e", "igh") gets a wider card rather than smaller letters.
    float spellingScale = Spelling ? std::fabs(Spelling->transform().localScale().x) : 1;
    float row = MeasureRow(Letters).width() * spellingScale;
    float card = Card->sprite->sizeInUnits().x * kCardInkShare;
    float wide = std::max(1.0f, (row + 2 * kCardMargin) / card);
    Card->transform().SetLocalScale({wide, 1, 1});
}

void DraggableSound::ClearWord() {
    SetWord(nullptr, "");
    Colliders.clear();
    if (Card) Card->SetEnabled(false);
}

std::vector<engine::Ref<engine::Collider2D>> DraggableSound::SortedColliders() const {
    std::vector<engine::Ref<engine::Collider2D>> sorted;
    for (auto& [id, collider] : Colliders)
        if (collider) sorted.push_back(collider);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->transform().position().x < b->transform().position().x;
    });
    return sorted;
}

std::string DraggableSound::CoveredText(
    const std::vector<engine::Ref<engine::Collider2D>>& sorted) {
    std::string text;
    for (auto& collider : sorted)
        text += collider->gameObject().name();
    return text;
}

std::string DraggableSound::ExpectedText(const std::string& covered) const {
    std::string spelling = Word ? Word->word : std::string();
    if (spelling.size() == 3 && spelling.find('_') != std::string::npos) {
        if (covered.size() == 3) return std::string{spelling[0], covered[1], spelling[2]};
        if (covered.size() == 2) return std::string{spelling[0], spelling[2]};
    }
    return spelling;
}

bool DraggableSound::KeepsColour(size_t index, size_t count) const {
    return Word && Word->word.find('_') != std::string::npos && count == 3 && index == 1;
}

void DraggableSound::showSelection() {
    auto sorted = SortedColliders();
    for (size_t i = 0; i < sorted.size(); ++i) {
        auto renderer = sorted[i]->GetComponent<engine::SpriteRenderer>();
        if (!renderer) continue;
        // The letter inside a split spelling is not the tile's; it may have been lit while the
        // tile covered only part of the spelling on its way, so it is put back to unplaced.
        renderer->color = KeepsColour(i, sorted.size()) ? LetterInk(PhaseColor::gray) : color;
    }
}

void DraggableSound::PlayOwnSound() const {
    if (soundAudio.empty()) return;
    auto clip = Assets::GetWordAudio(soundAudio);
    auto player = Audio::Instance();
    if (clip && player) player->Play(clip);
}

void DraggableSound::SetColliderSize(engine::Vector2 size) {
    if (box_) box_->size = size;
}

void DraggableSound::OnMouseDown() {
    // Narrowed to the middle of its letters, the tile covers only the letters right under them.
    float width = 0;
    for (auto& letter : Letters)
        if (letter)
            if (auto renderer = letter->GetComponent<engine::SpriteRenderer>())
                width += renderer->bounds().size().x;
    SetColliderSize({width * kColliderFactor, kRestSize});
    PlayOwnSound();
}

void DraggableSound::OnMouseUp() {
    if (Colliders.empty()) {
        if (drag_) drag_->ReturnToOrigin();
    } else {
        auto sorted = SortedColliders();
        std::string covered = CoveredText(sorted);
        if (covered == ExpectedText(covered)) {
            PlayOwnSound();
            // The tile is used up. It is put away rather than destroyed, so that a later round in
            // the same scene still has every slot.
            Colliders.clear();
            gameObject().SetActive(false);
            for (size_t i = 0; i < sorted.size(); ++i) {
                if (KeepsColour(i, sorted.size())) continue;
                auto letter = sorted[i]->gameObjectRef();
                if (auto renderer = letter->GetComponent<engine::SpriteRenderer>())
                    renderer->color = color;
                if (auto body = letter->GetComponent<engine::Rigidbody2D>())
                    engine::DestroyImmediate(body);
                engine::DestroyImmediate(sorted[i]);
            }
            if (game) game->notify(true);
        } else {
            if (game) game->notify(false, Word ? Word->word : std::string(), covered);
            // A cross where it was dropped, as it glides back.
            if (auto marks = Games::AnswerMarks::Of(gameObject())) marks->Cross(gameObjectRef());
            if (drag_) drag_->ReturnToOrigin();
        }
    }
    SetColliderSize({kRestSize, kRestSize});
}

void DraggableSound::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->gameObject().CompareTag("Word")) return;
    Colliders.emplace(other->serial(), other);
    showSelection();
}

void DraggableSound::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (!other) return;
    auto it = Colliders.find(other->serial());
    if (it == Colliders.end()) return;
    if (auto renderer = other->GetComponent<engine::SpriteRenderer>())
        renderer->color = LetterInk(PhaseColor::gray);
    Colliders.erase(it);
    // What is still covered may now be a split spelling's three letters, whose middle one is not
    // the tile's.
    showSelection();
}

}  // namespace Games::HowLettersWork
