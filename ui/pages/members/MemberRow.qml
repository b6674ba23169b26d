import QtQuick
import Vestria

// One member, 44 high: name (90), e-mail (the spare width, never less than its own), the "—" column (100),
// role (70) and status (60). Fixed columns cut their text at the edge; a long e-mail pushes the right-hand
// columns past the row's background.
ListRow {
    id: row

    min_width: 374 + emailText.implicitWidth

    height: 44
    color: "#131317"
    radius: 6

    component Cell: Text {
        y: 7
        height: 30
        textFormat: Text.PlainText
        font.pixelSize: 11
        clip: true
    }

    Cell {
        objectName: "memberName"
        x: 7
        width: 90
        text: Ui.field_text(row.modelData, "name")
        font.pixelSize: 12
        color: "#ECE5D5"
    }
    Cell {
        id: emailText
        objectName: "memberEmail"
        x: 107
        width: Math.max(implicitWidth, row.width - 374)
        text: Ui.field_text(row.modelData, "email")
        color: "#948C7F"
    }
    Cell {
        id: placeholderText
        objectName: "memberPlaceholder"
        x: emailText.x + emailText.width + 10
        width: 100
        text: Ui.field_text(row.modelData, "placeholder")
        color: "#615A51"
    }
    Cell {
        id: roleText
        objectName: "memberRole"
        x: placeholderText.x + 110
        width: 70
        text: Ui.field_text(row.modelData, "role_label")
        color: "#D9A85C"
    }
    Cell {
        objectName: "memberStatus"
        x: roleText.x + 80
        width: 60
        text: Ui.field_text(row.modelData, "status")
        color: "#6F9E6A"
    }
}
