pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vestria

// Workspace page 3, "企业知识库": search bar, the cited hits of the last search, the document list and a
// status line. The field keeps what is typed; a search or reload is asked of the window.
Item {
    id: page
    objectName: "knowledgePage"

    required property var kb_docs
    required property var kb_hits
    required property string kb_status
    // Follows the window's last searched text until the user edits the field.
    required property string kb_query
    // The document list's PartState and what its box says without rows.
    required property int kb_docs_state
    required property string kb_docs_text
    // The hits' PartState (Unasked while the newest load does not search) and what their box says without rows.
    required property int kb_hits_state
    required property string kb_hits_text

    signal refresh_current_page(int page)
    signal search_kb(string query)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            Layout.fillWidth: true
            title: "企业知识库"
            subtitle: "14 篇制度文档 · 64 个切片 · RAG 检索带引用（桌面版 0.6.0 只读；上传在网页端）"
        }

        RowLayout {
            objectName: "kbSearchBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            Layout.minimumHeight: 38
            Layout.maximumHeight: 38
            spacing: 8

            Rectangle {
                id: queryBox
                objectName: "kbQueryBox"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                color: Theme.button
                border.width: 1
                border.color: queryField.activeFocus ? Theme.accent_dim : Theme.line
                radius: Theme.radius_control

                LimitedInput {
                    id: queryField
                    objectName: "kbQueryField"
                    limit: 1000
                    x: 12
                    y: 0
                    width: Math.max(0, queryBox.width - 24)
                    height: 38
                    clip: true
                    font.pixelSize: Theme.font_control
                    color: Theme.text
                    verticalAlignment: TextInput.AlignVCenter
                    text: page.kb_query
                    Accessible.role: Accessible.EditableText
                    Accessible.name: text
                    onTextEdited: page.kb_query = text
                    onAccepted: page.search_kb(page.kb_query)
                }

                ItemSlot {
                    objectName: "kbPlaceholderSlot"
                    active: page.kb_query === "" && !queryField.refused
                    delegate: NaturalText {
                        objectName: "kbSearchPlaceholder"
                        x: 12
                        y: 0
                        text: "搜索知识库，例如：差旅报销标准 / 设备维保"
                        font.pixelSize: Theme.font_control
                        color: Theme.text_faint
                        height: 38
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            KbButton {
                objectName: "kbSearchButton"
                label: "搜索"
                gold: true
                action_key: "search_kb|" + page.kb_query
                onClicked: page.search_kb(page.kb_query)
            }

            KbButton {
                objectName: "kbRefreshButton"
                label: "刷新文档"
                action_key: "refresh|" + PageId.Knowledge
                onClicked: page.refresh_current_page(PageId.Knowledge)
            }
        }

        ItemSlot {
            objectName: "kbHitsSlot"
            active: page.kb_hits_state !== PartState.Unasked
            delegate: KbHitsPanel {
                hits: page.kb_hits
                hits_state: page.kb_hits_state
                hits_text: page.kb_hits_text
                Layout.fillWidth: true
                Layout.preferredHeight: 168
                Layout.minimumHeight: 168
                Layout.maximumHeight: 168
            }
        }

        Card {
            objectName: "kbDocSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: docHeading.implicitHeight + 74

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 4

                CardTitle {
                    id: docHeading
                    Layout.fillWidth: true
                    text: "全部文档"
                    font.pixelSize: Theme.font_body
                }

                // In the rows' place: at the top of the list area.
                EmptyState {
                    objectName: "kbDocEmpty"
                    visible: page.kb_docs_state !== PartState.Rows
                    Layout.fillWidth: true
                    text: page.kb_docs_text
                }

                RecordList {
                    objectName: "kbDocList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: page.kb_docs
                    delegate: KbDocItem {}
                }
            }
        }

        StatusLine {
            objectName: "kbStatus"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.minimumWidth: 0
            text: page.kb_status
            font.pixelSize: Theme.font_small
            color: Theme.text_faint
        }
    }
}
