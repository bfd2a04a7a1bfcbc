#include "server/teacher/Mastery.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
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

// The same, counting only the sequences received at or after since: the kept totals hold all
// time, so a window is added up from the sessions themselves.
void FillSince(Sql& sql, const std::string& pupils, SqlParams params, std::int64_t since,
               std::map<std::int64_t, MasteryMap>& out) {
    params.emplace_back(since);
    SqlRows attempts = sql.Query(
        "SELECT s.pupil_id, s.phase, s.sound, COALESCE(SUM(a.success), 0), COUNT(a.session_id) "
        "FROM sessions s JOIN session_attempts a ON a.session_id = s.id WHERE s.pupil_id " +
            pupils + " AND s.received_at >= ? GROUP BY s.pupil_id, s.phase, s.sound",
        params);
    for (const SqlRow& row : attempts) {
        Cell& cell = out[row.Int(0)][{static_cast<int>(row.Int(1)), row.Text(2)}];
        cell.right = row.Int(3);
        cell.attempts = row.Int(4);
    }
    SqlRows sequences = sql.Query(
        "SELECT s.pupil_id, s.phase, s.sound, COUNT(*), SUM(CASE WHEN s.xp >= 2 THEN 1 ELSE 0 END) "
        "FROM sessions s WHERE s.pupil_id " +
            pupils + " AND s.received_at >= ? GROUP BY s.pupil_id, s.phase, s.sound",
        params);
    for (const SqlRow& row : sequences) {
        Cell& cell = out[row.Int(0)][{static_cast<int>(row.Int(1)), row.Text(2)}];
        cell.sequences = row.Int(3);
        cell.won = row.Int(4);
    }
}

void FillLastPlayed(Sql& sql, const std::string& pupils, const SqlParams& params,
                    std::map<std::int64_t, LastPlayedMap>& out) {
    SqlRows rows = sql.Query(
        "SELECT pupil_id, phase, sound, last_played FROM pupil_sound_totals WHERE pupil_id " +
            pupils,
        params);
    for (const SqlRow& row : rows)
        out[row.Int(0)][{static_cast<int>(row.Int(1)), row.Text(2)}] = row.Int(3);
}

constexpr const char* kClassPupils =
    "IN (SELECT id FROM pupils WHERE class_id = ? AND removed_at IS NULL)";

// Where a sound stands in the curriculum, for a stable order of equal cells.
int CurriculumIndex(int phase, const std::string& sound) {
    // Counts keys across phases, so the first key of the second phase follows the last of the
    // first. A sound the curriculum lacks gets the total number of keys and so sorts after those
    // it has.
    int index = 0;
    for (const PhaseSounds& p : CurriculumSounds())
        for (const std::string& key : p.keys) {
            if (p.phase == phase && key == sound) return index;
            ++index;
        }
    return index;
}

std::string MetaText(const nlohmann::json& meta, const char* key) {
    auto it = meta.find(key);
    if (it == meta.end()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Whatever the known keys do not cover, so a game's newer detail is never dropped unseen.
std::string OtherKeys(const nlohmann::json& meta, std::initializer_list<const char*> known) {
    std::string text;
    for (const auto& item : meta.items()) {
        const std::string& key = item.key();
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) !=
            known.end())
            continue;
        const auto& value = item.value();
        if (!text.empty()) text += ", ";
        text += key + " " + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    return text;
}

}  // namespace

void Cell::Add(const Cell& other) {
    // Shares of a sum weigh by attempts: 1 of 2 and 8 of 8 add up to 9 of 10, not to the average
    // of 50% and 100%.
    right += other.right;
    attempts += other.attempts;
    sequences += other.sequences;
    won += other.won;
}

MasteryMap PupilMastery(Sql& sql, std::int64_t pupilId) {
    std::map<std::int64_t, MasteryMap> out;
    Fill(sql, "= ?", {pupilId}, out);
    // For a pupil without sessions the index operator makes an empty map, which is returned as it
    // is.
    return out[pupilId];
}

std::map<std::int64_t, MasteryMap> ClassMastery(Sql& sql, std::int64_t classId) {
    std::map<std::int64_t, MasteryMap> out;
    Fill(sql, kClassPupils, {classId}, out);
    return out;
}

MasteryMap PupilMastery(Sql& sql, std::int64_t pupilId, std::int64_t since) {
    if (since <= 0) return PupilMastery(sql, pupilId);
    std::map<std::int64_t, MasteryMap> out;
    FillSince(sql, "= ?", {pupilId}, since, out);
    return out[pupilId];
}

