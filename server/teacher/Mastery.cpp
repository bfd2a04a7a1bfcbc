#include "server/teacher/Mastery.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "server/teacher/Curriculum.h"

namespace velto::server::teacher {
namespace {

// Attempts and sequences per phase and sound, for the pupils the condition picks, from the
// totals each save keeps; the first parameter column is the pupil's id.
void Fill(Sql& sql, const std::string& pupils, const SqlParams& params,
          std::map<std::int64_t, MasteryMap>& out) {
    SqlRows rows = sql.Query(
        "SELECT pupil_id, phase, sound, right_answers, attempts, sequences, won "
        "FROM pupil_sound_totals WHERE pupil_id " +
            pupils,
        params);
    for (const SqlRow& row : rows) {
        Cell& cell = out[row.Int(0)][{static_cast<int>(row.Int(1)), row.Text(2)}];
        cell.right = row.Int(3);
        cell.attempts = row.Int(4);
        cell.sequences = row.Int(5);
        cell.won = row.Int(6);
    }
}

// Where a sound stands in the curriculum, for a stable order of equal cells.
int CurriculumIndex(int phase, const std::string& sound) {
    int index = 0;
    for (const PhaseSounds& p : CurriculumSounds())
        for (const std::string& key : p.keys) {
            if (p.phase == phase && key == sound) return index;
            ++index;
        }
    return index;
}

// The keys the games record their answers under, as a teacher reads them.
std::string MetaWord(const std::string& key) {
    static const std::map<std::string, std::string> kWords{
        {"sound", "tapped"},     {"pressed", "chose"},   {"chosen", "chose"},
        {"Letters", "buttoned"}, {"picture", "picture"}, {"word", "word"}};
    auto it = kWords.find(key);
    return it != kWords.end() ? it->second : key;
}

}  // namespace

void Cell::Add(const Cell& other) {
    right += other.right;
    attempts += other.attempts;
    sequences += other.sequences;
    won += other.won;
}

MasteryMap PupilMastery(Sql& sql, std::int64_t pupilId) {
    std::map<std::int64_t, MasteryMap> out;
    Fill(sql, "= ?", {pupilId}, out);
    return out[pupilId];
}

std::map<std::int64_t, MasteryMap> ClassMastery(Sql& sql, std::int64_t classId) {
    std::map<std::int64_t, MasteryMap> out;
    Fill(sql, "IN (SELECT id FROM pupils WHERE class_id = ? AND removed_at IS NULL)", {classId},
         out);
    return out;
}

MasteryMap Combined(const std::map<std::int64_t, MasteryMap>& pupils) {
    MasteryMap all;
    for (const auto& [pupil, map] : pupils)
        for (const auto& [key, cell] : map)
            all[key].Add(cell);
    return all;
}

std::vector<WrongAnswer> WrongAnswers(Sql& sql, std::int64_t pupilId, int phase,
                                      const std::string& sound) {
    SqlRows rows = sql.Query(
        "SELECT g.name, a.meta FROM sessions s "
        "JOIN session_attempts a ON a.session_id = s.id "
        "JOIN session_games g ON g.session_id = a.session_id AND g.game_index = a.game_index "
        "WHERE s.pupil_id = ? AND s.phase = ? AND s.sound = ? AND a.success = 0 "
        "ORDER BY s.id, a.game_index, a.attempt_index",
        {pupilId, static_cast<std::int64_t>(phase), sound});
    std::vector<WrongAnswer> answers;
    for (const SqlRow& row : rows) {
        std::string chosen;
        nlohmann::json meta = nlohmann::json::parse(row.Text(1), nullptr, false);
        if (meta.is_object())
            for (const auto& [key, value] : meta.items()) {
                if (!chosen.empty()) chosen += ", ";
                chosen += MetaWord(key) + " " +
                          (value.is_string() ? value.get<std::string>() : value.dump());
            }
        if (chosen.empty()) chosen = "(a wrong answer)";
        const std::string game = GameTitle(row.Text(0));
        auto same = std::find_if(answers.begin(), answers.end(), [&](const WrongAnswer& a) {
            return a.game == game && a.chosen == chosen;
        });
        if (same != answers.end())
            ++same->times;
        else
            answers.push_back({game, chosen, 1});
    }
    std::stable_sort(answers.begin(), answers.end(),
                     [](const WrongAnswer& a, const WrongAnswer& b) { return a.times > b.times; });
    return answers;
}

std::vector<TeachNext> WhatToTeachNext(const std::map<std::int64_t, MasteryMap>& pupils) {
    std::map<std::pair<int, std::string>, TeachNext> byKey;
    for (const auto& [pupil, map] : pupils)
        for (const auto& [key, cell] : map) {
            if (!cell.Played()) continue;
            TeachNext& t = byKey[key];
            t.phase = key.first;
            t.sound = key.second;
            ++t.played;
            if (!cell.Secure()) ++t.notYet;
            t.combined.Add(cell);
        }
    std::vector<TeachNext> list;
    for (auto& [key, t] : byKey)
        list.push_back(t);
    std::stable_sort(list.begin(), list.end(), [](const TeachNext& a, const TeachNext& b) {
        if (a.notYet != b.notYet) return a.notYet > b.notYet;
        if (a.combined.Share() != b.combined.Share())
            return a.combined.Share() < b.combined.Share();
        return CurriculumIndex(a.phase, a.sound) < CurriculumIndex(b.phase, b.sound);
    });
    return list;
}

const std::vector<std::pair<std::string, std::string>>& GameTitles() {
    static const std::vector<std::pair<std::string, std::string>> kTitles{
#include "GameTitles.inc"
    };
    return kTitles;
}

std::string GameTitle(const std::string& name) {
    for (auto& [game, title] : GameTitles())
        if (game == name) return title;
    // Sound buttoning's records were once posted under this name.
    if (name == "SoundButtoning") return GameTitle("SoundButton");
    return name;
}

}  // namespace velto::server::teacher
