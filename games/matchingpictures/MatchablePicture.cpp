/*
 * Keeps the words touching a picture and judges drops among them. The trigger callbacks fill and
 * empty CollidedTargets, and FixedUpdate recolours the words in it. Place, which a word calls when
 * the finger lifts, checks the entry nearest the picture and sends the outcome through Notify.
 * SetWord has to come first: without a Word, Place turns every drop down and reports nothing.
 */
#include "games/matchingpictures/MatchablePicture.h"

#include <algorithm>
#include <limits>

#include "content/PhaseColor.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/matchingpictures/MatchableWord.h"

namespace Games::MatchingPictures {

namespace {
// Above the drop zone marker's 5 and level with the word tiles' 10.
constexpr int kPictureOrder = 10;
}  // namespace

engine::Color PhaseWordColor() {
    return LetterInk(PhaseColor::factory(GamesMasterController::Phase));
}

void MatchablePicture::Awake() {
    Origin = transform().position();
    Sprite = GetComponent<engine::SpriteRenderer>();
}

void MatchablePicture::Reset(const engine::Ref<MatchablePicture>& Picture) {
    if (!Picture) return;
    Picture->StopAllCoroutines();
    Picture->CollidedTargets.clear();
    Picture->Word.reset();
    if (Picture->Sprite) {
        Picture->Sprite->sprite.reset();
        Picture->Sprite->color = engine::Color::White();
    }
    Picture->transform().SetPosition(Picture->Origin);
    engine::Transform& t = Picture->transform();
    if (t.childCount() > 0) engine::DestroyImmediate(t.GetChild(0).gameObjectRef());
    Picture->gameObject().SetActive(true);
    if (auto box = Picture->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
}

void MatchablePicture::SetWord(WordPtr word) {
    Word = std::move(word);
    if (!Sprite || !Word) return;
    Sprite->sprite = Word->sprite();
    Sprite->sortingOrder = kPictureOrder;
    if (!Sprite->sprite) return;
    // Shown at one size whatever its pixels, with the drop area over the picture itself.
    engine::Vector2 size = Sprite->sprite->sizeInUnits();
    float largest = std::max(size.x, size.y);
    // Fits the longer side: with PictureSize 6, a sprite of 3 by 2 units gets scale 2 and shows as
    // 6 by 4. A sprite without size keeps scale 1, which avoids a division by zero.
    float scale = largest > 0 ? PictureSize / largest : 1;
    transform().SetLocalScale({scale, scale, 1});
    if (auto box = GetComponent<engine::BoxCollider2D>()) {
        engine::Vector2 pivot = Sprite->sprite->pivot;
        box->size = size;
        // Moves the box from the pivot to the sprite's middle: a pivot of (0.5, 0) on a sprite 2
        // units high gives an offset of (0, 1).
        box->offset = {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    }
}

engine::Ref<MatchableWord> MatchablePicture::ClosestCollider() const {
    engine::Ref<MatchableWord> closest;
    float best = std::numeric_limits<float>::max();
    engine::Vector3 here = transform().position();
    for (auto& [id, word] : CollidedTargets) {
        if (!word) continue;
        float d = engine::Vector3::Distance(word->transform().position(), here);
        // At equal distances the entry met first stays, the one with the lower collider id.
        if (d < best) {
            best = d;
            closest = word;
        }
    }
    return closest;
}

bool MatchablePicture::Place() {
    if (!Word) return false;
    auto nearest = ClosestCollider();
    if (!nearest) return false;
    // Compares the Word pointers, not the spelling, so the picture and the word object must have
    // been given the same Word.
    if (nearest->Word != Word) {
        Notify("Fail", Word->word, nearest->Word);
        return false;
    }
    // The gold has to come before Freeze, because Highlight does nothing on a frozen word.
    nearest->Highlight(PhaseColor::gold);
    nearest->Freeze();
    Notify("Win", Word->word, nearest->Word);
    if (auto box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    return true;
}

void MatchablePicture::FixedUpdate() {
    if (CollidedTargets.empty()) return;
    auto nearest = ClosestCollider();
    engine::Color phase = PhaseWordColor();
    for (auto& [id, word] : CollidedTargets) {
        if (!word) continue;
        // Every touching word is tinted again at each step, so the former nearest loses its grey
        // once another is closer. A matched word keeps its gold, since it is frozen.
        word->Highlight(word == nearest ? LetterInk(kHintGrey) : phase);
    }
}

void MatchablePicture::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->CompareTag("Word")) return;
    if (auto word = other->GetComponent<MatchableWord>())
        CollidedTargets.emplace(other->serial(), word);
}

void MatchablePicture::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->CompareTag("Word")) return;
    auto it = CollidedTargets.find(other->serial());
    if (it == CollidedTargets.end()) return;
    auto word = it->second;
    CollidedTargets.erase(it);
    // Once erased, the word is out of FixedUpdate's reach, so a grey hint would stay on it if it
    // were not recoloured here.
    if (word) word->Highlight(PhaseWordColor());
}

}  // namespace Games::MatchingPictures
