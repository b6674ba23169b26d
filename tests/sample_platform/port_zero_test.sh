#!/usr/bin/env bash
# `--port 0`: the platform picks a free loopback port, names it in its first stdout line and answers there.
# Only bash and coreutils: the run script reads the line the same way.
set -euo pipefail
program="$1"
out="$(mktemp)"
"$program" --host 127.0.0.1 --port 0 >"$out" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
line=""
for _ in $(seq 100); do
  IFS= read -r line <"$out" && break
  line=""
  sleep 0.1
done
[[ "$line" =~ ^listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || { echo "unexpected line: '$line'"; exit 1; }
port="${BASH_REMATCH[1]}"
[ "$port" -gt 0 ] || { echo "port $port"; exit 1; }
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /api/ent/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
IFS= read -r status <&3
exec 3<&-
[[ "$status" == "HTTP/1.1 "[0-9]* ]] || { echo "answer: $status"; exit 1; }
