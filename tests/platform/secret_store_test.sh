#!/bin/sh
# Runs the phases of secret_store_tests: each phase is a separate process, as a later program run would be.
set -eu
bin="$1"
# The portal program (left out of trees where it cannot run): its phases open the handed-over token.
export PEXO_PORTAL_PATH="${2:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run" SECRET_TEST_DIR="$work"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
phase() { "$bin" --gtest_brief=1 --gtest_filter="$1"; }

# Without a session bus the key file serves; that key moves into the store once one is reachable.
env -u DBUS_SESSION_BUS_ADDRESS "$bin" --gtest_brief=1 --gtest_filter='SecretStore.NoBusUsesTheKeyFile'

dbus-run-session -- sh -c '
  set -eu
  printf %s test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$0" --gtest_brief=1 --gtest_filter="SecretStore.OldKeyFileMovesIntoTheStore"
  "$0" --gtest_brief=1 --gtest_filter="SecretStore.WriteInOneRun"
  "$0" --gtest_brief=1 --gtest_filter="SecretStore.ReadInTheNext"
' "$bin" > "$work/log" 2>&1 && status=0 || status=$?
grep -v 'fd limit' "$work/log" || true
[ "$status" -eq 0 ] || exit "$status"

# A store that refuses (here: no keyring can be unlocked or made, no prompt can show) serves nothing this run:
# the key file serves, and one line on stderr says so.
export HOME="$work/home2" XDG_DATA_HOME="$work/home2/.local/share" XDG_CONFIG_HOME="$work/home2/.config"
mkdir -p "$HOME"
dbus-run-session -- sh -c '
  gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
  "$0" --gtest_brief=1 --gtest_filter="SecretStore.RefusingStoreFallsBackToTheKeyFile" 2>"$SECRET_TEST_DIR/refused.err"
' "$bin" > "$work/log2" 2>&1 && status=0 || status=$?
cat "$work/log2" | grep -v 'fd limit' | grep -v -i 'prompter\|display' || true
[ "$status" -eq 0 ] || exit "$status"
lines=$(grep -c '密钥库不可用' "$work/refused.err" || true)
[ "$lines" -eq 1 ] || { echo "expected one stderr line about the store, got $lines"; cat "$work/refused.err"; exit 1; }
# A login made while the keyring is locked is sealed under the key file; once the keyring is open again the
# login opens, both files move under the store's key and the key file goes. The calls never run the caller's
# events.
export HOME="$work/home3" XDG_DATA_HOME="$work/home3/.local/share" XDG_CONFIG_HOME="$work/home3/.config"
mkdir -p "$HOME"
dbus-run-session -- sh -c '
  set -eu
  printf %s test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.LoginWithTheKeyringOpen"
  [ -z "$PEXO_PORTAL_PATH" ] || "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.PortalOpensTheTokenSealedUnder*"
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.Secret.Service.Lock "[\"/org/freedesktop/secrets/collection/login\"]" >/dev/null
  "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.ReadWhileLockedKeepsTheLogin"
  "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.LoginWhileLocked"
  [ -z "$PEXO_PORTAL_PATH" ] || "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.PortalOpensTheLoginMadeWhileLocked"
' "$bin" > "$work/log3" 2>&1 && status=0 || status=$?
grep -v 'fd limit' "$work/log3" | grep -v -i 'prompter\|display\|密钥库' || true
[ "$status" -eq 0 ] || exit "$status"
dbus-run-session -- sh -c '
  set -eu
  printf %s test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.UnlockedAgain*:KeyringLocked.TheCallingThread*"
  [ -z "$PEXO_PORTAL_PATH" ] || "$0" --gtest_brief=1 --gtest_filter="KeyringLocked.PortalOpensTheLoginSealedAgain*"
' "$bin" > "$work/log4" 2>&1 && status=0 || status=$?
cat "$work/log4" | grep -v "fd limit" || true
[ "$status" -eq 0 ] || exit "$status"
echo "secret store phases passed"
