#include "engine/net/NetworkStatus.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::uint64_t timesBack = 0;
}

void NetworkStatus::ReportBack() {
    ++timesBack;
    Debug::Log("[Network] the connection is back");
}

std::uint64_t NetworkStatus::TimesBack() {
    return timesBack;
}

}  // namespace engine
