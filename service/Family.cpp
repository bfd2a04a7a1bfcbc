#include "service/Family.h"

#include <algorithm>
#include <chrono>

#include "content/Word.h"
#include "content/WordListIndex.h"
#include "engine/core/Debug.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonNode.h"
#include "engine/storage/PlayerPrefs.h"
#include "service/Accounts.h"
#include "service/Student.h"
#include "service/UserAccount.h"

namespace {

using engine::PlayerPrefs;

bool pickedThisRun = false;
std::uint64_t changes = 0;

constexpr const char* kScoresSuffix = "scores";
constexpr const char* kChangedSuffix = "name-changed-at";
constexpr int kHighestPhase = 9;

std::string PlainScoreKey(int phase, const std::string& soundKey) {
    return "score-" + std::to_string(phase) + "-" + soundKey;
}

// Sound keys a child has a score for, "phase-sound" joined with "\n" (sound keys hold "-").
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The explorer playing now reads their keys again after a change to the family.
void ReloadExplorer() {
    UserAccount& user = UserAccount::GetInstance();
    if (user.isExploring()) user.Identity().LoadLocal();
}

}  // namespace

bool Family::IsFamilyDevice() {
    return Accounts::isLoggedIn() && Accounts::isParentLogin();
}

std::string Family::Prefix(const std::string& id) {
    return "child-" + id + "-";
}

std::vector<std::string> Family::ReadIdList(const char* key) {
    std::vector<std::string> ids;
    engine::JsonParseResult parsed = engine::JsonNode::Parse(PlayerPrefs::GetString(key, "[]"));
    if (parsed.kind != engine::JsonParseResult::Value || !parsed.node.IsArray()) {
        engine::Debug::LogError(std::string("[Family] The list \"") + key +
                                "\" cannot be read; it is taken as empty");
        return ids;
    }
    for (const engine::JsonNode& id : parsed.node)
        if (id.IsString() && !id.AsString().empty()) ids.push_back(id.AsString());
    return ids;
}

void Family::SaveIdList(const char* key, const std::vector<std::string>& ids) {
    engine::JsonNode list = engine::JsonNode::Array();
    for (const std::string& id : ids)
        list.Add(engine::JsonNode(id));
    PlayerPrefs::SetString(key, list.Dump());
}

std::vector<std::string> Family::Ids() {
    return ReadIdList(kChildrenKey);
}

void Family::SaveIds(const std::vector<std::string>& ids) {
    SaveIdList(kChildrenKey, ids);
}

std::vector<Family::Child> Family::Children() {
    std::vector<Child> children;
    for (const std::string& id : Ids())
        children.push_back(
            {id, PlayerPrefs::GetString(Prefix(id) + Student::kNameKey, Student::kExplorerName)});
    return children;
}

std::optional<Family::Child> Family::Find(const std::string& id) {
    for (Child& c : Children())
        if (c.id == id) return c;
    return std::nullopt;
}

std::optional<Family::Child> Family::Active() {
    std::vector<Child> children = Children();
    if (children.empty()) return std::nullopt;
    const std::string chosen = PlayerPrefs::GetString(kActiveKey, "");
    for (Child& c : children)
        if (c.id == chosen) return c;
    return children.front();
}

bool Family::SetActive(const std::string& id) {
    if (!Find(id)) return false;
    PlayerPrefs::SetString(kActiveKey, id);
    PlayerPrefs::Save();
    pickedThisRun = true;
    ReloadExplorer();
    return true;
}

bool Family::PickedThisRun() {
    return pickedThisRun;
}

void Family::ForgetPickThisRun() {
    pickedThisRun = false;
}

std::string Family::NameKey() {
    auto child = IsFamilyDevice() ? Active() : std::nullopt;
    return child ? Prefix(child->id) + Student::kNameKey : Student::kNameKey;
}

std::string Family::XpKey() {
    auto child = IsFamilyDevice() ? Active() : std::nullopt;
    return child ? Prefix(child->id) + Student::kXpKey : Student::kXpKey;
}

std::string Family::ScoreKey(int phase, const std::string& soundKey) {
    auto child = IsFamilyDevice() ? Active() : std::nullopt;
    return child ? Prefix(child->id) + PlainScoreKey(phase, soundKey)
                 : PlainScoreKey(phase, soundKey);
}

