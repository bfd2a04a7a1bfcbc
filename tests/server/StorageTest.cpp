// The store on both backends: migrations, accounts and their throttled logins, devices and
// nonces, classes, and sessions with their idempotency keys.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "harness/ServiceHarness.h"
#include "server/Login.h"
#include "server/SignedCall.h"
#include "server/storage/Migrations.h"
#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"
#include "server/store/StoreErrors.h"
#include "server/teacher/Mastery.h"
#include "service/PupilAvatars.h"
#include "tests/server/Backends.h"

namespace velto::test {
namespace {

using namespace server;

// Runs the same store checks against each backend, calling the store functions directly with no
// HTTP service in between. Each test gets its own BackendData and a first connection, seeds the
// school, and then works inside Transact, where a thrown exception undoes the whole step. Calling
// data.Open() again gives a second connection to the same database, which the migration test
// relies on. Times are plain numbers passed in by the test, so nothing here waits for a real
// clock.
class StorageTest : public testing::TestWithParam<Backend> {
  protected:
    BackendData data{GetParam()};
    // Declared after data because members are destroyed in reverse order, so the connection closes
    // before the data it came from goes away.
    std::unique_ptr<Database> db = data.Open();
};

// One game with two attempts, one flagged true and one false. The completed share is xp out of 15,
// so 12 gives 0.8 and 15 gives 1.0. The playerId is fixed, as the tests pass the pupil to
// SaveSession separately.
SessionRecord Record(int xp, int phase, const std::string& sound) {
    SessionRecord r;
    r.xp = xp;
    r.percentComplete = xp / 15.0;
    r.phase = phase;
    r.sound = sound;
    r.playerId = "1";
    r.games.push_back({"Hangman", sound, "[]", {{true, "{\"chosen\":\"a\"}"}, {false, "{}"}}});
    return r;
}

TEST_P(StorageTest, MigrationsRunOnceAndRefuseANewerDatabase) {
    SeedSchool(*db);
    auto again = data.Open();
    // The database is already up to date, so this must change nothing and still return the newest
    // version. The row count below shows that no migration was recorded twice, and the four pupils
    // that the seeded data survived.
    EXPECT_EQ(ApplyMigrations(*again), Migrations().back().version);
    again->Transact([](Sql& sql) {
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM schema_migrations", {}).at(0).Int(0),
                  static_cast<std::int64_t>(Migrations().size()));
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM pupils", {}).at(0).Int(0), 4);
    });
    db->Transact([](Sql& sql) {
        sql.Query("INSERT INTO schema_migrations (version, name, applied_at) VALUES (99, 'x', 0)",
                  {});
    });
    // A plain try block instead of EXPECT_THROW, because the message must also name the version
    // that was found.
    try {
        data.Open();
        FAIL() << "a database newer than the service was opened";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99"), std::string::npos) << e.what();
    }
}

// A school's stored sequences, written under the schema before the newest migration, read the
// same after it, and saving and deleting go on as before.
TEST_P(StorageTest, SessionsStoredBeforeTheNewestMigrationKeepTheirGamesAndAttempts) {
    BackendData older{GetParam()};
    SchoolFixture s;
    std::vector<teacher::WrongAnswer> before;
    const auto wrongs = [&](Sql& sql) { return teacher::WrongAnswers(sql, s.amara, 3, "sh"); };
    const int newest = Migrations().back().version;
    {
        std::unique_ptr<Database> raw;
        if (GetParam() == Backend::Postgres)
            raw = std::make_unique<PostgresDatabase>(older.Url());
        else
            raw = std::make_unique<SqliteDatabase>(older.Folder() + "/velto.sqlite");
        raw->Transact([&](Sql& sql) {
            sql.Script(
                "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "applied_at BIGINT NOT NULL)");
            for (const Migration& m : Migrations()) {
                if (m.version == newest) break;
                sql.Script(GetParam() == Backend::Postgres ? m.postgres : m.sqlite);
                sql.Query("INSERT INTO schema_migrations VALUES (?, ?, 0)",
                          {std::int64_t{m.version}, std::string(m.name)});
            }
        });
        s = SeedSchool(*raw);
        raw->Transact([&](Sql& sql) {
            EnrolDevice(sql, "dev", s.teacherId, false, 1);
            const std::int64_t device = ActiveDevice(sql, "dev")->id;
            SessionRecord first = Record(7, 3, "sh"), second = Record(2, 3, "sh");
            second.games[0].attempts.push_back({false, "{\"chosen\":\"b\"}"});
            SaveSession(sql, {device, "dev", "k-1", s.amara, &first, "{}", 10});
            SaveSession(sql, {device, "dev", "k-2", s.amara, &second, "{}", 20});
            SaveSession(sql, {device, "dev", "k-3", s.ben, &first, "{}", 30});
            before = wrongs(sql);
        });
    }
    ASSERT_EQ(before.size(), 2u);
    auto migrated = older.Open();
    migrated->Transact([&](Sql& sql) {
        EXPECT_EQ(sql.Query("SELECT MAX(version) FROM schema_migrations").at(0).Int(0), newest);
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_games").at(0).Int(0), 3);
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_attempts").at(0).Int(0), 7);
        const std::vector<teacher::WrongAnswer> after = wrongs(sql);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].chosen, before[i].chosen);
            EXPECT_EQ(after[i].times, before[i].times);
        }
        SessionRecord third = Record(15, 3, "sh");
        EXPECT_EQ(SaveSession(
                      sql, {ActiveDevice(sql, "dev")->id, "dev", "k-4", s.amara, &third, "{}", 40}),
                  SaveOutcome::Stored);
        DeletePupilRecords(sql, s.amara);
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_attempts").at(0).Int(0), 2);
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_games").at(0).Int(0), 1);
        EXPECT_EQ(CountSessions(sql), 1);
    });
}

