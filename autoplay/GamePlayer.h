#pragma once
// How the autoplayer plays one mini-game. Each game has a small player of its own, registered under
// the game's name as the session record writes it ("FindTheSound", "Hangman", ...):
//
//   class HangmanPlayer : public Autoplay::GamePlayer { ... };
//   VELTO_GAME_PLAYER("Hangman", HangmanPlayer)
//
// A player looks at the scene as a child would (object positions, sprites, texts, what the camera
// shows) and acts only through the hands below, which feed the engine's pointer queue one event per
// frame. It never calls a game's methods and never reads a game's private state: what a child
// cannot see, a player does not use. The one exception is the intended answer when the turn asks
// for a right one: a player may read which choice is right from the scene's content (the spelling
// shown on a button compared with the sound being practised), as a child who knows the sound would.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace Games {
class GamesMasterController;
class VeltoGame;
}  // namespace Games

namespace Autoplay {

// Gestures in world coordinates, turned into screen pixels through the camera tagged "MainCamera"
// at the moment they are queued. They run one after another, one pointer event per frame.
class Hands {
  public:
    virtual ~Hands() = default;
    // Down, one frame, up.
    virtual void Tap(engine::Vector3 world) = 0;
    // Down at from, `steps` even moves (a frame each) to `to`, one frame held there, up.
    virtual void Drag(engine::Vector3 from, engine::Vector3 to, int steps = 12) = 0;
    // Keeps still for this much game time before the next queued gesture.
    virtual void Pause(float seconds) = 0;
    // A queued gesture or pause has not finished yet.
    virtual bool Busy() const = 0;
};

// What a player gets on each call.
struct Turn {
    Hands& hands;
    // Seeded from --seed, so a run can be repeated.
    std::mt19937& random;
    // Draws whether the next answer should be a wrong one, at the configured share. Draw once per
    // answer, just before choosing it.
    std::function<bool()> answerWrong;
    // The scene's controller and the active game, for finding the game's objects in the scene.
    engine::Ref<Games::GamesMasterController> controller;
    engine::Ref<Games::VeltoGame> game;
    // The sound being practised (the sound key, spellings joined by "-", "?" for "_") and the
    // spellings of it, as the phase canvas button showed them.
    std::string soundKey;
    std::vector<std::string> spellings;
    int phase = 0;
};

class GamePlayer {
  public:
    virtual ~GamePlayer() = default;
    // A new round of this game has begun (it was chosen and its Begin succeeded): forget the last
    // round's plans.
    virtual void BeginRound(Turn& turn) { (void)turn; }
    // Called once a frame while this game is the active one and the hands are free. Queue at most
    // what one look at the screen justifies; the next call sees the scene's answer to it.
    virtual void Act(Turn& turn) = 0;
};

using GamePlayerFactory = std::function<std::unique_ptr<GamePlayer>()>;

// A later registration under the same name replaces the earlier one.
void RegisterGamePlayer(const std::string& gameName, GamePlayerFactory factory);
// Empty when no player is registered for the game.
std::unique_ptr<GamePlayer> MakeGamePlayer(const std::string& gameName);
std::vector<std::string> RegisteredGamePlayers();

struct GamePlayerRegistrar {
    GamePlayerRegistrar(const std::string& gameName, GamePlayerFactory factory) {
        RegisterGamePlayer(gameName, std::move(factory));
    }
};

}  // namespace Autoplay

// Registers Type (default-constructible GamePlayer) for a game when the program starts. The
// autoplay library is linked whole (an object library), so every registration in it takes part.
#define VELTO_GAME_PLAYER_CAT2(a, b) a##b
#define VELTO_GAME_PLAYER_CAT(a, b) VELTO_GAME_PLAYER_CAT2(a, b)
#define VELTO_GAME_PLAYER(GameName, Type)                               \
    static const ::Autoplay::GamePlayerRegistrar VELTO_GAME_PLAYER_CAT( \
        veltoGamePlayer_, __LINE__)(GameName, [] { return std::make_unique<Type>(); });
