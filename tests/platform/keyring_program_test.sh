#!/bin/sh
# Runs keyring_program_phases against the built program, with a session bus of its own (dbus-daemon on a
# socket in the test's runtime folder) and an unlocked gnome-keyring on it.
set -eu
bin="$1"
program="$2"
work=$(mktemp -d)
bus_pid=""
keyring_pid=""
cleanup() {
  [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/home/.cache" KEYRING_PASSWORD=test-password
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
bus_pid=$(dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --fork --print-pid)
printf %s "$KEYRING_PASSWORD" | gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/keyring.log" 2>&1 &
keyring_pid=$!
# The keyring serves once it owns its name on the bus.
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || { echo "gnome-keyring did not start"; cat "$work/keyring.log"; exit 1; }
  sleep 0.1
done
"$bin" "$program" --gtest_brief=1 > "$work/log" 2>&1 && status=0 || status=$?
grep -v 'fd limit' "$work/log" || true
exit "$status"
