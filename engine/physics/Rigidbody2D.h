#pragma once
// A 2D body. Dynamic bodies fall with gravity and move with their velocity; kinematic bodies move
// with their velocity only; static bodies stay put. Any non-static simulated body lets the
// colliders on its object and children take part in trigger contacts with colliders that have no
// body.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody2D : public Component {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float mass = 1;
    RigidbodyConstraints2D constraints = RigidbodyConstraints2D::None;
    Vector2 velocity;
    float angularVelocity = 0;  // degrees per second
    // World rotation in degrees. Writing it turns the object on the next physics step; the step
    // writes the object's rotation back into it.
    float rotation = 0;
    bool simulated = true;

    // Changes velocity by force / mass over one physics step (a mass of 0 counts as a tiny mass).
    void AddForce(Vector2 force);
    // Takes part in contacts: enabled, simulated and not static.
    bool movesInContacts() const;

    // One physics step of dt seconds (called by the physics system).
    void Integrate(float dt, Vector2 gravity);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    float syncedRotation_ = 0;
};

}  // namespace engine
