import QtQuick

// How the last approve went (the window's approval_status): one line, never wrapped or shortened.
Text {
    objectName: "approvalNotice"
    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    font.pixelSize: Theme.font_body
    color: Theme.ok
}
