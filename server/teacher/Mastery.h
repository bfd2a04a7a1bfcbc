#pragma once
// What each child has and has not yet got, per phase and sound, from the saved session records:
// the share of right answers among all attempts of that sound, how many sequences were played
// and how many won (a lost sequence is worth 1 XP and a skipped one 0, so a won one is worth 2
// or more).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server::teacher {

struct Cell {
    std::int64_t right = 0;
    std::int64_t attempts = 0;
    std::int64_t sequences = 0;
    std::int64_t won = 0;

    bool Played() const { return sequences > 0; }
    double Share() const { return attempts > 0 ? static_cast<double>(right) / attempts : 0; }
    // Right often enough to count as got: four answers in five.
    bool Secure() const { return attempts > 0 && right * 5 >= attempts * 4; }
    void Add(const Cell& other);
};

// Keyed by phase and sound key.
using MasteryMap = std::map<std::pair<int, std::string>, Cell>;

MasteryMap PupilMastery(Sql& sql, std::int64_t pupilId);
// Every pupil of the class that is not removed, by pupil id (pupils without a record have none).
std::map<std::int64_t, MasteryMap> ClassMastery(Sql& sql, std::int64_t classId);
// The same, counting only the sequences received at or after since (Unix seconds); since 0 is
// all time.
MasteryMap PupilMastery(Sql& sql, std::int64_t pupilId, std::int64_t since);
std::map<std::int64_t, MasteryMap> ClassMastery(Sql& sql, std::int64_t classId, std::int64_t since);

// When a sequence of each phase and sound was last received (Unix seconds), over all time: how
// long ago a child last played does not depend on the window the page shows.
using LastPlayedMap = std::map<std::pair<int, std::string>, std::int64_t>;
LastPlayedMap PupilLastPlayed(Sql& sql, std::int64_t pupilId);
std::map<std::int64_t, LastPlayedMap> ClassLastPlayed(Sql& sql, std::int64_t classId);
// The newest of them; 0 when never played.
std::int64_t Newest(const LastPlayedMap& map);
// The class as one child: every pupil's cells added up.
MasteryMap Combined(const std::map<std::int64_t, MasteryMap>& pupils);

// One kind of wrong answer in a cell: which game, the word it was about (empty where the game
// shows spellings alone), what the game asked for, what the child chose, and how often.
struct WrongAnswer {
    std::string game;
    std::string word;
    std::string asked;
    std::string chosen;
    std::int64_t times = 0;
};
// The most frequent first; since as for the maps.
std::vector<WrongAnswer> WrongAnswers(Sql& sql, std::int64_t pupilId, int phase,
                                      const std::string& sound, std::int64_t since = 0);
// One wrong answer of a game record as a teacher reads it: gameName is the record's game,
// gameSound the sound key it was played for, meta the attempt's "meta" object as JSON text.
WrongAnswer DescribeWrong(const std::string& gameName, const std::string& gameSound,
                          const std::string& meta);

// A sound of the curriculum with how many of the class's children have played it and how many
// of those have not yet got it.
struct TeachNext {
    int phase = 0;
    std::string sound;
    int played = 0;
    int notYet = 0;
    Cell combined;
};
// The sounds at least one child has played, those most children have not yet got first (then the
// lower share of right answers, then curriculum order).
std::vector<TeachNext> WhatToTeachNext(const std::map<std::int64_t, MasteryMap>& pupils);

// Every mini-game's name and title, from the game list the build makes, in the games' order.
const std::vector<std::pair<std::string, std::string>>& GameTitles();
// The children of the class who have played a sound and not yet got it, with their cells, the
// fewest right first.
std::vector<std::pair<std::int64_t, Cell>> NotYetGot(
    const std::map<std::int64_t, MasteryMap>& pupils, int phase, const std::string& sound);

// A child who needs a look: how many sounds they played and have not yet got.
struct ToWatch {
    std::int64_t pupil = 0;
    int notYet = 0;
    int played = 0;
};
// The children with the most sounds not yet got (at least one), most first, at most limit of them.
std::vector<ToWatch> MostNotYetGot(const std::map<std::int64_t, MasteryMap>& pupils,
                                   std::size_t limit);

// A game's name as a teacher reads it ("FindTheSound" → "Find the sound").
std::string GameTitle(const std::string& name);

}  // namespace velto::server::teacher
