#!/bin/sh
# vestria-ent --net-test against a started sample platform (exit 0), then against a closed port (exit 2).
ENT="$1"
PLATFORM="$2"
OUT=$(mktemp)
trap 'kill "$PID" 2>/dev/null; rm -f "$OUT"' EXIT
. "$(dirname "$0")/../common/sample_platform.sh"
start_sample_platform "$PLATFORM" "$OUT" || exit 1

LINE=$(VESTRIA_ENT_BASE="$BASE" "$ENT" --net-test 2>/dev/null); STATUS=$?
echo "$LINE"
[ $STATUS -eq 0 ] || { echo "expected status 0, got $STATUS"; exit 1; }
echo "$LINE" | grep -Eq '^NET-TEST OK token_len=[0-9]+ agents=10 service=vestria-ent-platform version=2\.6\.3$' || exit 1

kill "$PID"; wait "$PID" 2>/dev/null
LINE=$(VESTRIA_ENT_BASE="$BASE" "$ENT" --net-test 2>/dev/null); STATUS=$?
echo "$LINE"
[ $STATUS -eq 2 ] || { echo "expected status 2, got $STATUS"; exit 1; }
case "$LINE" in
  "NET-TEST FAIL: login: 网络不可用："?*) ;;
  *) echo "unexpected line"; exit 1 ;;
esac
echo "ok"
