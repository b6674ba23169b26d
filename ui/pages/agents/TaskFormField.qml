import QtQuick
import QtQuick.Layouts
import Vestria

// One row of the run form: its label and a 38-px input box. The text lives in the window (one slot per row
// position); every edit goes up as set_form_value(index, text), and the placeholder shows while the slot is
// empty.
Item {
    id: field

    required property var modelData
    required property int index
    // The window's slot of this row position.
    property string value: ""

    signal set_form_value(int index, string text)

    function row_text(name) {
        if (modelData === undefined || modelData === null) return ""
        var v = modelData[name]
        return v === undefined || v === null ? "" : String(v)
    }

    readonly property real natural_height: Math.ceil(label.implicitHeight) + 42

    implicitHeight: natural_height

    // A label wider than the page ends in "…" (whole in a tooltip): the box keeps the page's width.
    StatusLine {
        id: label
        objectName: "formFieldLabel"
        x: 0
        y: 0
        width: field.width
        text: field.row_text("label")
        font.pixelSize: Theme.font_body
        color: Theme.text_muted
    }

    Rectangle {
        id: box
        objectName: "formFieldBox"
        x: 0
        y: label.implicitHeight + 4
        width: field.width
        height: 38
        color: Theme.button
        border.width: 1
        border.color: input.activeFocus ? Theme.accent_dim : Theme.line
        radius: Theme.radius_control

        LimitedInput {
            id: input
            objectName: "formFieldInput"
            // Far above what a form row is given, and sent whole; a single line of much more takes seconds
            // to lay out on every edit.
            limit: 100000
            x: 12
            y: 0
            width: Math.max(0, box.width - 24)
            height: 38
            text: field.value
            font.pixelSize: Theme.font_control
            color: Theme.text
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            onTextEdited: field.set_form_value(field.index, text)
            Accessible.role: Accessible.EditableText
            Accessible.name: field.row_text("label")
        }

        Text {
            objectName: "formFieldPlaceholder"
            visible: field.value === "" && !input.refused
            x: 12
            y: 0
            width: Math.max(0, box.width - 24)
            height: 38
            text: field.row_text("placeholder")
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_control
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
