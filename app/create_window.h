#pragma once

class GlRenderer;
class SdlMessagePump;
class SdlWindow;

// Start-up step 8: the window, then the rendering device and resources, the
// grid cell renderer, the text renderer, the sprite batch with the three UI
// textures, the debug renderer and the agent model. Stops at the first failure
// (which has logged its own message) and returns false.
bool create_window(SdlWindow& window, GlRenderer& renderer, SdlMessagePump& pump);