// Two copies' connections take session ids from runs of their own, so a later save may have the
// smaller id; a pupil's wrong answers still come in the order they were played.
TEST_P(StorageTest, WrongAnswersFollowArrivalWhateverTheSessionIds) {
    if (GetParam() != Backend::Postgres) GTEST_SKIP() << "SQLite's ids follow arrival";
    SchoolFixture s = SeedSchool(*db);
    PostgresDatabase first(data.Url(), 2), second(data.Url(), 2);
    first.Transact([&](Sql& sql) { EnrolDevice(sql, "dev", s.teacherId, false, 1); });
    std::int64_t device = 0;
    db->Read([&](Sql& sql) { device = ActiveDevice(sql, "dev")->id; });
    int n = 0;
    for (Database* copy : {&first, &second, &first}) {
        ++n;
        SessionRecord r = Record(5, 3, "sh");
        r.games[0].attempts = {{false, "{\"chosen\":\"" + std::to_string(n) + "\"}"}};
        copy->Transact([&](Sql& sql) {
            SaveSession(sql, {device, "dev", "k-" + std::to_string(n), s.amara, &r, "{}", 10 * n});
        });
    }
    db->Read([&](Sql& sql) {
        // The second save's id is past the third's.
        EXPECT_GT(sql.Query("SELECT id FROM sessions WHERE received_at = 20").at(0).Int(0),
                  sql.Query("SELECT id FROM sessions WHERE received_at = 30").at(0).Int(0));
        std::string order;
        for (const teacher::WrongAnswer& w : teacher::WrongAnswers(sql, s.amara, 3, "sh"))
            order += w.chosen;
        EXPECT_EQ(order, "123");
    });
}

