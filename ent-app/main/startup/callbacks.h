#pragma once

#include <QString>

namespace vestria {

class App;

// Installs one handler on each of the window's callbacks (once, before the event loop runs).
void install_callbacks(App &app);

// The small handlers that belong to no page.
void set_form_value(App &app, int index, const QString &value);

} // namespace vestria
