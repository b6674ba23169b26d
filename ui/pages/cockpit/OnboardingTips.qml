import QtQuick
import QtQuick.Layouts

// The first-run card of the cockpit: a 44 px strip with three ways on.
Rectangle {
    id: card
    signal try_task_clicked()
    signal view_roles_clicked()
    signal dismiss_clicked()

    implicitHeight: 44
    implicitWidth: row.implicitWidth + 20
    height: 44
    radius: 8
    color: "#1A1610"
    border.width: 1
    border.color: "#8A6F3D"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 10

        Text {
            objectName: "tipsTitle"
            text: "首次上手"
            color: "#D9A85C"
            font.pixelSize: 11
            font.weight: 700
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
            Layout.minimumWidth: implicitWidth
        }
        Text {
            objectName: "tipsBody"
            text: "先点『发起任务』试一单；或点『工作台』看 190 个岗位"
            color: "#ECE5D5"
            font.pixelSize: 12
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        CockpitButton {
            objectName: "tipsTryButton"
            label: "去试一单"
            button_height: 26
            fill: "#D9A85C"
            border_colour: "#D9A85C"
            label_colour: "#171208"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            Layout.preferredHeight: 26
            onClicked: card.try_task_clicked()
        }
        CockpitButton {
            objectName: "tipsRolesButton"
            label: "看 190 个岗位"
            button_height: 26
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            Layout.preferredHeight: 26
            onClicked: card.view_roles_clicked()
        }
        CockpitButton {
            objectName: "tipsDismissButton"
            label: "知道了"
            button_height: 26
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            Layout.preferredHeight: 26
            onClicked: card.dismiss_clicked()
        }
    }
}
