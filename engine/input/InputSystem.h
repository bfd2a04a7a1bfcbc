#pragma once
// The pointer state of one world and the dispatch of its queued events. Installed by the first
// queued pointer event or interceptor (World::GetSubsystem<InputSystem>()), or by a backend.

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"

namespace engine {

class GameObject;

class InputSystem : public Subsystem {
  public:
    int order() const override { return -50; }
    void BeginFrame() override;
    void Pointer() override;
    void Clear() override;

    void Queue(PointerPhase phase, Vector2 screen);
    int AddInterceptor(int priority, Input::Interceptor interceptor);
    void RemoveInterceptor(int id);

    Vector2 position() const { return position_; }
    bool held() const { return held_; }
    bool wentDown() const { return wentDown_; }
    bool wentUp() const { return wentUp_; }
    // The object that took the current gesture's down, if any.
    Ref<GameObject> pressed() const { return pressed_; }

  private:
    struct Event {
        PointerPhase phase;
        Vector2 screen;
    };
    struct Entry {
        int priority;
        Input::Interceptor fn;
    };
    void Apply(const Event& e);
    void Down(Vector2 screen);
    void Up(Vector2 screen);
    Ref<GameObject> HitTest(Vector2 screen) const;

    std::vector<Event> queue_;
    std::map<int, Entry> interceptors_;
    int nextInterceptor_ = 1;
    int consumedBy_ = 0;  // the interceptor that owns the current gesture
    Ref<GameObject> pressed_;
    bool downThisFrame_ = false;
    Vector2 position_;
    bool held_ = false, wentDown_ = false, wentUp_ = false;
};

}  // namespace engine
