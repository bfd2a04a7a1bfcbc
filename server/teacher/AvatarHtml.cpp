#include "server/teacher/AvatarHtml.h"

#include "server/teacher/Html.h"
#include "service/PupilAvatars.h"

namespace velto::server::teacher {
namespace {

// The glyph and colour of a key, or empty ones for a key that is none.
bool Parts(const std::string& key, std::string& colour, std::string& glyph) {
    for (std::size_t i = 0; i < PupilAvatars::kCount; ++i)
        if (PupilAvatars::KeyAt(i) == key) {
            colour = PupilAvatars::ColourAt(i).name;
            glyph = PupilAvatars::AnimalAt(i).glyph;
            return true;
        }
    return false;
}

}  // namespace

std::string AvatarWords(const std::string& key) {
    std::string words = key;
    for (char& c : words)
        if (c == '-') c = ' ';
    return words;
}

std::string AvatarPicture(const std::string& key) {
    std::string colour, glyph;
    if (!Parts(key, colour, glyph)) return "";
    return "<span class=\"avatar c-" + colour + "\" role=\"img\" aria-label=\"" +
           Escape(AvatarWords(key)) + "\">" + glyph + "</span>";
}

std::string AvatarSelect(const std::string& id, const std::string& selected, bool offerAny) {
    std::string html = "<select id=\"" + Escape(id) + "\" name=\"avatar\">";
    if (offerAny)
        html += std::string("<option value=\"\"") + (selected.empty() ? " selected" : "") +
                ">One no one else in the class has</option>";
    for (std::size_t i = 0; i < PupilAvatars::kCount; ++i) {
        const std::string key = PupilAvatars::KeyAt(i);
        html += "<option value=\"" + key + "\"" + (key == selected ? " selected" : "") + ">" +
                std::string(PupilAvatars::AnimalAt(i).glyph) + " " + AvatarWords(key) + "</option>";
    }
    return html + "</select>";
}

}  // namespace velto::server::teacher
