import QtQuick
import QtQuick.Controls
import Vestria

// The lower block of the settings page: the information list, the model-usage and compliance cards and the
// action row with the service line. Shows its inputs only; each button raises one callback.
Item {
    id: panel
    required property var settings_items
    required property string llm_usage_text
    required property string compliance_text
    required property string service_text
    signal refresh_clicked()
    signal open_portal_clicked()
    signal logout_clicked()

    readonly property real row_height: Math.max(34, serviceText.implicitHeight)
    readonly property real buttons_width: refreshButton.width + openButton.width + logoutButton.width + 30
    // The row runs past the page's right edge rather than squeezing its buttons.
    readonly property real row_min_width: buttons_width + 10 + serviceText.width

    implicitWidth: Math.max(74, row_min_width)
    implicitHeight: 300 + 12 + 96 + 12 + 92 + 12 + row_height

    // 10.5 px has no integer pixel size: the same size in points, through the shared conversion (the
    // application's screens, known from the start, not this item's Screen, which follows its window).
    function px_font(px) { return Ui.points(px) }

    Card {
        objectName: "settingsInfoBox"
        x: 0
        y: 0
        width: panel.width
        height: 300

        ModelList {
            id: infoView
            objectName: "settingsInfoView"
            x: 12
            y: 12
            width: Math.max(50, parent.width - 24)
            height: 276
            clip: true
            model: panel.settings_items
            boundsBehavior: Flickable.StopAtBounds
            // A list that fits hands the wheel on to the page.
            interactive: contentHeight > height
            readonly property real row_width: Math.max(0, width - infoBar.room)
            ScrollBar.vertical: ListScrollBar { id: infoBar }
            delegate: SettingsItemRow {
                required property var modelData
                required property int index
                objectName: "settingsItemRow" + index
                width: Ui.row_width(ListView.view)
                item: modelData
            }
        }
    }

    component TextCard: Card {
        id: card
        property string body: ""
        property real body_point_size: 8
        property string body_name: ""
        padding: 10
        heading.width: Math.max(0, card.width - 20)
        heading.font.pixelSize: Theme.font_body
        heading.elide: Text.ElideRight
        // Wrapped to the card's width; the last line that fits above the padding ends in "…" (the whole text in
        // a tooltip): the card never grows. The cut is an Item's: a Text that clips itself and is empty when
        // first drawn (the texts come with the load) stays blank.
        Item {
            x: 10
            y: card.heading.y + card.heading.height + 2
            width: Math.max(0, card.width - 20)
            height: Math.max(0, card.height - 10 - y)
            clip: true
            StatusLine {
                id: bodyText
                objectName: card.body_name
                width: parent.width
                height: parent.height
                text: card.body
                font.pointSize: card.body_point_size
                color: Theme.text_muted
                // As many lines as the card holds.
                lines: Math.floor(height / bodyMetrics.lineSpacing)
                FontMetrics {
                    id: bodyMetrics
                    font: bodyText.font
                }
            }
        }
    }

    TextCard {
        objectName: "llmUsageBox"
        y: 312
        width: panel.width
        height: 96
        title: "LLM 用量（企业端健康检查）"
        body: panel.llm_usage_text
        body_point_size: panel.px_font(11)
        body_name: "llmUsageLabel"
    }

    TextCard {
        objectName: "complianceBox"
        y: 420
        width: panel.width
        height: 92
        color: "#0F0C09"
        border.color: "#3A2C18"
        title: "合规与数据"
        heading.color: Theme.accent
        body: panel.compliance_text
        body_point_size: panel.px_font(10.5)
        body_name: "complianceLabel"
    }

    Item {
        objectName: "settingsActionRow"
        y: 524
        width: panel.width
        height: panel.row_height

        ActionButton {
            id: refreshButton
            objectName: "refreshStatusButton"
            x: 0
            width: implicitWidth
            button_height: 34
            label: "刷新状态"
            action_key: "refresh|" + PageId.Settings
            onClicked: panel.refresh_clicked()
        }
        ActionButton {
            id: openButton
            objectName: "openPortalButton"
            x: refreshButton.width + 10
            width: implicitWidth
            button_height: 34
            label: "打开网页版企业端"
            action_key: "open_portal_home"
            onClicked: panel.open_portal_clicked()
        }
        ActionButton {
            id: logoutButton
            objectName: "logoutButton"
            x: openButton.x + openButton.width + 10
            width: implicitWidth
            button_height: 34
            label: "退出登录"
            onClicked: panel.logout_clicked()
        }
        // The spacer takes the slack, so the service line sits at the right end of the row; a longer one ends
        // in "…" before the buttons.
        StatusLine {
            id: serviceText
            objectName: "serviceTextLabel"
            x: Math.max(panel.buttons_width + 10, panel.width - width)
            width: Math.min(implicitWidth, Math.max(0, panel.width - panel.buttons_width - 10))
            height: panel.row_height
            text: panel.service_text
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
        }
    }
}