std::map<std::int64_t, MasteryMap> ClassMastery(Sql& sql, std::int64_t classId,
                                                std::int64_t since) {
    if (since <= 0) return ClassMastery(sql, classId);
    std::map<std::int64_t, MasteryMap> out;
    FillSince(sql, kClassPupils, {classId}, since, out);
    return out;
}

LastPlayedMap PupilLastPlayed(Sql& sql, std::int64_t pupilId) {
    std::map<std::int64_t, LastPlayedMap> out;
    FillLastPlayed(sql, "= ?", {pupilId}, out);
    return out[pupilId];
}

std::map<std::int64_t, LastPlayedMap> ClassLastPlayed(Sql& sql, std::int64_t classId) {
    std::map<std::int64_t, LastPlayedMap> out;
    FillLastPlayed(sql, kClassPupils, {classId}, out);
    return out;
}

std::int64_t Newest(const LastPlayedMap& map) {
    std::int64_t newest = 0;
    for (const auto& [key, at] : map)
        newest = std::max(newest, at);
    return newest;
}

MasteryMap Combined(const std::map<std::int64_t, MasteryMap>& pupils) {
    MasteryMap all;
    for (const auto& [pupil, map] : pupils)
        for (const auto& [key, cell] : map)
            all[key].Add(cell);
    return all;
}

WrongAnswer DescribeWrong(const std::string& gameName, const std::string& gameSound,
                          const std::string& metaText) {
    WrongAnswer w;
    w.game = GameTitle(gameName);
    nlohmann::json meta = nlohmann::json::parse(metaText, nullptr, false);
    if (!meta.is_object()) meta = nlohmann::json::object();
    const std::string sound = SoundName(gameSound);
    // What the game asked for when its own record does not say: the sound it was played for.
    auto askedOr = [&](const std::string& fallback) {
        const std::string asked = MetaText(meta, "asked");
        return asked.empty() ? fallback : asked;
    };
    if (gameName == "FindTheSound") {
        w.asked = "the spellings of " + sound;
        const std::string tapped = MetaText(meta, "sound");
        w.chosen = tapped.empty() ? "" : "tapped " + tapped;
        w.word = MetaText(meta, "word");
    } else if (gameName == "Hangman") {
        w.word = MetaText(meta, "word");
        w.asked = askedOr(sound) + " in the gap";
        w.chosen = MetaText(meta, "pressed");
        if (w.chosen.empty()) w.chosen = MetaText(meta, "chosen");
    } else if (gameName == "MatchingPictures" || gameName == "PictureMatching") {
        // The picture is what the child had to find a word for; "word" is the word they gave it.
        w.word = MetaText(meta, "picture");
        w.asked = "the word for the picture of " + w.word;
        w.chosen = MetaText(meta, "word");
    } else if (gameName == "SoundButton" || gameName == "SoundButtoning") {
        w.word = MetaText(meta, "word");
        w.asked = w.word.empty() ? "the sounds of the word" : "the sounds of " + w.word;
        const std::string button = MetaText(meta, "button");
        const std::string mark = button == "."    ? " with a dot"
                                 : button == "-"  ? " with a line"
                                 : button.empty() ? ""
                                                  : " with the button " + button;
        const std::string letters = MetaText(meta, "Letters");
        w.chosen = letters.empty() ? "" : "buttoned " + letters + mark;
    } else if (gameName == "AlienWords") {
        w.word = MetaText(meta, "word");
        const std::string alien = MetaText(meta, "alien");
        w.asked = alien == "true"    ? "a made-up word: feed it to the alien"
                  : alien == "false" ? "a real word: put it in the book"
                                     : askedOr("");
        const std::string chosen = MetaText(meta, "chosen");
        w.chosen = chosen == "alien"  ? "fed it to the alien"
                   : chosen == "book" ? "put it in the book"
                                      : chosen;
    } else if (gameName == "TrickyWords") {
        // The child heard the word and tapped a written one.
        w.word = MetaText(meta, "word");
        w.asked = w.word.empty() ? "the word it heard" : "the written word " + w.word;
        w.chosen = MetaText(meta, "chosen");
        if (!w.chosen.empty()) w.chosen = "tapped " + w.chosen;
    } else if (gameName == "HowLettersWork") {
        w.word = MetaText(meta, "word");
        const std::string tile = MetaText(meta, "asked");
        w.asked = tile.empty() ? "the tiles of " + sound : "the tile " + tile + " on its letters";
        const std::string covered = MetaText(meta, "chosen");
        w.chosen = covered.empty() ? "" : "put it on " + covered;
    } else {
        w.word = MetaText(meta, "word");
        w.asked = askedOr(sound);
        w.chosen = MetaText(meta, "chosen");
    }
    const std::string other = OtherKeys(meta, {"sound", "word", "asked", "chosen", "pressed",
                                               "picture", "Letters", "alien", "button"});
    if (!other.empty()) w.chosen += (w.chosen.empty() ? "" : "; ") + other;
    if (w.chosen.empty()) w.chosen = "(not recorded)";
    return w;
}

