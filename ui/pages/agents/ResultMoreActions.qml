pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// The folded-away secondary actions of the result page. The approve button is dimmed and inert until a waiting
// approval of the current run is known.
RowLayout {
    id: panel

    required property bool result_awaiting_approval

    signal result_action(string action)

    spacing: 8
    implicitHeight: 34

    ModelRepeater {
        model: [
            { label: "保存到知识库", action: "save_kb" },
            { label: "生成待办", action: "todo" },
            { label: "发起工作流审批", action: "start_wf" },
            { label: "审批通过（当前待办）", action: "approve" }
        ]
        delegate: ResultButton {
            required property var modelData
            readonly property bool guarded: modelData.action === "approve"
            objectName: "action_" + modelData.action
            label: modelData.label
            action_key: "result_action|" + modelData.action
            opacity: busy_shown || (guarded && !panel.result_awaiting_approval) ? 0.4 : 1
            Layout.alignment: Qt.AlignTop
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            onClicked: {
                if (!guarded || panel.result_awaiting_approval) panel.result_action(modelData.action)
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.minimumWidth: 0
    }

    Text {
        objectName: "moreHint"
        text: "次要操作默认折叠，点「更多」展开"
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_faint
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        Layout.fillHeight: true
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
        Layout.maximumWidth: Ui.cell_width(implicitWidth)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
