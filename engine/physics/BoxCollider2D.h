#pragma once
// A box collider. Added to an object that shows a sprite, it fits itself to the sprite's box.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};

  protected:
    void Awake() override;
    void LocalPieces(std::vector<ColliderPiece>& out) const override;
};

}  // namespace engine
