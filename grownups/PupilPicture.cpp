#include "grownups/PupilPicture.h"

#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"
#include "service/PupilAvatars.h"

namespace PupilPicture {

std::string ResourcePath(const std::string& key) {
    return "Avatars/" + key;
}

engine::SpritePtr ForKey(const std::string& key, const std::string& fallbackId) {
    if (auto sprite = engine::Resources::Load<engine::Sprite>(ResourcePath(key))) return sprite;
    std::string derived = PupilAvatars::KeyForId(fallbackId);
    engine::Debug::LogError("[PupilPicture] No picture \"" + key + "\"; showing \"" + derived +
                            "\"");
    return engine::Resources::Load<engine::Sprite>(ResourcePath(derived));
}

engine::SpritePtr For(const Student& pupil) {
    return ForKey(pupil.AvatarKey(), pupil.Id().value_or(pupil.Name()));
}

engine::DropdownOption Option(const Student& pupil, std::any data) {
    return {pupil.Name(), For(pupil), std::move(data)};
}

}  // namespace PupilPicture
