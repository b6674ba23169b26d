import QtQuick
import QtQuick.Layouts
import Vestria

// Workspace page 4, "知识体检": the platform's health scans of the knowledge base, read-only; scans are
// started in the web portal.
Item {
    id: page
    objectName: "kbHealthPage"

    required property var kb_health_scans
    required property string kb_health_status
    // A failed load's text while no load has shown an answer: said in place of the no-records sentence.
    required property string kb_health_empty_text
    required property int kb_health_state

    signal refresh_current_page(int page)

    readonly property bool scans_empty: kb_health_state !== PartState.Rows

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            Layout.fillWidth: true
            title: "知识体检"
            subtitle: "接口 /api/ent/kb/health/scans（桌面 0.6.0 只读；发起体检与 HTML 报告在网页端）"
        }

        Card {
            objectName: "kbHealthCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: "体检记录"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24
                    Layout.minimumHeight: 24
                    Layout.maximumHeight: 24
                    spacing: 0

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }

                    ActionButton {
                        objectName: "kbHealthRefresh"
                        Layout.preferredWidth: Ui.cell_width(implicitWidth)
                        Layout.minimumWidth: Ui.cell_width(implicitWidth)
                        Layout.maximumWidth: Ui.cell_width(implicitWidth)
                        Layout.preferredHeight: 24
                        Layout.alignment: Qt.AlignTop
                        button_height: 24
                        label: "刷新"
                        action_key: "refresh|" + PageId.Health
                        onClicked: page.refresh_current_page(PageId.Health)
                    }
                }

                Loader {
                    id: healthEmptySlot
                    objectName: "kbHealthEmptySlot"
                    active: page.scans_empty
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    Layout.minimumHeight: 54
                    Layout.maximumHeight: 54
                    sourceComponent: EmptyState {
                        objectName: "kbHealthEmpty"
                    }
                    // Set from here: the component cannot reach the page.
                    Binding {
                        target: healthEmptySlot.item
                        when: healthEmptySlot.item !== null
                        property: "text"
                        value: page.kb_health_empty_text
                    }
                }

                RecordList {
                    objectName: "kbHealthList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: page.kb_health_scans
                    delegate: KbHealthScanRow {}
                }

                StatusLine {
                    objectName: "kbHealthStatus"
                    Layout.fillWidth: true
                    text: page.kb_health_status
                    lines: 2
                    font.pixelSize: Theme.font_small
                    color: Theme.text_faint
                }
            }
        }
    }
}
