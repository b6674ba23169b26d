#!/usr/bin/env bash
# check_includes.sh on a small tree: each planted include against the order fails it, the allowed ones pass.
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
# expect RESULT FILE INCLUDE [FORM]: plants INCLUDE in FILE written as FORM (a printf format, the plain
# '#include "%s"' unless given), runs the check, removes the plant.
expect() {
  local want=$1 file=$2 inc=$3 form=${4:-'#include "%s"'} out rc
  mkdir -p "$t/$(dirname "$file")"; printf "$form\n" "$inc" > "$t/$file"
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
for up in startup/run_app.h qa/qa.h; do
  expect fail $m/pages/a/x.cpp $m/$up
  expect fail $m/shell/x.cpp $m/$up; expect fail $m/session/x.cpp $m/$up
done
for up in $m/app/app.h $m/pages/c/c.h $m/startup/run_app.h portal/launch/launch.h; do
  expect fail ent-app/api/x.cpp $up
done
for up in ent-app/api/api_client.h $m/app/app.h $m/shell/hub.h; do expect fail portal/launch/x.cpp $up; done
expect fail portal/main/x.cpp ent-app/api/api_client.h
expect fail common/x.cpp platform/file_io.h; expect fail platform/x.cpp common/qtext.h
expect fail $m/startup/x.cpp portal/main/window.h
expect fail $m/qa/x.cpp portal/main/window.h
expect fail $m/x.cpp common/qtext.h                  # a folder outside the order
expect fail portal/launch/x.cpp portal/main/window.h
expect fail $m/pages/b/x.cpp $m/pages/a/a.h          # b's opening comment names no reach
expect fail $m/pages/a/x.cpp $m/pages/c/c.h          # a names b, not c
expect fail $m/startup/x.cpp app.h                   # a bare name: not from the source root
# However the include is written, inside a condition or not, it is held to the order.
for form in '#  include "%s"' '  #include "%s"' '#include\t"%s"' '#if 1\n# include "%s"\n#endif' '#include <%s>'; do
  expect fail $m/app/x.cpp $m/pages/c/c.h "$form"
  expect pass $m/startup/x.cpp $m/pages/c/c.h "$form"
done
expect pass $m/app/x.cpp QString '#include <%s>'   # a system header
# Only the opening comment opens a reach: a later comment of c's header naming pages/a/ does not.
printf '// Page c.\n#pragma once\n// Reads the rows of pages/a/.\n' > "$t/$m/pages/c/c.h"
expect fail $m/pages/c/x.cpp $m/pages/a/a.h
: > "$t/$m/pages/c/c.h"
expect pass $m/pages/a/x.cpp $m/pages/b/b.h
expect pass $m/startup/x.cpp $m/pages/c/c.h
expect pass $m/shell/x.cpp $m/app/app.h
expect pass portal/main/x.cpp portal/main/window.h
expect pass $m/app/x.cpp common/qtext.h
expect pass $m/pages/a/x.cpp $m/session/login.h
expect pass $m/session/x.cpp portal/launch/launch.h
expect pass ent-app/api/x.cpp platform/file_io.h
expect pass portal/main/x.cpp portal/launch/launch.h
expect pass $m/startup/x.cpp $m/qa/qa.h
expect fail $m/pages/a/x.cpp common/json_util.h    # pages read answers through the answer reader
expect fail $m/pages/c/y.h common/json_util.h
expect pass $m/app/x.cpp common/json_util.h
exit $fails
