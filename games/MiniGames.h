#pragma once
// The one list of mini-games. Each game's folder registers its game once, at program start:
//
//   VELTO_MINI_GAME(Games::MiniGame{.name = "Hangman", .title = "Hangman", ...})
//
// and the controller, the game scene, the app, the autoplayer, the tools and the tests walk this
// list instead of keeping their own. The registrations are linked in through the
// velto_every_game target (games/CMakeLists.txt), which each game's CMakeLists joins.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "games/GameId.h"
#include "games/SequenceDescription.h"

namespace Games {

class VeltoGame;

// Who a deal is for.
enum class Players { Everyone, Explorer, Pupil };

// One place of a game in the sequences it is dealt in.
struct Deal {
    // The game's place in the sequence, from 1; games are played in the order of their places.
    int place = 0;
    // The phases it is dealt in; empty: every phase.
    std::vector<int> phases;
    Players players = Players::Everyone;
};

struct MiniGame {
    // As the session record names it ("FindTheSound").
    std::string name;
    // For people: the teacher's pages and the tools ("Find the sound").
    std::string title;
    // The spoken instruction played when the game begins.
    std::string instruction;
    // The picture on the phase canvas button of a game with a sequence of its own.
    std::string picture;
    // Where its object stands in the game scene, from the left; also the order games are built in.
    int slot = 0;
    std::function<engine::Ref<VeltoGame>(const engine::Ref<engine::GameObject>&)> build;
    // Hands the game the words it plays with, out of the sequence's.
    std::function<void(VeltoGame&, const SequenceDescription&)> takeWords;
    // Instruction keys that depend on the sequence; when unset, `instruction` alone.
    std::function<std::vector<std::string>(const SequenceDescription&)> instructionsFor;
    std::vector<Deal> deals;
    // Empty: dealt in the sequence of every sound. Otherwise the sound key of a sequence of the
    // game's own, which ends after `sequenceWins` wins.
    std::string ownSequence;
    int sequenceWins = 0;

    GameId Id() const { return GameId(name); }
    // Whether any of its deals is in the phase, for anyone.
    bool DealtIn(int phase) const;
};

// A second registration under a name replaces the first.
void RegisterMiniGame(MiniGame game);
// Every registered game, in slot order.
const std::vector<MiniGame>& MiniGames();
// Null for a name nobody registered.
const MiniGame* FindMiniGame(std::string_view name);
// The game whose own sequence the sound key names, or null for an ordinary sound.
const MiniGame* SequenceOwner(const std::string& soundKey);
// The games of one sequence, in playing order.
std::vector<GameId> DealGames(const std::string& soundKey, int phase, bool exploring);

// Word selections several games share.
void TakeAllWords(VeltoGame& game, const SequenceDescription& sequence);
void TakeWordsWithPictures(VeltoGame& game, const SequenceDescription& sequence);

struct MiniGameRegistrar {
    explicit MiniGameRegistrar(MiniGame game) { RegisterMiniGame(std::move(game)); }
};

}  // namespace Games

#define VELTO_MINI_GAME_CAT2(a, b) a##b
#define VELTO_MINI_GAME_CAT(a, b) VELTO_MINI_GAME_CAT2(a, b)
#define VELTO_MINI_GAME(...)                                                    \
    static const ::Games::MiniGameRegistrar VELTO_MINI_GAME_CAT(veltoMiniGame_, \
                                                                __LINE__)(__VA_ARGS__);