TEST_P(StorageTest, AFailedTransactionLeavesNothingAndTextIsStoredVerbatim) {
    SchoolFixture s = SeedSchool(*db);
    const std::string before = TableCounts(*db);
    // The pupil is really inserted before the throw, so equal counts afterwards prove a rollback.
    // Transact must also pass the exception on to the caller.
    EXPECT_THROW(db->Transact([&](Sql& sql) {
        CreatePupil(sql, s.robins, "half made", 2);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(TableCounts(*db), before);

    // Mixes a quote, a comment mark, both styles of placeholder, a backslash and a non-ASCII
    // letter. Text pasted into the SQL, or placeholders rewritten inside a value, would change it
    // or fail.
    const std::string sly = "Robert'); DROP TABLE pupils;-- \"?\" $1 \\ \u00e9";
    db->Transact([&](Sql& sql) { CreatePupil(sql, s.owls, sly, 2); });
    db->Transact([&](Sql& sql) {
        auto classes = ClassesOfTeacher(sql, s.teacherId);
        ASSERT_EQ(classes.size(), 2u);
        // Owls comes second because classes are listed in the order they were made, not by name,
        // and the new pupil follows Grace.
        EXPECT_EQ(classes[1].pupils.back().name, sly);
        EXPECT_THROW(CreateClass(sql, s.schoolId, s.teacherId, "Owls", 3), StoreConflict);
    });
}

TEST_P(StorageTest, ClassesListTheTeachersOwnInOrderWithXpFromSessions) {
    SchoolFixture s = SeedSchool(*db);
    db->Transact([&](Sql& sql) {
        std::string key = EnrolDevice(sql, "dev1", s.teacherId, false, 5);
        auto device = ActiveDevice(sql, "dev1");
        ASSERT_TRUE(device);
        SessionRecord r = Record(7, 2, "s");
        // Neither save has an idempotency key, so two identical records both count: 7 + 7 gives
        // Ben the 14 expected below, while Amara stays at 0.
        for (int i = 0; i < 2; ++i)
            SaveSession(sql, {device->id, "dev1", std::nullopt, s.ben, &r, "{}", 5});
        auto classes = ClassesOfTeacher(sql, s.teacherId);
        ASSERT_EQ(classes.size(), 2u);
        EXPECT_EQ(classes[0].name, "Robins");
        ASSERT_EQ(classes[0].pupils.size(), 2u);
        EXPECT_EQ(classes[0].pupils[0].xp, 0);
        EXPECT_EQ(classes[0].pupils[1].xp, 14);
        EXPECT_TRUE(ClassesOfTeacher(sql, s.parentId).empty());
        // Grace is in the teacher's second class, so the check has to cover all of that teacher's
        // classes and not just the first.
        EXPECT_TRUE(IsPupilOfTeacher(sql, s.grace, s.teacherId));
        EXPECT_FALSE(IsPupilOfTeacher(sql, s.stranger, s.teacherId));
    });
}

TEST_P(StorageTest, EveryNewPupilOfAClassGetsAPictureNoOneElseThereHasWhileTheyLast) {
    SchoolFixture s = SeedSchool(*db);
    db->Transact([&](Sql& sql) {
        std::int64_t big = CreateClass(sql, s.schoolId, s.teacherId, "Big", 1);
        // A pupil from before pictures shows the one the game derives from the id.
        sql.Query("INSERT INTO pupils (class_id, name, created_at) VALUES (?, 'Old', 1)", {big});
        CreatePupil(sql, big, "Chosen", 1, "green-frog");
        for (std::size_t i = 2; i < PupilAvatars::kCount; ++i)
            CreatePupil(sql, big, "Pupil " + std::to_string(i), 1);
        auto pupilsOf = [&](std::int64_t classId) {
            for (const ClassInfo& c : ClassesOfTeacher(sql, s.teacherId))
                if (c.id == classId) return c.pupils;
            return std::vector<PupilInfo>{};
        };
        std::set<std::string> shown;
        for (const PupilInfo& p : pupilsOf(big)) {
            EXPECT_TRUE(PupilAvatars::IsKey(p.avatar)) << p.name << " " << p.avatar;
            shown.insert(p.avatar);
        }
        EXPECT_EQ(pupilsOf(big).front().avatar,
                  PupilAvatars::KeyForId(std::to_string(pupilsOf(big).front().id)));
        EXPECT_EQ(shown.size(), PupilAvatars::kCount) << "two pupils of the class look alike";
        // Once all are taken a picture comes round again; an unknown key is refused.
        std::int64_t more = CreatePupil(sql, big, "One more", 1);
        EXPECT_TRUE(PupilAvatars::IsKey(pupilsOf(big).back().avatar));
        EXPECT_EQ(pupilsOf(big).back().id, more);
        EXPECT_THROW(CreatePupil(sql, big, "Odd", 1, "plaid-unicorn"), StoreConflict);
        EXPECT_THROW(SetPupilAvatar(sql, more, "'; DROP TABLE pupils; --"), StoreConflict);
        SetPupilAvatar(sql, more, "blue-owl");
        EXPECT_EQ(pupilsOf(big).back().avatar, "blue-owl");
        // Another class starts the set afresh.
        std::int64_t small = CreateClass(sql, s.schoolId, s.teacherId, "Small", 1);
        CreatePupil(sql, small, "First", 1);
        EXPECT_EQ(pupilsOf(small).front().avatar, PupilAvatars::KeyAt(0));
    });
}

TEST_P(StorageTest, AnotherEnrolmentRevokesTheOldDeviceAndNoncesArePerDevice) {
    SchoolFixture s = SeedSchool(*db);
    db->Transact([&](Sql& sql) {
        std::string first = EnrolDevice(sql, "tablet", s.teacherId, false, 5);
        auto old = ActiveDevice(sql, "tablet");
        std::string second = EnrolDevice(sql, "tablet", s.teacherId, false, 6);
        auto now = ActiveDevice(sql, "tablet");
        ASSERT_TRUE(old && now);
        EXPECT_EQ(first.size(), 64u);
        EXPECT_NE(first, second);
        EXPECT_EQ(now->key, second);
        EXPECT_NE(now->id, old->id);
        EXPECT_TRUE(HasRevokedDevice(sql, "tablet"));
        EXPECT_FALSE(HasRevokedDevice(sql, "other"));

        EXPECT_TRUE(UseNonce(sql, now->id, "-17"));
        EXPECT_FALSE(UseNonce(sql, now->id, "-17"));
        EXPECT_TRUE(UseNonce(sql, old->id, "-17"));
        // Nonces are numbers: another spelling of one used is used too.
        EXPECT_TRUE(UseNonce(sql, now->id, "2147483647"));
        EXPECT_FALSE(UseNonce(sql, now->id, "02147483647"));
        EXPECT_FALSE(UseNonce(sql, now->id, "2147483648"));

        EXPECT_TRUE(RevokeInstallation(sql, "tablet", 7));
        EXPECT_FALSE(ActiveDevice(sql, "tablet"));
        EXPECT_FALSE(RevokeInstallation(sql, "tablet", 8));
    });
}

TEST_P(StorageTest, ANonceIsTakenOnceUnderConcurrency) {
    SchoolFixture s = SeedSchool(*db);
    std::int64_t device = 0;
    db->Transact([&](Sql& sql) {
        EnrolDevice(sql, "busy", s.teacherId, false, 5);
        device = ActiveDevice(sql, "busy")->id;
    });
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    // Eight threads each try the same 40 nonces, 320 tries in all, and exactly one try per nonce
    // may win. A separate look-up and insert could let two threads both succeed.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int n = 0; n < 40; ++n) {
                bool fresh = false;
                db->Transact([&](Sql& sql) { fresh = UseNonce(sql, device, std::to_string(n)); });
                // Counted after Transact has returned, so a nonce whose transaction failed is
                // never included.
                if (fresh) ++taken;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(taken.load(), 40);
}

TEST_P(StorageTest, ARecordIsStoredOncePerIdempotencyKeyAndTheBestResultCounts) {
    SchoolFixture s = SeedSchool(*db);
    db->Transact([&](Sql& sql) {
        EnrolDevice(sql, "dev", s.teacherId, false, 5);
        auto device = ActiveDevice(sql, "dev");
        SessionRecord good = Record(12, 3, "sh"), poor = Record(3, 3, "sh"),
                      other = Record(15, 2, "a");
        EXPECT_EQ(SaveSession(sql, {device->id, "dev", "k-1", s.amara, &good, "{\"a\":1}", 5}),
                  SaveOutcome::Stored);
        // The repeat carries a different record, yet the first one stays: the key decides, not the
        // content.
        EXPECT_EQ(SaveSession(sql, {device->id, "dev", "k-1", s.amara, &poor, "{}", 6}),
                  SaveOutcome::AlreadyStored);
        EXPECT_EQ(SaveSession(sql, {device->id, "dev", "k-2", s.amara, &poor, "{}", 6}),
                  SaveOutcome::Stored);
        // The same key from another installation is another record.
        EXPECT_EQ(SaveSession(sql, {device->id, "dev-b", "k-1", s.amara, &other, "{}", 6}),
                  SaveOutcome::Stored);
        EXPECT_EQ(CountSessions(sql), 3);
        // Three stored records with two attempts each; the refused repeat must leave no attempts
        // behind.
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_attempts", {}).at(0).Int(0), 6);

        auto progress = BestProgress(sql, s.amara);
        ASSERT_EQ(progress.size(), 2u);
        // Results come ordered by phase, so the phase 2 record saved last is listed first. For
        // phase 3 the better 12 / 15 = 0.8 stands, although 3 / 15 = 0.2 was stored after it.
        EXPECT_EQ(progress[0].phase, 2);
        EXPECT_DOUBLE_EQ(progress[0].value, 1.0);
        EXPECT_EQ(progress[1].sound, "sh");
        EXPECT_DOUBLE_EQ(progress[1].value, 12 / 15.0);
        EXPECT_TRUE(BestProgress(sql, s.grace).empty());
    });
}

TEST_P(StorageTest, ManyAttemptsGoInBatchesAndTheirTextIsStoredAsSent) {
    SchoolFixture s = SeedSchool(*db);
    SessionRecord big = Record(10, 4, "igh");
    big.games.assign(9, big.games[0]);
    big.games[8].attempts.assign(150, {true, "{}"});
    // Text that quoting or escaping on the way in would change.
    const std::string sly = "{\"chosen\":\"a'\\\"?$1 \u00e9\\n\"}";
    big.games[7].name = "Hang'man \"?\" $2";
    big.games[7].words = "[\"ch\\\\ip\",\"\u00e9t\u00e9\"]";
    big.games[7].attempts[1].meta = sly;
    big.games[6].sound = "tab\there\x01\x1f";
    db->Transact([&](Sql& sql) {
        EnrolDevice(sql, "dev", s.teacherId, false, 5);
        SaveSession(sql,
                    {ActiveDevice(sql, "dev")->id, "dev", std::nullopt, s.amara, &big, "{}", 5});
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_games", {}).at(0).Int(0), 9);
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM session_attempts WHERE game_index = 8", {})
                      .at(0)
                      .Int(0),
                  150);
        SqlRow game = sql.Query("SELECT name, words FROM session_games WHERE game_index = 7").at(0);
        EXPECT_EQ(game.Text(0), big.games[7].name);
        EXPECT_EQ(game.Text(1), big.games[7].words);
        EXPECT_EQ(sql.Query("SELECT sound FROM session_games WHERE game_index = 6").at(0).Text(0),
                  big.games[6].sound);
        EXPECT_EQ(sql.Query("SELECT meta, success FROM session_attempts WHERE game_index = 7 "
                            "AND attempt_index = 1")
                      .at(0)
                      .Text(0),
                  sly);
    });
}

TEST_P(StorageTest, FailedLoginsAreThrottledPerAddress) {
    SeedSchool(*db);
    const std::int64_t t = 1'000'000;
    // Spaces around the address and its letter case do not matter, so neither can be used to get a
    // fresh failure count.
    EXPECT_EQ(Login(*db, " Teacher@School.TEST ", kTeacherPassword, t).outcome, LoginOutcome::Ok);
    for (int i = 0; i < LoginThrottle::kMaxFailures; ++i)
        EXPECT_EQ(Login(*db, kTeacherEmail, "guess", t + i).outcome, LoginOutcome::Wrong);
    EXPECT_EQ(Login(*db, kTeacherEmail, kTeacherPassword, t + 10).outcome, LoginOutcome::Throttled);
    // Another address is not locked with it.
    EXPECT_EQ(Login(*db, kParentEmail, kParentPassword, t + 10).outcome, LoginOutcome::Ok);
    // The lock began with the last guess, before t + 10, so by this time it has run out.
    EXPECT_EQ(
        Login(*db, kTeacherEmail, kTeacherPassword, t + 10 + LoginThrottle::kLockSeconds).outcome,
        LoginOutcome::Ok);
    // Failures spread wider than the window never lock.
    for (int i = 0; i < 2 * LoginThrottle::kMaxFailures; ++i)
        Login(*db, kParentEmail, "guess", t + i * LoginThrottle::kFailureWindow / 2);
    EXPECT_EQ(Login(*db, kParentEmail, kParentPassword,
                    t + 2 * LoginThrottle::kMaxFailures * LoginThrottle::kFailureWindow / 2)
                  .outcome,
              LoginOutcome::Ok);
}

TEST_P(StorageTest, ParallelWrongPasswordsCannotRacePastTheLock) {
    SeedSchool(*db);
    const std::int64_t t = 1'000'000;
    std::atomic<int> wrong{0};
    std::atomic<int> throttled{0};
    std::vector<std::thread> guesses;
    for (int i = 0; i < 200; ++i)
        guesses.emplace_back([&, i] {
            auto outcome = Login(*db, kTeacherEmail, "guess " + std::to_string(i), t).outcome;
            ++(outcome == LoginOutcome::Wrong ? wrong : throttled);
        });
    for (std::thread& g : guesses)
        g.join();
    // Only the attempts the lock allows had their password checked at all.
    EXPECT_EQ(wrong.load(), LoginThrottle::kMaxFailures);
    EXPECT_EQ(throttled.load(), 200 - LoginThrottle::kMaxFailures);
    EXPECT_EQ(Login(*db, kTeacherEmail, kTeacherPassword, t + 1).outcome, LoginOutcome::Throttled);
    EXPECT_EQ(Login(*db, kTeacherEmail, kTeacherPassword, t + LoginThrottle::kLockSeconds).outcome,
              LoginOutcome::Ok);
}

TEST_P(StorageTest, TotalsKeptAsSavesArriveAgreeWithTheSessionsStored) {
    SchoolFixture s = SeedSchool(*db);
    // The totals as they would be added up from every stored session and attempt.
    const std::string fromSessions =
        "SELECT s.pupil_id, s.phase, s.sound, COALESCE(SUM(a.r), 0), COALESCE(SUM(a.n), 0), "
        "COUNT(*), SUM(CASE WHEN s.xp >= 2 THEN 1 ELSE 0 END), MAX(s.percent_complete), "
        "MAX(s.received_at) FROM sessions s LEFT JOIN (SELECT session_id, SUM(success) AS r, "
        "COUNT(*) AS n FROM "
        "session_attempts GROUP BY session_id) a ON a.session_id = s.id "
        "GROUP BY s.pupil_id, s.phase, s.sound ORDER BY 1, 2, 3";
    const std::string kept =
        "SELECT pupil_id, phase, sound, right_answers, attempts, sequences, won, best_percent, "
        "last_played FROM pupil_sound_totals ORDER BY 1, 2, 3";
    db->Transact([&](Sql& sql) {
        EnrolDevice(sql, "dev", s.teacherId, false, 1);
        auto device = ActiveDevice(sql, "dev");
        int n = 0;
        for (std::int64_t pupil : {s.amara, s.ben, s.amara})
            for (int xp : {0, 1, 7, 15}) {
                SessionRecord r = Record(xp, 2 + n % 2, n % 3 ? "s" : "sh");
                // A sequence with no games at all counts as played, with no attempts.
                if (n % 5 == 0) r.games.clear();
                const std::string key = "k-" + std::to_string(n++);
                SaveSession(sql, {device->id, "dev", key, pupil, &r, "{}", 100 - n});
                // The same idempotency key again adds nothing.
                SaveSession(sql, {device->id, "dev", key, pupil, &r, "{}", 200});
            }
        auto text = [&](const std::string& query) {
            std::string out;
            for (const SqlRow& row : sql.Query(query))
                for (std::size_t c = 0; c < row.cells.size(); ++c)
                    out += row.Text(c) + (c + 1 < row.cells.size() ? "," : "\n");
            return out;
        };
        EXPECT_EQ(text(kept), text(fromSessions));
        EXPECT_NE(text(kept), "");
        // Deleting a pupil for good takes the totals with the sessions.
        sql.Query(
            "DELETE FROM session_attempts WHERE session_id IN "
            "(SELECT id FROM sessions WHERE pupil_id = ?)",
            {s.ben});
        sql.Query(
            "DELETE FROM session_games WHERE session_id IN "
            "(SELECT id FROM sessions WHERE pupil_id = ?)",
            {s.ben});
        sql.Query("DELETE FROM sessions WHERE pupil_id = ?", {s.ben});
        sql.Query("DELETE FROM pupils WHERE id = ?", {s.ben});
        EXPECT_EQ(text(kept), text(fromSessions));
    });
}

TEST_P(StorageTest, ParallelTransactionsCommitTogetherAndAFailedOneUndoesOnlyItself) {
    std::vector<std::thread> writers;
    std::atomic<int> refused{0};
    std::atomic<int> badStatements{0};
    for (int i = 0; i < 40; ++i)
        writers.emplace_back([&, i] {
            try {
                db->Transact([&](Sql& sql) {
                    CreateSchool(sql, "School " + std::to_string(i), 1);
                    if (i % 4 == 0) throw StoreConflict("refused on purpose");
                    // A statement the database itself refuses: on PostgreSQL it ends the whole
                    // transaction, whatever else was committed with it.
                    if (i % 4 == 1)
                        sql.Query("INSERT INTO schools (name, created_at) VALUES (NULL, 1)");
                    CreateSchool(sql, "Annexe " + std::to_string(i), 1);
                });
            } catch (const StoreConflict&) {
                ++refused;
            } catch (const DatabaseError&) {
                ++badStatements;
            }
        });
    for (std::thread& w : writers)
        w.join();
    EXPECT_EQ(refused.load(), 10);
    EXPECT_EQ(badStatements.load(), 10);
    db->Transact([&](Sql& sql) {
        // Both schools of each kept transaction, neither of a refused one.
        EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM schools").at(0).Int(0), 40);
        EXPECT_FALSE(FindSchool(sql, "School 4"));
        EXPECT_FALSE(FindSchool(sql, "School 5"));
        EXPECT_TRUE(FindSchool(sql, "Annexe 6"));
    });
}

TEST_P(StorageTest, ParallelTransactionsOnPostgresqlShareCommits) {
    if (GetParam() != Backend::Postgres) GTEST_SKIP() << "SQLite has one writer anyway";
    std::mutex mutex;
    std::set<std::string> transactions;
    std::vector<std::thread> writers;
    for (int i = 0; i < 40; ++i)
        writers.emplace_back([&, i] {
            db->Transact([&](Sql& sql) {
                CreateSchool(sql, "School " + std::to_string(i), 1);
                const std::string id = sql.Query("SELECT txid_current()").at(0).Text(0);
                std::lock_guard lock(mutex);
                transactions.insert(id);
            });
        });
    for (std::thread& w : writers)
        w.join();
    db->Read(
        [&](Sql& sql) { EXPECT_EQ(sql.Query("SELECT COUNT(*) FROM schools").at(0).Int(0), 40); });
    // Some of the 40 were committed together, in a transaction that several of them saw.
    EXPECT_LT(transactions.size(), 40u);
}

TEST_P(StorageTest, AReadCannotWrite) {
    SchoolFixture s = SeedSchool(*db);
    EXPECT_THROW(db->Read([&](Sql& sql) {
        sql.Query("UPDATE schools SET name = 'Changed' WHERE id = ?", {s.schoolId});
    }),
                 DatabaseError);
    db->Read([&](Sql& sql) { EXPECT_EQ(SchoolName(sql, s.schoolId), "Hill Primary"); });
}

TEST_P(StorageTest, ReadsGoOnWhileAWriterHoldsItsTransaction) {
    SchoolFixture s = SeedSchool(*db);
    std::promise<void> writing;
    std::promise<void> readDone;
    std::thread writer([&] {
        db->Transact([&](Sql& sql) {
            sql.Query("UPDATE schools SET name = 'Changing' WHERE id = ?", {s.schoolId});
            writing.set_value();
            // Held until the read is over (or long enough to show it waited).
            readDone.get_future().wait_for(std::chrono::seconds(20));
        });
    });
    writing.get_future().wait();
    std::string name;
    auto read = std::async(std::launch::async, [&] {
        db->Read([&](Sql& sql) { name = SchoolName(sql, s.schoolId); });
    });
    const bool beside = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    readDone.set_value();
    writer.join();
    read.get();
    // PostgreSQL reads beside writers as well; SQLite's readers have their own connections.
    EXPECT_TRUE(beside);
    // What the read saw is what was committed before it.
    EXPECT_EQ(name, "Hill Primary");
}

TEST_P(StorageTest, ADeviceUnlinkedBetweenItsCheckAndItsWriteIsRefused) {
    SchoolFixture s = SeedSchool(*db);
    TestDevice device{"tab", ""};
    db->Transact([&](Sql& sql) { device.key = EnrolDevice(sql, "tab", s.teacherId, false, 1); });
    httplib::Request req;
    req.body = "{}";
    req.headers = device.Sign(req.body);
    const Device checked = CheckOutsideWrites(*db, req);
    db->Transact([&](Sql& sql) { RevokeInstallation(sql, "tab", 2); });
    try {
        db->Transact([&](Sql& sql) { ClaimSignedCall(sql, checked, req); });
        ADD_FAILURE() << "the unlinked device's call was taken";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.code, codes::kRevokedDevice);
    }
}

TEST(SqliteFileTest, TheDataFolderAndItsFilesAreTheServiceUsersAlone) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path data = fs::path(folder.path()) / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::all);
    auto db = OpenDatabase("", data.string());
    db->Transact([](Sql& sql) { sql.Query("SELECT COUNT(*) FROM schools"); });
    EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
    for (const char* file : {"velto.sqlite", "velto.sqlite-wal", "velto.sqlite-shm"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(data / file));
        EXPECT_EQ(fs::status(data / file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // A save answered "ok" is on the disk, power cut or not: each commit is synced beside the
    // writer before its requests are answered.
    auto& full = dynamic_cast<SqliteDatabase&>(*db);
    const std::uint64_t syncs = full.LogSyncs();
    db->Transact([](Sql& sql) { sql.Query("UPDATE schools SET name = name"); });
    EXPECT_GT(full.LogSyncs(), syncs);
    // The benchmark's file without a sync per commit, so what FULL costs is measured at all.
    SqliteDatabase normal((data / "normal.sqlite").string(), SqliteSync::Normal);
    std::string synchronous;
    normal.Transact([&](Sql& sql) { synchronous = sql.Query("PRAGMA synchronous").at(0).Text(0); });
    EXPECT_EQ(synchronous, "1");
    EXPECT_EQ(normal.LogSyncs(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

}  // namespace
}  // namespace velto::test
