#!/usr/bin/env bash
# check_texts.sh on a small tree: each planted wrapped text of data without a limit fails it, the allowed forms
# pass.
set -uo pipefail
check="$(dirname "$0")/check_texts.sh"
t=$(mktemp -d); trap 'rm -rf "$t"' EXIT
mkdir -p "$t/ui/pages/p"
fails=0
mkdir -p "$t/ui/widgets"
# expect RESULT BODY [MADE]: BODY (QML text) in an Item as a file of the tree, beside MADE as the whole of
# ui/widgets/Made.qml when given; the check's result against RESULT.
expect() {
  local want=$1 out rc
  printf 'import QtQuick\nItem {\n%b\n}\n' "$2" > "$t/ui/pages/p/Planted.qml"
  rm -f "$t/ui/widgets/Made.qml"
  [ $# -lt 3 ] || printf 'import QtQuick\n%b\n' "$3" > "$t/ui/widgets/Made.qml"
  out=$(bash "$check" "$t" 2>&1); rc=$?
  if { [ "$want" = fail ] && [ $rc -ne 1 ]; } || { [ "$want" = pass ] && [ $rc -ne 0 ]; }; then
    echo "expected $want (rc $rc): $2 $out"; fails=1
  fi
}
expect fail '    Text {\n        text: App.perf_status\n        wrapMode: Text.WordWrap\n    }'
expect fail '    Text {\n        width: 10\n        wrapMode: Text.Wrap\n        text: page.status\n    }'
expect fail '    Text { text: modelData.reason; wrapMode: Text.WrapAnywhere }'
expect fail '    Text {\n        text: "接口：" + screen.endpoint_text\n        wrapMode: Text.WordWrap\n    }'
expect fail '    Text {\n        text: "接口："\n              + screen.endpoint_text\n        wrapMode: Text.WordWrap\n    }'
expect fail '    ItemSlot {\n        delegate: Text {\n            text: screen.login_message\n            wrapMode: Text.WordWrap\n        }\n    }'
# Braces, semicolons and "//" inside literals and a limit on a neighbour or a child do not count.
expect fail '    Text { text: "{task_id}; // }"; font.pixelSize: 12 }\n    Text {\n        text: row.title\n        wrapMode: Text.Wrap\n        Item { maximumLineCount: 2 }\n    }'
expect fail '    Text {\n        text: row.title\n        wrapMode: Text.Wrap\n        onTextChanged: { if (x) { y = 1 } }\n    }\n    Text { maximumLineCount: 2 }'
expect fail '    StatusLine {\n        text: page.status\n        wrapMode: Text.Wrap\n    }'
expect fail '    Text {\n        text: App.perf_status\n        wrapMode: Text.WordWrap\n        maximumLineCount: 2\n    }'
expect fail '    Text {\n        text: App.perf_status\n        wrapMode: Text.WordWrap\n        maximumLineCount: 2\n        elide: Text.ElideNone\n    }'
expect pass '    Text {\n        text: App.perf_status\n        wrapMode: Text.WordWrap\n        maximumLineCount: 2\n        elide: Text.ElideRight\n    }'
expect pass '    Text {\n        text: "输入企业访问码，进入所属企业的智能体。"\n        wrapMode: Text.WordWrap\n    }'
expect pass '    Text {\n        text: page.status\n        wrapMode: Text.NoWrap\n    }'
expect pass '    StatusLine {\n        text: page.status\n        lines: 3\n    }'
# A type made from a Text is held to what its root and the element set together.
expect fail '    component Cell: Text { wrapMode: Text.Wrap }\n    Cell { text: row.name }'
expect fail '    Made { text: row.name }' 'Text {\n    wrapMode: Text.WordWrap\n}'
expect fail '    Made { text: row.name; wrapMode: Text.Wrap }' 'Text {\n    elide: Text.ElideRight\n}'
expect fail '    Made { text: row.name; elide: Text.ElideNone }' 'Text {\n    wrapMode: Text.Wrap\n    maximumLineCount: 2\n    elide: Text.ElideRight\n}'
expect pass '    Made { text: row.name }' 'Text {\n    wrapMode: Text.Wrap\n    maximumLineCount: 2\n    elide: Text.ElideRight\n}'
expect pass '    Made { text: row.name }' 'Text {\n    text: "x"\n}'
expect pass '    component Cell: Text { wrapMode: Text.Wrap; maximumLineCount: 1; elide: Text.ElideRight }\n    Cell { text: row.name }'
expect pass '    Made { text: row.name; wrapMode: Text.Wrap }' 'Rectangle {\n    property string text\n}'
exit $fails
