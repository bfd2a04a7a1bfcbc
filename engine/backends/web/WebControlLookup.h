#pragma once
// Where a control is drawn, asked by the page's browser tests and tools (velto_control_rect).

namespace engine {

// Nothing in the game calls the lookup; the window backend calls this so that the linker keeps it.
void KeepPageControlLookup();

}  // namespace engine
