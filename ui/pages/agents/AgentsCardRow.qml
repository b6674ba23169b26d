import QtQuick
import Vestria

// The row of an AgentsCardList that holds one card: its width is the list's wide_row_width, its min_width the
// card's minimum (set by the card's user). Use: AgentsCardRow { id: row; min_width: card ? card.minimum_width : 0;
// height: 58; AgentCard { id: card; anchors.fill: parent; … } }.
ListRow {
    width: list ? list.wide_row_width : 0
    color: "transparent"
}
