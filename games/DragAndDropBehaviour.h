#pragma once
// Makes an object follow the finger with the grab offset it was picked up with, and glide back to
// where it was picked up. It knows nothing of targets: the owning game decides on release whether
// to leave it, lock it or send it back.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace Games {

class DragAndDropBehaviour : public engine::Component {
  public:
    struct DropData {
        float ReturnDistance = 0;
        float ReleaseTime = 0;
        engine::Vector3 ReleasePosition;
    };

    bool Returning = false;
    bool Locked = false;
    engine::Vector3 Distance;
    float PositionX = 0;
    float PositionY = 0;
    float ReturnSpeed = 150;
    DropData DropInfo;
    engine::Vector3 Origin;
    engine::Vector3 LocalOrigin;
    bool Touching = false;

    virtual void OnTouch() {}
    virtual void OnRelease() {}

    engine::Vector3 GetTouchPosition() const;
    void ReturnToOrigin();
    engine::Routine MoveBack();
    void FlyAway();

  protected:
    void Awake() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
};

}  // namespace Games
