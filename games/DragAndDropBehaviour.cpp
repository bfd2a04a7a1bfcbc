/*
 * Drags an object by keeping the pointer's grab offset in screen pixels, and glides it home at a
 * steady speed. OnMouseDown records the start position, screen depth and offset that OnMouseDrag
 * needs through GetTouchPosition, so a press must come before a drag. ReturnToOrigin starts
 * MoveBack, which sets Returning, and drags are ignored until the glide ends.
 */
#include "games/DragAndDropBehaviour.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace Games {

using engine::Vector3;

void DragAndDropBehaviour::Awake() {
    Origin = transform().localPosition();
}

void DragAndDropBehaviour::OnMouseDown() {
    Touching = true;
    Origin = transform().position();
    Distance = engine::Camera::main()->WorldToScreenPoint(Origin);
    Vector3 pointer = engine::Input::mousePosition();
    PositionY = pointer.y - Distance.y;
    PositionX = pointer.x - Distance.x;
    OnTouch();
}

void DragAndDropBehaviour::OnMouseDrag() {
    if (Returning || Locked) return;
    transform().SetPosition(engine::Camera::main()->ScreenToWorldPoint(GetTouchPosition()));
}

void DragAndDropBehaviour::OnMouseUp() {
    Touching = false;
    OnRelease();
}

// Takes the grab offset off the pointer and keeps the depth found at the press, which
// ScreenToWorldPoint needs. An object at screen x 200 grabbed at 210 has an offset of 10, so a
// pointer at 260 puts it at 250.
Vector3 DragAndDropBehaviour::GetTouchPosition() const {
    Vector3 pointer = engine::Input::mousePosition();
    return {pointer.x - PositionX, pointer.y - PositionY, Distance.z};
}

void DragAndDropBehaviour::ReturnToOrigin() {
    StartCoroutine(MoveBack());
}

// Progress is elapsed time times ReturnSpeed over the distance: at speed 150 a distance of 30 is
// half covered after 0.1 s and done after 0.2 s. An object already at Origin returns before any
// division or wait.
engine::Routine DragAndDropBehaviour::MoveBack() {
    float d = Vector3::Distance(transform().position(), Origin);
    DropInfo.ReturnDistance = d;
    if (!(d > 0)) {
        Returning = false;
        co_return;
    }
    Returning = true;
    DropInfo.ReleaseTime = engine::Time::time();
    DropInfo.ReleasePosition = transform().position();
    for (;;) {
        // DropInfo is read afresh each step: a second ReturnToOrigin restarts the glide from where
        // the object is, and the older routine simply follows the newer data.
        float t = DropInfo.ReturnDistance > 0 ? (engine::Time::time() - DropInfo.ReleaseTime) *
                                                    ReturnSpeed / DropInfo.ReturnDistance
                                              : 1;
        Vector3 next = Vector3::Lerp(DropInfo.ReleasePosition, Origin, t);
        bool done = t >= 1 || next == Origin;
        // The interpolation can land a rounding step short; an arrived object sits on Origin
        // itself.
        transform().SetPosition(done ? Origin : next);
        co_await engine::WaitForFixedUpdate();
        if (done) {
            Returning = false;
            co_return;
        }
    }
}

void DragAndDropBehaviour::FlyAway() {
    transform().SetPosition({0, 0, 0});
}

}  // namespace Games
