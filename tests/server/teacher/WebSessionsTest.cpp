// Web sessions in the store: found while live, kept alive by use without a write per page view,
// and ended by a new password.

#include <gtest/gtest.h>

#include "server/store/Accounts.h"
#include "server/teacher/WebSessions.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

using server::teacher::WebSessions;

TEST(WebSessionsTest, UseRenewsASessionAtMostOnceAMinuteAndANewPasswordEndsIt) {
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
        bool found = false;
        service.db().Transact(
            [&](server::Sql& sql) { found = WebSessions::Find(sql, token, now).has_value(); });
        return found;
    };
    service.db().Transact(
        [&](server::Sql& sql) { token = WebSessions::Create(sql, school.teacherId, t).token; });
    ASSERT_TRUE(find(t + 30));
    EXPECT_EQ(expiry(), t + WebSessions::kLifetime);
    ASSERT_TRUE(find(t + WebSessions::kRenewSeconds + 1));
    EXPECT_EQ(expiry(), t + WebSessions::kRenewSeconds + 1 + WebSessions::kLifetime);
    EXPECT_FALSE(find(t + 3 * WebSessions::kLifetime));

    service.db().Transact([&](server::Sql& sql) {
        token = WebSessions::Create(sql, school.teacherId, t).token;
        server::ChangePassword(sql, school.teacherId, kTeacherEmail, TeacherHash(), t);
    });
    EXPECT_FALSE(find(t + 1));
}

}  // namespace
}  // namespace velto::test
