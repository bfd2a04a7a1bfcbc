/*
 * Makes sure the demo school, its two accounts and its classes exist, then prints a new password
 * for each account. Every record is looked up first and created only if absent, so running it
 * again on the same database adds no second copy. All of the storage work shares one transaction,
 * with the hashes prepared before it and the passwords printed after it.
 */
#include "server/DemoSeed.h"

#include <chrono>
#include <ostream>

#include "server/AdminCommands.h"
#include "server/Passwords.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"

namespace velto::server {
namespace {

struct DemoClass {
    const char* name;
    std::vector<const char*> pupils;
};

// Pupils are created only together with their class, so a name added to a class that is already
// stored has no effect on that database.
const std::vector<DemoClass>& DemoClasses() {
    static const std::vector<DemoClass> classes = {
        {"Robins", {"Amara", "Ben", "Chloe", "Dev", "Ella", "Finn"}},
        {"Owls", {"Grace", "Hari", "Isla", "Jack"}},
    };
    return classes;
}

}  // namespace

void SeedDemo(Database& db, std::ostream& out) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::string teacherPassword = NewPassword();
    const std::string parentPassword = NewPassword();
    // Hashing is slow on purpose, so it is done before the transaction opens.
    const std::string teacherHash = HashPassword(teacherPassword);
    const std::string parentHash = HashPassword(parentPassword);
    db.Transact([&](Sql& sql) {
        std::optional<std::int64_t> school = FindSchool(sql, "Velto Demo School");
        // From here on school holds a value, which the *school below relies on.
        if (!school) school = CreateSchool(sql, "Velto Demo School", now);
        std::optional<Account> teacher = FindAccount(sql, kDemoTeacherEmail);
        std::int64_t teacherId = teacher ? teacher->id
                                         : CreateAccount(sql, Role::Teacher, kDemoTeacherEmail,
                                                         "Demo Teacher", teacherHash, school, now);
        // Needed for an account that already existed, whose stored hash belongs to an earlier
        // password.
        SetPasswordHash(sql, teacherId, teacherHash);
        // Login checks the lock before the password, so old failures could otherwise keep the new
        // password from working.
        LoginThrottle::Clear(sql, kDemoTeacherEmail);
        std::optional<Account> parent = FindAccount(sql, kDemoParentEmail);
        std::int64_t parentId = parent
                                    ? parent->id
                                    : CreateAccount(sql, Role::Parent, kDemoParentEmail,
                                                    "Demo Parent", parentHash, std::nullopt, now);
        SetPasswordHash(sql, parentId, parentHash);
        LoginThrottle::Clear(sql, kDemoParentEmail);
        for (const DemoClass& c : DemoClasses()) {
            // Classes are matched by name under the demo teacher; one that exists is left with
            // whatever pupils it has now.
            if (FindClass(sql, teacherId, c.name)) continue;
            std::int64_t classId = CreateClass(sql, *school, teacherId, c.name, now);
            for (const char* pupil : c.pupils)
                CreatePupil(sql, classId, pupil, now);
        }
    });
    // Reached only if the transaction did not throw, so no password is printed that was not
    // stored. Only the hashes are kept, which makes this the one place to read them.
    out << "demo teacher: " << kDemoTeacherEmail << " " << teacherPassword << "\n";
    out << "demo parent: " << kDemoParentEmail << " " << parentPassword << "\n";
    out.flush();
}

}  // namespace velto::server
