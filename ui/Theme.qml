pragma Singleton
import QtQuick

// Colours, radii and type sizes that more than one file uses, named once. A literal stays in a file only where
// one element alone uses it.
QtObject {
    // Gold accent and its darker steps.
    readonly property color accent: "#D9A85C"
    readonly property color accent_dim: "#8A6F3D"
    readonly property color accent_line: "#3A2F1C"
    readonly property color accent_fill: "#241D12"
    readonly property color accent_shade: "#1D1811"
    readonly property color accent_wash: "#1A1610"
    readonly property color on_accent: "#171208"
    readonly property color glow: "#60FFD9A8"

    // Text on the dark surfaces: main, secondary, faint.
    readonly property color text: "#ECE5D5"
    readonly property color text_muted: "#948C7F"
    readonly property color text_faint: "#615A51"
    readonly property color text_body: "#CFC7B8"

    // Surfaces and lines.
    readonly property color window: "#08080A"
    readonly property color card: "#101014"
    readonly property color button: "#16161C"
    readonly property color hover: "#17151A"
    readonly property color brand_fill: "#141116"
    readonly property color line: "#292621"
    readonly property color row: "#131317"
    readonly property color field: "#0D0D10"
    readonly property color card_accent: "#1C1710"
    readonly property color card_accent_line: "#392D1B"
    readonly property color shade: "#AA000000"

    // Status: good and failing.
    readonly property color ok: "#6F9E6A"
    readonly property color ok_fill: "#152014"
    readonly property color ok_line: "#33502C"
    readonly property color danger: "#C0573F"
    readonly property color danger_fill: "#241416"
    readonly property color danger_line: "#5A2520"

    readonly property int radius_small: 3
    readonly property int radius_chip: 6
    readonly property int radius_row: 7
    readonly property int radius_control: 8
    readonly property int radius_panel: 9
    readonly property int radius_card: 10
    readonly property int radius_pill: 12

    readonly property int font_caption: 10
    readonly property int font_small: 11
    readonly property int font_body: 12
    readonly property int font_control: 13
    readonly property int font_title: 14
    readonly property int font_heading: 15
    readonly property int font_large: 18
    readonly property int font_page: 20
}
