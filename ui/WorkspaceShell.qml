import QtQuick
import Vestria

// The logged-in frame.
Item {
    id: shell
    property real side_art_width: 0
}
