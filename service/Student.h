#pragma once
// The record of one user: the built-in explorer, whose name and XP stay on the device, or a pupil
// of the class list, whose progress per phase comes from the web service.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/Phase.h"
#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"
#include "service/ServerAPI.h"

class Student {
  public:
    static constexpr const char* kExplorerName = "Guest Explorer";
    static constexpr const char* kNameKey = "name";
    static constexpr const char* kXpKey = "player-xp";

    // The explorer: "Guest Explorer", 0 XP, no id, no phases.
    Student();
    // A pupil object of the class list: "id" and "name" as text, "xp" as an integer.
    explicit Student(const engine::JsonNode& pupil);
    // A copy is a record of its own: a phase download started by the original does not fill it,
    // nor does one started before the record was assigned another user.
    Student(const Student& other);
    Student& operator=(const Student& other);

    // None for the explorer.
    const std::optional<std::string>& Id() const { return id; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // The key of the pupil's picture (PupilAvatars.h): the one the service chose, or else one
    // derived from the id, so a child sees the same picture on every visit. The explorer's is
    // derived from the name.
    std::string AvatarKey() const;
    void SetAvatar(std::string key) { avatar = std::move(key); }
    int XP() const { return xp; }
    void SetXP(int value) { xp = value; }
    int Level() const;
    float CurrentLevelPercent() const;

    // Stores name and XP under "name" and "player-xp" (a family's child: under the child's
    // prefix, Family) and saves at once.
    void SaveLocal() const;
    // Reads them back (defaults "Guest Explorer" and 0); a family's child also takes their id.
    void LoadLocal();

    // Never fails: a missing phase is added empty with that id.
    Phase& getPhase(int number);
    // Replaces phases with one Phase per element of the array, under its "id".
    void populatePhaseData(const engine::JsonNode& jsonPhases);
    // A routine for the caller to start: asks "/students/phases" for this pupil's progress, fills
    // phases from the reply and then calls callback with the whole reply. A reply without a
    // "phases" array leaves phases empty and does not call back.
    engine::Routine loadPhaseData(APIResponse callback);

    std::map<int, Phase> phases;

  private:
    void HandlePhaseReply(const engine::JsonNode& reply, const APIResponse& callback);

    std::optional<std::string> id;
    std::string name = kExplorerName;
    std::string avatar;
    int xp = 0;
    // Watched by running phase downloads, which must not fill a record that is gone.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
