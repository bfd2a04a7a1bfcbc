#include "server/store/Classes.h"

#include <map>

#include "server/store/StoreErrors.h"
#include "service/PupilAvatars.h"

namespace velto::server {

std::int64_t CreateClass(Sql& sql, std::int64_t schoolId, std::int64_t teacherId,
                         const std::string& name, std::int64_t now) {
    auto rows = sql.Query(
        "INSERT INTO classes (school_id, teacher_id, name, created_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (teacher_id, name) DO NOTHING RETURNING id",
        {schoolId, teacherId, name, now});
    // DO NOTHING returns no row, so an empty result means the name was taken. Test and insert are
    // one statement, which leaves no gap for a second request with the same name.
    if (rows.empty()) throw StoreConflict("the teacher has a class named \"" + name + "\" already");
    return rows[0].Int(0);
}

std::optional<std::int64_t> FindClass(Sql& sql, std::int64_t teacherId, const std::string& name) {
    auto rows =
        sql.Query("SELECT id FROM classes WHERE teacher_id = ? AND name = ?", {teacherId, name});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

std::string ShownAvatar(const std::string& stored, std::int64_t pupilId) {
    return PupilAvatars::IsKey(stored) ? stored : PupilAvatars::KeyForId(std::to_string(pupilId));
}

std::string ChooseAvatar(Sql& sql, std::int64_t classId) {
    std::map<std::string, int> shown;
    for (const SqlRow& r : sql.Query(
             "SELECT id, avatar FROM pupils WHERE class_id = ? AND removed_at IS NULL", {classId}))
        ++shown[ShownAvatar(r.Text(1), r.Int(0))];
    std::string best;
    int fewest = 0;
    for (std::size_t i = 0; i < PupilAvatars::kCount; ++i) {
        std::string key = PupilAvatars::KeyAt(i);
        int n = shown.count(key) ? shown[key] : 0;
        if (best.empty() || n < fewest) {
            best = key;
            fewest = n;
        }
        if (n == 0) break;
    }
    return best;
}

namespace {
void CheckAvatar(const std::string& avatar) {
    if (!PupilAvatars::IsKey(avatar))
        throw StoreConflict("\"" + avatar + "\" is not a pupil's picture (such as " +
                            PupilAvatars::KeyAt(0) + ")");
}
}  // namespace

std::int64_t CreatePupil(Sql& sql, std::int64_t classId, const std::string& name, std::int64_t now,
                         const std::string& avatar) {
    std::string picture = avatar.empty() ? ChooseAvatar(sql, classId) : avatar;
    CheckAvatar(picture);
    auto rows = sql.Query(
        "INSERT INTO pupils (class_id, name, created_at, avatar) VALUES (?, ?, ?, ?) RETURNING id",
        {classId, name, now, picture});
    return rows.at(0).Int(0);
}

void SetPupilAvatar(Sql& sql, std::int64_t pupilId, const std::string& avatar) {
    CheckAvatar(avatar);
    sql.Query("UPDATE pupils SET avatar = ? WHERE id = ?", {avatar, pupilId});
}

std::vector<ClassInfo> ClassesOfTeacher(Sql& sql, std::int64_t teacherId) {
    auto rows = sql.Query(
        "SELECT c.id, c.name, p.id, p.name, "
        "(SELECT COALESCE(SUM(s.xp), 0) FROM sessions s WHERE s.pupil_id = p.id), p.avatar "
        "FROM classes c LEFT JOIN pupils p ON p.class_id = c.id AND p.removed_at IS NULL "
        "WHERE c.teacher_id = ? AND c.removed_at IS NULL ORDER BY c.id, p.id",
        {teacherId});
    std::vector<ClassInfo> classes;
    for (const SqlRow& r : rows) {
        if (classes.empty() || classes.back().id != r.Int(0))
            classes.push_back(ClassInfo{r.Int(0), r.Text(1), {}});
        if (!r.IsNull(2))
            classes.back().pupils.push_back(
                PupilInfo{r.Int(2), r.Text(3), r.Int(4), ShownAvatar(r.Text(5), r.Int(2))});
    }
    return classes;
}

bool IsPupilOfTeacher(Sql& sql, std::int64_t pupilId, std::int64_t teacherId) {
    return !sql.Query(
                   "SELECT 1 FROM pupils p JOIN classes c ON c.id = p.class_id "
                   "WHERE p.id = ? AND c.teacher_id = ? AND p.removed_at IS NULL "
                   "AND c.removed_at IS NULL",
                   {pupilId, teacherId})
                .empty();
}

}  // namespace velto::server
