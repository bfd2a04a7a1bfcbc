#pragma once
// The picture beside a pupil's name, wherever a child looks for their name among others (pupil
// login's lists, a family's picker): the pupil's own colour and animal from the pictures built
// into the game (service/PupilAvatars.h). Give a drop-down's entries these pictures and it shows
// each beside its name, and the chosen one's on the control.

#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Dropdown.h"
#include "service/Student.h"

namespace PupilPicture {

// "Avatars/<key>", the folder of the built-in pictures.
std::string ResourcePath(const std::string& key);
// The picture of a key; a key with no picture gets the one derived from fallbackId, so a row is
// never left without one.
engine::SpritePtr ForKey(const std::string& key, const std::string& fallbackId = "");
engine::SpritePtr For(const Student& pupil);
// A drop-down entry of the pupil's name and picture, carrying `data`.
engine::DropdownOption Option(const Student& pupil, std::any data);

}  // namespace PupilPicture
