pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Sub-page 3 of the agents page: the result of a run. Everything shown comes from the window; every button only
// names what was clicked.
ColumnLayout {
    id: view

    required property string result_title
    required property string result_meta
    required property string result_badge
    required property color result_badge_colour
    required property var result_lines
    required property string result_status
    required property bool result_more_expanded
    required property bool result_awaiting_approval

    readonly property string more_actions_toggle_label: result_more_expanded ? "收起" : "更多"

    signal agents_page_back()
    signal export_result_clicked(string format)
    signal hand_on_result()
    signal toggle_result_more()
    signal result_action(string action)

    spacing: 12

    // Placed by hand from the view's width and what each cell asks for: a row layout kept the meta line's
    // limits from before a resize (its hints change while the row is laid out) and cut it with room beside it.
    Item {
        id: header
        objectName: "resultHeader"
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        Layout.minimumHeight: 34
        Layout.maximumHeight: 34

        readonly property real back_width: Ui.cell_width(backButton.implicitWidth)
        readonly property real badge_width: badgeSlot.item ? Ui.cell_width(badgeSlot.item.implicitWidth) : 0
        // The row less the button, the chip and the gaps (8 between cells, 16 before the meta line).
        readonly property real room: Math.max(0, width - back_width - 8 - (badgeSlot.item ? badge_width + 8 : 0) - 16)
        // The meta line (with the run id the run lookup needs) keeps its natural width up to half the row, more
        // where the title leaves it; the title takes the rest and ends in "…" there.
        readonly property real meta_width: Math.max(0, Math.min(Ui.cell_width(resultMeta.implicitWidth),
            Math.max(Math.floor(width / 2), Math.floor(room - Ui.cell_width(resultTitle.implicitWidth)))))
        readonly property real title_width: Math.max(0, Math.min(Ui.cell_width(resultTitle.implicitWidth),
                                                                 Math.floor(room - meta_width)))

        ResultButton {
            id: backButton
            objectName: "backButton"
            label: "‹ 返回任务列表"
            x: 0
            y: 0
            width: header.back_width
            onClicked: view.agents_page_back()
        }

        // A title wider than the row the buttons leave ends in "…" (whole in a tooltip) rather than widening the page.
        StatusLine {
            id: resultTitle
            objectName: "resultTitle"
            x: header.back_width + 8
            y: 0
            width: header.title_width
            height: 34
            text: view.result_title
            font.pixelSize: 17
            font.weight: 700
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }

        ItemSlot {
            id: badgeSlot
            objectName: "badgeSlot"
            active: view.result_badge !== ""
            delegate: RunBadgeChip {
                objectName: "runBadge"
                text: view.result_badge
                colour: view.result_badge_colour
                x: resultTitle.x + header.title_width + 8
                y: 0
                width: header.badge_width
            }
        }

        StatusLine {
            id: resultMeta
            objectName: "resultMeta"
            x: header.width - header.meta_width
            y: 0
            width: header.meta_width
            height: 34
            text: view.result_meta
            font.pixelSize: Theme.font_small
            color: Theme.accent_dim
            verticalAlignment: Text.AlignVCenter
        }
    }

    Card {
        objectName: "resultCard"
        color: Theme.field
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 50
        Layout.minimumWidth: 50
        Layout.preferredHeight: 0

        ModelList {
            id: lines
            objectName: "resultList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: view.result_lines
            Accessible.role: Accessible.List
            ScrollBar.vertical: ListScrollBar { id: lineBar; objectName: "resultListScroll" }
            delegate: TaskResultLine {
                objectName: "resultLine_" + index
                width: ListView.view.width - lineBar.room
            }
        }
    }

    // Above the action row, which keeps its place: the "更多" just pressed stays under the pointer.
    ViewSlot {
        objectName: "moreActionsSlot"
        active: view.result_more_expanded
        delegate: ResultMoreActions {
            objectName: "moreActions"
            result_awaiting_approval: view.result_awaiting_approval
            onResult_action: function (action) { view.result_action(action) }
            // Sized by the column alone, as a loaded row was.
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 34
            Layout.minimumHeight: 34
            Layout.maximumHeight: 34
            Layout.minimumWidth: 0
            Layout.maximumWidth: Infinity
        }
    }

    ResultBottomBar {
        objectName: "resultBottomBar"
        result_status: view.result_status
        toggle_label: view.more_actions_toggle_label
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        Layout.minimumHeight: 34
        Layout.maximumHeight: 34
        onExport_result_clicked: function (format) { view.export_result_clicked(format) }
        onHand_on_result: view.hand_on_result()
        onToggle_result_more: view.toggle_result_more()
    }
}
