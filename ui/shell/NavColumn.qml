pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// Navigation column (236 px): brand, hub search, quick list or all features, match count, expand bar,
// tenant and role, log-out. It shows what its inputs say and raises callbacks; the window does the work.
Rectangle {
    id: column
    objectName: "navColumn"
    required property int page_index
    required property string nav_query
    property bool hub_searching: nav_query !== ""
    required property bool hub_expanded
    required property int hub_highlight
    required property int nav_match_count
    required property var nav_visible
    required property string role_label
    required property string tenant_label
    required property string version_text

    readonly property bool hub_show_all: hub_expanded || hub_searching
    // 44 px per common entry, 2 px apart.
    readonly property real quick_list_height: {
        var n = UiCatalog.common_nav_entries.length
        return n > 0 ? n * 46 - 2 : 0
    }

    signal logout()
    signal navigate_entry(string id)
    signal nav_search(string text)
    signal toggle_hub_expanded()
    signal open_portal_path(string path)

    // The field stays through page switches, and so would its word on a refused edit: that goes with the page.
    onPage_indexChanged: searchInput.refused = false

    // Entry id of the page shown, for marking the current entries; "" for a page without one.
    readonly property string current_entry_id: UiCatalog.page_entry_id(page_index)

    // A click opens the entry's portal page when it has one; otherwise it switches the workspace page.
    function choose_entry(entry) {
        if (entry === undefined || entry === null) return
        if (entry.portal_path !== undefined && entry.portal_path !== "") column.open_portal_path(entry.portal_path)
        else column.navigate_entry(entry.id)
    }

    width: 236
    color: "#EE0A0A0C"
    border.width: 1
    border.color: Theme.line

    // Vertical box: padding 12, spacing 4. The all-features list (while shown) takes the free height,
    // otherwise the spacer does, so the bottom block always ends 12 px above the column's bottom.
    readonly property var cells: column.layout_cells(column.hub_show_all, column.hub_searching, column.height)

    // The cells' places for the hub shown so (all features or the quick list, searching or not) in `total` px.
    function layout_cells(show_all, searching, total) {
        var c = new Array()
        c.push({ key: "brand", h: Math.max(30, nameBlock.implicitHeight) + 8 })
        c.push({ key: "sep1", h: 1 })
        c.push({ key: "search", h: 30 })
        if (!show_all) c.push({ key: "quick", h: quick_list_height })
        if (show_all) c.push({ key: "all", h: 0, stretch: true, min: 50 })
        if (show_all && searching) c.push({ key: "count", h: matchCountProbe.implicitHeight })
        c.push({ key: "spacer", h: 0, stretch: !show_all, min: 0 })
        if (!searching) c.push({ key: "expand", h: 40 })
        c.push({ key: "sep2", h: 1 })
        c.push({ key: "tenant", h: tenantLine.implicitHeight })
        c.push({ key: "role", h: roleLine.implicitHeight })
        c.push({ key: "logout", h: 28 })
        var used = 24 + 4 * (c.length - 1)
        for (var i = 0; i < c.length; ++i) used += c[i].h
        var free = total - used
        var out = {}
        var y = 12
        for (var j = 0; j < c.length; ++j) {
            var h = c[j].h
            if (c[j].stretch) h = Math.max(c[j].min, free)
            out[c[j].key] = { y: y, h: h }
            y += h + 4
        }
        return out
    }

    // Height of every cell of `c` at its minimum, with padding and spacing.
    function cells_min_height(c) {
        var last = c["logout"]
        var stretch = c["all"] !== undefined ? (c["all"].h - 50) : c["spacer"].h
        return last.y + last.h + 12 - stretch
    }
    // Below it "退出登录" leaves the column. Never less than the folded hub's: what a search or the expansion
    // shows does not let the window shrink.
    readonly property real min_height: Math.max(cells_min_height(cells),
                                                cells_min_height(layout_cells(false, false, 0)))

    // A cell that is absent (a hub part not shown) reads as 0.
    function cell_y(key) { var c = cells[key]; return c === undefined ? 0 : c.y }
    function cell_h(key) { var c = cells[key]; return c === undefined ? 0 : c.h }

    // Brand row.
    Item {
        x: 12
        y: column.cell_y("brand")
        width: 212
        height: column.cell_h("brand")

        Rectangle {
            x: 0
            y: 0
            width: 30
            height: 30
            radius: Theme.radius_control
            color: Theme.brand_fill
            border.width: 1
            border.color: Theme.accent_dim
            Text {
                objectName: "navBrandGlyph"
                x: (30 - width) / 2
                y: (30 - height) / 2
                text: "岚"
                font.pixelSize: Theme.font_heading
                color: Theme.accent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Column {
            id: nameBlock
            x: 40
            y: 0
            width: 172
            spacing: 1
            Text {
                objectName: "navProductName"
                width: 172
                text: "岚序·云衡"
                font.pixelSize: Theme.font_heading
                font.weight: 700
                color: Theme.text
            }
            Text {
                objectName: "navVersionText"
                width: 172
                text: "v" + column.version_text
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.accent_dim
            }
        }
    }

    Rectangle {
        x: 12
        y: column.cell_y("sep1")
        width: 212
        height: 1
        color: Theme.line
    }

    // Search box.
    Rectangle {
        id: searchBox
        objectName: "NavColumnSearchBox"
        x: 12
        y: column.cell_y("search")
        width: 212
        height: 30
        radius: Theme.radius_control
        color: Theme.button
        border.width: 1
        border.color: searchInput.activeFocus ? Theme.accent_dim : Theme.line

        Text {
            id: searchGlyph
            x: 8
            y: 0
            height: 30
            text: "搜"
            font.pixelSize: Theme.font_body
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
        }

        Item {
            id: inputArea
            x: searchGlyph.x + searchGlyph.implicitWidth + 6
            y: 0
            width: 212 - 8 - x
            height: 30

            LimitedInput {
                id: searchInput
                objectName: "navSearchInput"
                limit: 100
                x: 0
                y: 0
                width: inputArea.width
                height: 30
                clip: true
                text: column.nav_query
                font.pixelSize: Theme.font_body
                color: Theme.text
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                onTextEdited: column.nav_search(text)
                // Escape empties a search and stops there; every other key (and Escape on an empty
                // search) travels on to the window's key handling.
                Keys.onPressed: function (event) {
                    if (event.key === Qt.Key_Escape && column.nav_query !== "") {
                        event.accepted = true
                        column.nav_search("")
                    } else {
                        event.accepted = false
                    }
                }
            }

            Text {
                objectName: "HubSearchPlaceholder"
                visible: column.nav_query === "" && !searchInput.refused
                x: 2
                y: 0
                height: 30
                text: "搜索 " + UiCatalog.nav_entries.length + " 个入口…"
                font.pixelSize: Theme.font_body
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    ViewSlot {
        objectName: "HubQuickListSlot"
        active: !column.hub_show_all
        delegate: HubQuickList {
            objectName: "HubQuickList"
            x: 12
            y: column.cell_y("quick")
            width: 212
            current_entry_id: column.current_entry_id
            hub_highlight: column.hub_highlight
            onEntry_clicked: function (entry) { column.choose_entry(entry) }
        }
    }

    ViewSlot {
        objectName: "HubAllPanelSlot"
        active: column.hub_show_all
        delegate: HubAllPanel {
            objectName: "HubAllPanel"
            x: 12
            y: column.cell_y("all")
            width: 212
            height: column.cell_h("all")
            current_entry_id: column.current_entry_id
            hub_highlight: column.hub_highlight
            hub_searching: column.hub_searching
            nav_visible: column.nav_visible
            onEntry_clicked: function (entry) { column.choose_entry(entry) }
        }
    }

    Text {
        id: matchCountProbe
        objectName: "HubMatchCount"
        visible: column.hub_show_all && column.hub_searching
        x: 12
        y: column.cell_y("count")
        width: 212
        text: column.nav_match_count + " / " + UiCatalog.nav_entries.length + " 项命中"
        font.pixelSize: Theme.font_caption
        color: Theme.text_faint
    }

    ItemSlot {
        objectName: "HubExpandBarSlot"
        active: !column.hub_searching
        delegate: HubExpandBar {
            objectName: "HubExpandBar"
            x: 12
            y: column.cell_y("expand")
            width: 212
            height: 40
            hub_expanded: column.hub_expanded
            onToggle_hub_expanded: column.toggle_hub_expanded()
        }
    }

    Rectangle {
        x: 12
        y: column.cell_y("sep2")
        width: 212
        height: 1
        color: Theme.line
    }

    Text {
        id: tenantLine
        objectName: "navTenantLine"
        x: 12
        y: column.cell_y("tenant")
        width: 212
        text: "企业：" + column.tenant_label
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_muted
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Text {
        id: roleLine
        objectName: "navRoleLine"
        x: 12
        y: column.cell_y("role")
        width: 212
        text: "角色：" + column.role_label
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_small
        color: Theme.text_faint
        clip: true
        wrapMode: Text.NoWrap
    }

    Rectangle {
        objectName: "navLogoutButton"
        x: 12
        y: column.cell_y("logout")
        width: 212
        height: 28
        radius: Theme.radius_row
        color: "transparent"
        border.width: 1
        border.color: Theme.line

        Text {
            x: (212 - width) / 2
            y: (28 - height) / 2
            text: "退出登录"
            font.pixelSize: Theme.font_body
            color: Theme.text_muted
        }
        MouseArea {
            objectName: "navLogoutTouch"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: column.logout()
        }
    }
}
