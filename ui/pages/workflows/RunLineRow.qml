import QtQuick
import QtQuick.Window

// One line of a run-query answer: one elided line, gold when it begins with "##".
Text {
    id: line

    required property var modelData
    required property int index

    readonly property string line_text: modelData && modelData.text !== undefined ? String(modelData.text) : ""

    objectName: "runLine"
    height: 18
    text: line_text
    textFormat: Text.PlainText
    // The named face where it is installed; elsewhere the window's own font, not the system's Latin fallback.
    // Held loosely typed: Qt 6.4's type files know neither the list's indexOf nor the application's font.
    readonly property var families: Qt.fontFamilies()
    readonly property var application: Qt.application
    font.family: families.indexOf("Microsoft YaHei") >= 0 ? "Microsoft YaHei" : application.font.family
    // 11.5 px: pixel sizes are whole numbers, so the size goes through points at the screen's logical density.
    font.pointSize: 11.5 * 72 / (Screen.logicalPixelDensity > 0 ? Screen.logicalPixelDensity * 25.4 : 96)
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    color: line_text.startsWith("##") ? Theme.accent : Theme.text_body
}
