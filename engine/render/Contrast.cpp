/*
 * Measures how far two colours stand apart and picks or adjusts colours until they can be read.
 * Everything rests on RelativeLuminance, which ignores alpha, so a translucent colour has to go
 * through Over first to be judged as it appears.
 */
#include "engine/render/Contrast.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Linear(float channel) {
    // Clamping first also keeps a negative base out of pow, which would give NaN.
    float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(Color a, Color b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the argument order doesn't matter, and the 0.05 keeps the
    // division finite against pure black.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color top, Color below) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1};
}

Color ReadableOn(Color background) {
    return ContrastRatio(Color::White(), background) >= ContrastRatio(kInk, background)
               ? Color::White()
               : kInk;
}

Color DeepenUntil(Color colour, Color background, float ratio) {
    Color opaque{colour.r, colour.g, colour.b, 1};
    // Near 0.18 black and white contrast about equally: 0.23 / 0.05 = 4.6 against 1.05 / 0.23 =
    // 4.57. Choosing the side here means kTextContrast can be reached on either.
    bool darker = RelativeLuminance(background) > 0.18f;
    Color towards = darker ? Color{0, 0, 0, 1} : Color::White();
    // Small even steps towards black or white keep the hue and stop at the first that reads.
    for (int step = 0; step <= 100; ++step) {
        float t = static_cast<float>(step) / 100;
        Color c = Color::Lerp(opaque, towards, t);
        // Step 0 tests the colour unchanged. The test treats it as opaque; the caller's alpha is
        // only put back on the result.
        if (ContrastRatio(c, background) >= ratio) return {c.r, c.g, c.b, colour.a};
    }
    return {towards.r, towards.g, towards.b, colour.a};
}

}  // namespace engine
