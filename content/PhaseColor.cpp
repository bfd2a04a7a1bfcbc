#include "content/PhaseColor.h"

// One translation unit defines all four in order, so gold and gray are copied from a table that is
// already built.
const std::map<std::string, engine::Color> PhaseColor::NamedColors = {
    {"blue", {0.039f, 0.714f, 0.969f, 1}},   {"green", {0.573f, 0.804f, 0, 1}},
    {"orange", {0.969f, 0.478f, 0.02f, 1}},  {"red", {0.969f, 0.016f, 0.227f, 1}},
    {"pink", {0.941f, 0.035f, 0.714f, 1}},   {"gold", {0.976f, 0.953f, 0.098f, 1}},
    {"yellow", {0.976f, 0.953f, 0.098f, 1}}, {"gray", {0.75f, 0.75f, 0.75f, 1}},
};

const std::map<PhaseColor::Phase, engine::Color> PhaseColor::colors = {
    {Phase::Phase1, NamedColors.at("blue")},  {Phase::Phase2, NamedColors.at("blue")},
    {Phase::Phase3, NamedColors.at("green")}, {Phase::Phase4, NamedColors.at("red")},
    {Phase::Phase5, NamedColors.at("pink")},
};

const engine::Color PhaseColor::gold = PhaseColor::NamedColors.at("gold");
const engine::Color PhaseColor::gray = PhaseColor::NamedColors.at("gray");

engine::Color PhaseColor::factory(int phase) {
    if (phase < 1 || phase > 5) throw InvalidPhaseException("Invalid Phase");
    return factory(static_cast<Phase>(phase - 1));
}

engine::Color PhaseColor::factory(const std::string& name) {
    auto it = NamedColors.find(name);
    if (it == NamedColors.end()) throw InvalidPhaseException("Invalid Phase");
    return it->second;
}

engine::Color PhaseColor::factory(Phase color) {
    // colors[color]: a value outside the enumeration is a missing key, not an invalid phase.
    auto it = colors.find(color);
    if (it == colors.end()) throw engine::KeyNotFound();
    return it->second;
}
