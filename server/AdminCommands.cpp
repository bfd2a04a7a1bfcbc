#include "server/AdminCommands.h"

#include <chrono>
#include <ctime>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "server/Log.h"
#include "server/Passwords.h"
#include "server/SessionRecord.h"
#include "server/Signature.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"
#include "server/store/Devices.h"
#include "server/store/Families.h"
#include "service/PupilAvatars.h"

namespace velto::server {
namespace {

// Whole seconds since the epoch. These times go into the database, so they come from the system
// clock: a steady clock counts from an arbitrary point and its values would mean nothing after a
// restart.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string UtcDate(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

// Newlines would forge lines of `list` and of the log, and escapes would reach a terminal.
bool HasControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return true;
        // U+0080 to U+009F, the C1 controls, in UTF-8.
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

template <class List>
std::string Names(const List& list) {
    std::string names;
    for (const auto& item : list)
        names += (names.empty() ? "" : ", ") + std::string(item.name);
    return names;
}
std::string AvatarColours() {
    return Names(PupilAvatars::kColours);
}
std::string AvatarAnimals() {
    return Names(PupilAvatars::kAnimals);
}

std::string Option(const AdminCommand& c, const std::string& name) {
    auto found = c.options.find(name);
    std::string value = found == c.options.end() ? std::string() : found->second;
    if (!IsStorableText(value, 254))
        throw std::runtime_error(name + " is too long or holds a NUL character");
    if (HasControlCharacter(value))
        throw std::runtime_error(name + " holds a control character (a newline, tab or escape)");
    return value;
}

std::string Required(const AdminCommand& c, const std::string& name) {
    std::string value = Option(c, name);
    if (value.empty()) throw std::runtime_error(name + " must not be empty");
    return value;
}

// The password to set, and whether it was made here (and so must be shown).
std::pair<std::string, bool> PasswordFor(const AdminCommand& c, std::istream& in) {
    if (!c.passwordFromStdin) return {NewPassword(), true};
    std::string password;
    std::getline(in, password);
    // getline removes the line feed but leaves the carriage return of a Windows line end. Without
    // this cut "abcdefgh" typed there would be stored as nine characters and never match at
    // sign-in.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    // Counts bytes after the cut, so a letter outside ASCII counts more than once in UTF-8. Input
    // that ends at once gives an empty password and is refused here as well.
    if (password.size() < 8)
        throw std::runtime_error("the password on standard input must have at least 8 characters");
    return {password, false};
}

// Takes the open Sql so that the lookup belongs to the caller's transaction. An account of another
// role is treated like a missing one, and a returned teacher has a school, which add-class relies
// on.
Account TeacherNamed(Sql& sql, const std::string& email) {
    auto account = FindAccount(sql, NormalizeEmail(email));
    if (!account || account->role != Role::Teacher || !account->schoolId)
        throw std::runtime_error("there is no teacher with the address " + NormalizeEmail(email));
    return *account;
}

std::string Count(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Why add-teacher stops at an address a parent took first, and how the admin goes on.
std::string HeldByParent(const std::string& email, const ParentHolding& held) {
    return "the address " + email + " is held by a parent account " +
           (held.selfRegistered == true ? "registered from the game" : "made") + " on " +
           UtcDate(held.createdAt) + " (" + Count(held.children, "child", "children") + ", " +
           Count(held.records, "record", "records") + ", " +
           Count(held.devices, "enrolled device", "enrolled devices") +
           "); if the address is the teacher's, add them again with --take-over: the teacher gets "
           "the address, and that account keeps its children and records under another name, "
           "signed out and with its devices unlinked";
}

// What the parent's account is called once the teacher has its address: a text the forms and the
// commands refuse as an address (it holds spaces), so no one can register it, and unique by the
// account's number.
std::string RetiredAddress(const std::string& email, const ParentHolding& held, std::int64_t now) {
    return email + " (parent " + std::to_string(held.accountId) + " until " +
           UtcDate(now).substr(0, 10) + ")";
}

void AddAccount(Database& db, const AdminCommand& c, Role role, std::istream& in,
                std::ostream& out) {
    const std::string email = NormalizeEmail(Required(c, "--email"));
    if (!LooksLikeEmail(email)) throw std::runtime_error(email + " is not an e-mail address");
    std::string name = Option(c, "--name");
    if (name.empty()) name = email.substr(0, email.find('@'));
    auto [password, made] = PasswordFor(c, in);
    const std::string hash = HashPassword(password);
    // The password the parent's account is left with: made and forgotten, so nobody signs in
    // with it until an admin sets one.
    const std::string lockedHash = c.takeOver ? HashPassword(NewPassword()) : std::string();
    std::int64_t id = 0;
    std::optional<ParentHolding> taken;
    std::string retiredAddress;
    int unlinked = 0;
    db.Transact([&](Sql& sql) {
        std::optional<std::int64_t> school;
        if (role == Role::Teacher) {
            school = FindSchool(sql, Required(c, "--school"));
            if (!school)
                throw std::runtime_error("there is no school named " + Option(c, "--school"));
            // A parent's account no admin made (the game's registration, or one older than the
            // note of its origin) is named, and given up only with --take-over; one an admin made
            // is refused below as any taken address is.
            auto held = FindParentHolding(sql, email);
            if (held && held->selfRegistered == false && c.takeOver)
                throw std::runtime_error("the address " + email +
                                         " is a parent account an admin added on " +
                                         UtcDate(held->createdAt) +
                                         "; --take-over takes only a parent's own registration");
            if (held && held->selfRegistered != false) {
                if (!c.takeOver) throw std::runtime_error(HeldByParent(email, *held));
                const std::int64_t now = Now();
                retiredAddress = RetiredAddress(email, *held, now);
                unlinked = RetireParentAddress(sql, *held, email, retiredAddress, lockedHash, now);
                taken = held;
            }
        }
        id = CreateAccount(sql, role, email, name, hash, school, Now());
        SetSelfRegistered(sql, id, false);
    });
    out << (role == Role::Teacher ? "teacher " : "parent ") << id << ": " << email;
    if (made) out << " password " << password;
    out << "\n";
    if (taken) {
        out << "parent " << taken->accountId << " keeps its "
            << Count(taken->children, "child", "children") << " and "
            << Count(taken->records, "record", "records") << " as \"" << retiredAddress << "\"";
        if (unlinked > 0) out << "; " << Count(unlinked, "device", "devices") << " unlinked";
        out << "\n";
    }
}

// A new address to sign in with, for a teacher whose address changed or a family whose address
// went to a teacher.
void SetEmail(Database& db, const AdminCommand& c, std::ostream& out) {
    const std::string email = NormalizeEmail(Required(c, "--email"));
    const std::string fresh = NormalizeEmail(Required(c, "--new-email"));
    if (!LooksLikeEmail(fresh)) throw std::runtime_error(fresh + " is not an e-mail address");
    Account account;
    int ended = 0;
    std::int64_t devices = 0;
    try {
        db.Transact([&](Sql& sql) {
            auto found = FindAccount(sql, email);
            if (!found) throw std::runtime_error("there is no account with the address " + email);
            if (found->email == fresh)
                throw std::runtime_error("the account's address is " + fresh + " already");
            account = *found;
            ended = ChangeEmail(sql, account, fresh);
            devices = sql.Query(
                             "SELECT COUNT(*) FROM devices WHERE account_id = ? AND "
                             "revoked_at IS NULL",
                             {account.id})
                          .at(0)
                          .Int(0);
        });
    } catch (const DatabaseError&) {
        // A registration of the address committed between the check and the change, and the
        // address's unique index refused the change: the admin is told as for any taken address.
        bool taken = false;
        db.Read([&](Sql& sql) { taken = FindAccount(sql, fresh).has_value(); });
        if (taken) throw std::runtime_error("the address " + fresh + " has an account already");
        throw;
    }
    LogEvent("account " + std::to_string(account.id) + " was given a new sign-in address by an " +
             "admin; " + Count(ended, "web session", "web sessions") + " ended");
    out << (account.role == Role::Teacher ? "teacher " : "parent ") << account.id << ": address \""
        << email << "\" changed to " << fresh;
    if (ended > 0) out << "; " << Count(ended, "web sign-in", "web sign-ins") << " ended";
    if (devices > 0) out << "; " << Count(devices, "device stays", "devices stay") << " enrolled";
    out << "\n";
}

}  // namespace

std::string NewPassword() {
    // Leaves out l, o, I, O, 0 and 1, which are easily mistaken for one another when a password is
    // copied by hand.
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const std::string random = RandomHex(16);
    std::string password;
    // Two hex digits make one character, so the password is half as long as the random text.
    for (std::size_t i = 0; i < random.size(); i += 2) {
        int byte = std::stoi(random.substr(i, 2), nullptr, 16);
        // The alphabet has 56 characters, and the - 1 keeps its closing NUL from being picked.
        // "1a" is 26 and gives C; "ff" is 255, leaves 31 and gives H.
        password.push_back(kAlphabet[byte % (sizeof kAlphabet - 1)]);
    }
    return password;
}

void RunAdminCommand(Database& db, const AdminCommand& c, std::istream& in, std::ostream& out) {
    const std::string& name = c.name;
    if (name == "migrate") {
        out << "the database schema is up to date\n";
    } else if (name == "add-school") {
        std::int64_t id = 0;
        db.Transact([&](Sql& sql) { id = CreateSchool(sql, Required(c, "--name"), Now()); });
        out << "school " << id << ": " << Option(c, "--name") << "\n";
    } else if (name == "add-teacher") {
        AddAccount(db, c, Role::Teacher, in, out);
    } else if (name == "add-parent") {
        AddAccount(db, c, Role::Parent, in, out);
    } else if (name == "set-password") {
        const std::string email = NormalizeEmail(Required(c, "--email"));
        auto [password, made] = PasswordFor(c, in);
        const std::string hash = HashPassword(password);
        int revoked = 0;
        db.Transact([&](Sql& sql) {
            auto account = FindAccount(sql, email);
            if (!account) throw std::runtime_error("there is no account with the address " + email);
            revoked = ChangePassword(sql, account->id, email, hash, Now(),
                                     {.keepDevices = c.keepDevices, .keepSessionHash = ""});
        });
        out << "password of " << email << " set";
        if (made) out << ": " << password;
        out << "\n";
        if (revoked > 0)
            out << revoked << (revoked == 1 ? " device" : " devices")
                << " unlinked; enrol again with the new password\n";
    } else if (name == "set-email") {
        SetEmail(db, c, out);
    } else if (name == "add-class") {
        std::int64_t id = 0;
        db.Transact([&](Sql& sql) {
            Account teacher = TeacherNamed(sql, Required(c, "--teacher"));
            id = CreateClass(sql, *teacher.schoolId, teacher.id, Required(c, "--name"), Now());
        });
        out << "class " << id << ": " << Option(c, "--name") << "\n";
    } else if (name == "add-pupil") {
        std::int64_t id = 0;
        std::string shownAvatar;
        db.Transact([&](Sql& sql) {
            Account teacher = TeacherNamed(sql, Required(c, "--teacher"));
            auto classId = FindClass(sql, teacher.id, Required(c, "--class"));
            if (!classId)
                throw std::runtime_error("the teacher has no class named " + Option(c, "--class"));
            std::string avatar = Option(c, "--avatar");
            if (!avatar.empty() && !PupilAvatars::IsKey(avatar))
                throw std::runtime_error("--avatar takes a picture's key such as " +
                                         PupilAvatars::KeyAt(0) + " (a colour of " +
                                         AvatarColours() + " and an animal of " + AvatarAnimals() +
                                         "), not \"" + avatar + "\"");
            id = CreatePupil(sql, *classId, Required(c, "--name"), Now(), avatar);
            avatar = ShownAvatar(
                sql.Query("SELECT avatar FROM pupils WHERE id = ?", {id}).at(0).Text(0), id);
            shownAvatar = avatar;
        });
        out << "pupil " << id << ": " << Option(c, "--name") << " (" << shownAvatar << ")\n";
    } else if (name == "enrol-device") {
        const std::string device = Required(c, "--device");
        if (!IsInstallationId(device))
            throw std::runtime_error("--device takes the game's installation identifier");
        std::string key;
        db.Transact([&](Sql& sql) {
            auto account = FindAccount(sql, NormalizeEmail(Required(c, "--email")));
            if (!account) throw std::runtime_error("there is no account with that address");
            key = EnrolDevice(sql, device, account->id, account->role == Role::Parent, Now());
        });
        out << key << "\n";
    } else if (name == "revoke-device") {
        bool revoked = false;
        db.Transact(
            [&](Sql& sql) { revoked = RevokeInstallation(sql, Required(c, "--device"), Now()); });
        if (!revoked) throw std::runtime_error("that installation has no enrolled device");
        out << "device revoked\n";
    } else if (name == "list") {
        db.Read([&](Sql& sql) {
            // The devices that work now; unlinked ones only as a count.
            auto devices = [&](std::int64_t accountId, const std::string& indent) {
                std::int64_t revoked = 0;
                for (const SqlRow& d :
                     sql.Query("SELECT id, installation_id, enrolled_at, revoked_at FROM devices "
                               "WHERE account_id = ? ORDER BY id",
                               {accountId})) {
                    if (!d.IsNull(3)) {
                        ++revoked;
                        continue;
                    }
                    out << indent << "device " << d.Text(0) << ": " << d.Text(1) << " (enrolled "
                        << UtcDate(d.Int(2)) << ")\n";
                }
                if (revoked > 0)
                    out << indent << revoked << " unlinked device" << (revoked == 1 ? "" : "s")
                        << "\n";
            };
            for (const SqlRow& school :
                 sql.Query("SELECT id, name, (SELECT COUNT(*) FROM accounts a WHERE a.school_id = "
                           "schools.id) FROM schools ORDER BY id")) {
                // The row the families' classes hang under is no school: its children are shown
                // with their parents. A real school of that name has teachers and is shown.
                if (school.Text(1) == kFamiliesSchool && school.Int(2) == 0) continue;
                out << "school " << school.Text(0) << ": " << school.Text(1) << "\n";
                for (const SqlRow& t :
                     sql.Query("SELECT id, email FROM accounts WHERE school_id = ? ORDER BY id",
                               {school.Int(0)})) {
                    out << "  teacher " << t.Text(0) << ": " << t.Text(1) << "\n";
                    devices(t.Int(0), "    ");
                    for (const ClassInfo& k : ClassesOfTeacher(sql, t.Int(0))) {
                        out << "    class " << k.id << ": " << k.name << "\n";
                        for (const PupilInfo& p : k.pupils)
                            out << "      pupil " << p.id << ": " << p.name << " (" << p.xp
                                << " XP, " << p.avatar << ")\n";
                    }
                }
            }
            for (const SqlRow& p :
                 sql.Query("SELECT id, email FROM accounts WHERE role = 'parent' ORDER BY id")) {
                out << "parent " << p.Text(0) << ": " << p.Text(1) << "\n";
                devices(p.Int(0), "  ");
                for (const ClassInfo& family : ClassesOfTeacher(sql, p.Int(0)))
                    for (const PupilInfo& child : family.pupils)
                        out << "  child " << child.id << ": " << child.name << " (" << child.xp
                            << " XP)\n";
            }
        });
    } else {
        throw std::runtime_error("unknown admin command " + name);
    }
}

}  // namespace velto::server
