#pragma once
// Controls on a wide phone. A phone in landscape is about 68 mm tall, and the bar drawn as on a
// tablet left its back, speaker and instruction buttons 7.5 mm across there, too small for
// a small finger. On a screen at least twice as wide as it is tall, the parts given here take their
// phone places and sizes (in their canvas's layout units); on any other shape they go back to what
// they were made with. The shape is watched live, as a window can be resized.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace TopBar {

class WidePhoneSizes : public engine::Component {
  public:
    // 18:9 and wider: phones. 16:9 tablets and monitors keep the bar as it is.
    static constexpr float kPhoneAspect = 1.95f;

    // `part`'s position and size on a wide phone; what it has now is its place elsewhere.
    void OnPhone(const engine::Ref<engine::RectTransform>& part, engine::Vector2 position,
                 engine::Vector2 size);
    // `part` drawn `scale` times as large on a wide phone, words and all. Its own layout is kept,
    // so code that lays out its children (hides, moves or narrows them) still works in it.
    void ScaledOnPhone(const engine::Ref<engine::RectTransform>& part, float scale);
    static bool OnPhoneNow();
    void Apply();

  protected:
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

  private:
    struct Part {
        engine::Ref<engine::RectTransform> rect;
        engine::Vector2 position, size, phonePosition, phoneSize;
        // Only for a part grown by a scale; a part placed by size keeps its scale.
        float phoneScale = 0;
    };
    std::vector<Part> parts_;
    int applied_ = -1;
};

}  // namespace TopBar
