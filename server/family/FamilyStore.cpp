#include "server/family/FamilyStore.h"

#include "server/store/Families.h"
#include "server/store/Sessions.h"

namespace velto::server::family {
namespace {

constexpr const char* kChildColumns =
    "SELECT p.id, p.name, (SELECT COUNT(*) FROM sessions s WHERE s.pupil_id = p.id), "
    "(SELECT COALESCE(MAX(s.received_at), 0) FROM sessions s WHERE s.pupil_id = p.id) "
    "FROM pupils p JOIN classes c ON c.id = p.class_id "
    "WHERE c.teacher_id = ? AND c.family = 1 AND p.removed_at IS NULL ";

// Appended, not joined with +: GCC 12 misreads a literal joined to a string at -O2 and up.
std::string ChildQuery(const char* tail) {
    std::string query(kChildColumns);
    query.append(tail);
    return query;
}

FamilyChild ReadChild(const SqlRow& row) {
    return {row.Int(0), row.Text(1), row.Int(2), row.Int(3)};
}

std::string NameRefusal() {
    return "Please type the child's name, up to " + std::to_string(kLongestChildName) + " letters.";
}

// Two children of one name could not be told apart on the devices' picker.
bool NameTaken(Sql& sql, std::int64_t parentId, const std::string& name, std::int64_t except) {
    for (const FamilyChild& c : ChildrenOf(sql, parentId))
        if (c.id != except && c.name == name) return true;
    return false;
}

}  // namespace

std::vector<FamilyChild> ChildrenOf(Sql& sql, std::int64_t parentId) {
    std::vector<FamilyChild> children;
    for (const SqlRow& row : sql.Query(ChildQuery("ORDER BY p.id"), {parentId}))
        children.push_back(ReadChild(row));
    return children;
}

std::optional<FamilyChild> ChildOf(Sql& sql, std::int64_t parentId, std::int64_t childId) {
    auto rows = sql.Query(ChildQuery("AND p.id = ?"), {parentId, childId});
    if (rows.empty()) return std::nullopt;
    return ReadChild(rows[0]);
}

bool DeleteChild(Sql& sql, std::int64_t parentId, std::int64_t childId, std::int64_t) {
    if (!ChildOf(sql, parentId, childId)) return false;
    // The child stays: the parent deleted what was played, not who plays.
    DeletePupilRecords(sql, childId);
    return true;
}

ChildChange AddChild(Sql& sql, std::int64_t parentId, const std::string& name, std::int64_t now) {
    const std::string clean = CleanChildName(name);
    if (clean.empty()) return {false, NameRefusal()};
    if (ChildrenOf(sql, parentId).size() >= kMostChildren)
        return {false, "A family keeps up to " + std::to_string(kMostChildren) +
                           " children. Remove one to add another."};
    if (NameTaken(sql, parentId, clean, 0)) return {false, clean + " is here already."};
    const std::int64_t family = FamilyClass(sql, parentId, now);
    sql.Query(
        "INSERT INTO pupils (class_id, name, created_at, family_key, name_changed_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {family, clean, now, NewChildKey(), now * 1000});
    return {true, ""};
}

ChildChange RenameChild(Sql& sql, std::int64_t parentId, std::int64_t childId,
                        const std::string& name, std::int64_t now) {
    const std::string clean = CleanChildName(name);
    if (!ChildOf(sql, parentId, childId)) return {false, "There is no such child."};
    if (clean.empty()) return {false, NameRefusal()};
    if (NameTaken(sql, parentId, clean, childId)) return {false, clean + " is here already."};
    // The page's clock counts whole seconds and a device keeps the later name: a rename in the
    // same second as the name it replaces (a slip corrected at once) must still be later than it,
    // or a device that has the old name keeps it and plays as a second child of the new one.
    sql.Query(
        "UPDATE pupils SET name = ?, name_changed_at = CASE WHEN name_changed_at IS NOT NULL AND "
        "name_changed_at >= ? THEN name_changed_at + 1 ELSE ? END WHERE id = ?",
        {clean, now * 1000, now * 1000, childId});
    return {true, ""};
}

bool RemoveChild(Sql& sql, std::int64_t parentId, std::int64_t childId, std::int64_t now) {
    if (!ChildOf(sql, parentId, childId)) return false;
    RemoveFamilyChild(sql, childId, now);
    return true;
}

}  // namespace velto::server::family
