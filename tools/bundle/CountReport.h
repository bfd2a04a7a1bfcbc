#pragma once
// The table the bundle tool prints after packing: words, alien words, pictures and recordings
// per phase.

#include <nlohmann/json.hpp>
#include <string>

#include "tools/bundle/WordListValidator.h"

namespace velto::bundle {

std::string CountReport(const nlohmann::ordered_json& wordList,
                        const nlohmann::ordered_json& phaseSounds, const BundleContents& bundle);

}  // namespace velto::bundle
