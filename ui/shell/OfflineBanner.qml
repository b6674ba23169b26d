import QtQuick
import Vestria

// Strip under the header while the platform has not confirmed the login.
Rectangle {
    objectName: "offlineBanner"
    implicitHeight: 30
    height: 30
    color: Theme.danger_fill
    border.width: 1
    border.color: Theme.danger_line

    Text {
        objectName: "offlineBannerText"
        x: 18
        width: Math.max(0, parent.width - 36)
        height: 30
        text: "离线降级：连不上企业端，先显示本机缓存；点右上「刷新」重试，网络恢复后自动补齐。"
        font.pixelSize: Theme.font_small
        color: "#E0A08A"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
}
