/*
 * Detects trigger contacts with Box2D's dynamic tree and shape tests, without a Box2D world. Each
 * fixed step moves the bodies, refreshes every collider's world shape and tree proxy, finds the
 * overlapping pairs and compares them with the contacts kept from the step before; vanished pairs
 * get an exit, new ones an enter. A collider's serial ties the state together: it is the key of
 * its entry, the user data of its proxy and one half of each pair key. Message handlers can change
 * this state, so sending works on copies or looks the contact up again.
 */
#include "engine/physics/PhysicsSystem.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Box2DPieces.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

using PairKey = std::pair<uint64_t, uint64_t>;

// Puts the smaller serial first, so (7, 3) and (3, 7) both give {3, 7}, the same order FindPairs
// stores.
PairKey KeyOf(uint64_t a, uint64_t b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

b2AABB ToAabb(const ColliderShape& s) {
    b2AABB box;
    box.lowerBound.Set(s.min.x, s.min.y);
    box.upperBound.Set(s.max.x, s.max.y);
    return box;
}

// Sends nothing if either collider or the object is already gone, which can happen when an earlier
// handler in the same step destroyed it.
void Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool enter) {
    if (!self || !other) return;
    Ref<GameObject> object = self->gameObjectRef();
    if (!object) return;
    ComponentHooks::SendToAll(
        *object, enter ? &ComponentHooks::OnTriggerEnter2D : &ComponentHooks::OnTriggerExit2D,
        other);
}

// A collider with no renderer above it ranks as order 0, level with sprites of order 0.
int SortingOrderOf(const Collider2D& c) {
    auto renderer = c.gameObject().GetComponentInParent<SpriteRenderer>();
    return renderer ? renderer->sortingOrder : 0;
}

}  // namespace

struct PhysicsSystem::Impl {
    // The shape and body fields are a snapshot taken by Refresh, and may be used for pairing only
    // while present is true.
    struct Entry {
        Ref<Collider2D> collider;
        int32 proxy = b2_nullNode;
        ColliderShape shape;
        Ref<Rigidbody2D> body;
        bool bodyMoves = false;
        bool present = false;  // takes part in this step's pairs
    };
    struct Contact {
        Ref<Collider2D> a, b;
        // Which sides have heard the enter: a leave goes only to those, so each side hears pairs.
        bool aEntered = false, bEntered = false;
    };
    // Callers take the contact out of the map first, so a handler that asks AreTouching here
    // already gets false.
    static void SendExit(const Contact& c) {
        if (c.aEntered) Deliver(c.a, c.b, false);
        if (c.bEntered) Deliver(c.b, c.a, false);
    }

    std::map<uint64_t, Entry> colliders;  // by serial: creation order
    std::vector<Ref<Rigidbody2D>> bodies;
    std::map<PairKey, Contact> contacts;
    b2DynamicTree tree;

    // Resetting the id makes a second call harmless and tells Refresh to create a new proxy.
    void DropProxy(Entry& e) {
        if (e.proxy != b2_nullNode) tree.DestroyProxy(e.proxy);
        e.proxy = b2_nullNode;
    }

    // Clears present first, so an entry that returns early or throws part-way stays out of this
    // step's pairs. Its old contacts then end in FixedStep, because FindPairs no longer reports
    // them.
    void Refresh(uint64_t serial, Entry& e) {
        Collider2D* c = e.collider.get();
        e.present = false;
        if (!c || !c->isActiveAndEnabled()) {
            DropProxy(e);
            return;
        }
        e.body = c->attachedRigidbody();
        if (e.body &&
            !e.body->simulated) {  // a body taken out of the simulation takes its colliders
            DropProxy(e);
            return;
        }
        e.bodyMoves = e.body && e.body->movesInContacts();
        e.shape = c->WorldShape();
        if (e.shape.pieces.empty()) {
            DropProxy(e);
            return;
        }
        b2AABB box = ToAabb(e.shape);
        // The proxy carries the serial rather than a pointer, so a hit is resolved through the
        // map. The zero displacement adds no room for predicted motion.
        if (e.proxy == b2_nullNode)
            e.proxy =
                tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<uintptr_t>(serial)));
        else
            tree.MoveProxy(e.proxy, box, b2Vec2(0, 0));
        e.present = true;
    }

    // Both entries must be present, as their colliders are dereferenced unchecked. The simple
    // rules come before the exact geometry test to spare its cost.
    bool Pairs(const Entry& a, const Entry& b) const {
        if (!a.collider->isTrigger && !b.collider->isTrigger) return false;
        if (a.body && a.body == b.body) return false;
        if (!a.bodyMoves && !b.bodyMoves) return false;
        return physics_detail::Overlap(a.shape, b.shape);
    }

    // Tree boxes are padded, so a hit is only a candidate until Pairs confirms it. With serials 3
    // and 7 overlapping, the query from 3 stores {3, 7} and the query from 7 skips 3.
    std::set<PairKey> FindPairs() {
        std::set<PairKey> found;
        struct Query {
            Impl* impl;
            uint64_t self;
            const Entry* entry;
            std::set<PairKey>* out;
            bool QueryCallback(int32 proxyId) {
                auto other = static_cast<uint64_t>(
                    reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxyId)));
                if (other <= self) return true;  // each pair once, from its older collider
                auto it = impl->colliders.find(other);
                // A proxy can still be in the tree while its entry is not present, when its
                // refresh was cut short.
                if (it != impl->colliders.end() && it->second.present &&
                    impl->Pairs(*entry, it->second))
                    out->insert({self, other});
                return true;
            }
        };
        for (auto& [serial, e] : colliders) {
            if (!e.present) continue;
            Query q{this, serial, &e, &found};
            tree.Query(&q, ToAabb(e.shape));
        }
        return found;
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

