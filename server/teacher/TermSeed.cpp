#include "server/teacher/TermSeed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "server/SessionRecord.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"
#include "server/store/Devices.h"
#include "server/store/Sessions.h"
#include "server/teacher/Curriculum.h"
#include "server/teacher/Mastery.h"

namespace velto::server::teacher {
namespace {

const char* kNames[] = {"Ada",   "Ben",  "Cleo",  "Dev",  "Ela",  "Finn", "Gus",  "Hana",
                        "Isla",  "Jay",  "Kit",   "Lola", "Milo", "Nia",  "Omar", "Pia",
                        "Quin",  "Rosa", "Sami",  "Tom",  "Uma",  "Vik",  "Wren", "Xena",
                        "Yusuf", "Zoe",  "Alfie", "Bea",  "Cai",  "Dara"};

// A made-up term lasts ten weeks; every child's sequences are spread over it.
constexpr std::int64_t kTermLength = 70 * 24 * 3600;

struct SeedSound {
    int phase = 0;
    std::string key;
    std::vector<std::string> words;
    std::vector<std::string> aliens;
};

// What a child tapped or dragged when wrong, in the keys each game records.
nlohmann::json WrongMeta(const std::string& game, const SeedSound& sound, std::mt19937& random) {
    static const std::vector<std::string> kSpellings = {"s", "a", "t",  "p",  "i", "n",
                                                        "m", "d", "sh", "ch", "th"};
    static const std::vector<std::string> kFallback = {"ship", "chip", "cat", "map"};
    auto pick = [&](const std::vector<std::string>& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
    };
    const std::vector<std::string>& words = sound.words.empty() ? kFallback : sound.words;
    const std::string word = pick(words);
    std::vector<std::string> spellings;
    for (std::size_t at = 0; at <= sound.key.size();) {
        std::size_t end = sound.key.find('-', at);
        if (end == std::string::npos) end = sound.key.size();
        std::string spelling = sound.key.substr(at, end - at);
        std::replace(spelling.begin(), spelling.end(), '?', '_');
        spellings.push_back(spelling);
        at = end + 1;
    }
    const std::string spelling = pick(spellings);
    std::string wrong = pick(kSpellings);
    if (wrong == spelling) wrong = spelling == "s" ? "a" : "s";
    if (game == "FindTheSound") return {{"sound", wrong}};
    if (game == "TrickyWords") {
        std::string other = pick(words);
        // Another word of the same button where it has one, as a child's slip would be.
        for (int tries = 0; other == word && tries < 8; ++tries)
            other = pick(words);
        if (other == word) other = pick(kFallback);
        return {{"word", word}, {"chosen", other}};
    }
    if (game == "Hangman") return {{"pressed", wrong}, {"word", word}, {"asked", spelling}};
    if (game == "HowLettersWork") return {{"word", word}, {"asked", spelling}, {"chosen", wrong}};
    if (game == "SoundButton")
        return {{"Letters", wrong}, {"word", word}, {"button", wrong.size() > 1 ? "-" : "."}};
    if (game == "AlienWords") {
        // A made-up word given to the book, or a real one fed to the alien.
        const bool alien = !sound.aliens.empty() && std::bernoulli_distribution(0.5)(random);
        return {{"word", alien ? pick(sound.aliens) : word},
                {"alien", alien ? "true" : "false"},
                {"chosen", alien ? "book" : "alien"}};
    }
    if (game == "MatchingPictures" || game == "PictureMatching") {
        std::string other = pick(words);
        // Another word of the same button where it has one, as a child's slip would be.
        for (int tries = 0; other == word && tries < 8; ++tries)
            other = pick(words);
        if (other == word) other = pick(kFallback);
        return {{"picture", word}, {"word", other}};
    }
    return nlohmann::json::object();
}

}  // namespace

std::int64_t SeedTerm(Database& db, const TermSeedOptions& o, std::int64_t now) {
    std::mt19937 random(o.seed);
    std::vector<SeedSound> sounds;
    for (const PhaseSounds& p : CurriculumSounds())
        for (std::size_t k = 0; k < p.keys.size(); ++k)
            sounds.push_back({p.phase, p.keys[k], p.words[k], p.aliens[k]});
    if (sounds.empty()) throw std::runtime_error("the curriculum has no sounds");
    // Tricky words is a sequence of its own, on the phase's "tricky" button, not a game of a sound.
    constexpr const char* kTricky = "TrickyWords";
    std::vector<std::string> gameNames;
    for (auto& [name, title] : GameTitles())
        if (name != kTricky) gameNames.push_back(name);
    if (gameNames.empty()) throw std::runtime_error("the game list is empty");

    std::int64_t classId = 0;
    db.Transact([&](Sql& sql) {
        auto teacher = FindAccount(sql, NormalizeEmail(o.teacherEmail));
        if (!teacher) throw std::runtime_error("no account for " + o.teacherEmail);
        classId = CreateClass(sql, teacher->schoolId.value_or(0), teacher->id, o.className, now);
        const std::string installation = "term-seed-" + std::to_string(classId);
        EnrolDevice(sql, installation, teacher->id, false, now);
        auto device = ActiveDevice(sql, installation);

        for (int n = 0; n < o.pupils; ++n) {
            const std::string name = std::string(kNames[n % std::size(kNames)]) +
                                     (n >= static_cast<int>(std::size(kNames))
                                          ? " " + std::to_string(n / std::size(kNames) + 1)
                                          : "");
            const std::int64_t pupil = CreatePupil(sql, classId, name, now);
            // A strength per child; each moves on through the curriculum at their own pace.
            const double strength = std::uniform_real_distribution<double>(0.68, 0.99)(random);
            const double pace = std::uniform_real_distribution<double>(0.3, 0.9)(random);
            // A few children stopped playing a while ago: away, or not keen.
            const std::int64_t stopped =
                n % 9 == 4 ? std::uniform_int_distribution<std::int64_t>(8, 20)(random) * 86400 : 0;
            for (int s = 0; s < o.sequencesPerPupil; ++s) {
                const std::size_t reach =
                    std::min(sounds.size() - 1, static_cast<std::size_t>(s * pace) + 1);
                const SeedSound& seedSound =
                    sounds[std::uniform_int_distribution<std::size_t>(0, reach)(random)];
                const int phase = seedSound.phase;
                const std::string& sound = seedSound.key;
                // Newer sounds are harder.
                const double p =
                    std::clamp(strength - 0.004 * static_cast<double>(reach), 0.2, 0.98);
                SessionRecord record;
                record.phase = phase;
                record.sound = sound;
                record.playerId = std::to_string(pupil);
                int right = 0, all = 0, lives = 3;
                nlohmann::json games = nlohmann::json::array();
                const bool tricky = sound == "tricky";
                const int gamesWanted = tricky ? 3 : phase == 2 ? 7 : 8;
                for (int g = 0; g < gamesWanted && lives > 0; ++g) {
                    GameRecord game;
                    game.name = tricky ? kTricky
                                       : gameNames[std::uniform_int_distribution<std::size_t>(
                                             0, gameNames.size() - 1)(random)];
                    game.sound = sound;
                    game.words = "[]";
                    nlohmann::json attempts = nlohmann::json::array();
                    for (int a = 0; a < 3 && lives > 0; ++a) {
                        const bool ok = std::bernoulli_distribution(p)(random);
                        nlohmann::json meta =
                            ok ? nlohmann::json::object() : WrongMeta(game.name, seedSound, random);
                        game.attempts.push_back({ok, meta.dump()});
                        attempts.push_back({{"success", ok}, {"meta", meta}});
                        ++all;
                        if (ok)
                            ++right;
                        else
                            --lives;
                        if (ok && a >= 1) break;
                    }
                    games.push_back({{"name", game.name},
                                     {"sound", sound},
                                     {"words", nlohmann::json::array()},
                                     {"attempts", attempts}});
                    record.games.push_back(std::move(game));
                }
                const bool won = lives > 0;
                record.xp = won ? (all ? right * 15 / all : 0) : 1;
                record.percentComplete = record.xp / 15.0;
                nlohmann::ordered_json text{{"xp", record.xp},
                                            {"percentComplete", record.percentComplete},
                                            {"phase", phase},
                                            {"sound", sound},
                                            {"playerId", record.playerId},
                                            {"games", games}};
                SessionToStore store;
                store.deviceId = device ? device->id : 0;
                store.installationId = installation;
                store.pupilId = pupil;
                store.record = &record;
                store.text = text.dump();
                // Spread over the term, oldest first, at a time of the school day.
                const std::int64_t span = kTermLength - stopped;
                store.now = now - stopped -
                            span * (o.sequencesPerPupil - s) / std::max(1, o.sequencesPerPupil) +
                            std::uniform_int_distribution<std::int64_t>(0, 3600)(random);
                store.now = std::min(store.now, now);
                SaveSession(sql, store);
            }
        }
    });
    return classId;
}

}  // namespace velto::server::teacher
