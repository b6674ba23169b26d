#!/usr/bin/env bash
# The house order of the sources under ROOT: every quoted include names its file from the source root, and a
# file includes only its own layer and the layers below it. Layers of one step are side by side and include
# nothing of each other. Prints each offending line and ends with 1 when there is one.
#   1 common/ platform/    2 ent-app/api/ portal/launch/    3 app/    4 session/ shell/    5 pages/    6 qa/
#   7 startup/ portal/main/                                   (app/ ... startup/ stand for ent-app/main/...)
# pages/<a>/ includes pages/<b>/ only where a header of pages/<a>/ names "pages/<b>/" in its opening comment.
set -uo pipefail
root="${1:?usage: check_includes.sh ROOT}"
cd "$root" || exit 2
m=ent-app/main
bad=0
report() { echo "$1:$2: $3 ($4)"; bad=1; }

# The order, lowest first: one line per step, its layers' folders side by side.
order=(
  "common platform"
  "ent-app/api portal/launch"
  "$m/app"
  "$m/session $m/shell"
  "$m/pages"
  "$m/qa"
  "$m/startup portal/main"
)

# Includes the order lets through and a layer still must not make: including layer, included file (a glob), why.
forbidden=(
  "portal/main|ent-app/*|the portal program links nothing of the main program"
  # The answer reader (app/answer.h) holds the shape, type and text-cleaning rules every page must keep.
  "$m/pages|common/json_util.h|a page reads answers through ent-app/main/app/answer.h"
)

# Sets step and layer for `path`: its step in the order (1 the lowest) and its layer's folder; step 0: none.
place() {
  local i l
  step=0 layer=
  for i in "${!order[@]}"; do
    for l in ${order[$i]}; do
      case "$1" in "$l"/*) step=$((i + 1)) layer=$l; return;; esac
    done
  done
}

# Whether a header of page folder $1 names "pages/$2/" in its opening comment (its leading "//" lines).
names_reach() {
  local h
  for h in "$m/pages/$1"/*.h; do
    [ -f "$h" ] && awk '/^\/\//{print; next} {exit}' "$h" | grep -qF "pages/$2/" && return 0
  done
  return 1
}

while IFS=: read -r file line text; do
  if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]*)\> ]]; then
    # A file of the tree named in angle brackets is held to the order all the same; system headers are not.
    inc="${BASH_REMATCH[1]}"
    case "$inc" in common/*|platform/*|ent-app/*|portal/*) ;; *) continue;; esac
  else
    inc="${text#*\"}"; inc="${inc%%\"*}"
  fi
  [ -f "$inc" ] || { report "$file" "$line" "$inc" "not a path from the source root"; continue; }
  place "$file"; from=$step from_layer=$layer
  place "$inc"; to=$step to_layer=$layer
  if [ "$from" -eq 0 ]; then
    report "$file" "$line" "$inc" "the file is in no layer of the order"
  elif [ "$to" -eq 0 ]; then
    report "$file" "$line" "$inc" "the included file is in no layer of the order"
  elif [ "$to" -gt "$from" ]; then
    report "$file" "$line" "$inc" "${from_layer#$m/}/ includes ${to_layer#$m/}/, a layer above it"
  elif [ "$to" -eq "$from" ] && [ "$to_layer" != "$from_layer" ]; then
    report "$file" "$line" "$inc" "${from_layer#$m/}/ and ${to_layer#$m/}/ stand side by side: neither includes the other"
  elif [ "$from_layer" = "$m/pages" ]; then
    own="${file#$m/pages/}"; own="${own%%/*}"
    other="${inc#$m/pages/}"; other="${other%%/*}"
    [ "$to_layer" != "$m/pages" ] || [ "$other" = "$own" ] || names_reach "$own" "$other" ||
      report "$file" "$line" "$inc" "pages/$own/ does not name this reach in its opening comment"
  fi
  for rule in "${forbidden[@]}"; do
    IFS='|' read -r l pattern why <<< "$rule"
    # shellcheck disable=SC2053  # the pattern is a glob
    [ "$from_layer" = "$l" ] && [[ "$inc" == $pattern ]] && report "$file" "$line" "$inc" "$why"
  done
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' \
           ent-app common platform portal 2>/dev/null | sort)

exit $bad
