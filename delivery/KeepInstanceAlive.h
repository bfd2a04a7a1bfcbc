#pragma once
// Keeps one object per identifier alive across scene changes: the first to arrive survives, every
// later one with the same identifier is removed as it arrives.

#include <map>
#include <string>
#include <utility>

#include "engine/core/Component.h"

class KeepInstanceAlive : public engine::Component {
  public:
    // The identifier is given with the component: the object is kept or removed as it is made,
    // before a field set after AddComponent could be read.
    explicit KeepInstanceAlive(std::string id = {}) : instanceId(std::move(id)) {}

    std::string instanceId;
    static inline std::map<std::string, engine::Ref<KeepInstanceAlive>> instances;

  protected:
    void Awake() override;
};
