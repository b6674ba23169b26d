import QtQuick
import QtQuick.Layouts
import Vestria

// The first-run card of the cockpit: a 44 px strip with three ways on.
Rectangle {
    id: card
    signal try_task_clicked()
    signal view_roles_clicked()
    signal dismiss_clicked()

    implicitHeight: 44
    implicitWidth: row.implicitWidth + 20
    height: 44
    radius: Theme.radius_control
    color: Theme.accent_wash
    border.width: 1
    border.color: Theme.accent_dim

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 10

        Text {
            objectName: "tipsTitle"
            text: "首次上手"
            color: Theme.accent
            font.pixelSize: Theme.font_small
            font.weight: 700
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
        }
        Text {
            objectName: "tipsBody"
            text: "先点『发起任务』试一单；或点『工作台』看 190 个岗位"
            color: Theme.text
            font.pixelSize: Theme.font_body
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        ActionButton {
            objectName: "tipsTryButton"
            label: "去试一单"
            action_key: "guide"
            button_height: 26
            fill: Theme.accent
            border_colour: Theme.accent
            label_colour: Theme.on_accent
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 26
            onClicked: card.try_task_clicked()
        }
        ActionButton {
            objectName: "tipsRolesButton"
            label: "看 190 个岗位"
            action_key: "guide"
            button_height: 26
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 26
            onClicked: card.view_roles_clicked()
        }
        ActionButton {
            objectName: "tipsDismissButton"
            label: "知道了"
            action_key: "guide"
            button_height: 26
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 26
            onClicked: card.dismiss_clicked()
        }
    }
}
