#include "service/Student.h"

#include "content/LevelMatrix.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "service/Family.h"
#include "service/PupilAvatars.h"
#include "service/ServiceEndpoints.h"

Student::Student() = default;

Student::Student(const engine::JsonNode& pupil)
    : id(ServiceEndpoints::PupilId(pupil)),
      name(ServiceEndpoints::PupilName(pupil)),
      avatar(ServiceEndpoints::PupilAvatar(pupil)),
      xp(ServiceEndpoints::PupilXp(pupil)) {}

Student::Student(const Student& other)
    : phases(other.phases), id(other.id), name(other.name), avatar(other.avatar), xp(other.xp) {}

Student& Student::operator=(const Student& other) {
    if (this != &other) {
        phases = other.phases;
        id = other.id;
        name = other.name;
        avatar = other.avatar;
        xp = other.xp;
        // The record now stands for another user: downloads started for the old one must not
        // land here.
        life_ = std::make_shared<const int>(0);
    }
    return *this;
}

std::string Student::AvatarKey() const {
    // A key this game does not know (a newer service's) is as good as none.
    if (PupilAvatars::IsKey(avatar)) return avatar;
    return PupilAvatars::KeyForId(id ? *id : name);
}

int Student::Level() const {
    return LevelMatrix::LookupLevel(xp);
}

float Student::CurrentLevelPercent() const {
    return LevelMatrix::CalculateLevelPercentageComplete(Level(), xp);
}

void Student::SaveLocal() const {
    engine::PlayerPrefs::SetString(Family::NameKey(), name);
    engine::PlayerPrefs::SetInt(Family::XpKey(), xp);
    engine::Debug::LogDebug("Saving: " + std::to_string(xp));
    engine::PlayerPrefs::Save();
}

void Student::LoadLocal() {
    name = engine::PlayerPrefs::GetString(Family::NameKey(), kExplorerName);
    xp = engine::PlayerPrefs::GetInt(Family::XpKey(), 0);
    // A family's child is named to the service by the id the device made for them.
    id.reset();
    if (Family::IsFamilyDevice())
        if (auto child = Family::Active()) id = child->id;
}

// The reference stays good while other phases are added, as std::map does not move its entries,
// but not past populatePhaseData or an assignment.
Phase& Student::getPhase(int number) {
    auto it = phases.find(number);
    if (it == phases.end()) {
        it = phases.emplace(number, Phase()).first;
        it->second.id = number;
    }
    return it->second;
}

void Student::populatePhaseData(const engine::JsonNode& jsonPhases) {
    phases.clear();
    if (!jsonPhases.IsArray()) {
        engine::Debug::LogError("[Student] The phase progress is not a list; no phases kept");
        return;
    }
    // Built apart, so a phase record that fails to read leaves no half-filled progress behind.
    std::map<int, Phase> read;
    for (const engine::JsonNode& element : jsonPhases) {
        if (!element["id"].IsNumber() && !element["id"].IsString()) {
            engine::Debug::LogError("[Student] A phase without an id was skipped");
            continue;
        }
        int number = element["id"].AsInt();
        if (read.count(number))
            engine::Debug::LogError("[Student] Phase " + std::to_string(number) +
                                    " came twice; the later one is kept");
        read.insert_or_assign(number, Phase(element));
    }
    phases = std::move(read);
}

void Student::HandlePhaseReply(const engine::JsonNode& reply, const APIResponse& callback) {
    engine::JsonNode jsonPhases = ServiceEndpoints::Phases(reply);
    // Checked here as well as in populatePhaseData, which returns nothing and so could not keep
    // the callback from running.
    if (!jsonPhases.IsArray()) {
        phases.clear();
        engine::Debug::LogError(
            "[Student] No phase progress for the pupil: the reply holds no "
            "\"phases\" list");
        return;
    }
    populatePhaseData(jsonPhases);
    if (callback) callback(reply);
}

engine::Routine Student::loadPhaseData(APIResponse callback) {
    if (!id) {
        engine::Debug::LogError("[Student] The explorer has no phase progress on the web service");
        return engine::Routine();
    }
    // A weak pointer, since a shared one in the lambda would keep the token alive and expired()
    // would stay false.
    std::weak_ptr<const int> alive = life_;
    Student* self = this;
    return ServerAPI::Call("POST", ServiceEndpoints::kStudentPhases,
                           ServiceEndpoints::StudentPhasesRequest(*id),
                           [self, alive, callback = std::move(callback)](engine::JsonNode r) {
                               // Comes before self is used, which may point at a destroyed record.
                               if (alive.expired()) {
                                   engine::Debug::LogError(
                                       "[Student] Phase progress arrived for a record that is "
                                       "gone; it was dropped");
                                   return;
                               }
                               self->HandlePhaseReply(r, callback);
                           });
}
