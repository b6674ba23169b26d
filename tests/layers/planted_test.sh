#!/usr/bin/env bash
# check_includes.sh on a small tree: each planted upward include fails it, the allowed reaches pass.
set -uo pipefail
check="$(dirname "$0")/check_includes.sh"
t=$(mktemp -d); trap 'rm -rf "$t"' EXIT
m=ent-app/main
for f in $m/app/app.h $m/shell/hub.h $m/session/login.h $m/qa/qa.h $m/startup/run_app.h \
         $m/pages/a/a.h $m/pages/b/b.h $m/pages/c/c.h ent-app/api/api_client.h portal/main/window.h \
         portal/launch/launch.h common/qtext.h common/json_util.h platform/file_io.h; do
  mkdir -p "$t/$(dirname "$f")"; : > "$t/$f"
done
printf '// Page a reads the rows of pages/b/.\n#pragma once\n' > "$t/$m/pages/a/a.h"
fails=0
# expect RESULT FILE INCLUDE: plants "#include INCLUDE" in FILE, runs the check, removes the plant.
expect() {
  local want=$1 file=$2 inc=$3 out rc
  mkdir -p "$t/$(dirname "$file")"; printf '#include "%s"\n' "$inc" > "$t/$file"
  out=$(bash "$check" "$t" 2>&1); rc=$?
  rm -f "$t/$file"
  if { [ "$want" = fail ] && [ $rc -ne 1 ]; } || { [ "$want" = pass ] && [ $rc -ne 0 ]; }; then
    echo "expected $want: $file includes $inc (rc $rc) $out"; fails=1
  fi
}
for up in pages/c/c.h shell/hub.h session/login.h qa/qa.h startup/run_app.h; do expect fail $m/app/x.cpp $m/$up; done
for up in pages/c/c.h session/login.h; do expect fail $m/shell/x.cpp $m/$up; done
for up in pages/c/c.h shell/hub.h; do expect fail $m/session/x.cpp $m/$up; done
for low in common platform; do
  expect fail $low/x.cpp $m/app/app.h; expect fail $low/x.cpp ent-app/api/api_client.h
  expect fail $low/x.cpp portal/launch/launch.h
done
expect fail $m/startup/x.cpp portal/main/window.h
expect fail portal/launch/x.cpp portal/main/window.h
expect fail $m/pages/b/x.cpp $m/pages/a/a.h          # b's opening comment names no reach
expect fail $m/pages/a/x.cpp $m/pages/c/c.h          # a names b, not c
expect fail $m/startup/x.cpp app.h                   # a bare name: not from the source root
expect pass $m/pages/a/x.cpp $m/pages/b/b.h
expect pass $m/startup/x.cpp $m/pages/c/c.h
expect pass $m/shell/x.cpp $m/app/app.h
expect pass portal/main/x.cpp portal/main/window.h
expect pass $m/app/x.cpp common/qtext.h
expect fail $m/pages/a/x.cpp common/json_util.h    # pages read answers through the answer reader
expect fail $m/pages/c/y.h common/json_util.h
expect pass $m/app/x.cpp common/json_util.h
exit $fails