// Adding twice reuses the entry. The proxy comes with the next step's Refresh, so no contact
// starts before then, though CollidersAt can find the collider at once.
void PhysicsSystem::Add(Collider2D& collider) {
    auto& e = impl_->colliders[collider.serial()];
    e.collider = collider.self<Collider2D>();
}

void PhysicsSystem::Remove(Collider2D& collider) {
    uint64_t serial = collider.serial();
    auto it = impl_->colliders.find(serial);
    if (it != impl_->colliders.end()) {
        impl_->DropProxy(it->second);
        impl_->colliders.erase(it);
    }
    // A collider that goes away while touching ends its contacts now, while both sides still exist.
    std::vector<Impl::Contact> ended;
    for (auto c = impl_->contacts.begin(); c != impl_->contacts.end();) {
        if (c->first.first == serial || c->first.second == serial) {
            ended.push_back(c->second);
            c = impl_->contacts.erase(c);
        } else {
            ++c;
        }
    }
    // Sent after the loop, because a handler may remove another collider and change the contacts
    // map under a live iterator.
    for (auto& c : ended)
        Impl::SendExit(c);
}

void PhysicsSystem::Add(Rigidbody2D& body) {
    auto ref = body.self<Rigidbody2D>();
    // A body listed twice would be integrated twice in each step.
    for (auto& b : impl_->bodies)
        if (b == ref) return;
    impl_->bodies.push_back(ref);
}

// Also sweeps out references that have become empty.
void PhysicsSystem::Remove(Rigidbody2D& body) {
    auto& list = impl_->bodies;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Rigidbody2D>& b) { return !b || b.get() == &body; }),
               list.end());
}

void PhysicsSystem::FixedStep() {
    const float dt = Time::fixedDeltaTime();
    // A copy, so bodies added or removed during the loop cannot invalidate it.
    auto bodies = impl_->bodies;
    for (auto& b : bodies)
        if (b && b->isActiveAndEnabled()) World::Guard([&] { b->Integrate(dt, kGravity); });

    // Must follow the body loop, so that shapes are taken at the new positions.
    for (auto it = impl_->colliders.begin(); it != impl_->colliders.end();) {
        if (!it->second.collider) {
            impl_->DropProxy(it->second);
            it = impl_->colliders.erase(it);
            continue;
        }
        World::Guard([&] { impl_->Refresh(it->first, it->second); });
        ++it;
    }

    std::set<PairKey> now = impl_->FindPairs();
    std::vector<Impl::Contact> exits;
    std::vector<PairKey> enters;
    for (auto it = impl_->contacts.begin(); it != impl_->contacts.end();) {
        if (!now.count(it->first)) {
            exits.push_back(it->second);
            it = impl_->contacts.erase(it);
        } else {
            ++it;
        }
    }
    for (const PairKey& key : now) {
        if (impl_->contacts.count(key)) continue;
        // All new contacts are recorded, with both entered flags false, before the first message
        // goes out. Handlers therefore see the complete result of the step through AreTouching.
        impl_->contacts[key] = {impl_->colliders[key.first].collider,
                                impl_->colliders[key.second].collider};
        enters.push_back(key);
    }

    for (auto& c : exits)
        Impl::SendExit(c);
    // A handler may switch a collider off mid-way; such a pair has had its leave already.
    for (const PairKey& key : enters) {
        for (int side = 0; side < 2; ++side) {
            // Looked up again for each side, since the first handler may have ended the contact.
            // The flag is set before delivery: if a's handler removes b, a gets its exit, while b,
            // which heard no enter, gets neither.
            auto it = impl_->contacts.find(key);
            if (it == impl_->contacts.end()) break;
            Impl::Contact& c = it->second;
            (side == 0 ? c.aEntered : c.bEntered) = true;
            // Copied out of the contact, because the handler may erase it and leave c dangling.
            Ref<Collider2D> self = side == 0 ? c.a : c.b, other = side == 0 ? c.b : c.a;
            Deliver(self, other, true);
        }
    }
}

void PhysicsSystem::Clear() {
    // Proxies go first, as their ids are known only to the entries. No exits are sent.
    for (auto& [serial, e] : impl_->colliders)
        impl_->DropProxy(e);
    impl_->colliders.clear();
    impl_->contacts.clear();
    impl_->bodies.clear();
}

// Tests every live collider instead of the tree or the stored shapes, so it does not depend on the
// last step's snapshot.
std::vector<Ref<Collider2D>> PhysicsSystem::CollidersAt(Vector2 world) const {
    struct Hit {
        Ref<Collider2D> collider;
        int order;
        float z;
        uint64_t serial;
    };
    std::vector<Hit> hits;
    for (auto& [serial, e] : impl_->colliders) {
        Collider2D* c = e.collider.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        auto body = c->attachedRigidbody();
        if (body && !body->simulated) continue;
        if (!c->OverlapPoint(world)) continue;
        hits.push_back({e.collider, SortingOrderOf(*c), c->transform().position().z, serial});
    }
    // Order 5 comes before order 2 whatever their z; at equal order z -1 comes before z 0, and at
    // equal z serial 9 comes before serial 4.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.order != b.order) return a.order > b.order;
        if (a.z != b.z) return a.z < b.z;
        return a.serial > b.serial;
    });
    std::vector<Ref<Collider2D>> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(h.collider);
    return out;
}

bool PhysicsSystem::AreTouching(const Collider2D& a, const Collider2D& b) const {
    return impl_->contacts.count(KeyOf(a.serial(), b.serial())) > 0;
}

size_t PhysicsSystem::contactCount() const {
    return impl_->contacts.size();
}

}  // namespace engine
