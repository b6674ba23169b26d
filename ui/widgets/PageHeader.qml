import QtQuick
import QtQuick.Layouts
import Vestria

// Two-line page heading. Use as the first cell of a page's layout: PageHeader { title: "…"; subtitle: "…";
// Layout.fillWidth: true }.
Item {
    id: header

    property string title: ""
    property string subtitle: ""

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 3

        Text {
            objectName: "pageHeaderTitle"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_page
            font.weight: Font.Bold
            color: Theme.text
            clip: true
        }

        Text {
            objectName: "pageHeaderSubtitle"
            Layout.fillWidth: true
            text: header.subtitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
            elide: Text.ElideRight
        }
    }
}
