#include "topbar/InstructionButton.h"

#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/ui/Button.h"

namespace TopBar {

void InstructionButton::Awake() {
    auto button = GetComponent<engine::Button>();
    if (!button) return;
    auto me = self<InstructionButton>();
    button->onClick.AddListener([me] {
        if (me) me->Replay();
    });
}

void InstructionButton::Play() {
    std::vector<engine::AudioClipPtr> clips;
    for (const std::string& key : InstructionKey) {
        if (key == kOnceKey) {
            // Skips just this key on later plays; the rest of the list is still heard. The flag is
            // static, so it holds across screens.
            if (oncePlayInstruction) continue;
            oncePlayInstruction = true;
        }
        if (auto clip = Assets::GetInstruction(key)) clips.push_back(clip);
    }
    Audio::Instance()->PlayQueued(clips);
}

void InstructionButton::Replay() {
    std::vector<engine::AudioClipPtr> clips;
    for (const std::string& key : InstructionKey)
        if (auto clip = Assets::GetInstruction(key)) clips.push_back(clip);
    Audio::Instance()->PlayQueued(clips);
}

}  // namespace TopBar
