#pragma once
// The pupils' pictures on the teacher's pages: the same colour and animal the child sees beside
// their name in the game, drawn with the emoji and a ring of the colour (teacher.css), and the
// list a teacher picks a picture from.

#include <string>

namespace velto::server::teacher {

// "red fox" for "red-fox".
std::string AvatarWords(const std::string& key);
std::string AvatarPicture(const std::string& key);
// A <select name="avatar"> of every picture, `selected` chosen; with offerAny, a first entry (the
// one chosen when `selected` is empty) that leaves the choice to the service.
std::string AvatarSelect(const std::string& id, const std::string& selected, bool offerAny);

}  // namespace velto::server::teacher
