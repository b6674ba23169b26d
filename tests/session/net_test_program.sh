#!/bin/sh
# vestria-ent --net-test against a started sample platform (exit 0), then against a closed port (exit 2).
ENT="$1"
PLATFORM="$2"
OUT=$(mktemp)
trap 'kill "$PID" 2>/dev/null; rm -f "$OUT"' EXIT
"$PLATFORM" --port 0 >"$OUT" 2>&1 &
PID=$!
i=0
while ! grep -q '^listening on ' "$OUT"; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "sample platform did not start"; exit 1; }
  sleep 0.05
done
BASE=$(sed -n 's/^listening on //p' "$OUT")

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
