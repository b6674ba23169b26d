// Start-up of vestria-ent: the window, its start values and handlers, and the event loop.
#pragma once

#include <QSize>

#include <memory>

class QObject;
class QQmlEngine;
class QQuickWindow;

namespace vestria {

// Entry of vestria-ent: command line, window, handlers, preferences, timers, event loop. Returns the exit status.
int run_app(int argc, char **argv);

// The window's default text style: "Microsoft YaHei" first, Noto Sans CJK as the fallback, 13 px.
void apply_window_font();

// Before the root component loads (so no login screen flashes up): the window's start values (splash screen,
// demo access code, preferences, portal theme, navigation, guide) and a handler on each of its callbacks.
void apply_start_values(class App &app);

// A screen change is drawn before anything that follows it on the UI thread: the splash giving way to the
// workspace starts the first page load, whose answer (from a near platform within milliseconds) would
// otherwise be built into that same frame and hold it back.
void draw_screen_changes_first(class App &app, QQuickWindow &window);

// Shows the window once the splash picture ("splashArt") is decoded, at once where there is none or it failed:
// the first frame is the whole splash, not its bar over an empty field.
void show_with_splash_picture(QQuickWindow &window);

// The picture of a splash of `splash_size`, never shown, asked for before the window is built: it is decoded on
// the engine's image thread while the window builds, and the window's splash of the same size takes it from the
// engine's image cache. Null where it cannot be made.
std::unique_ptr<QObject> start_splash_picture(QQmlEngine &engine, QSize splash_size);

} // namespace vestria