void Family::NoteScore(int phase, const std::string& soundKey) {
    auto child = IsFamilyDevice() ? Active() : std::nullopt;
    if (!child) return;
    const std::string key = Prefix(child->id) + kScoresSuffix;
    const std::string entry = std::to_string(phase) + "-" + soundKey;
    std::vector<std::string> noted = SplitLines(PlayerPrefs::GetString(key, ""));
    if (std::find(noted.begin(), noted.end(), entry) != noted.end()) return;
    PlayerPrefs::SetString(key, PlayerPrefs::GetString(key, "") + entry + "\n");
}

std::string Family::CleanName(const std::string& name) {
    return ChildNames::Clean(name);
}

bool Family::Add(const std::string& name, Child& added, std::string& why) {
    const std::string clean = CleanName(name);
    if (clean.empty()) {
        why = "Please type the child's name (up to 24 letters).";
        return false;
    }
    std::vector<std::string> ids = Ids();
    if (ids.size() >= kMostChildren) {
        why = "This device keeps up to 6 children.";
        return false;
    }
    for (const Child& c : Children())
        if (c.name == clean) {
            why = clean + " is here already.";
            return false;
        }
    added = {engine::Crypto::ToHex(engine::Crypto::RandomBytes(16)), clean};
    SetName(added.id, clean, Now());
    PlayerPrefs::SetInt(Prefix(added.id) + Student::kXpKey, 0);
    ids.push_back(added.id);
    SaveIds(ids);
    if (!PlayerPrefs::Save()) {
        why = "The device could not keep the new child; please try again.";
        return false;
    }
    engine::Debug::Log("[Family] A child was added");
    return true;
}

bool Family::Rename(const std::string& id, const std::string& name, std::string& why) {
    const std::string clean = CleanName(name);
    if (clean.empty()) {
        why = "Please type the new name (up to 24 letters).";
        return false;
    }
    if (!Find(id)) {
        why = "Pick a child first.";
        return false;
    }
    for (const Child& c : Children())
        if (c.id != id && c.name == clean) {
            why = clean + " is here already.";
            return false;
        }
    // Later than the name it replaces even when the wall clock stepped back, so the service
    // takes it.
    SetName(id, clean, std::max(Now(), NameChangedAt(id) + 1));
    PlayerPrefs::Save();
    ReloadExplorer();
    return true;
}

void Family::ClearProgress(const std::string& id) {
    const std::string prefix = Prefix(id);
    for (const std::string& entry : SplitLines(PlayerPrefs::GetString(prefix + kScoresSuffix, "")))
        PlayerPrefs::DeleteKey(prefix + "score-" + entry);
    PlayerPrefs::DeleteKey(prefix + kScoresSuffix);
    PlayerPrefs::SetInt(prefix + Student::kXpKey, 0);
}

bool Family::Remove(const std::string& id, std::string& why) {
    std::vector<std::string> ids = Ids();
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        why = "Pick a child first.";
        return false;
    }
    if (ids.size() == 1) {
        why = "A family's device keeps at least one child. Rename this one instead.";
        return false;
    }
    ids.erase(it);
    SaveIds(ids);
    ForgetChild(id);
    // The service hears of it at the next sync, however long the device stays offline.
    std::vector<std::string> removed = RemovedNotTold();
    removed.push_back(id);
    SaveIdList(kRemovedKey, removed);
    PlayerPrefs::Save();
    ReloadExplorer();
    return true;
}

void Family::ForgetChild(const std::string& id) {
    ClearProgress(id);
    PlayerPrefs::DeleteKey(Prefix(id) + Student::kNameKey);
    PlayerPrefs::DeleteKey(Prefix(id) + Student::kXpKey);
    PlayerPrefs::DeleteKey(Prefix(id) + kChangedSuffix);
    if (PlayerPrefs::GetString(kActiveKey, "") == id) PlayerPrefs::DeleteKey(kActiveKey);
}

void Family::SetName(const std::string& id, const std::string& name, std::int64_t at) {
    PlayerPrefs::SetString(Prefix(id) + Student::kNameKey, name);
    // Text: the preference store's numbers are 32 bits, too few for milliseconds.
    PlayerPrefs::SetString(Prefix(id) + kChangedSuffix, std::to_string(at));
}

