pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vestria

// Workspace page 7, "行业方案": the category chips and one card per solution. Everything shown comes from the
// window through the properties below; a chip asks for a load filtered by its key.
Item {
    id: page
    objectName: "solutionsPage"

    property var solution_categories: []
    property var solution_entries: []
    property string solutions_status: ""
    property string solutions_total_text: ""

    signal solution_category(string key)

    // The chips report their widths by row; the spare width of the row is shared equally after each chip.
    property var chip_widths: []
    readonly property int chip_count: chipRepeater.count
    readonly property real chips_width: {
        var sum = 0
        for (var i = 0; i < chip_count; ++i) sum += chip_widths[i] || 0
        return sum
    }
    readonly property real chip_extra: chip_count > 0
        ? Math.max(0, (page.width - chips_width - 6 * (chip_count - 1)) / chip_count) : 0

    function note_chip_width(row, w) {
        var widths = chip_widths.slice()
        widths[row] = w
        chip_widths = widths
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            objectName: "solutionsHeader"
            Layout.fillWidth: true
            title: "行业方案"
            subtitle: "接口 /api/ent/solutions/"
                      + (page.solutions_total_text !== "" ? " · 共 " + page.solutions_total_text + " 个行业方案" : "")
                      + "（价格与 ROI 为示例估算，以试点验收为准）"
        }

        // Chips wider together than the page scroll sideways under their own bar; the page keeps its width.
        Flickable {
            objectName: "chipRow"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: 34 + chipBar.room
            Layout.minimumHeight: Layout.preferredHeight
            Layout.maximumHeight: Layout.preferredHeight
            clip: true
            contentWidth: chipLine.width
            contentHeight: 34
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width

            ScrollBar.horizontal: ListScrollBar {
                id: chipBar
                objectName: "solutionChipScroll"
            }

            Row {
                id: chipLine
                spacing: 6 + page.chip_extra

                Repeater {
                    id: chipRepeater
                    model: page.solution_categories
                    delegate: SolutionCategoryChip {
                        objectName: "solutionChip" + index
                        onWidthChanged: page.note_chip_width(index, width)
                        Component.onCompleted: page.note_chip_width(index, width)
                        onClicked: page.solution_category(Ui.field_text(modelData, "key"))
                    }
                }
            }
        }

        Rectangle {
            objectName: "solutionsPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50
            color: Theme.card
            border.width: 1
            border.color: Theme.line
            radius: Theme.radius_card

            ReadOnlyList {
                objectName: "solutionList"
                anchors.fill: parent
                rows: page.solution_entries
                row_height: 62
                delegate: SolutionCard { }
            }
        }

        Text {
            objectName: "solutionsStatus"
            Layout.fillWidth: true
            text: page.solutions_status
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
        }
    }
}
