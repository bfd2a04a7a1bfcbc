#include "engine/net/HttpPump.h"

#include "engine/net/Http.h"

namespace engine {

void HttpPump::BeginFrame() {
    Http::Poll();
}

}  // namespace engine
