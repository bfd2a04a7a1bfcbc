#pragma once
// Replays the spoken instructions of the current screen.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace TopBar {

class InstructionButton : public engine::Component {
  public:
    std::vector<std::string> InstructionKey;
    // The welcome to stage selection is heard once per run, however often screens list it.
    static inline bool oncePlayInstruction = false;
    static constexpr const char* kOnceKey = "instruction-select-stage-pre";

    // Queues the clips of the keys in order; keys without a clip are left out.
    void Play();
    // The button's tap: a child asking to hear it again hears every key, the welcome too.
    void Replay();

  protected:
    void Awake() override;
};

}  // namespace TopBar
