#pragma once
// Plays one sequence of mini-games about one sound of one phase: picks the games and their order,
// switches between them, takes every answer, keeps the lives, counts the games won, works out the
// XP, shows the win or lose dialog and saves the result (posted for a pupil, stored on the device
// for the explorer).
//
// The phase canvas's game start button hands over a description of the sequence (HandOver)
// before it opens "Game"; the static inputs mirror it for the code that reads them by name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "games/GameId.h"
#include "games/SequenceDescription.h"
#include "games/VeltoGame.h"
#include "games/session/GameSession.h"

class ExpBar;
namespace engine {
class Camera;
}
namespace TopBar {
class TopBarController;
}

namespace Games {

class CompleteDialog;

class GamesMasterController : public engine::Component {
  public:
    using Game = GameId;
    enum class Aspect { WIDE = 0, SQUARE = 1 };

    engine::Ref<VeltoGame> AlienWordsGame;
    engine::Ref<VeltoGame> HangmanGame;
    engine::Ref<VeltoGame> SoundButtoningGame;
    engine::Ref<VeltoGame> PictureMatchingGame;
    engine::Ref<VeltoGame> MatchingPicturesGame;
    engine::Ref<VeltoGame> FindTheSoundGame;
    engine::Ref<VeltoGame> HowLettersWorkGame;
    engine::Ref<::ExpBar> ExpBar;
    engine::Ref<::Games::CompleteDialog> CompleteDialog;
    bool win = false;
    engine::Ref<engine::Camera> VoidCamera;
    Game ActiveGame = Game::Hangman;
    std::vector<Game> GameList;
    int GameIndex = 0;
    static inline std::string ActiveGameStartbutton = "ch-tch";
    static inline std::vector<std::string> correctGraphemes;
    static inline std::vector<std::string> wrongGraphemes;
    static inline int Phase = -1;
    int Lives = 3;
    std::shared_ptr<::Games::Session::GameSession> Session;
    int CompleteGames = 0;
    engine::Ref<::TopBar::TopBarController> TopBar;
    std::map<Game, engine::Ref<VeltoGame>> GamesMap;
    int SkipCount = 0;
    static inline std::shared_ptr<std::vector<WordPtr>> Words;
    static inline std::shared_ptr<std::vector<WordPtr>> AlienWords;
    // Phase 1 sounds are in the curriculum too; they count like phase 2. A game with a sequence of
    // its own says how many of its wins end that one.
    std::map<int, int> PhaseGamesCount{{1, 7}, {2, 7}, {3, 8}, {4, 8}, {5, 8}};
    std::map<Game, std::vector<std::string>> Instructions;

    GamesMasterController();

    // The phase canvas's hand-over: sets the static inputs (and the speaker's clip) from it.
    static void HandOver(const SequenceDescription& sequence);
    // The static inputs as one description.
    static SequenceDescription HandedOver();

    // As the session record names the game ("FindTheSound").
    static std::string GameName(const Game& game) { return game.Name(); }
    // The games of a sequence in playing order.
    static std::vector<Game> BuildGameList(int phase, bool exploring,
                                           const std::string& soundKey = ActiveGameStartbutton);
    // Wins that end this sequence.
    int GamesToWin() const;

    // The game scene puts each game's component in with this; the seven games of old also keep
    // their own fields, which other code reads.
    void AddGame(const Game& game, const engine::Ref<VeltoGame>& component);

    Game NextGame();
    void ChangeGame(Game game);
    void SkipGame();
    void Notify(const ::Games::Session::Attempt& Attempt);
    void SetWord(std::shared_ptr<std::vector<WordPtr>> Words);
    void Win();
    engine::Routine Complete();
    void LoseLife();
    void GainLife();
    void ResetLives();
    int GetLives() const { return Lives; }
    Aspect GetAspect() const;
    void MoveZibboToGame(const engine::Ref<VeltoGame>& TargetGame);

    // True once the sequence has ended; later wins and lost lives change nothing.
    bool Completing() const { return completing_; }

  protected:
    void Start() override;

  private:
    engine::Routine SetUp();
    void StartComplete();
    engine::Ref<VeltoGame> GameComponent(const Game& game) const;
    void HandOutWords();
    void SaveExplorerResult();

    bool completing_ = false;
};

}  // namespace Games
