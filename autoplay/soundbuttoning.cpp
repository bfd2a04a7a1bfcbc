#include "autoplay/soundbuttoning.h"

#include <set>
#include <string>
#include <vector>

#include "content/Utf16Text.h"
#include "engine/core/Transform.h"
#include "games/soundbuttoning/SoundButtonWord.h"
#include "games/soundbuttoning/SoundButtoningGame.h"
#include "games/soundbuttoning/TargetLetter.h"

namespace Autoplay {

namespace {
using Games::SoundButtoning::SoundButton;
using Games::SoundButtoning::SoundButtoningGame;
using Games::SoundButtoning::TargetLetter;

// The button glides back at once; a short wait lets the scene answer before the next look.
constexpr float kAfterDrop = 0.4f;

// A run of letters of the word: where it starts and how many.
struct Span {
    int first = 0;
    int width = 0;
};

// Just under the letters, below the middle of their left edges: the letters of the span are then
// the ones nearest the button, and it reaches their boxes without covering them.
constexpr float kBelowLetters = 1.3f;  // in letter heights (the word's scale)

engine::Vector3 Under(const std::vector<engine::Ref<engine::GameObject>>& letters, Span span) {
    engine::Vector3 sum;
    for (int i = span.first; i < span.first + span.width; ++i)
        sum += letters[static_cast<size_t>(i)]->transform().position();
    engine::Vector3 middle = sum / static_cast<float>(span.width);
    float scale = letters.front()->transform().lossyScale().y;
    return {middle.x, middle.y - scale * kBelowLetters, middle.z};
}
}  // namespace

void SoundButtoningPlayer::Act(Turn& turn) {
    auto game = turn.game.As<SoundButtoningGame>();
    if (!game || !game->Word || !game->TargetWord) return;
    const auto& letters = game->TargetWord->getLetters();
    if (letters.empty()) return;
    for (auto& letter : letters)
        if (!letter || !letter->GetComponent<TargetLetter>()) return;
    std::vector<engine::Ref<SoundButton>> buttons;
    for (auto& button : game->Buttons) {
        if (!button) continue;
        // Locked: every sound is found and the word is being sounded out.
        if (button->Locked || button->Returning) return;
        buttons.push_back(button);
    }

    // The sounds of the word as letter runs, and which of them still lack their mark (a found
    // letter shows the phase colour for good).
    std::vector<Span> sounds;
    int p = 0;
    for (const std::string& sound : game->Word->sounds) {
        int width = static_cast<int>(Games::ToUtf16(sound).size());
        sounds.push_back({p, width});
        p += width;
    }
    if (p != static_cast<int>(letters.size())) return;
    auto found = [&](int i) {
        return letters[static_cast<size_t>(i)]->GetComponent<TargetLetter>()->Completed;
    };
    std::vector<Span> open;
    std::set<std::pair<int, int>> right;
    for (Span s : sounds) {
        bool any = false;
        for (int i = s.first; i < s.first + s.width; ++i)
            any = any || found(i);
        if (!any) {
            open.push_back(s);
            right.insert({s.first, s.width});
        }
    }
    if (open.empty()) return;

    auto buttonFor = [&](int width) -> engine::Ref<SoundButton> {
        for (auto& button : buttons)
            if (button->LetterWidth == width && button->Symbol != "?") return button;
        return {};
    };

    Span target = open.front();
    if (turn.answerWrong()) {
        // Runs of letters not yet found that are no sound of the word, for a button there is.
        std::vector<Span> wrong;
        for (int width = 1; width <= 3; ++width) {
            if (!buttonFor(width)) continue;
            for (int first = 0; first + width <= static_cast<int>(letters.size()); ++first) {
                bool free = true;
                for (int i = first; i < first + width; ++i)
                    free = free && !found(i);
                if (free && !right.contains({first, width})) wrong.push_back({first, width});
            }
        }
        if (!wrong.empty())
            target = wrong[std::uniform_int_distribution<size_t>(0, wrong.size() - 1)(turn.random)];
    }
    auto button = buttonFor(target.width);
    if (!button) return;
    turn.hands.Drag(button->transform().position(), Under(letters, target));
    turn.hands.Pause(kAfterDrop);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("SoundButton", Autoplay::SoundButtoningPlayer)
