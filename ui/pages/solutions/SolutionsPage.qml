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

    required property var solution_categories
    required property var solution_entries
    required property string solutions_status
    required property string solutions_total_text
    // The cards' and the chips' PartState and what each box says without rows.
    required property int solutions_state
    required property string solutions_text
    required property int solution_categories_state
    required property string solution_categories_text
    readonly property bool has_chips: solution_categories_state === PartState.Rows

    signal solution_category(string key)

    // The spare width of the chip row is shared equally after each chip. The row makes chips only as far as
    // it is wide: while every chip fits, all of them exist and their widths give the spare width; when they do
    // not fit there is none. A catalogue with thousands of categories thus costs a rowful of chips. Each chip
    // adds its own width to the sum and takes it back when it goes (text widths are multiples of 1/64 px: the
    // running sum stays exact).
    property real chips_width: 0
    readonly property int chip_count: chipList.count
    readonly property real chip_extra: chip_count > 0
        ? Math.max(0, (page.width - chips_width - 6 * (chip_count - 1)) / chip_count) : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            objectName: "solutionsHeader"
            Layout.fillWidth: true
            title: "行业方案"
            subtitle: "接口 /api/ent/solutions/"
                      + (page.solutions_state === PartState.Rows || page.solutions_state === PartState.Empty
                         ? " · 共 " + page.solutions_total_text + " 个行业方案" : "")
                      + "（价格与 ROI 为示例估算，以试点验收为准）"
        }

        // The chips, or without them their box in their place.
        Item {
            objectName: "chipArea"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: page.has_chips ? 34 + chipBar.room : 54
            Layout.minimumHeight: Layout.preferredHeight
            Layout.maximumHeight: Layout.preferredHeight

            EmptyState {
                objectName: "chipsEmpty"
                visible: !page.has_chips
                width: parent.width
                text: page.solution_categories_text
            }

            // Chips wider together than the page scroll sideways under their own bar; the page keeps its width.
            ModelList {
                id: chipList
                objectName: "chipRow"
                visible: page.has_chips
                anchors.fill: parent
                clip: true
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                // No current chip: the view would keep the first one made however far the row scrolls.
                currentIndex: -1
                spacing: 6 + page.chip_extra
                model: page.solution_categories

                ScrollBar.horizontal: ListScrollBar {
                    id: chipBar
                    objectName: "solutionChipScroll"
                }

                delegate: SolutionCategoryChip {
                    objectName: "solutionChip" + index
                    property real noted_width: 0
                    // Out of view in the pool, the chip counts for nothing until it is shown again.
                    property bool pooled: false
                    function note_width() {
                        var w = pooled ? 0 : width
                        page.chips_width += w - noted_width
                        noted_width = w
                    }
                    onWidthChanged: note_width()
                    Component.onCompleted: note_width()
                    Component.onDestruction: page.chips_width -= noted_width
                    ListView.onPooled: {
                        pooled = true
                        note_width()
                    }
                    ListView.onReused: {
                        pooled = false
                        note_width()
                    }
                    onClicked: page.solution_category(Ui.field_text(modelData, "key"))
                }
            }
        }

        Card {
            objectName: "solutionsPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 50

            ReadOnlyList {
                objectName: "solutionList"
                anchors.fill: parent
                rows: page.solution_entries
                row_height: 62
                delegate: SolutionCard { }
            }

            EmptyState {
                objectName: "solutionsEmpty"
                visible: page.solutions_state !== PartState.Rows
                width: parent.width
                text: page.solutions_text
            }
        }

        StatusLine {
            objectName: "solutionsStatus"
            Layout.fillWidth: true
            text: page.solutions_status
            lines: 2
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
        }
    }
}
