#pragma once
// The classes and pupils a signed-in grown-up may see and change: only their own (a teacher's
// classes, a parent's children). Every lookup takes the account, so an id of someone else's class
// or pupil finds nothing. Removing a pupil keeps their saved results until a second, separate
// confirmation deletes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server::teacher {

struct OwnClass {
    std::int64_t id = 0;
    std::string name;
};

struct OwnPupil {
    std::int64_t id = 0;
    std::string name;
    std::int64_t classId = 0;
    std::string className;
    bool removed = false;
    std::int64_t sequences = 0;
    // The key of the picture the pupil sees beside their name in the game.
    std::string avatar;
};

std::vector<OwnClass> ClassesOf(Sql& sql, std::int64_t accountId);
std::optional<OwnClass> ClassOf(Sql& sql, std::int64_t accountId, std::int64_t classId);
// Pupils of one class, removed ones too (their results are still kept), in the order added.
std::vector<OwnPupil> PupilsOf(Sql& sql, std::int64_t accountId, std::int64_t classId);
std::optional<OwnPupil> PupilOf(Sql& sql, std::int64_t accountId, std::int64_t pupilId);

// Names are trimmed; empty or longer than 80 characters is refused (false), as is a second class
// of one name.
bool AddClass(Sql& sql, std::int64_t accountId, const std::string& name, std::int64_t now,
              std::string& why);
// A class with pupils in it (removed ones whose results are kept count too) stays.
bool RemoveClass(Sql& sql, std::int64_t accountId, std::int64_t classId, std::int64_t now,
                 std::string& why);
// An empty avatar gives the pupil a picture no one else in the class has while the set lasts.
bool AddPupil(Sql& sql, std::int64_t accountId, std::int64_t classId, const std::string& name,
              std::int64_t now, std::string& why, const std::string& avatar = "");
// Changes the pupil's picture to another key of the set.
bool SetAvatar(Sql& sql, std::int64_t accountId, std::int64_t pupilId, const std::string& avatar,
               std::string& why);
bool RenamePupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId, const std::string& name,
                 std::string& why);
// The pupil leaves the class lists (the game no longer offers them); results stay.
bool RemovePupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId, std::int64_t now);
// Only for a removed pupil: deletes their saved results and the pupil.
bool DeleteRemovedPupil(Sql& sql, std::int64_t accountId, std::int64_t pupilId);

std::string TrimName(const std::string& name);

// The start of the account's term (Unix seconds), 0 when not set.
std::int64_t TermStart(Sql& sql, std::int64_t accountId);
void SetTermStart(Sql& sql, std::int64_t accountId, std::int64_t start);

}  // namespace velto::server::teacher
