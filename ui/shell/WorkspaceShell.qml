pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The logged-in frame: header row, banners, navigation column, the page area (its slots in PageSlots.qml show
// the one page of page_index), side panels and footer. It writes no App property: its own lines come from the
// root's inputs, the pages in its slots read App themselves, actions go to App.
Item {
    id: shell
    objectName: "workspaceShell"

    required property real side_art_width
    required property bool logged_in
    required property bool update_banner_visible
    required property string update_banner_text
    required property int page_index
    required property bool demo_view
    required property string sidebar_status
    required property string tenant_label
    required property string role_label
    required property string endpoint_text
    required property string version_text
    required property string portal_status
    required property bool portal_failed
    required property string nav_query
    required property var nav_visible
    required property int nav_match_count
    required property bool hub_expanded
    required property int hub_highlight

    readonly property bool wide: shell.width >= 2000
    readonly property int banner_count: (offlineSlot.active ? 1 : 0) + (updateSlot.active ? 1 : 0)
    readonly property real main_row_y: 52 + 30 * banner_count
    readonly property real main_row_height: Math.max(0, shell.height - 26 - main_row_y)
    // Header, banners, the navigation column at its minimum and the footer.
    readonly property real min_height: main_row_y + nav.min_height + 26
    // The narrowest page at which every page still shows all its buttons and the ends of its rows.
    readonly property real page_min_width: 760
    // The navigation column, the padded page area at that width, and the footer's texts side by side.
    readonly property real min_width: Math.max(236 + 36 + page_min_width,
                                               Math.ceil(footerTexts.implicitWidth + footerNotice.implicitWidth) + 36)
    readonly property real page_area_x: wide ? shell.side_art_width : 236
    readonly property real page_area_width: Math.max(0, wide ? shell.width - 2 * shell.side_art_width
                                                             : shell.width - 236)

    HeaderBar {
        id: header
        x: 0
        y: 0
        width: shell.width
        demo_view: shell.demo_view
        sidebar_status: shell.sidebar_status
        page_index: shell.page_index
        logged_in: shell.logged_in
        tenant_label: shell.tenant_label
        onToggle_demo: App.toggle_demo_view()
        // Reads page_index at the click, so it always reloads the page shown.
        onRefresh: App.reload_page(shell.page_index)
    }

    ItemSlot {
        id: offlineSlot
        objectName: "offlineBannerSlot"
        active: !shell.logged_in
        delegate: OfflineBanner {
            x: 0
            y: 52
            width: shell.width
            height: 30
        }
    }

    ItemSlot {
        id: updateSlot
        objectName: "updateBannerSlot"
        active: shell.update_banner_visible
        delegate: UpdateBanner {
            x: 0
            y: 52 + (offlineSlot.active ? 30 : 0)
            width: shell.width
            height: 30
            update_banner_text: shell.update_banner_text
            onUpdate_now: App.start_update_download()
        }
    }

    Item {
        id: mainRow
        objectName: "mainRow"
        x: 0
        y: shell.main_row_y
        width: shell.width
        height: shell.main_row_height

        NavColumn {
            id: nav
            objectName: "navColumn"
            x: 0
            y: 0
            width: 236
            height: mainRow.height
            page_index: shell.page_index
            nav_query: shell.nav_query
            hub_searching: shell.nav_query !== ""
            hub_expanded: shell.hub_expanded
            hub_highlight: shell.hub_highlight
            nav_match_count: shell.nav_match_count
            nav_visible: shell.nav_visible
            role_label: shell.role_label
            tenant_label: shell.tenant_label
            version_text: shell.version_text
            onLogout: App.logout()
            onNavigate_entry: function (id) { App.navigate_entry(id) }
            onNav_search: function (text) { App.nav_search(text) }
            onToggle_hub_expanded: App.toggle_hub_expanded()
            onOpen_portal_path: function (path) { App.open_portal_path(path) }
        }

        ItemSlot {
            objectName: "widePanelLeftSlot"
            active: shell.wide
            delegate: WidePanelLeft {
                x: 236
                y: 0
                width: Math.max(0, shell.side_art_width - 236)
                height: mainRow.height
            }
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            x: shell.page_area_x
            y: 0
            width: shell.page_area_width
            height: mainRow.height

            PageSlots {
                objectName: "pageSlots"
                anchors.fill: parent
                page_index: shell.page_index
            }
        }

        ItemSlot {
            objectName: "widePanelRightSlot"
            active: shell.wide
            delegate: WidePanelRight {
                x: shell.width - shell.side_art_width
                y: 0
                width: shell.side_art_width
                height: mainRow.height
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "footer"
        x: 0
        y: shell.height - 26
        width: shell.width
        height: 26
        color: Theme.window
        border.width: 1
        border.color: Theme.line

        Row {
            id: footerTexts
            x: 14
            height: 26
            spacing: 8

            Text {
                objectName: "footerVersion"
                height: 26
                text: "岚序·云衡 v" + shell.version_text
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                height: 26
                text: "·"
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                objectName: "footerEndpoint"
                height: 26
                text: "企业端 " + shell.endpoint_text
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            StatusLine {
                objectName: "footerPortalStatus"
                visible: shell.portal_status !== ""
                height: 26
                // Up to the notice at the footer's right: a long log path ends in "…", whole in the tooltip.
                width: Math.max(0, Math.min(implicitWidth, footerNotice.x - 16 - footerTexts.x - x))
                text: shell.portal_status
                font.pixelSize: Theme.font_caption
                // A failed start in the danger colour; a window on its way is plain news.
                color: shell.portal_failed ? Theme.danger : Theme.text_muted
                verticalAlignment: Text.AlignVCenter
            }
        }

        Text {
            id: footerNotice
            objectName: "footerNotice"
            x: footer.width - 14 - width
            height: 26
            text: "AI 生成内容需人工复核 · 不承诺准确率 100% · 数据不出企业租户"
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
        }
    }
}
