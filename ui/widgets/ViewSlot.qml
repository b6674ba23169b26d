import QtQuick
import Vestria

// The slot of a view that a press can bring (a page, a sub-page, a panel a button opens): an ItemSlot that tells
// the press burst when its view comes, so the rest of the click that brought it does not land on it.
ItemSlot {
    onItemAdded: PressBurst.view_shown()
}
