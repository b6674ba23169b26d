import QtQuick
import Vestria

// The rounded panel that lists, figures and forms sit on. An optional title sits at the padding's corner; a
// card whose title is one cell of a layout puts a CardTitle there instead and leaves `title` empty.
//   Card { title: "…"; heading.objectName: "…" }   content below heading.y + heading.height
Rectangle {
    id: card

    property string title: ""
    property real padding: 12
    // The title's Text, for its name, size, width or elision.
    property alias heading: headingText

    color: Theme.card
    border.width: 1
    border.color: Theme.line
    radius: Theme.radius_card

    CardTitle {
        id: headingText
        x: card.padding
        y: card.padding
        visible: card.title !== ""
        text: card.title
    }
}
