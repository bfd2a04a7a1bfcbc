/*
 * Static access to the input system of the current world. Queries only look the system up, so with
 * no world or no input system they answer zero or false and install nothing. Queueing an event or
 * adding an interceptor installs the system on first use and needs a world, since World::Current
 * throws without one. Queued events change what the queries return only once the input system
 * applies them.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
const InputSystem* Installed() {
    // Looked up on each call and not kept, because the current world can change.
    return World::Exists() ? World::Current().FindSubsystem<InputSystem>() : nullptr;
}
}  // namespace

Vector3 Input::mousePosition() {
    const InputSystem* s = Installed();
    return s ? Vector3(s->position()) : Vector3();
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = Installed();
    return button == 0 && s && s->held();
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = Installed();
    return button == 0 && s && s->wentDown();
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = Installed();
    return button == 0 && s && s->wentUp();
}

int Input::touchCount() {
    // One pointer is tracked, so a second finger never raises the count above 1.
    return GetMouseButton(0) ? 1 : 0;
}

void Input::QueuePointerDown(Vector2 screen) {
    World::Current().GetSubsystem<InputSystem>().Queue(PointerPhase::Down, screen);
}
void Input::QueuePointerMove(Vector2 screen) {
    World::Current().GetSubsystem<InputSystem>().Queue(PointerPhase::Move, screen);
}
void Input::QueuePointerUp(Vector2 screen) {
    World::Current().GetSubsystem<InputSystem>().Queue(PointerPhase::Up, screen);
}

int Input::AddPointerInterceptor(int priority, Interceptor interceptor) {
    return World::Current().GetSubsystem<InputSystem>().AddInterceptor(priority,
                                                                       std::move(interceptor));
}

void Input::RemovePointerInterceptor(int id) {
    // Lets an owner that outlives the world still remove its interceptor without a NullReference.
    if (!World::Exists()) return;
    if (auto* s = World::Current().FindSubsystem<InputSystem>()) s->RemoveInterceptor(id);
}

}  // namespace engine
