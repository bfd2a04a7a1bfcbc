#pragma once
// A game's parts as they stand on a wide phone. A phone in landscape is about 68 mm tall, so a
// board laid out for a 4:3 tablet, kept whole in the middle of a 19.5:9 screen, draws its pieces
// too small for a small finger (a sound button's dot came to 7 mm). On a screen at least twice as
// wide as it is tall the parts given here take their phone places and sizes instead, spreading
// into the width; on any other shape they go back to what they were made with. The shape is
// watched live, so a screen that turns mid-game lays the game out again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace Games {

class WidePhoneLayout : public engine::Component {
  public:
    // 18:9 and wider: phones. 16:9 tablets and monitors keep the board.
    static constexpr float kPhoneAspect = 1.95f;
    // The mascot stands in the room at the left instead of beside the pieces.
    static constexpr float kPhoneMascotX = -16;

    // `part`'s local position and scale on a wide phone; what it has now is its place elsewhere.
    void OnPhone(const engine::Ref<engine::GameObject>& part, engine::Vector3 position,
                 engine::Vector3 scale);
    // Only its position: the game sizes the part itself (a picture fitted to its word).
    void OnPhone(const engine::Ref<engine::GameObject>& part, engine::Vector3 position);
    // Whether the game's camera is on a wide phone's shape now.
    bool OnPhoneNow() const;
    // Puts every part where the current shape wants it; cheap when nothing changed.
    void Apply();

  protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

  private:
    struct Part {
        engine::Ref<engine::GameObject> object;
        engine::Vector3 position, scale, phonePosition, phoneScale;
        bool scaled;
    };
    void PlaceMascot(bool phone);
    std::vector<Part> parts_;
    int applied_ = -1;
    // Where the controller put the mascot, given back when the screen is no longer a phone's.
    float mascotX_ = 0;
    bool mascotMoved_ = false;
};

}  // namespace Games
