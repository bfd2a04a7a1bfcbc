#include "server/store/Families.h"

#include "server/Replies.h"

namespace velto::server {
namespace {

constexpr std::size_t kLongestName = 80;

// The name as a page shows it, or empty when it cannot be one.
std::string CleanName(const std::string& name) {
    const char* space = " \t\r\n";
    std::size_t first = name.find_first_not_of(space);
    if (first == std::string::npos) return "";
    std::string trimmed = name.substr(first, name.find_last_not_of(space) - first + 1);
    if (trimmed.size() > kLongestName) return "";
    for (unsigned char c : trimmed)
        if (c < 0x20 || c == 0x7f) return "";
    return trimmed;
}

std::int64_t FamiliesSchool(Sql& sql, std::int64_t now) {
    // Two first families at once both try; the later one reads the earlier one's row.
    sql.Query("INSERT INTO schools (name, created_at) VALUES (?, ?) ON CONFLICT (name) DO NOTHING",
              {std::string(kFamiliesSchool), now});
    return sql.Query("SELECT id FROM schools WHERE name = ?", {std::string(kFamiliesSchool)})
        .at(0)
        .Int(0);
}

}  // namespace

std::optional<std::int64_t> FindFamilyClass(Sql& sql, std::int64_t parentId) {
    auto rows = sql.Query("SELECT id FROM classes WHERE teacher_id = ? AND family = 1", {parentId});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

std::int64_t FamilyClass(Sql& sql, std::int64_t parentId, std::int64_t now) {
    if (auto found = FindFamilyClass(sql, parentId)) return *found;
    const std::int64_t school = FamiliesSchool(sql, now);
    sql.Query(
        "INSERT INTO classes (school_id, teacher_id, name, created_at, family) "
        "VALUES (?, ?, 'Family', ?, 1) ON CONFLICT (teacher_id, name) DO NOTHING",
        {school, parentId, now});
    if (auto made = FindFamilyClass(sql, parentId)) return *made;
    throw Refusal(500, codes::kInternal, "The family's records could not be made");
}

bool IsChildKey(const std::string& key) {
    if (key.size() < 8 || key.size() > 64) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::int64_t ChildOfFamilyDevice(Sql& sql, const Device& device, const std::string& key,
                                 const std::string& name, std::int64_t now) {
    if (!device.isParent || !IsChildKey(key))
        throw Refusal(404, codes::kUnknownPupil, "There is no such child in this device's family");
    const std::int64_t family = FamilyClass(sql, device.accountId, now);
    const std::string clean = CleanName(name);
    auto rows = sql.Query("SELECT id, name FROM pupils WHERE class_id = ? AND family_key = ?",
                          {family, key});
    if (!rows.empty()) {
        const std::int64_t id = rows[0].Int(0);
        if (!clean.empty() && clean != rows[0].Text(1))
            sql.Query("UPDATE pupils SET name = ? WHERE id = ?", {clean, id});
        return id;
    }
    return sql
        .Query(
            "INSERT INTO pupils (class_id, name, created_at, family_key) VALUES (?, ?, ?, ?) "
            "RETURNING id",
            {family, clean.empty() ? std::string("Child") : clean, now, key})
        .at(0)
        .Int(0);
}

}  // namespace velto::server
