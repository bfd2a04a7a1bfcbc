#include "grownups/ChildPicker.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "grownups/PupilPicture.h"
#include "service/Family.h"
#include "service/PupilAvatars.h"
#include "topbar/TopBarController.h"

namespace {
// Deep enough for a white letter at 4.5:1 or more.
const engine::Color kPictureColors[] = {{0.06f, 0.40f, 0.62f, 1}, {0.62f, 0.18f, 0.36f, 1},
                                        {0.16f, 0.45f, 0.20f, 1}, {0.55f, 0.27f, 0.05f, 1},
                                        {0.38f, 0.22f, 0.60f, 1}, {0.05f, 0.42f, 0.42f, 1}};

// The first letter of a name, whole (a name may begin with a letter of several bytes).
std::string Initial(const std::string& name) {
    if (name.empty()) return "?";
    std::size_t length = 1;
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        ++length;
    std::string first = name.substr(0, length);
    if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z')
        first[0] = static_cast<char>(first[0] - 32);
    return first;
}
}  // namespace

std::vector<std::string> ChildPicker::PictureKeys(const std::vector<Family::Child>& children) {
    // Brothers and sisters side by side should not both be cats: a child whose animal an elder
    // sibling already has takes the next animal along (a family has fewer children than animals).
    std::vector<std::string> keys;
    std::vector<std::string_view> animals;
    for (const Family::Child& child : children) {
        std::size_t index = PupilAvatars::IndexForId(child.id);
        for (std::size_t step = 0; step < PupilAvatars::kAnimals.size(); ++step) {
            std::string_view animal = PupilAvatars::AnimalAt(index).name;
            if (std::find(animals.begin(), animals.end(), animal) == animals.end()) break;
            ++index;
        }
        animals.push_back(PupilAvatars::AnimalAt(index).name);
        keys.push_back(PupilAvatars::KeyAt(index));
    }
    return keys;
}

engine::Color ChildPicker::PictureColor(std::size_t index) {
    return kPictureColors[index % std::size(kPictureColors)];
}

void ChildPicker::Start() {
    if (auto bar = TopBar::TopBarController::Instance) {
        bar->SetHide(true);
        bar->SetShowTeacherButton(false);
    }
    ShowCards();
}

void ChildPicker::Update() {
    // A child added, renamed or removed on the family's page while the picker is up.
    if (Family::Changes() != familyChanges_) ShowCards();
}

void ChildPicker::ShowCards() {
    familyChanges_ = Family::Changes();
    std::vector<Family::Child> children = Family::Children();
    if (children.empty()) {
        engine::Debug::LogError("ChildPicker: the family has no child to pick; playing on");
        engine::SceneManager::LoadScene("PhaseSelect");
        return;
    }
    shown_.clear();
    const std::vector<std::string> keys = PictureKeys(children);
    for (std::size_t i = 0; i < Cards.size(); ++i) {
        Card& card = Cards[i];
        if (!card.Button) continue;
        const bool used = i < children.size();
        engine::ShowByScale(card.Button->transform(), used);
        if (!used) continue;
        shown_.push_back(children[i].id);
        // The child's own colour and animal, derived from their id as a pupil's is when the
        // service gives none, so the same child always finds the same picture; the first letter
        // on a colour stands in only if the picture is missing.
        engine::SpritePtr own = PupilPicture::ForKey(keys[i], children[i].id);
        if (card.Picture) {
            card.Picture->sprite = own;
            card.Picture->preserveAspect = true;
            card.Picture->color = own ? engine::Color::White() : PictureColor(i);
        }
        if (card.Initial) card.Initial->text = own ? "" : Initial(children[i].name);
        if (card.Name) card.Name->text = children[i].name;
        auto me = self<ChildPicker>();
        card.Button->onClick.RemoveAllListeners();
        card.Button->onClick.AddListener([me, i] {
            if (me) me->Pick(i);
        });
    }
    if (children.size() > Cards.size())
        engine::Debug::LogError("ChildPicker: more children than cards; the first ones are shown");
}

void ChildPicker::Pick(std::size_t card) {
    if (card >= shown_.size() || !Family::SetActive(shown_[card])) {
        engine::Debug::LogError("ChildPicker: no child on that card");
        return;
    }
    if (auto bar = TopBar::TopBarController::Instance)
        if (bar->StudentName)
            if (auto child = Family::Active()) bar->StudentName->text = child->name;
    engine::SceneManager::LoadScene("PhaseSelect");
}
