#!/bin/sh
# Runs keyring_restore_phases in a D-Bus session of its own with an unlocked gnome-keyring.
set -eu
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/home/.cache" KEYRING_PASSWORD=test-password
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
  set -eu
  printf %s "$KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$0" --gtest_brief=1
' "$bin" > "$work/log" 2>&1 && status=0 || status=$?
grep -v 'fd limit' "$work/log" || true
exit "$status"
