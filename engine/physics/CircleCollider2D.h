#pragma once
// A circle collider. Under a non-uniform scale the circle stays round, sized by the larger axis.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    void Awake() override;
    void LocalPieces(std::vector<ColliderPiece>& out) const override;
};

}  // namespace engine
