import QtQuick
import QtQuick.Layouts
import Vestria

// The cockpit's three further actions, shown while the quick actions are expanded.
Item {
    id: group
    property bool demo_view: false
    signal refresh_clicked()
    signal demo_view_clicked()
    signal approvals_clicked()

    implicitWidth: refreshButton.implicitWidth + demoButton.implicitWidth + approvalsButton.implicitWidth + 16
    implicitHeight: 38

    RowLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        spacing: 8

        ActionButton {
            id: refreshButton
            objectName: "moreRefreshButton"
            label: "刷新驾驶舱"
            action_key: "refresh|" + PageId.Cockpit
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 38
            onClicked: group.refresh_clicked()
        }
        ActionButton {
            id: demoButton
            objectName: "moreDemoButton"
            label: group.demo_view ? "退出演示视图" : "演示视图"
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 38
            onClicked: group.demo_view_clicked()
        }
        ActionButton {
            id: approvalsButton
            objectName: "moreApprovalsButton"
            label: "查审批"
            Layout.preferredWidth: Ui.cell_width(implicitWidth)
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            Layout.preferredHeight: 38
            onClicked: group.approvals_clicked()
        }
    }
}
