/*
 * Passes the start of each frame on to the HTTP layer.
 */
#include "delivery/HttpFramePump.h"

#include "engine/net/Http.h"

void HttpFramePump::BeginFrame() {
    engine::Http::Poll();
}
