#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Ref<RectTransform> Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace engine
