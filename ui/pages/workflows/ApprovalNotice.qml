import QtQuick

// How the last approve went (the window's approval_status): one line, never wrapped or shortened. Every
// passed approval starts "已通过"; anything else is a failure or a refusal.
Text {
    objectName: "approvalNotice"
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    font.pixelSize: Theme.font_body
    color: text.startsWith("已通过") ? Theme.ok : Theme.danger
}
