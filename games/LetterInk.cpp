#include "games/LetterInk.h"

#include "engine/render/Contrast.h"

namespace Games {

namespace {
// A little over the guideline, so a button's face a shade darker than the sky still passes.
constexpr float kLetterContrast = engine::kTextContrast + 0.3f;
}  // namespace

engine::Color LetterInk(engine::Color tint, engine::Color background) {
    return engine::DeepenUntil(tint, background, kLetterContrast);
}

}  // namespace Games
