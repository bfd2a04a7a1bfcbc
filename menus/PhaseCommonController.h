#pragma once
// Sits in every phase canvas scene: remembers which canvas is open and points the top bar's back
// button at phase selection. Controls of the canvas call SwitchScene.

#include <string>

#include "engine/core/Component.h"

class PhaseCommonController : public engine::Component {
  public:
    static inline std::string ActivePhase;

    void SwitchScene(const std::string& sceneName);

  protected:
    void Start() override;
};
