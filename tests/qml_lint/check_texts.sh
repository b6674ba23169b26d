#!/usr/bin/env bash
# The line limit of texts under ROOT/ui: a Text that wraps and shows data (its text binds to anything but string
# literals: App, a page's or a row's field) sets maximumLineCount and an elide, or a text of any length, an
# unbroken run included, lengthens its card, pushes buttons away and grows the window's minimum, or ends with no
# sign that it goes on. StatusLine has the limit
# built in: there `lines` sets how many, and a wrapMode set on it is refused. Prints each offending element and
# ends with 1 when there is one.
set -uo pipefail
root="${1:?usage: check_texts.sh ROOT}"
cd "$root" || exit 2
[ -d ui ] || { echo "no ui/ under $root"; exit 2; }
bad=0
while IFS= read -r -d '' f; do
  awk -v file="$f" '
    # A literal becomes "" (so braces and "//" inside it count for nothing), then the line comment goes.
    function plain(s,    out, q, i, c) {
      out = ""; q = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (q != "") {
          if (c == "\\") { i++; continue }
          if (c == q) { out = out q q; q = "" }
          continue
        }
        if (c == "\"" || c == "'\''") { q = c; continue }
        if (c == "/" && substr(s, i + 1, 1) == "/") break
        out = out c
      }
      return out
    }
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    # Whether a binding names something: what is left once its literals, operators and blanks go.
    function names_data(v) { gsub(/""|'\'''\''|[-+()?: \t]/, "", v); return v != "" }
    # One statement of the innermost element: a property it sets.
    function statement(s,    name, value) {
      s = trim(s)
      if (depth == 0 || s == "") return
      if (cont[depth] && s ~ /^[-+?:]/) { if (names_data(s)) bound[depth] = 1; return }
      cont[depth] = 0
      if (!match(s, /^[A-Za-z_][A-Za-z0-9_.]*[ \t]*:/)) return
      name = trim(substr(s, 1, RLENGTH - 1)); value = trim(substr(s, RLENGTH + 1))
      if (name == "text") { bound[depth] = names_data(value); cont[depth] = 1 }
      else if (name == "wrapMode") { wrap[depth] = value !~ /NoWrap/; wrap_line[depth] = NR }
      else if (name == "maximumLineCount") limit[depth] = 1
      else if (name == "elide") elide[depth] = value !~ /ElideNone/
    }
    function open_block(head,    t) {
      head = trim(head); t = ""
      if (match(head, /(^|[ \t:])[A-Z][A-Za-z0-9_]*(\.[A-Z][A-Za-z0-9_]*)*$/)) {
        t = trim(substr(head, RSTART, RLENGTH)); sub(/^:/, "", t)
      }
      if (head ~ /^(if|else|for|while|function|switch|try|catch)([ \t(]|$)|\)$|=>$/) t = ""
      depth++
      type[depth] = t; line[depth] = NR; bound[depth] = 0; wrap[depth] = 0; limit[depth] = 0; elide[depth] = 0; cont[depth] = 0
    }
    function close_block() {
      if (depth == 0) return
      if (type[depth] == "Text" && wrap[depth] && bound[depth] && !(limit[depth] && elide[depth])) {
        printf "%s:%d: a wrapped Text of data without maximumLineCount and elide (or use StatusLine { lines: N })\n", file, line[depth]
        bad = 1
      }
      if (type[depth] == "StatusLine" && wrap_line[depth]) {
        printf "%s:%d: StatusLine wraps by its lines, not by a wrapMode\n", file, wrap_line[depth]
        bad = 1
      }
      wrap_line[depth] = 0
      depth--
    }
    {
      s = plain($0); part = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "{") { open_block(part); part = "" }
        else if (c == "}") { statement(part); part = ""; close_block() }
        else if (c == ";") { statement(part); part = "" }
        else part = part c
      }
      statement(part)
    }
    END { exit bad }
  ' "$f" || bad=1
done < <(find ui -name '*.qml' -print0 | sort -z)
exit $bad
