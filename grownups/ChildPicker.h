#pragma once
// The child picker ("ChildPicker"): on a home tablet shared by a family's children, each child
// finds their own picture and name and taps it, and then plays as themselves (their own XP and
// results). It opens at the start of a run when the family has more than one child, and from the
// back button of phase selection.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "service/Family.h"

class ChildPicker : public engine::Component {
  public:
    // One card a child: the scene makes them all, hidden; the picker shows one per child.
    struct Card {
        engine::Ref<engine::Button> Button;
        engine::Ref<engine::Image> Picture;
        engine::Ref<engine::Text> Initial;
        engine::Ref<engine::Text> Name;
    };
    std::vector<Card> Cards;

    // The ids of the children on the cards, in card order.
    const std::vector<std::string>& ShownIds() const { return shown_; }
    // Plays as the child of that card, then opens phase selection.
    void Pick(std::size_t card);

    // Each child's picture key, in the family's order: derived from the child's id, never the same
    // animal as an elder sibling's.
    static std::vector<std::string> PictureKeys(const std::vector<Family::Child>& children);
    // The colour behind a child's first letter, by their place in the family, where their picture
    // is missing.
    static engine::Color PictureColor(std::size_t index);

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowCards();

    std::vector<std::string> shown_;
    std::uint64_t familyChanges_ = 0;
};