std::int64_t Family::Now() {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Family::NameChangedAt(const std::string& id) {
    const std::string text = PlayerPrefs::GetString(Prefix(id) + kChangedSuffix, "0");
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<Family::KnownChild> Family::Known() {
    std::vector<KnownChild> known;
    for (const Child& c : Children())
        known.push_back({c.id, c.name, NameChangedAt(c.id)});
    return known;
}

std::vector<std::string> Family::RemovedNotTold() {
    return ReadIdList(kRemovedKey);
}

void Family::ForgetTold(const std::vector<std::string>& told) {
    std::vector<std::string> left;
    for (const std::string& id : RemovedNotTold())
        if (std::find(told.begin(), told.end(), id) == told.end()) left.push_back(id);
    SaveIdList(kRemovedKey, left);
    PlayerPrefs::Save();
}

std::uint64_t Family::Changes() {
    return changes;
}

bool Family::Merge(const ServiceFamily& service) {
    std::vector<std::string> ids = Ids();
    const std::vector<std::string> notTold = RemovedNotTold();
    auto holds = [](const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    bool changed = false;
    for (const KnownChild& c : service.children) {
        // Removed here while the service still had them: the removal is on its way.
        if (c.id.empty() || holds(notTold, c.id)) continue;
        const std::string clean = CleanName(c.name);
        if (holds(ids, c.id)) {
            // A rename made here later than the service's stays, and reaches it next time.
            if (clean.empty() || c.changedAt <= NameChangedAt(c.id)) continue;
            if (clean != PlayerPrefs::GetString(Prefix(c.id) + Student::kNameKey, "")) {
                engine::Debug::Log("[Family] A child was renamed on the family's page");
                changed = true;
            }
            SetName(c.id, clean, c.changedAt);
            continue;
        }
        if (ids.size() >= kMostChildren) {
            engine::Debug::LogError(
                "[Family] The family has more children than this device keeps (6); a child "
                "added on the family's page is left out here");
            continue;
        }
        SetName(c.id, clean.empty() ? std::string(Student::kExplorerName) : clean, c.changedAt);
        PlayerPrefs::SetInt(Prefix(c.id) + Student::kXpKey, 0);
        ids.push_back(c.id);
        engine::Debug::Log("[Family] A child added on the family's page joined this device");
        changed = true;
    }
    for (const std::string& id : service.removed) {
        auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end()) continue;
        ids.erase(it);
        ForgetChild(id);
        engine::Debug::Log(
            "[Family] A child removed on the family's page left this device, with their results "
            "here");
        changed = true;
    }
    if (!changed) return false;
    if (ids.empty()) {
        // A family's device always plays as one of its children.
        const std::string id = engine::Crypto::ToHex(engine::Crypto::RandomBytes(16));
        SetName(id, Student::kExplorerName, Now());
        PlayerPrefs::SetInt(Prefix(id) + Student::kXpKey, 0);
        ids.push_back(id);
        engine::Debug::Log(
            "[Family] Every child was removed on the family's page; this device plays as a new "
            "child, \"Guest Explorer\", until a parent adds one");
    }
    SaveIds(ids);
    PlayerPrefs::Save();
    ++changes;
    ReloadExplorer();
    return true;
}

bool Family::ResetProgress(const std::string& id, std::string& why) {
    if (!Find(id)) {
        why = "Pick a child first.";
        return false;
    }
    ClearProgress(id);
    PlayerPrefs::Save();
    ReloadExplorer();
    return true;
}

void Family::AdoptExplorer() {
    if (!Ids().empty()) return;
    const std::string id = engine::Crypto::ToHex(engine::Crypto::RandomBytes(16));
    const std::string prefix = Prefix(id);
    SetName(id, PlayerPrefs::GetString(Student::kNameKey, Student::kExplorerName), Now());
    PlayerPrefs::SetInt(prefix + Student::kXpKey, PlayerPrefs::GetInt(Student::kXpKey, 0));
    // The explorer's results are found through the word list's sounds; without a list only the
    // name and XP come along.
    std::string noted;
    if (const auto& index = Games::Word::WordsJson) {
        for (int phase = 1; phase <= kHighestPhase; ++phase) {
            const Games::PhaseRecords* records = index->Phase(std::to_string(phase));
            if (!records) continue;
            for (const std::string& key : records->keys) {
                const std::string plain = PlainScoreKey(phase, key);
                if (!PlayerPrefs::HasKey(plain)) continue;
                PlayerPrefs::SetFloat(prefix + plain, PlayerPrefs::GetFloat(plain, 0));
                noted += std::to_string(phase) + "-" + key + "\n";
            }
        }
    } else {
        engine::Debug::LogError(
            "[Family] No word list: the explorer's results per sound stay with the explorer");
    }
    if (!noted.empty()) PlayerPrefs::SetString(prefix + kScoresSuffix, noted);
    SaveIds({id});
    PlayerPrefs::SetString(kActiveKey, id);
    PlayerPrefs::Save();
    ReloadExplorer();
}
