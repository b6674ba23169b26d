// The wiring of the window's callbacks to their handlers: the one room that knows every page.
#pragma once

namespace vestria {

class App;

// Installs one handler on each of the window's callbacks (once, before the event loop runs).
void install_callbacks(App &app);

} // namespace vestria
