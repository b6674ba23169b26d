pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vestria

// Workspace page 9: header, window skins, embedded-web themes, information list, usage and compliance cards,
// action row. The column is taller than the default window, so the page scrolls up and down; the theme card
// row scrolls sideways inside its own box. The page scrolls sideways only below its sections' minimum width.
// The bars sit in the free margin around the page, the sections keep the page width.
Item {
    id: page
    required property var settings_items
    required property string llm_usage_text
    required property string compliance_text
    required property string service_text
    required property int skin_index
    required property bool motion_enabled
    required property int portal_theme_index
    // One line once an appearance choice could not be saved; empty otherwise.
    required property string prefs_notice

    signal reload_page(int page)
    signal logout()
    signal open_portal_home()
    signal select_skin(int index)
    signal toggle_motion()
    signal reset_appearance()
    signal choose_portal_theme(int index)
    signal reset_portal_theme()

    // The sections as made so far (see below); one not made yet takes no room.
    readonly property Item skins: skinsMaker.object as Item
    readonly property Item themes: themesMaker.object as Item
    readonly property Item status: statusMaker.object as Item
    readonly property real skins_y: prefsNotice.visible ? prefsNotice.y + prefsNotice.height + 8 : header.height + 12
    readonly property real themes_y: skins_y + (skins ? skins.height : 0) + 12
    readonly property real themes_height: themes ? themes.height : 0
    readonly property real column_height: themes_y + themes_height + 12 + (status ? status.implicitHeight : 0)
    readonly property real column_min_width: Math.max(74, skins ? skins.implicitWidth : 0,
                                                      themes ? themes.implicitWidth : 0,
                                                      status ? status.implicitWidth : 0)

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: Math.max(width, page.column_min_width)
        contentHeight: Math.max(height, page.column_height)
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            objectName: "settingsScrollV"
            parent: page
            x: page.width + 4
            y: 0
            width: 10
            height: page.height
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: ScrollBar {
            objectName: "settingsScrollH"
            parent: page
            x: 0
            y: page.height + 4
            width: page.width
            height: 10
            policy: scroller.contentWidth > scroller.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        PageHeader {
            id: header
            x: 0
            y: 0
            width: page.width
            height: implicitHeight
            title: "设置"
            subtitle: "外观 · 账号 · 接口 · 合规信息 · 12 套皮肤一键切换"
        }

        StatusLine {
            id: prefsNotice
            objectName: "prefsNotice"
            x: 0
            y: header.height + 12
            width: page.width
            visible: page.prefs_notice !== ""
            text: page.prefs_notice
            lines: 2
            font.pixelSize: Theme.font_small
            color: Theme.accent
        }

        // The sections are made in the idle time between frames, in this order, so that opening the page never
        // holds one frame for all of them; each shows once it is whole. They go with the page's context.
        ModelInstantiator {
            id: skinsMaker
            asynchronous: true
            model: 1
            delegate: SkinsSection {
                objectName: "skinsSection"
                parent: scroller.contentItem
                y: page.skins_y
                width: page.width
                skin_index: page.skin_index
                motion_enabled: page.motion_enabled
                onSelect_skin: function (i) { page.select_skin(i) }
                onReset_appearance: page.reset_appearance()
                onToggle_motion: page.toggle_motion()
            }
        }

        ModelInstantiator {
            id: themesMaker
            asynchronous: true
            model: 1
            delegate: PortalThemeSection {
                objectName: "portalThemeSection"
                parent: scroller.contentItem
                y: page.themes_y
                width: page.width
                height: implicitHeight
                portal_theme_index: page.portal_theme_index
                onChoose_portal_theme: function (i) { page.choose_portal_theme(i) }
                onReset_portal_theme: page.reset_portal_theme()
            }
        }

        ModelInstantiator {
            id: statusMaker
            asynchronous: true
            model: 1
            delegate: SettingsStatusPanel {
                objectName: "settingsStatusPanel"
                parent: scroller.contentItem
                y: page.themes_y + page.themes_height + 12
                width: page.width
                height: implicitHeight
                settings_items: page.settings_items
                llm_usage_text: page.llm_usage_text
                compliance_text: page.compliance_text
                service_text: page.service_text
                onRefresh_clicked: page.reload_page(PageId.Settings)
                onOpen_portal_clicked: page.open_portal_home()
                onLogout_clicked: page.logout()
            }
        }
    }
}
