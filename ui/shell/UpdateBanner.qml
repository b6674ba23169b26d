import QtQuick
import Vestria

// Strip announcing a newer version; the caption also shows the download progress.
Rectangle {
    id: banner
    objectName: "updateBanner"

    property string update_banner_text: ""
    signal update_now()

    implicitHeight: 30
    height: 30
    color: Theme.accent_fill
    border.width: 1
    border.color: Theme.accent_line

    Text {
        objectName: "updateBannerCaption"
        x: 18
        width: Math.max(0, button.x - 10 - 18)
        height: 30
        text: "发现新版本：" + banner.update_banner_text
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.accent
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    Item {
        id: button
        objectName: "updateButton"
        x: banner.width - 18 - width
        y: 0
        width: label.implicitWidth
        height: 22

        Rectangle {
            anchors.fill: parent
            color: Theme.accent
            border.width: 1
            border.color: Theme.accent
            radius: Theme.radius_control

            Text {
                id: label
                x: (button.width - width) / 2
                y: (22 - height) / 2
                text: "立即更新"
                font.pixelSize: Theme.font_control
                font.weight: 600
                color: Theme.on_accent
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                objectName: "updateButtonArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.update_now()
            }
        }
    }
}
