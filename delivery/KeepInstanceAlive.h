#pragma once
// Keeps one object per identifier alive across scene changes: the first to arrive survives, every
// later one with the same identifier is removed as it arrives.

#include <map>
#include <string>

#include "engine/core/Component.h"

class KeepInstanceAlive : public engine::Component {
  public:
    std::string instanceId;
    static inline std::map<std::string, engine::Ref<KeepInstanceAlive>> instances;

  protected:
    void Awake() override;
};
