/*
 * Builds a named box in one call, with a trigger flag and, on request, a rigid body, and hands
 * back references to its parts. Each box carries a log that turns trigger callbacks into strings
 * such as "enter Other", so a test can step the world and then compare or count them.
 */
#pragma once
// Small builders shared by the physics tests: boxes with optional bodies, and a component that
// writes down every trigger event its object hears.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace velto::test {

class ContactLog : public engine::Component {
  public:
    std::vector<std::string> events;  // "enter Other", "exit Other"
    // Compares whole strings, so "enter A" does not count "enter AB".
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : events)
            n += x == e;
        return n;
    }

  protected:
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override {
        events.push_back("enter " + other->gameObject().name());
    }
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override {
        events.push_back("exit " + other->gameObject().name());
    }
};

// body stays empty when the box was made with Body::None, so check it before use.
struct Box {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::BoxCollider2D> collider;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<ContactLog> log;
};

enum class Body { None, Dynamic, Kinematic, Static, Unsimulated };

inline Box MakeBox(const std::string& name, engine::Vector3 position, bool trigger,
                   Body body = Body::None) {
    Box b;
    b.object = engine::GameObject::Create(name);
    b.object->transform().SetPosition(position);
    b.collider = b.object->AddComponent<engine::BoxCollider2D>();
    b.collider->isTrigger = trigger;
    if (body != Body::None) {
        b.body = b.object->AddComponent<engine::Rigidbody2D>();
        // Without gravity a dynamic body stays where the test put it until it is given a velocity.
        b.body->gravityScale = 0;
        // Unsimulated also lands on Kinematic here; what sets it apart is the simulated flag
        // below.
        b.body->bodyType = body == Body::Dynamic  ? engine::RigidbodyType2D::Dynamic
                           : body == Body::Static ? engine::RigidbodyType2D::Static
                                                  : engine::RigidbodyType2D::Kinematic;
        b.body->simulated = body != Body::Unsimulated;
    }
    b.log = b.object->AddComponent<ContactLog>();
    return b;
}

}  // namespace velto::test
