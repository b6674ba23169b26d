#!/bin/sh
# One whole run of the built program against a started sample platform: start, the demo login, a page, logout
# and quit. It must end with status 0 and say nothing on standard error of a sanitizer (in the sanitized tree
# this is the program's own leak check).
ENT="$1"
PLATFORM="$2"
SRC="$3"
work=$(mktemp -d)
trap 'kill "$PID" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/sample_platform.sh"
start_sample_platform "$PLATFORM" "$work/platform" || exit 1
mkdir -p "$work/home/run"
chmod 700 "$work/home/run"
: "${LSAN_OPTIONS:=suppressions=$SRC/scripts/sanitize.supp:print_suppressions=0}"
export LSAN_OPTIONS
env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/run" \
  VESTRIA_ENT_BASE="$BASE" VESTRIA_QA_ENT=cycle VESTRIA_QA_W=1440 VESTRIA_QA_H=900 QT_QPA_PLATFORM=offscreen \
  "$ENT" >"$work/out" 2>"$work/err"
STATUS=$?
grep '^QA-' "$work/out"
failed=0
[ "$STATUS" -eq 0 ] || { echo "expected status 0, got $STATUS"; failed=1; }
grep -q '^QA-CYCLE signed out yes$' "$work/out" || { echo "the run did not reach the logout"; failed=1; }
if grep -q 'Sanitizer\|runtime error:' "$work/err"; then
  echo "a sanitizer report:"
  failed=1
fi
[ "$failed" -eq 0 ] || { cat "$work/err"; exit 1; }
echo "ok"
