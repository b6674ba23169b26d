import QtQuick
import QtQuick.Layouts
import Vestria

// Start-up splash over the workspace while screen is 2: artwork and a bottom bar with the brand, the version
// line and the tagline. AppRoot binds `version` to App.version_text.
Rectangle {
    id: splash

    required property string version

    color: Theme.window

    SplashArt {
        id: art
        splash_size: Qt.size(splash.width, splash.height)
    }

    Rectangle {
        objectName: "splashBar"
        x: 0
        y: splash.height - art.bar_height
        width: splash.width
        height: art.bar_height
        color: Theme.shade

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 28
            anchors.rightMargin: 28
            spacing: 10

            Item {
                Layout.preferredWidth: 28
                Layout.minimumWidth: 28
                Layout.maximumWidth: 28
                Layout.preferredHeight: 28
                Layout.alignment: Qt.AlignLeft | Qt.AlignTop

                BrandMark {
                    objectName: "splashBrandMark"
                    x: 1
                    y: 1
                    size: 26
                }
            }

            Text {
                objectName: "splashName"
                Layout.preferredHeight: 64
                text: "岚序·云衡"
                font.pixelSize: Theme.font_heading
                font.weight: Font.Bold
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }

            Text {
                objectName: "splashStatus"
                Layout.preferredHeight: 64
                text: "v" + splash.version + " · 正在启动企业工作台…"
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                color: Theme.accent
                verticalAlignment: Text.AlignVCenter
            }

            Item {
                objectName: "splashSpacer"
                Layout.fillWidth: true
            }

            Text {
                objectName: "splashTagline"
                Layout.preferredHeight: 64
                text: "diva · 企业 AI 智能体平台"
                font.pixelSize: Theme.font_small
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    // Takes every pointer event (press, hover, wheel) so nothing beneath reacts while the splash shows. It never
    // takes the keyboard focus: keys still reach the root's handler.
    MouseArea {
        objectName: "splashPointerShield"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        cursorShape: Qt.ArrowCursor
        onWheel: function (wheel) { wheel.accepted = true }
    }
}
