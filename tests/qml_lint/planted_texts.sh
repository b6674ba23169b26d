#!/usr/bin/env bash
# check_texts.sh on a small tree: each planted wrapped text of data without a limit fails it, the allowed forms
# pass.
set -uo pipefail
check="$(dirname "$0")/check_texts.sh"
t=$(mktemp -d); trap 'rm -rf "$t"' EXIT
mkdir -p "$t/ui/pages/p"
fails=0
# expect RESULT BODY: BODY (QML text) as the only file of the tree, the check's result against RESULT.
expect() {
  local want=$1 out rc
  printf 'import QtQuick\nItem {\n%b\n}\n' "$2" > "$t/ui/pages/p/Planted.qml"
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
exit $fails
