#include "server/teacher/TeacherStore.h"

#include "server/store/Classes.h"
#include "server/store/Sessions.h"
#include "service/PupilAvatars.h"

namespace velto::server::teacher {
namespace {

constexpr std::size_t kLongestName = 80;

// Fills why only on refusal. Expects a trimmed name, as one made of spaces alone would pass here.
bool GoodName(const std::string& name, std::string& why) {
    if (name.empty()) {
        why = "Please type a name.";
        return false;
    }
    if (name.size() > kLongestName) {
        why = "That name is too long (80 letters at most).";
        return false;
    }
    // Unsigned, because with a signed char the bytes of UTF-8 letters beyond ASCII would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) {
            why = "A name cannot hold control characters.";
            return false;
        }
    return true;
}

OwnPupil ReadPupil(const SqlRow& row) {
    return {row.Int(0),
            row.Text(1),
            row.Int(2),
            row.Text(3),
            !row.IsNull(4),
            row.Int(5),
            ShownAvatar(row.Text(6), row.Int(0))};
}

// A pupil's sequences from the totals each save adds to (one sequence a session, in the same
// transaction), a row per sound, instead of counting every session of theirs on each page.
constexpr const char* kPupilColumns =
    "SELECT p.id, p.name, c.id, c.name, p.removed_at, "
    "(SELECT COALESCE(SUM(t.sequences), 0) FROM pupil_sound_totals t WHERE t.pupil_id = p.id), "
    "p.avatar "
    "FROM pupils p JOIN classes c ON c.id = p.class_id ";

}  // namespace

// Blanks inside the name stay. For " Ada " the first kept character is at 1 and the last at 3, so
// 3 - 1 + 1 = 3 characters are taken.
std::string TrimName(const std::string& name) {
    const char* space = " \t\r\n";
    std::size_t first = name.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return name.substr(first, name.find_last_not_of(space) - first + 1);
}

std::vector<OwnClass> ClassesOf(Sql& sql, std::int64_t accountId) {
    std::vector<OwnClass> classes;
    for (const SqlRow& row : sql.Query(
             "SELECT id, name FROM classes WHERE teacher_id = ? AND removed_at IS NULL ORDER BY id",
             {accountId}))
        classes.push_back({row.Int(0), row.Text(1)});
    return classes;
}

std::optional<OwnClass> ClassOf(Sql& sql, std::int64_t accountId, std::int64_t classId) {
    SqlRows rows = sql.Query(
        "SELECT id, name FROM classes WHERE id = ? AND teacher_id = ? AND removed_at IS NULL",
        {classId, accountId});
    if (rows.empty()) return std::nullopt;
    return OwnClass{rows[0].Int(0), rows[0].Text(1)};
}

std::vector<OwnPupil> PupilsOf(Sql& sql, std::int64_t accountId, std::int64_t classId) {
    std::vector<OwnPupil> pupils;
    for (const SqlRow& row :
         sql.Query(std::string(kPupilColumns) +
                       "WHERE c.id = ? AND c.teacher_id = ? AND c.removed_at IS NULL ORDER BY p.id",
                   {classId, accountId}))
        pupils.push_back(ReadPupil(row));
    return pupils;
}

std::optional<OwnPupil> PupilOf(Sql& sql, std::int64_t accountId, std::int64_t pupilId) {
    SqlRows rows = sql.Query(
        std::string(kPupilColumns) + "WHERE p.id = ? AND c.teacher_id = ? AND c.removed_at IS NULL",
        {pupilId, accountId});
    if (rows.empty()) return std::nullopt;
    return ReadPupil(rows[0]);
}

bool AddClass(Sql& sql, std::int64_t accountId, const std::string& rawName, std::int64_t now,
              std::string& why) {
    const std::string name = TrimName(rawName);
    if (!GoodName(name, why)) return false;
    // Rows of removed classes are searched too; RemoveClass has changed their names, so they do
    // not block the old name.
    if (!sql.Query("SELECT 1 FROM classes WHERE teacher_id = ? AND name = ?", {accountId, name})
             .empty()) {
        why = "You already have a class called " + name + ".";
        return false;
    }
    SqlRows school = sql.Query("SELECT school_id FROM accounts WHERE id = ?", {accountId});
    SqlParam schoolId = nullptr;
    if (!school.empty() && !school[0].IsNull(0)) schoolId = school[0].Int(0);
    sql.Query("INSERT INTO classes (school_id, teacher_id, name, created_at) VALUES (?, ?, ?, ?)",
              {schoolId, accountId, name, now});
    return true;
}

