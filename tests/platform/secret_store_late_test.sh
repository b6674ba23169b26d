#!/bin/sh
# Each call to a store that answers late (or goes away late) in a process and a D-Bus session of its own, all
# at once: a process that gave up on the store skips it for the rest of its run.
set -eu
bin="$1"
export SECRET_STANDIN="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
pids=""
for mode in answer end; do
  for call in Read Write Delete; do
    home="$work/$mode-$call"
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
      SECRET_TEST_DIR="$home" SECRET_STANDIN_MODE="$mode" \
      dbus-run-session -- "$bin" --gtest_brief=1 --gtest_filter="LateAnswer.$call" >"$home/log" 2>&1 &
    pids="$pids $!:$mode-$call"
  done
done
failed=0
for entry in $pids; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then :; else
    echo "LateAnswer $name failed (status $?):"
    grep -v 'fd limit' "$work/$name/log" || true
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "late answers passed"
exit "$failed"
