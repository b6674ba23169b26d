import QtQuick

// How the last approve went (the window's approval_status): one line, never wrapped or shortened. Passed
// once the platform said yes, failed for a failure or a refusal, neutral while under way.
Text {
    objectName: "approvalNotice"

    property bool passed: false
    property bool failed: false

    textFormat: Text.PlainText
    wrapMode: Text.NoWrap
    font.pixelSize: Theme.font_body
    color: passed ? Theme.ok : failed ? Theme.danger : Theme.text_muted
}
