import QtQuick
import Vestria

// One member, 44 high: name (90), e-mail (the spare width, never less than its own), the "—" column (100),
// role (70) and status (60). A text longer than its fixed column ends in "…"; a long e-mail pushes the
// right-hand columns past the row's background.
ListRow {
    id: row

    min_width: 374 + emailText.implicitWidth

    height: 44
    color: Theme.row
    radius: Theme.radius_chip

    component Cell: Text {
        y: 7
        height: 30
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    Cell {
        objectName: "memberName"
        x: 7
        width: 90
        text: Ui.field_text(row.modelData, "name")
        font.pixelSize: Theme.font_body
        color: Theme.text
    }
    Cell {
        id: emailText
        objectName: "memberEmail"
        x: 107
        width: Math.max(implicitWidth, row.width - 374)
        text: Ui.field_text(row.modelData, "email")
        color: Theme.text_muted
    }
    Cell {
        id: placeholderText
        objectName: "memberPlaceholder"
        x: emailText.x + emailText.width + 10
        width: 100
        text: Ui.field_text(row.modelData, "placeholder")
        color: Theme.text_faint
    }
    Cell {
        id: roleText
        objectName: "memberRole"
        x: placeholderText.x + 110
        width: 70
        text: Ui.field_text(row.modelData, "role_label")
        color: Theme.accent
    }
    Cell {
        objectName: "memberStatus"
        x: roleText.x + 80
        width: 60
        text: Ui.field_text(row.modelData, "status")
        color: Theme.ok
    }
}
