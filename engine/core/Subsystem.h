#pragma once
// A part of the engine that joins the frame loop (physics, input, HTTP, drawing, audio). The world
// calls each installed subsystem at fixed points of the frame, in ascending order().

namespace engine {

class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}
    // One physics step: move bodies, then report trigger contacts.
    virtual void FixedStep() {}
    // Pointer and touch events, before Update.
    virtual void Pointer() {}
    virtual void Draw() {}
    virtual void EndFrame() {}
    // The world is about to drop every object (teardown); forget any handles.
    virtual void Clear() {}
};

}  // namespace engine
