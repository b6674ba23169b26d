import QtQuick

// One output line of a run: headings ("##") gold, knowledge-base citations ("【") light, the rest body colour.
Text {
    id: line

    required property var modelData
    required property int index
    // Rows are LineItem maps; a plain text row is read as its text.
    readonly property string line_text: typeof modelData === "string" ? modelData
                                        : (modelData && modelData.text !== undefined ? String(modelData.text) : "")

    text: line_text
    textFormat: Text.PlainText
    font.family: "Microsoft YaHei"
    font.pointSize: Ui.points(12.4)
    color: line_text.startsWith("##") ? Theme.accent : line_text.startsWith("【") ? Theme.text : Theme.text_body
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    height: line_text.length === 0 ? 10 : 19
    Accessible.role: Accessible.StaticText
    Accessible.name: line_text
}
