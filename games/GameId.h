#pragma once
// A mini-game, known by its name in the session record ("FindTheSound"). The names of the first
// seven games are constants so the code that picks one of them reads as before; a game added
// later is known by its registered name alone.

#include <ostream>
#include <string>
#include <utility>

namespace Games {

class GameId {
  public:
    GameId() = default;
    explicit GameId(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Spelled out: the browser build's standard library has no three-way comparison of strings.
    bool operator==(const GameId& other) const { return name_ == other.name_; }
    bool operator!=(const GameId& other) const { return name_ != other.name_; }
    bool operator<(const GameId& other) const { return name_ < other.name_; }

    static const GameId Hangman;
    static const GameId SoundButton;
    static const GameId PictureMatching;
    static const GameId AlienWords;
    static const GameId MatchingPictures;
    static const GameId FindTheSound;
    static const GameId HowLettersWork;

  private:
    std::string name_;
};

inline const GameId GameId::Hangman{"Hangman"};
inline const GameId GameId::SoundButton{"SoundButton"};
inline const GameId GameId::PictureMatching{"PictureMatching"};
inline const GameId GameId::AlienWords{"AlienWords"};
inline const GameId GameId::MatchingPictures{"MatchingPictures"};
inline const GameId GameId::FindTheSound{"FindTheSound"};
inline const GameId GameId::HowLettersWork{"HowLettersWork"};

inline std::ostream& operator<<(std::ostream& out, const GameId& game) {
    return out << game.Name();
}

}  // namespace Games
