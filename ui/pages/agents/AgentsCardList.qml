import QtQuick
import Vestria

// The single-column card list of the agents sub-pages: a ReadOnlyList of cards stacked without gaps, each in an
// AgentsCardRow. The bars and the sideways scrolling follow the shared list: cards are as wide as the widest card
// that exists (never narrower than the rows' width), and scrolled to the end they end where the vertical bar
// begins.
ReadOnlyList {
    spacing: 0
    // On the page's backdrop, not on a card.
    bar_backdrop: "transparent"
}
