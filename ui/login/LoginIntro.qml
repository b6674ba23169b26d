import QtQuick
import Vestria

// Left column of the login screen: the product's introduction. Static; the only outside value is the version.
Item {
    id: intro
    objectName: "loginIntro"

    required property string version_text

    readonly property real content_width: width - 108
    // What the column asks of the screen's split: its widest line that never wraps sets the minimum; the
    // headline and the pitch ask for their unwrapped width but give it up when the window is narrow.
    readonly property real min_width: Math.max(header.min_width, row1.min_width, row2.min_width, row3.min_width,
                                               row4.min_width, footer.implicitWidth) + 108
    readonly property real pref_width: Math.max(min_width - 108, headlineNatural.implicitWidth,
                                                pitchNatural.implicitWidth) + 108
    readonly property real min_height: header.height + rule.height + headline.height + pitch.height
                                       + features.height + footer.height + 6 * 18 + 108

    // Unwrapped widths of the two wrapping texts (a wrapping Text's own implicit width follows its width).
    Text { id: headlineNatural; visible: false; text: headline.text; textFormat: Text.PlainText; font: headline.font }
    Text { id: pitchNatural; visible: false; text: pitch.text; textFormat: Text.PlainText; font: pitch.font }

    component FeatureRow: Row {
        id: featureRow
        property string glyph
        property string title
        property string detail
        readonly property real min_width: 40 + Math.max(titleText.implicitWidth, detailText.implicitWidth)
        spacing: 10

        Rectangle {
            id: badge
            width: 30
            height: 30
            color: Theme.accent_wash
            border.width: 1
            border.color: Theme.accent_dim
            radius: Theme.radius_control
            Text {
                x: (badge.width - width) / 2
                y: (badge.height - height) / 2
                text: featureRow.glyph
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.font_control
                font.weight: 700
                color: Theme.accent
            }
        }

        Column {
            width: featureRow.width - 40
            spacing: 1
            Text {
                id: titleText
                width: parent.width
                text: featureRow.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_title
                font.weight: 600
                color: Theme.text
            }
            Text {
                id: detailText
                width: parent.width
                text: featureRow.detail
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                color: Theme.text_faint
            }
        }
    }

    Column {
        id: column
        x: 54
        y: 54
        width: intro.content_width
        spacing: 18

        Row {
            id: header
            objectName: "introHeader"
            readonly property real min_width: 58 + Math.max(productName.implicitWidth, tagline.implicitWidth)
            width: column.width
            spacing: 12

            BrandMark {
                id: brandMark
                objectName: "introBrandMark"
                size: 46
            }

            Column {
                width: header.width - 58
                spacing: 2
                Text {
                    id: productName
                    objectName: "introProductName"
                    width: parent.width
                    text: "岚序·云衡"
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.weight: 700
                    color: Theme.text
                }
                Text {
                    id: tagline
                    objectName: "introTagline"
                    width: parent.width
                    text: "NUVREL ENTERPRISE INTELLIGENCE"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.font_small
                    font.letterSpacing: 1.4
                    color: Theme.accent
                }
            }
        }

        Rectangle {
            id: rule
            objectName: "introRule"
            width: column.width
            height: 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.accent }
                GradientStop { position: 1.0; color: "#00000000" }
            }
        }

        Text {
            id: headline
            objectName: "introHeadline"
            width: column.width
            text: "给企业一套\nAI 员工编制"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 46
            font.weight: 800
            color: Theme.text
        }

        Text {
            id: pitch
            objectName: "introPitch"
            width: column.width
            text: "每个岗位一个智能体：接企业知识库，按 SOP 干活，产出可执行结果，过程可审计、ROI 可度量。"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.font_heading
            color: Theme.text_muted
        }

        Column {
            id: features
            objectName: "introFeatures"
            width: column.width
            spacing: 10
            FeatureRow {
                id: row1
                width: features.width
                glyph: "12"
                title: "12 个岗位智能体"
                detail: "销售 / 客服 / 市场 / 数据 / 财务 / 法务 …"
            }
            FeatureRow {
                id: row2
                width: features.width
                glyph: "库"
                title: "企业知识库 + 引用溯源"
                detail: "14 篇制度文档入库，回答带来源，不编造条款"
            }
            FeatureRow {
                id: row3
                width: features.width
                glyph: "效"
                title: "驾驶舱 / 工作流 / 决策账本"
                detail: "节省工时与成本可算账，审批留痕可追溯"
            }
            FeatureRow {
                id: row4
                width: features.width
                glyph: "私"
                title: "私有化 · 数据不出门"
                detail: "租户隔离、不训练客户数据、敏感事项人工复核"
            }
        }

        // Takes the spare height, so the footer keeps 54 px above the bottom edge.
        Item {
            id: filler
            objectName: "introFiller"
            width: column.width
            height: Math.max(0, intro.height - intro.min_height)
        }

        Text {
            id: footer
            objectName: "introFooter"
            width: column.width
            text: "岚序科技 · 企业 AI 化 · POC 演示环境　|　AI 生成内容标识 · 不承诺准确率 100%　|　v" + intro.version_text
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_small
            color: Theme.text_faint
        }
    }
}
