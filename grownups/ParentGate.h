#pragma once
// The gate in front of everything meant for grown-ups: a panel over the whole screen that asks, in
// words only, for a 2 second hold on one of three shapes of one colour. Which shape is asked for
// and where each stands change every time the gate is shown, so a child who cannot read gets
// through only by chance, and a hold on a wrong shape starts the gate again with a new question.
// Passing it hides it and runs the action it was given. Its close button hides it without
// passing, so a child who opened it is never stuck.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "grownups/ParentGateButton.h"

class ParentGate : public engine::Component {
  public:
    static constexpr float kHoldSeconds = 2;

    struct Shape {
        std::string name;  // as the question says it: "star"
        engine::Ref<ParentGateButton> button;
    };

    bool display = false;
    std::function<void()> call;
    // The shape asked for this time; the others only start the gate again.
    engine::Ref<ParentGateButton> Button;
    std::vector<Shape> Shapes;
    // Where the shapes stand, in the gate's own layout units; dealt out anew every time.
    std::vector<engine::Vector2> Places;
    engine::Ref<engine::Text> Question;
    engine::Ref<engine::Button> CloseButton;
    // Grows from nothing to full width while any shape is held, so a grown-up sees the count; it
    // fills alike for every shape, so it tells a child nothing.
    engine::Ref<engine::RectTransform> HoldFill;

    bool Display() const { return display; }
    void SetDisplay(bool value);
    // Stores call; the asked shape then needs a 2 second hold, after which the gate hides and call
    // runs.
    void setOnHold(std::function<void()> action);
    // Hides the gate without running its action.
    void Close();
    // The name of the shape asked for ("star"), and the question as shown.
    const std::string& Asked() const { return asked_; }
    // Asks for another shape than last time and moves every shape to another place.
    void NewQuestion();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Arm();
    void WrongHold(const engine::Ref<ParentGateButton>& shape);
    int sceneListener_ = 0;
    std::string asked_;
    std::vector<size_t> order_;
};
