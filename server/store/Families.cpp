#include "server/store/Families.h"

#include <set>

#include "server/Replies.h"
#include "server/Signature.h"
#include "server/store/Sessions.h"

namespace velto::server {
namespace {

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

std::string NewChildKey() {
    return RandomHex(16);
}

std::string CleanChildName(const std::string& name) {
    return ChildNames::Clean(name);
}

FamilyState FamilyStateOf(Sql& sql, std::int64_t familyClass) {
    FamilyState state;
    for (const SqlRow& row :
         sql.Query("SELECT family_key, name, COALESCE(name_changed_at, 0), CASE WHEN removed_at IS "
                   "NULL THEN 0 ELSE 1 END "
                   "FROM pupils WHERE class_id = ? AND family_key IS NOT NULL ORDER BY id",
                   {familyClass})) {
        if (row.Int(3))
            state.removed.push_back(row.Text(0));
        else
            state.children.push_back({row.Text(0), row.Text(1), row.Int(2)});
    }
    return state;
}

void RemoveFamilyChild(Sql& sql, std::int64_t pupilId, std::int64_t now) {
    DeletePupilRecords(sql, pupilId);
    sql.Query("UPDATE pupils SET removed_at = ? WHERE id = ? AND removed_at IS NULL",
              {now, pupilId});
}

void CheckFamilyDevice(const Device& device) {
    if (!device.isParent) throw Refusal(403, codes::kUnknownPupil, "This device is not a family's");
}

FamilyState SyncFamily(Sql& sql, const Device& device, const std::vector<ChildState>& onDevice,
                       const std::vector<std::string>& removedOnDevice, std::int64_t now) {
    CheckFamilyDevice(device);
    const std::int64_t family = FamilyClass(sql, device.accountId, now);
    auto find = [&](const std::string& key) {
        return sql.Query(
            "SELECT id, name, name_changed_at, CASE WHEN removed_at IS NULL THEN 0 ELSE 1 END "
            "FROM pupils "
            "WHERE class_id = ? AND family_key = ?",
            {family, key});
    };
    // Removals first: a child removed on the device is not made again from the same call.
    std::set<std::string> removed;
    for (const std::string& key : removedOnDevice) {
        if (!IsChildKey(key)) continue;
        removed.insert(key);
        auto rows = find(key);
        if (rows.empty())
            // Never met (added and removed while offline): the mark alone keeps a record that
            // is still on its way from making the child.
            sql.Query(
                "INSERT INTO pupils (class_id, name, created_at, family_key, removed_at) "
                "VALUES (?, 'Child', ?, ?, ?)",
                {family, now, key, now});
        else if (!rows[0].Int(3))
            RemoveFamilyChild(sql, rows[0].Int(0), now);
    }
    for (const ChildState& child : onDevice) {
        if (!IsChildKey(child.key) || removed.count(child.key)) continue;
        const std::string clean = CleanChildName(child.name);
        auto rows = find(child.key);
        if (rows.empty()) {
            sql.Query(
                "INSERT INTO pupils (class_id, name, created_at, family_key, name_changed_at) "
                "VALUES (?, ?, ?, ?, ?)",
                {family, clean.empty() ? std::string("Child") : clean, now, child.key,
                 child.changedAt});
            continue;
        }
        if (rows[0].Int(3) || clean.empty()) continue;
        // A name only a record gave (no time) yields to any timed one.
        const std::int64_t stored = rows[0].IsNull(2) ? -1 : rows[0].Int(2);
        if (child.changedAt > stored)
            sql.Query("UPDATE pupils SET name = ?, name_changed_at = ? WHERE id = ?",
                      {clean, child.changedAt, rows[0].Int(0)});
    }
    return FamilyStateOf(sql, family);
}

void CheckChildKeyOfDevice(const Device& device, const std::string& key) {
    if (!device.isParent || !IsChildKey(key))
        throw Refusal(404, codes::kUnknownPupil, "There is no such child in this device's family");
}

std::int64_t ChildOfFamilyDevice(Sql& sql, const Device& device, const std::string& key,
                                 const std::string& name, std::int64_t now) {
    CheckChildKeyOfDevice(device, key);
    const std::int64_t family = FamilyClass(sql, device.accountId, now);
    const std::string clean = CleanChildName(name);
    auto rows = sql.Query(
        "SELECT id, name, CASE WHEN name_changed_at IS NULL THEN 0 ELSE 1 END, "
        "CASE WHEN removed_at IS NULL THEN 0 ELSE 1 END FROM pupils "
        "WHERE class_id = ? AND family_key = ?",
        {family, key});
    if (!rows.empty()) {
        const std::int64_t id = rows[0].Int(0);
        if (rows[0].Int(3))
            throw Refusal(404, codes::kUnknownPupil,
                          "This child was removed from the family; the record is not kept");
        // Once a name has a time, only a later timed change renames: an older record's name
        // must not undo a rename made on the page.
        if (!rows[0].Int(2) && !clean.empty() && clean != rows[0].Text(1))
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
