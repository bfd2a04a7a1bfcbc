#include "server/family/FamilyStore.h"

#include "server/teacher/TeacherStore.h"

namespace velto::server::family {
namespace {

constexpr const char* kChildColumns =
    "SELECT p.id, p.name, (SELECT COUNT(*) FROM sessions s WHERE s.pupil_id = p.id), "
    "(SELECT COALESCE(MAX(s.received_at), 0) FROM sessions s WHERE s.pupil_id = p.id) "
    "FROM pupils p JOIN classes c ON c.id = p.class_id "
    "WHERE c.teacher_id = ? AND c.family = 1 AND p.removed_at IS NULL ";

FamilyChild ReadChild(const SqlRow& row) {
    return {row.Int(0), row.Text(1), row.Int(2), row.Int(3)};
}

}  // namespace

std::vector<FamilyChild> ChildrenOf(Sql& sql, std::int64_t parentId) {
    std::vector<FamilyChild> children;
    for (const SqlRow& row : sql.Query(std::string(kChildColumns) + "ORDER BY p.id", {parentId}))
        children.push_back(ReadChild(row));
    return children;
}

std::optional<FamilyChild> ChildOf(Sql& sql, std::int64_t parentId, std::int64_t childId) {
    auto rows = sql.Query(std::string(kChildColumns) + "AND p.id = ?", {parentId, childId});
    if (rows.empty()) return std::nullopt;
    return ReadChild(rows[0]);
}

bool DeleteChild(Sql& sql, std::int64_t parentId, std::int64_t childId, std::int64_t now) {
    if (!ChildOf(sql, parentId, childId)) return false;
    // The teachers' two steps, taken at once: the parent confirmed on a page of its own.
    teacher::RemovePupil(sql, parentId, childId, now);
    return teacher::DeleteRemovedPupil(sql, parentId, childId);
}

}  // namespace velto::server::family
