pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// The result page's action row: downloads, hand-on, the "更多"/"收起" toggle and the status line.
RowLayout {
    id: bar

    required property string result_status
    required property string toggle_label

    signal export_result_clicked(string format)
    signal hand_on_result()
    signal toggle_result_more()

    spacing: 8
    implicitHeight: 34

    Text {
        objectName: "downloadLabel"
        text: "下载"
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Layout.fillHeight: true
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ModelRepeater {
        model: ["md", "json", "txt", "csv"]
        delegate: ResultButton {
            required property string modelData
            objectName: "export_" + modelData
            label: modelData
            action_key: "export_result_clicked|" + modelData
            Layout.alignment: Qt.AlignTop
            Layout.minimumWidth: Ui.cell_width(implicitWidth)
            Layout.maximumWidth: Ui.cell_width(implicitWidth)
            onClicked: bar.export_result_clicked(modelData)
        }
    }

    ResultButton {
        objectName: "handOnButton"
        label: "转交给下一位 →"
        action_key: "hand_on_result"
        accent: true
        Layout.alignment: Qt.AlignTop
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
        Layout.maximumWidth: Ui.cell_width(implicitWidth)
        onClicked: bar.hand_on_result()
    }

    ResultButton {
        objectName: "moreToggle"
        label: bar.toggle_label
        Layout.alignment: Qt.AlignTop
        Layout.minimumWidth: Ui.cell_width(implicitWidth)
        Layout.maximumWidth: Ui.cell_width(implicitWidth)
        onClicked: bar.toggle_result_more()
    }

    Item {
        objectName: "barFiller"
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.minimumWidth: 0
    }

    Text {
        objectName: "resultStatus"
        text: bar.result_status
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.accent
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        Layout.fillHeight: true
        // A cell without fillWidth keeps its preferred width; with it, and capped at the natural width, the
        // status gives way down to "…" while the filler takes any surplus.
        Layout.fillWidth: true
        Layout.maximumWidth: Ui.cell_width(implicitWidth)
        Layout.minimumWidth: Ui.cell_width(Math.min(implicitWidth, ellipsis.advanceWidth))
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        TextMetrics {
            id: ellipsis
            font.pixelSize: Theme.font_small
            text: "…"
        }
    }
}
