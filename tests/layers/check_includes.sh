#!/usr/bin/env bash
# The house order of the sources under ROOT: every quoted include names its file from the source root, and no
# layer reaches up. Prints each offending line and ends with 1 when there is one.
#   app/ -> pages, shell, session, qa, startup      shell/ -> pages, session      session/ -> pages, shell
#   outside portal/main -> portal/main              common/, platform/ -> ent-app, portal
#   pages/<a>/ -> pages/<b>/ unless a header of pages/<a>/ names "pages/<b>/" in its opening comment
#   pages/ -> common/json_util.h
set -uo pipefail
root="${1:?usage: check_includes.sh ROOT}"
cd "$root" || exit 2
m=ent-app/main
bad=0
report() { echo "$1:$2: $3 ($4)"; bad=1; }

# Whether a header of page folder $1 names "pages/$2/" in its opening comment (its leading "//" lines).
names_reach() {
  local h
  for h in "$m/pages/$1"/*.h; do
    [ -f "$h" ] && awk '/^\/\//{print; next} {exit}' "$h" | grep -qF "pages/$2/" && return 0
  done
  return 1
}

while IFS=: read -r file line text; do
  inc="${text#*\"}"; inc="${inc%%\"*}"
  [ -f "$inc" ] || { report "$file" "$line" "$inc" "not a path from the source root"; continue; }
  case "$file" in
    $m/app/*)
      case "$inc" in $m/pages/*|$m/shell/*|$m/session/*|$m/qa/*|$m/startup/*)
        report "$file" "$line" "$inc" "app/ builds on no page, shell, session, QA or start-up code";; esac;;
    $m/shell/*)
      case "$inc" in $m/pages/*|$m/session/*)
        report "$file" "$line" "$inc" "shell/ includes no page or session code";; esac;;
    $m/session/*)
      case "$inc" in $m/pages/*|$m/shell/*)
        report "$file" "$line" "$inc" "session/ includes no page or shell code";; esac;;
    common/*|platform/*)
      case "$inc" in ent-app/*|portal/*)
        report "$file" "$line" "$inc" "common/ and platform/ include neither program";; esac;;
    $m/pages/*)
      case "$inc" in $m/pages/*)
        own="${file#$m/pages/}"; own="${own%%/*}"
        other="${inc#$m/pages/}"; other="${other%%/*}"
        [ "$other" = "$own" ] || names_reach "$own" "$other" ||
          report "$file" "$line" "$inc" "pages/$own/ does not name this reach in its opening comment";; esac;;
  esac
  case "$file" in portal/main/*) ;; *)
    case "$inc" in portal/main/*)
      report "$file" "$line" "$inc" "only the portal program includes portal/main";; esac;; esac
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
           ent-app common platform portal 2>/dev/null | sort)

# A page reads its answers through the answer reader (app/answer.h), never through the raw JSON helpers: the
# reader holds the shape, type and text-cleaning rules every page must keep.
while IFS=: read -r file line _; do
  report "$file" "$line" common/json_util.h "a page reads answers through ent-app/main/app/answer.h"
done < <(grep -rnE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"common/json_util\.h"' $m/pages 2>/dev/null | sort)
exit $bad