std::vector<WrongAnswer> WrongAnswers(Sql& sql, std::int64_t pupilId, int phase,
                                      const std::string& sound, std::int64_t since) {
    SqlParams params{pupilId, static_cast<std::int64_t>(phase), sound};
    if (since > 0) params.emplace_back(since);
    SqlRows rows = sql.Query(
        "SELECT g.name, g.sound, a.meta FROM sessions s "
        "JOIN session_attempts a ON a.session_id = s.id "
        "JOIN session_games g ON g.session_id = a.session_id AND g.game_index = a.game_index "
        "WHERE s.pupil_id = ? AND s.phase = ? AND s.sound = ? AND a.success = 0" +
            std::string(since > 0 ? " AND s.received_at >= ?" : "") +
            " ORDER BY s.received_at, s.id, a.game_index, a.attempt_index",
        params);
    std::vector<WrongAnswer> answers;
    for (const SqlRow& row : rows) {
        WrongAnswer w = DescribeWrong(row.Text(0), row.Text(1), row.Text(2));
        w.times = 1;
        auto same = std::find_if(answers.begin(), answers.end(), [&](const WrongAnswer& a) {
            return a.game == w.game && a.word == w.word && a.asked == w.asked &&
                   a.chosen == w.chosen;
        });
        if (same != answers.end())
            ++same->times;
        else
            answers.push_back(std::move(w));
    }
    std::stable_sort(answers.begin(), answers.end(),
                     [](const WrongAnswer& a, const WrongAnswer& b) { return a.times > b.times; });
    return answers;
}

std::vector<TeachNext> WhatToTeachNext(const std::map<std::int64_t, MasteryMap>& pupils) {
    std::map<std::pair<int, std::string>, TeachNext> byKey;
    for (const auto& [pupil, map] : pupils)
        for (const auto& [key, cell] : map) {
            // A pupil who has not played the sound counts neither as played nor as not yet.
            if (!cell.Played()) continue;
            TeachNext& t = byKey[key];
            t.phase = key.first;
            t.sound = key.second;
            // Children are counted here, attempts in the combined cell. With 9 of 10 and 1 of 10
            // right, played is 2, notYet is 1 and the combined share is 0.5.
            ++t.played;
            if (!cell.Secure()) ++t.notYet;
            t.combined.Add(cell);
        }
    std::vector<TeachNext> list;
    for (auto& [key, t] : byKey)
        list.push_back(t);
    // The share decides only between equal notYet counts, and the curriculum is searched only when
    // the shares are equal too. Sounds outside the curriculum share one index and keep the map's
    // order.
    std::stable_sort(list.begin(), list.end(), [](const TeachNext& a, const TeachNext& b) {
        if (a.notYet != b.notYet) return a.notYet > b.notYet;
        if (a.combined.Share() != b.combined.Share())
            return a.combined.Share() < b.combined.Share();
        return CurriculumIndex(a.phase, a.sound) < CurriculumIndex(b.phase, b.sound);
    });
    return list;
}

std::vector<std::pair<std::int64_t, Cell>> NotYetGot(
    const std::map<std::int64_t, MasteryMap>& pupils, int phase, const std::string& sound) {
    std::vector<std::pair<std::int64_t, Cell>> list;
    for (const auto& [pupil, map] : pupils) {
        auto it = map.find({phase, sound});
        if (it != map.end() && it->second.Played() && !it->second.Secure())
            list.emplace_back(pupil, it->second);
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second.Share() < b.second.Share();
    });
    return list;
}

std::vector<ToWatch> MostNotYetGot(const std::map<std::int64_t, MasteryMap>& pupils,
                                   std::size_t limit) {
    std::vector<ToWatch> list;
    for (const auto& [pupil, map] : pupils) {
        ToWatch w{pupil, 0, 0};
        for (const auto& [key, cell] : map) {
            if (!cell.Played()) continue;
            ++w.played;
            if (!cell.Secure()) ++w.notYet;
        }
        if (w.notYet > 0) list.push_back(w);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const ToWatch& a, const ToWatch& b) { return a.notYet > b.notYet; });
    if (list.size() > limit) list.resize(limit);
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
