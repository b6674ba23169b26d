import QtQuick
import QtQuick.Layouts
import Vestria

// Header row of the workspace: product name, page title, status and tenant chips, demo badge,
// demo-mode and refresh buttons. Keeps no state: everything comes from its inputs.
Rectangle {
    id: bar
    objectName: "headerBar"

    required property bool demo_view
    required property string sidebar_status
    required property int page_index
    required property bool logged_in
    required property string tenant_label

    signal toggle_demo()
    signal refresh()


    height: 52
    color: "#0A0A0C"
    border.width: 1
    border.color: Theme.line

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        height: 52
        spacing: 14

        Text {
            objectName: "headerProductName"
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 52
            text: "岚序·云衡"
            font.pixelSize: Theme.font_heading
            font.weight: 700
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }

        Rectangle {
            objectName: "headerDivider"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 1
            Layout.preferredHeight: 20
            color: Theme.line
        }

        Text {
            objectName: "headerTitle"
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 52
            text: UiCatalog.page_title(bar.page_index)
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
        }

        Item {
            objectName: "headerSpacer"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.preferredHeight: 52
        }

        Rectangle {
            objectName: "statusChip"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(statusLabel.implicitWidth)
            Layout.preferredHeight: 24
            radius: Theme.radius_pill
            border.width: 1
            color: bar.logged_in ? Theme.ok_fill : Theme.danger_fill
            border.color: bar.logged_in ? Theme.ok_line : Theme.danger_line

            Text {
                id: statusLabel
                objectName: "statusLabel"
                x: (parent.width - width) / 2
                y: (24 - height) / 2
                text: bar.sidebar_status
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_small
                color: bar.logged_in ? Theme.ok : Theme.danger
                verticalAlignment: Text.AlignVCenter
            }
        }

        // A long tenant name takes only the width the buttons leave and ends in "…", the whole name in a tooltip.
        Rectangle {
            objectName: "tenantChip"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(Layout.preferredWidth, 24)
            Layout.preferredWidth: Ui.cell_width(tenantLabel.implicitWidth)
            Layout.maximumWidth: Layout.preferredWidth
            Layout.preferredHeight: 24
            radius: Theme.radius_pill
            border.width: 1
            color: "#1A1712"
            border.color: Theme.accent_dim

            StatusLine {
                id: tenantLabel
                objectName: "tenantLabel"
                x: (parent.width - width) / 2
                y: (24 - height) / 2
                width: Math.min(implicitWidth, parent.width)
                text: bar.tenant_label
                font.pixelSize: Theme.font_small
                color: Theme.accent
                verticalAlignment: Text.AlignVCenter
            }
        }

        Loader {
            id: watermarkSlot
            objectName: "demoWatermarkSlot"
            active: bar.demo_view
            visible: active
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(item ? (item as Item).implicitWidth : 0)
            Layout.preferredHeight: 24
            sourceComponent: DemoWatermark { }
        }

        Item {
            objectName: "demoButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(demoLabel.implicitWidth)
            Layout.preferredHeight: 26

            Rectangle {
                objectName: "demoButtonFace"
                anchors.fill: parent
                radius: Theme.radius_control
                border.width: 1
                color: bar.demo_view ? Theme.accent : Theme.button
                border.color: bar.demo_view ? Theme.accent : Theme.line
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.Linear } }

                Text {
                    id: demoLabel
                    objectName: "demoButtonLabel"
                    x: (parent.width - width) / 2
                    y: (26 - height) / 2
                    text: bar.demo_view ? "退出演示" : "演示模式"
                    font.pixelSize: Theme.font_control
                    font.weight: 600
                    color: bar.demo_view ? Theme.on_accent : Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                MouseArea {
                    objectName: "demoButtonArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.toggle_demo()
                }
            }
        }

        ActionButton {
            objectName: "refreshButton"
            parts: "refreshButton"
            label: "刷新"
            action_key: "refresh|" + bar.page_index
            button_height: 26
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 26
            onClicked: bar.refresh()
        }
    }
}
