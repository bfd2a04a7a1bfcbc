#pragma once
// The progress of a pupil in one sound of a phase (not the sound of a laid-out word, which is
// Games::Sound).

#include <string>

#include "engine/json/JsonNode.h"

class Sound {
  public:
    // 0 percent; the name is not kept.
    explicit Sound(const std::string& soundname);
    // "percentage" -> "value", a fraction 0..1, read leniently and kept in percent.
    explicit Sound(const engine::JsonNode& data);

    float percentage = 0;

    float Percentage() const { return percentage; }
    void SetPercentage(float value) { percentage = value; }
    float getPercentage() const { return percentage; }
};
