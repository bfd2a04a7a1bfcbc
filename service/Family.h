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
#include <optional>
#include <string>
#include <vector>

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
    static constexpr std::size_t kMostChildren = 6;
    static constexpr std::size_t kLongestName = 24;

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

  private:
    static std::string Prefix(const std::string& id);
    static void SaveIds(const std::vector<std::string>& ids);
    static std::vector<std::string> Ids();
    static void ClearProgress(const std::string& id);
};
