import QtQuick
import Vestria

// A card's title: semibold, in the main text colour, 13 px unless the card wants another size.
Text {
    textFormat: Text.PlainText
    font.pixelSize: Theme.font_control
    font.weight: 600
    color: Theme.text
}
