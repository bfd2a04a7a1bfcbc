#pragma once
// The failure kinds the game expects. The engine catches them (and any std::exception) around every
// hook, handler and routine step, logs them as an error line and carries on with the next one.

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    virtual const char* Kind() const noexcept { return "Exception"; }
};

#define VELTO_ERROR_KIND(Name, DefaultText)                           \
    class Name : public EngineError {                                 \
      public:                                                         \
        Name() : EngineError(DefaultText) {}                          \
        explicit Name(const std::string& what) : EngineError(what) {} \
        const char* Kind() const noexcept override { return #Name; }  \
    };

VELTO_ERROR_KIND(NullReference, "Object reference not set to an instance of an object")
VELTO_ERROR_KIND(InvalidCast, "Specified cast is not valid")
VELTO_ERROR_KIND(KeyNotFound, "The given key was not present in the dictionary")
VELTO_ERROR_KIND(OutOfRange, "Index was out of range")

#undef VELTO_ERROR_KIND

// "Kind: message" for a caught exception, the form every error log line uses.
std::string DescribeException(const std::exception& e);

}  // namespace engine
