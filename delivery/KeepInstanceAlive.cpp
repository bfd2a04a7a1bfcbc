#include "delivery/KeepInstanceAlive.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void KeepInstanceAlive::Awake() {
    if (instanceId.empty())
        engine::Debug::LogError("KeepInstanceAlive on \"" + name() +
                                "\" has no identifier; give it with AddComponent");
    auto it = instances.find(instanceId);
    // An entry whose object has gone (the world was cleared) no longer guards its identifier.
    if (it != instances.end() && it->second && it->second.get() != this) {
        // The entry stays: taking it out would let the next copy live on beside the first.
        gameObject().SetActive(false);
        engine::Destroy(gameObjectRef());
        return;
    }
    engine::DontDestroyOnLoad(gameObjectRef());
    instances[instanceId] = self<KeepInstanceAlive>();
}
