#pragma once
// A short, fixed row of letters shown as letter pictures inside a box picture made for that number
// of letters ("LetterBoxes/3" holds three). It is placed on scene objects with its letters typed
// in, and builds its row once, when its object is created: the object needs a picture renderer
// and one child named "Letter" with a picture renderer, whose picture sets the row's step.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Games {

class LetterImage : public engine::Component {
  public:
    // Each names a letter picture, "Letters/" + entry.
    std::vector<std::string> Letters;
    // One per entry of Letters; the first is the "Letter" child itself, the others copies of it.
    std::vector<engine::Ref<engine::GameObject>> LetterObjects;
    engine::Ref<engine::GameObject> InitalLetter;
    // The gap between neighbouring letters, in world units.
    float Spacing = 0.2f;
    engine::Vector3 TempVect;

  protected:
    void Awake() override;

  private:
    void BuildRow();
};

}  // namespace Games
