#include "engine/backends/web/WebTextFields.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/JsonNode.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The fields of the last list sent, by their place in it: the page names a field by that place.
std::vector<Ref<InputField>>& Listed() {
    static std::vector<Ref<InputField>> fields;
    return fields;
}

std::string& LastSent() {
    static std::string sent;
    return sent;
}

InputField* FieldAt(int index) {
    auto& fields = Listed();
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) return nullptr;
    InputField* field = fields[static_cast<std::size_t>(index)].get();
    return field && field->isActiveAndEnabled() ? field : nullptr;
}

// clang-format off
EM_JS(void, velto_game_area, (int x, int y, int width, int height), {
    Module.veltoArea = {x: x, y: y, width: width, height: height};
});
EM_JS(void, velto_text_fields, (const char* json), {
    if (Module.veltoTextFields) Module.veltoTextFields(JSON.parse(UTF8ToString(json)));
});
// clang-format on

}  // namespace

void SyncPageTextFields(World& world, const GameArea& area) {
    // The page places its elements (and finds controls) from where the game area sits.
    static GameArea told{-1, -1, -1, -1};
    if (area.x != told.x || area.y != told.y || area.width != told.width ||
        area.height != told.height) {
        told = area;
        LastSent().clear();
        velto_game_area(area.x, area.y, area.width, area.height);
    }
    std::vector<Ref<InputField>> fields;
    JsonNode list = JsonNode::Array();
    for (const Ref<InputField>& field : world.FindObjectsOfType<InputField>()) {
        if (!field || !field->isActiveAndEnabled() || !field->IsInteractable()) continue;
        auto rect = field->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        Rect box = rect->worldRect();
        if (box.width <= 0 || box.height <= 0) continue;
        const std::string& name = field->gameObject().name();
        bool email =
            name.find("mail") != std::string::npos || name.find("Mail") != std::string::npos;
        JsonNode entry = JsonNode::Object();
        // Screen pixels run up from the game area's bottom; the page's run down from the top.
        entry.Set("x", JsonNode(static_cast<long>(std::lround(area.x + box.x))));
        entry.Set(
            "y",
            JsonNode(static_cast<long>(std::lround(area.y + area.height - (box.y + box.height)))));
        entry.Set("w", JsonNode(static_cast<long>(std::lround(box.width))));
        entry.Set("h", JsonNode(static_cast<long>(std::lround(box.height))));
        const char* type = field->contentType == ContentType::Password ? "password"
                           : email                                     ? "email"
                                                                       : "text";
        entry.Set("type", JsonNode(type));
        entry.Set("text", JsonNode(field->text()));
        entry.Set("limit", JsonNode(static_cast<long>(field->characterLimit)));
        entry.Set("focused", JsonNode(field->isFocused()));
        list.Add(entry);
        fields.push_back(field);
    }
    std::string json = list.Dump();
    Listed() = std::move(fields);
    if (json == LastSent()) return;
    LastSent() = json;
    velto_text_fields(json.c_str());
}

}  // namespace engine

// What the page's elements report, by the field's place in the last list.
extern "C" EMSCRIPTEN_KEEPALIVE void velto_field_focus(int index) {
    if (engine::InputField* field = engine::FieldAt(index))
        if (!field->isFocused()) field->ActivateInputField();
}

extern "C" EMSCRIPTEN_KEEPALIVE void velto_field_blur(int index) {
    if (engine::InputField* field = engine::FieldAt(index)) field->DeactivateInputField();
}

extern "C" EMSCRIPTEN_KEEPALIVE void velto_field_text(int index, const char* text) {
    engine::InputField* field = engine::FieldAt(index);
    if (!field || !text || field->text() == text) return;
    field->SetText(text);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velto_field_key(int index, int enter) {
    if (engine::InputField* field = engine::FieldAt(index))
        field->OnKey(enter ? engine::UIKey::Enter : engine::UIKey::Tab);
}
