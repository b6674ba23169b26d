import QtQuick
import QtQuick.Layouts
import Vestria

// Header row of the workspace: product name, page title, status and tenant chips, demo badge,
// demo-mode and refresh buttons. Keeps no state: everything comes from its inputs.
Rectangle {
    id: bar
    objectName: "headerBar"

    property bool demo_view: false
    property string sidebar_status: "检测中"
    property int page_index: 0
    property bool logged_in: false
    property string tenant_label: ""

    signal toggle_demo()
    signal refresh()

    // Titles of pages 0..8; every other index is the settings page.
    readonly property var page_titles: ["经营驾驶舱", "岗位智能体", "工作流", "知识库", "知识体检",
                                        "AI 员工绩效", "决策账本", "行业方案", "成员权限"]
    function title_for(index) {
        var n = Number(index)
        for (var i = 0; i < page_titles.length; ++i) {
            if (Math.abs(n - i) < 1e-6) return page_titles[i]
        }
        return "设置"
    }

    height: 52
    color: "#0A0A0C"
    border.width: 1
    border.color: "#292621"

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
            font.pixelSize: 15
            font.weight: 700
            color: "#ECE5D5"
            verticalAlignment: Text.AlignVCenter
        }

        Rectangle {
            objectName: "headerDivider"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 1
            Layout.preferredHeight: 20
            color: "#292621"
        }

        Text {
            objectName: "headerTitle"
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 52
            text: bar.title_for(bar.page_index)
            font.pixelSize: 12
            color: "#948C7F"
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
            Layout.preferredWidth: statusLabel.implicitWidth
            Layout.preferredHeight: 24
            radius: 12
            border.width: 1
            color: bar.logged_in ? "#152014" : "#241416"
            border.color: bar.logged_in ? "#33502C" : "#5A2520"

            Text {
                id: statusLabel
                objectName: "statusLabel"
                x: (parent.width - width) / 2
                y: (24 - height) / 2
                text: bar.sidebar_status
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: bar.logged_in ? "#6F9E6A" : "#C0573F"
                verticalAlignment: Text.AlignVCenter
            }
        }

        Rectangle {
            objectName: "tenantChip"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: tenantLabel.implicitWidth
            Layout.preferredHeight: 24
            radius: 12
            border.width: 1
            color: "#1A1712"
            border.color: "#8A6F3D"

            Text {
                id: tenantLabel
                objectName: "tenantLabel"
                x: (parent.width - width) / 2
                y: (24 - height) / 2
                text: bar.tenant_label
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#D9A85C"
                verticalAlignment: Text.AlignVCenter
            }
        }

        Loader {
            id: watermarkSlot
            objectName: "demoWatermarkSlot"
            active: bar.demo_view
            visible: active
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: item ? item.implicitWidth : 0
            Layout.preferredHeight: 24
            sourceComponent: DemoWatermark { }
        }

        Item {
            objectName: "demoButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: demoLabel.implicitWidth
            Layout.preferredHeight: 26

            Rectangle {
                objectName: "demoButtonFace"
                anchors.fill: parent
                radius: 8
                border.width: 1
                color: bar.demo_view ? "#D9A85C" : "#16161C"
                border.color: bar.demo_view ? "#D9A85C" : "#292621"
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.Linear } }

                Text {
                    id: demoLabel
                    objectName: "demoButtonLabel"
                    x: (parent.width - width) / 2
                    y: (26 - height) / 2
                    text: bar.demo_view ? "退出演示" : "演示模式"
                    font.pixelSize: 13
                    font.weight: 600
                    color: bar.demo_view ? "#171208" : "#ECE5D5"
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

        Item {
            objectName: "refreshButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: refreshLabel.implicitWidth
            Layout.preferredHeight: 26

            Rectangle {
                anchors.fill: parent
                radius: 8
                border.width: 1
                color: "#16161C"
                border.color: "#292621"

                Text {
                    id: refreshLabel
                    x: (parent.width - width) / 2
                    y: (26 - height) / 2
                    text: "刷新"
                    font.pixelSize: 13
                    font.weight: 600
                    color: "#ECE5D5"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                MouseArea {
                    objectName: "refreshButtonArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.refresh()
                }
            }
        }
    }
}
