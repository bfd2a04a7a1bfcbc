// Web sessions in the store: found while live, kept alive by use without a write per page view
// (the page does not wait for the renewal), and ended by a new password.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "harness/TeacherHarness.h"
#include "server/store/Accounts.h"
#include "server/teacher/SessionRenewals.h"
#include "server/teacher/WebSessions.h"

namespace velto::test {
namespace {

using server::teacher::WebSessions;

// Counts what a page view asks of the database, to show which views queue behind the saves.
class CountingDatabase : public server::Database {
  public:
    explicit CountingDatabase(server::Database& inner) : inner_(inner) {}
    void Transact(const std::function<void(server::Sql&)>& work) override {
        ++writes;
        inner_.Transact(work);
    }
    void Read(const std::function<void(server::Sql&)>& work) override { inner_.Read(work); }
    server::DatabaseKind Kind() const override { return inner_.Kind(); }
    std::atomic<int> writes{0};

  private:
    server::Database& inner_;
};

TEST(WebSessionsTest, ASessionIsDueARenewalOnceAMinuteAndANewPasswordEndsIt) {
    RunningService service;
    SchoolFixture school = SeedSchool(service.db());
    const std::int64_t t = 1'000'000;
    std::string token;
    auto expiry = [&] {
        std::int64_t at = 0;
        service.db().Transact([&](server::Sql& sql) {
            at = sql.Query("SELECT expires_at FROM web_sessions").at(0).Int(0);
        });
        return at;
    };
    auto find = [&](std::int64_t now) {
        std::optional<server::teacher::WebSession> found;
        service.db().Read([&](server::Sql& sql) { found = WebSessions::Find(sql, token, now); });
        return found;
    };
    service.db().Transact(
        [&](server::Sql& sql) { token = WebSessions::Create(sql, school.teacherId, t).token; });
    ASSERT_TRUE(find(t + 30));
    EXPECT_FALSE(find(t + 30)->renewDue);
    const std::int64_t later = t + WebSessions::kRenewSeconds + 1;
    ASSERT_TRUE(find(later));
    EXPECT_TRUE(find(later)->renewDue);
    EXPECT_EQ(expiry(), t + WebSessions::kLifetime) << "finding writes nothing";
    {
        server::teacher::SessionRenewals renewals(service.db());
        renewals.Renew(token, later - 1);
        renewals.Renew(token, later);
    }  // what is waiting is written before the renewals stop
    EXPECT_EQ(expiry(), later + WebSessions::kLifetime);
    EXPECT_FALSE(find(later)->renewDue);
    EXPECT_FALSE(find(t + 3 * WebSessions::kLifetime));
    // A session that has ended is not brought back by a renewal that was on its way.
    service.db().Transact(
        [&](server::Sql& sql) { WebSessions::Renew(sql, token, t + 3 * WebSessions::kLifetime); });
    EXPECT_FALSE(find(t + 3 * WebSessions::kLifetime));

    service.db().Transact([&](server::Sql& sql) {
        token = WebSessions::Create(sql, school.teacherId, t).token;
        server::ChangePassword(sql, school.teacherId, kTeacherEmail, TeacherHash(), t);
    });
    EXPECT_FALSE(find(t + 1));
}

TEST(WebSessionsTest, APageViewWithoutARenewalDueWritesNothing) {
    TempFolder folder;
    auto db = server::OpenDatabase("", folder.path());
    CountingDatabase counting(*db);
    RunningService service(counting, WithTeacherPages());
    SeedSchool(service.db());
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const int writes = counting.writes;
    for (const char* path : {"/teacher/classes", "/teacher/classes", "/teacher/password"})
        EXPECT_EQ(teacher.Get(path)->status, 200) << path;
    EXPECT_EQ(counting.writes, writes);
}

}  // namespace
}  // namespace velto::test
