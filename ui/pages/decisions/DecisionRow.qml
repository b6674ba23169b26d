import QtQuick
import QtQuick.Layouts
import Vestria

// One decision: title over reason · time on the left, then its status word, gold while it reads "待决策".
Rectangle {
    id: row

    required property int index
    required property var modelData

    function field(name) {
        return Ui.field_text(modelData, name)
    }

    width: ListView.view ? Ui.row_width(ListView.view) : implicitWidth
    height: 46
    color: Theme.row
    radius: Theme.radius_chip

    // Each cell gets its preferred width plus half the spare width; short of room, the status keeps its full
    // width up to half the row (a longer one ends in "…") and the texts give way, down to one "…". (The layout
    // alone would share in proportion to the texts.)
    readonly property real texts_width: Ui.cell_width(Math.max(titleText.implicitWidth, metaText.implicitWidth))
    readonly property real texts_min_width: Ui.cell_width(Math.max(Math.min(titleText.implicitWidth, titleEllipsis.advanceWidth),
                                                                    Math.min(metaText.implicitWidth, metaEllipsis.advanceWidth)))
    readonly property real status_width: Ui.cell_width(Math.min(statusText.implicitWidth, Math.max(0, width - 24) / 2))
    readonly property real spare_width: width - 14 - 10 - texts_width - status_width

    RowLayout {
        anchors.fill: parent
        anchors.margins: 7
        spacing: 10

        ColumnLayout {
            objectName: "decisionTexts"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: row.texts_min_width
            Layout.preferredWidth: Math.max(row.texts_min_width,
                                            row.texts_width + (row.spare_width > 0 ? row.spare_width / 2 : row.spare_width))
            spacing: 1

            Text {
                id: titleText
                objectName: "decisionTitle"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: row.field("title")
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: Theme.font_body
                color: Theme.text
            }

            Text {
                id: metaText
                objectName: "decisionMeta"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: row.field("reason") + " · " + row.field("time")
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
            }
        }

        Text {
            id: statusText
            objectName: "decisionStatus"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.minimumWidth: row.status_width
            Layout.preferredWidth: row.status_width + Math.max(0, row.spare_width / 2)
            text: row.field("status")
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.font_small
            color: row.field("status") === "待决策" ? Theme.accent : Theme.text_muted
        }
    }

    TextMetrics {
        id: titleEllipsis
        font.pixelSize: Theme.font_body
        text: "…"
    }
    TextMetrics {
        id: metaEllipsis
        font.pixelSize: Theme.font_caption
        text: "…"
    }
}