// Class 7 called Oak becomes "Oak (removed 7)"; the id keeps such names apart when several Oaks
// are removed in turn. Afterwards ClassOf and PupilsOf, which ask for a null removed_at, no longer
// find the class.
bool RemoveClass(Sql& sql, std::int64_t accountId, std::int64_t classId, std::int64_t now,
                 std::string& why) {
    if (!ClassOf(sql, accountId, classId)) {
        why = "There is no such class.";
        return false;
    }
    if (!sql.Query("SELECT 1 FROM pupils WHERE class_id = ?", {classId}).empty()) {
        why = "This class still has pupils, or results kept for removed pupils. Remove them first.";
        return false;
    }
    // The name is freed for a new class; the row stays, as old records may point at it.
    sql.Query(
        "UPDATE classes SET removed_at = ?, name = name || ' (removed ' || id || ')' "
        "WHERE id = ?",
        {now, classId});
    return true;
}

bool AddPupil(Sql& sql, std::int64_t accountId, std::int64_t classId, const std::string& rawName,
              std::int64_t now, std::string& why, const std::string& avatar) {
    const std::string name = TrimName(rawName);
    if (!GoodName(name, why)) return false;
    if (!avatar.empty() && !PupilAvatars::IsKey(avatar)) {
        why = "Choose one of the pictures.";
        return false;
    }
    if (!ClassOf(sql, accountId, classId)) {
        why = "There is no such class.";
        return false;
    }
    CreatePupil(sql, classId, name, now, avatar);
    return true;
}

bool SetAvatar(Sql& sql, std::int64_t accountId, std::int64_t pupilId, const std::string& avatar,
               std::string& why) {
    if (!PupilAvatars::IsKey(avatar)) {
        why = "Choose one of the pictures.";
        return false;
    }
    if (!PupilOf(sql, accountId, pupilId)) {
        why = "There is no such pupil.";
        return false;
    }
    SetPupilAvatar(sql, pupilId, avatar);
    return true;
}

bool RenamePupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId, const std::string& rawName,
                 std::string& why) {
    const std::string name = TrimName(rawName);
    if (!GoodName(name, why)) return false;
    // PupilOf returns removed pupils as well, so they can still be renamed.
    if (!PupilOf(sql, accountId, pupilId)) {
        why = "There is no such pupil.";
        return false;
    }
    sql.Query("UPDATE pupils SET name = ? WHERE id = ?", {name, pupilId});
    return true;
}

bool RemovePupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId, std::int64_t now) {
    auto pupil = PupilOf(sql, accountId, pupilId);
    // A second removal returns false and leaves the first removed_at as it was.
    if (!pupil || pupil->removed) return false;
    sql.Query("UPDATE pupils SET removed_at = ? WHERE id = ?", {now, pupilId});
    return true;
}

bool DeleteRemovedPupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId) {
    auto pupil = PupilOf(sql, accountId, pupilId);
    if (!pupil || !pupil->removed) return false;
    DeletePupilRecords(sql, pupilId);
    sql.Query("DELETE FROM pupils WHERE id = ?", {pupilId});
    return true;
}

std::int64_t TermStart(Sql& sql, std::int64_t accountId) {
    SqlRows rows =
        sql.Query("SELECT COALESCE(term_start, 0) FROM accounts WHERE id = ?", {accountId});
    return rows.empty() ? 0 : rows[0].Int(0);
}

void SetTermStart(Sql& sql, std::int64_t accountId, std::int64_t start) {
    sql.Query("UPDATE accounts SET term_start = ? WHERE id = ?", {start, accountId});
}

}  // namespace velto::server::teacher
