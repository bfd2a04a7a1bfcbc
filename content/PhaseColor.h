#pragma once
// The colour of each phase and the named colours the screens share.

#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "engine/core/Errors.h"
#include "engine/math/Vector.h"

class PhaseColor {
  public:
    enum class Phase : std::uint8_t { Phase1 = 0, Phase2 = 1, Phase3 = 2, Phase4 = 3, Phase5 = 4 };

    class InvalidPhaseException : public engine::EngineError {
      public:
        InvalidPhaseException() : engine::EngineError("Invalid Phase") {}
        explicit InvalidPhaseException(const std::string& message) : engine::EngineError(message) {}
        InvalidPhaseException(const std::string& message, std::exception_ptr inner)
            : engine::EngineError(message), inner_(std::move(inner)) {}
        const char* Kind() const noexcept override { return "InvalidPhaseException"; }
        const std::exception_ptr& InnerException() const { return inner_; }

      private:
        std::exception_ptr inner_;
    };

    static const std::map<std::string, engine::Color> NamedColors;
    static const std::map<Phase, engine::Color> colors;
    static const engine::Color gold;
    static const engine::Color gray;

    // Phases 1 to 5; any other number throws InvalidPhaseException("Invalid Phase").
    static engine::Color factory(int phase);
    // A named colour; an unknown name throws InvalidPhaseException("Invalid Phase").
    static engine::Color factory(const std::string& name);
    static engine::Color factory(const char* name) { return factory(std::string(name)); }
    // colors[color]; a value outside Phase1..Phase5 throws engine::KeyNotFound.
    static engine::Color factory(Phase color);
};
