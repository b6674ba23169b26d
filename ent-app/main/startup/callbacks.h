// The wiring of the window's callbacks to their handlers: the one room that knows every page.
#pragma once

#include <QString>

namespace vestria {

class App;

// Installs one handler on each of the window's callbacks (once, before the event loop runs).
void install_callbacks(App &app);

// The run form's input `index` (0 to 4; any other index is the last): properties of the agents page, written here
// where the callbacks are wired until that page takes the handler.
void set_form_value(App &app, int index, const QString &value);

} // namespace vestria
