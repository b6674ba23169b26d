#!/usr/bin/env bash
# The line limit of texts under ROOT/ui: a Text that wraps and shows data (its text binds to anything but string
# literals: App, a page's or a row's field) sets maximumLineCount and an elide, or a text of any length, an
# unbroken run included, lengthens its card, pushes buttons away and grows the window's minimum, or ends with no
# sign that it goes on. A type made from a Text (a file whose root is a Text, or an inline component) is held to
# the same, with what its root sets. StatusLine has the limit built in: there `lines` sets how many, and a wrapMode
# set on it is refused. Prints each offending element and ends with 1 when there is one.
set -uo pipefail
root="${1:?usage: check_texts.sh ROOT}"
cd "$root" || exit 2
[ -d ui ] || { echo "no ui/ under $root"; exit 2; }
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find ui -name '*.qml' -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no QML under $root/ui"; exit 2; }
# Two passes over the files: the first learns the types made from a Text and what their roots set, the second
# judges every element.
awk '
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
  # One statement of the innermost element: a property it sets ("" in has[] until set).
  function statement(s,    name, value) {
    s = trim(s)
    if (depth == 0 || s == "") return
    if (cont[depth] && s ~ /^[-+?:]/) { if (names_data(s)) bound[depth] = 1; return }
    cont[depth] = 0
    if (!match(s, /^[A-Za-z_][A-Za-z0-9_.]*[ \t]*:/)) return
    name = trim(substr(s, 1, RLENGTH - 1)); value = trim(substr(s, RLENGTH + 1))
    if (name == "text") { bound[depth] = names_data(value); cont[depth] = 1; has[depth, "text"] = 1 }
    else if (name == "wrapMode") { wrap[depth] = value !~ /NoWrap/; wrap_line[depth] = FNR; has[depth, "wrap"] = 1 }
    else if (name == "maximumLineCount") limit[depth] = 1
    else if (name == "elide") { elide[depth] = value !~ /ElideNone/; has[depth, "elide"] = 1 }
  }
  function open_block(head,    t) {
    head = trim(head); t = ""
    if (match(head, /(^|[ \t:])[A-Z][A-Za-z0-9_]*(\.[A-Z][A-Za-z0-9_]*)*$/)) {
      t = trim(substr(head, RSTART, RLENGTH)); sub(/^:/, "", t)
    }
    if (head ~ /^(if|else|for|while|function|switch|try|catch)([ \t(]|$)|\)$|=>$/) t = ""
    depth++
    type[depth] = t; line[depth] = FNR; bound[depth] = 0; wrap[depth] = 0; limit[depth] = 0; elide[depth] = 0
    cont[depth] = 0; wrap_line[depth] = 0
    delete has[depth, "text"]; delete has[depth, "wrap"]; delete has[depth, "elide"]
    inline[depth] = ""
    if (match(head, /^component[ \t]+[A-Za-z0-9_]+/)) { inline[depth] = trim(substr(head, 11, RLENGTH - 10)) }
  }
  # The name an element of type t goes by: an inline component of this file, or a type of ui/.
  function key(t) { return ((FILENAME, t) in made) ? FILENAME SUBSEP t : t }
  function learn(name) {
    made_from_text[name] = 1
    root_bound[name] = bound[depth]; root_wrap[name] = wrap[depth]; root_limit[name] = limit[depth]
    root_elide[name] = elide[depth]
  }
  function close_block(    k, b, w, l, e, textish) {
    if (depth == 0) return
    if (pass == 1) {
      if (type[depth] == "Text" && inline[depth] != "") { made[FILENAME, inline[depth]] = 1; learn(FILENAME SUBSEP inline[depth]) }
      else if (type[depth] == "Text" && depth == 1) { k = FILENAME; sub(/.*\//, "", k); sub(/\.qml$/, "", k); learn(k) }
    } else {
      k = key(type[depth]); textish = type[depth] == "Text" || (k in made_from_text)
      b = bound[depth]; w = wrap[depth]; l = limit[depth]; e = elide[depth]
      if (type[depth] != "Text" && (k in made_from_text)) {
        if (!((depth, "text") in has)) b = root_bound[k]
        if (!((depth, "wrap") in has)) w = root_wrap[k]
        if (!((depth, "elide") in has)) e = root_elide[k]
        l = l || root_limit[k]
      }
      if (type[depth] == "StatusLine") {
        if (wrap_line[depth]) { printf "%s:%d: StatusLine wraps by its lines, not by a wrapMode\n", FILENAME, wrap_line[depth]; bad = 1 }
      } else if (textish && w && b && !(l && e)) {
        printf "%s:%d: a wrapped %s of data without maximumLineCount and elide (or use StatusLine { lines: N })\n", FILENAME, line[depth], type[depth]
        bad = 1
      }
    }
    depth--
  }
  FNR == 1 { depth = 0 }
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
' pass=1 "${files[@]}" pass=2 "${files[@]}"
