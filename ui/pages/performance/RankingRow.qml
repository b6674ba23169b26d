import QtQuick
import Vestria

// One ranked agent, 40 high: rank, name (takes the spare width), task count, useful rate, latency. The
// texts keep their natural widths; on a narrow list they run past the row's right edge.
ListRow {
    id: row

    min_width: 84 + nameText.implicitWidth + tasksText.implicitWidth
                                      + rateText.implicitWidth + latencyText.implicitWidth

    height: 40
    color: Theme.row
    radius: Theme.radius_chip

    Text {
        objectName: "rankingRank"
        x: 7
        y: 7
        width: 30
        height: 26
        text: Ui.field_text(row.modelData, "rank")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_control
        font.weight: Font.Bold
        color: Theme.accent
    }
    Text {
        id: nameText
        objectName: "rankingName"
        x: 47
        y: 7
        width: Math.max(implicitWidth, row.width - row.min_width + implicitWidth)
        height: 26
        text: Ui.field_text(row.modelData, "name")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.text
    }
    Text {
        id: tasksText
        objectName: "rankingTasks"
        x: nameText.x + nameText.width + 10
        y: 7
        height: 26
        text: "任务 " + Ui.field_text(row.modelData, "tasks")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
    }
    Text {
        id: rateText
        objectName: "rankingRate"
        x: tasksText.x + tasksText.width + 10
        y: 7
        height: 26
        text: "有用率 " + Ui.field_text(row.modelData, "useful_rate")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
    }
    Text {
        id: latencyText
        objectName: "rankingLatency"
        x: rateText.x + rateText.width + 10
        y: 7
        height: 26
        text: "延迟 " + Ui.field_text(row.modelData, "latency")
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_faint
    }
}
