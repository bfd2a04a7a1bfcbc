#pragma once
// The children of a family's home device (registered by a parent). Each child is an explorer of
// their own: the explorer's preference keys ("name", "player-xp", "score-" + phase + "-" + sound
// key) under the child's prefix "child-" + id + "-", so two children on one tablet never share
// XP or results. The id is random, made on the device when the child is added, and names the
// child to the service too, so a device that is offline still adds children and plays.
//
// An unregistered device, or one enrolled for a school, has no family: the explorer's keys are
// the plain ones, exactly as they always were.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/ChildNames.h"

class Family {
  public:
    struct Child {
        std::string id;
        std::string name;
    };

    // The ids of the children, in the order added, as a JSON array of texts.
    static constexpr const char* kChildrenKey = "family-children";
    // The id of the child playing now.
    static constexpr const char* kActiveKey = "family-child";
    // Children removed on this device that the service has not been told of yet (JSON array).
    static constexpr const char* kRemovedKey = "family-removed";
    static constexpr std::size_t kMostChildren = ChildNames::kMostChildren;
    static constexpr std::size_t kLongestName = ChildNames::kLongest;

    // Set by a parent's registration until phase selection has said what it did.
    static inline bool justRegistered = false;

    // Registered by a parent: the device key is there and it was a parent's.
    static bool IsFamilyDevice();

    static std::vector<Child> Children();
    static std::optional<Child> Find(const std::string& id);
    // The child playing now: the chosen one while it exists, else the first; none without any.
    static std::optional<Child> Active();
    static bool SetActive(const std::string& id);
    // Whether a child was picked in this run (the picker opens once a run for two or more).
    static bool PickedThisRun();
    static void ForgetPickThisRun();

    // The explorer's keys for whoever plays now: the active child's on a family's device, the
    // plain keys everywhere else.
    static std::string NameKey();
    static std::string XpKey();
    static std::string ScoreKey(int phase, const std::string& soundKey);
    // Remembers which scores a child has, so a reset or removal can find them all.
    static void NoteScore(int phase, const std::string& soundKey);

    // The first child of a family: the explorer who played here before, with their name, XP and
    // results copied (the plain keys stay as they were, for an unlinked device). Does nothing when
    // the family has a child already.
    static void AdoptExplorer();

    // Each returns false and says why (in words for the grown-up) when it cannot.
    static bool Add(const std::string& name, Child& added, std::string& why);
    static bool Rename(const std::string& id, const std::string& name, std::string& why);
    // The last child stays: a family device always plays as one of its children.
    static bool Remove(const std::string& id, std::string& why);
    // XP and every result of the child on this device back to nothing; the name stays.
    static bool ResetProgress(const std::string& id, std::string& why);

    // Trimmed, or empty when it cannot be a name (empty, too long, control characters).
    static std::string CleanName(const std::string& name);

    // The family's page changes children too. Every name carries the time it was set, so the
    // later of two renames wins however late a device comes back online; a removal is for good.
    struct KnownChild {
        std::string id;
        std::string name;
        // Milliseconds since 1970; 0 for a name set before names had times.
        std::int64_t changedAt = 0;
    };
    struct ServiceFamily {
        std::vector<KnownChild> children;
        std::vector<std::string> removed;
    };
    static std::int64_t NameChangedAt(const std::string& id);
    // Every child here with their name's time: what the device tells the service.
    static std::vector<KnownChild> Known();
    static std::vector<std::string> RemovedNotTold();
    // The service has heard of these removals.
    static void ForgetTold(const std::vector<std::string>& told);
    // The family as the service has it, taken in: children added there join, later renames
    // rename, removed children go with their results here. A family that loses every child this
    // way plays on as one new "Guest Explorer". True when anything here changed.
    static bool Merge(const ServiceFamily& service);
    // Counts the merges that changed something, so screens showing children can redraw.
    static std::uint64_t Changes();

    // The wall clock of names' times, in milliseconds; tests set their own.
    static inline std::function<std::int64_t()> clock;
    static std::int64_t Now();

  private:
    static std::string Prefix(const std::string& id);
    static void SaveIds(const std::vector<std::string>& ids);
    static std::vector<std::string> Ids();
    static void ClearProgress(const std::string& id);
    static void ForgetChild(const std::string& id);
    static void SetName(const std::string& id, const std::string& name, std::int64_t at);
    static std::vector<std::string> ReadIdList(const char* key);
    static void SaveIdList(const char* key, const std::vector<std::string>& ids);
};
