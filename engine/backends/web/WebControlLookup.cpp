// Where a control is drawn, for the page's browser tests and tools: they tap it as a finger would,
// through the page, instead of reaching into the game's input queue.

#include "engine/backends/web/WebControlLookup.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

// The rectangle of the active object at path ("Canvas/Panel/Button") as "x y width height" in the
// game area's pixels from its top-left corner, or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velto_control_rect(const char* path) {
    static std::string answer;
    answer.clear();
    if (!path) return answer.c_str();
    engine::Ref<engine::GameObject> object = engine::GameObject::Find(path);
    if (!object || !object->activeInHierarchy()) return answer.c_str();
    auto rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return answer.c_str();
    engine::Rect box = rect->worldRect();
    auto whole = [](float v) { return std::to_string(std::lround(v)); };
    answer = whole(box.x) + " " +
             whole(static_cast<float>(engine::Screen::height()) - box.y - box.height) + " " +
             whole(box.width) + " " + whole(box.height);
    return answer.c_str();
}

void engine::KeepPageControlLookup() {}
