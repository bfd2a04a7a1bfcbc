#pragma once
// Where the game is drawn inside a window. Every scene is laid out for landscape shapes from 4:3
// to 21:9; a window outside that range (a phone held upright, a very wide monitor) shows the game
// at the nearest of those shapes, centred between black bars, rather than squashed.

namespace engine {

struct GameArea {
    // From the window's top-left corner, in output pixels.
    int x = 0, y = 0, width = 0, height = 0;
};

constexpr float kNarrowestAspect = 4.0f / 3.0f;
constexpr float kWidestAspect = 21.0f / 9.0f;

GameArea FitGameArea(int windowWidth, int windowHeight);

}  // namespace engine
