#pragma once
// One answer of the child: right or wrong, with details whose keys the mini-game chooses.

#include <map>
#include <memory>
#include <string>

#include "engine/json/JsonNode.h"

namespace Games::Session {

class Attempt {
  public:
    bool Success = false;
    std::map<std::string, std::string> MetaData;

    // {"success": bool, "meta": {key: text, ...}}
    engine::JsonNode ToJson() const;
};

using AttemptPtr = std::shared_ptr<Attempt>;

}  // namespace Games::Session
