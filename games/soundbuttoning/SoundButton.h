#pragma once
// One sound button of sound buttoning, standing for one kind of spelling by its symbol: "." one
// letter, "-" two letters side by side, "*" three, "?" the two outer letters of three. While it is
// dragged (and at rest too) it picks, among the letters it touches, as many as its kind covers,
// nearest first; on release the game checks the pick. It always glides back.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "games/DragAndDropBehaviour.h"

namespace engine {
class Collider2D;
}

namespace Games::SoundButtoning {

class SoundButtoningGame;
class TargetLetter;

// Letters by their position in the word, in the order they were picked.
using ChosenLetterMap = std::vector<std::pair<int, engine::Ref<TargetLetter>>>;
// Touched letter boxes by the identity of the collider, in a stated order (nearest first).
using ColliderList = std::vector<std::pair<int, engine::Ref<engine::Collider2D>>>;

class SoundButton : public DragAndDropBehaviour {
  public:
    // Ranks the keys of the touched targets by the distance of their letters from a point.
    class ColliderDistanceComparer {
      public:
        engine::Vector3 ReferencePosition;
        const std::map<int, engine::Ref<engine::Collider2D>>* Map = nullptr;

        // Negative when A's letter is nearer than B's, positive when farther, 0 when as near.
        int Compare(int A, int B) const;
        // Two letters as near as each other stay two entries: the ranking falls back to the key.
        bool operator()(int A, int B) const;
    };

    std::string Symbol;
    engine::Ref<SoundButtoningGame> Game;
    std::map<int, engine::Ref<engine::Collider2D>> CollidedTargets;
    std::map<int, engine::Ref<engine::Collider2D>, ColliderDistanceComparer> SortedTargets;
    ChosenLetterMap ChosenLetters;
    int LetterWidth = 0;
    engine::Ref<TargetLetter> TmpLetter;

    void OnRelease() override;
    const std::map<int, engine::Ref<engine::Collider2D>, ColliderDistanceComparer>&
    GetSortedColliders();
    ColliderList GetClosestColliders(int Count);
    // Unlocked, no contacts and no pick, back at LocalOrigin with no glide under way.
    void Reset();

    // 1 for ".", 2 for "-", 3 for "*" and "?", 0 for anything else.
    static int WidthOf(const std::string& symbol);
    // The identity a collider is recorded under.
    static int IdOf(const engine::Collider2D& collider);

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;

  private:
    void Select();
    void Pick(const engine::Ref<TargetLetter>& letter);
};

}  // namespace Games::SoundButtoning
