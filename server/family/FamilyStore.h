#pragma once
// The children a signed-in parent sees on the family's page: only their own, each with how much
// the service holds of them and when they last played.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server::family {

struct FamilyChild {
    std::int64_t id = 0;
    std::string name;
    std::int64_t sequences = 0;
    // Unix seconds of the newest stored record, 0 when there is none.
    std::int64_t lastPlayed = 0;
};
// The family's children, in the order they first arrived.
std::vector<FamilyChild> ChildrenOf(Sql& sql, std::int64_t parentId);
std::optional<FamilyChild> ChildOf(Sql& sql, std::int64_t parentId, std::int64_t childId);
// Deletes the child's stored records; the child stays, with only what they play after this.
// False when the child is not the parent's.
bool DeleteChild(Sql& sql, std::int64_t parentId, std::int64_t childId, std::int64_t now);

// A change a parent makes on the page; `why` is the page's words when it cannot be made. Names
// follow the game's rules, so the devices can show them. now: the service's clock, seconds.
struct ChildChange {
    bool done = false;
    std::string why;
};
// A new child, with a key of the same form the devices make; the devices learn of them when they
// next reach the service.
ChildChange AddChild(Sql& sql, std::int64_t parentId, const std::string& name, std::int64_t now);
ChildChange RenameChild(Sql& sql, std::int64_t parentId, std::int64_t childId,
                        const std::string& name, std::int64_t now);
// The child leaves the family with everything the service holds of them; the devices remove the
// child, and the child's results on them, when they next reach the service.
bool RemoveChild(Sql& sql, std::int64_t parentId, std::int64_t childId, std::int64_t now);

}  // namespace velto::server::family
