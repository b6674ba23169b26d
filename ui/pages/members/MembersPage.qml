import QtQuick
import QtQuick.Layouts
import Vestria

// Workspace page 8, "成员权限": the member list and the organisation figures in one card. Everything shown
// comes from the window through the properties below; the only action is the refresh button.
Item {
    id: page
    objectName: "membersPage"

    required property var member_entries
    required property var org_stats
    required property string members_status
    // The member list's PartState and what its box says without rows.
    required property int members_state
    required property string members_text
    // The organisation figures' PartState and what their box says without rows.
    required property int org_stats_state
    required property string org_stats_text

    signal refresh_current_page(int page)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PageHeader {
            Layout.fillWidth: true
            title: "成员权限"
            subtitle: "接口 /api/ent/members、/api/ent/org/overview（租户隔离 · 部门知识隔离 · 越权 403 + 审计）"
        }

        Card {
            objectName: "membersCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: "企业成员"
            heading.objectName: "membersSectionTitle"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6

                Item {
                    objectName: "membersHeaderRow"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24
                    Layout.minimumHeight: 24

                    ActionButton {
                        objectName: "membersRefreshButton"
                        x: Math.max(0, parent.width - width)
                        width: implicitWidth
                        label: "刷新"
                        action_key: "refresh|" + PageId.Members
                        button_height: 24
                        height: 24
                        onClicked: page.refresh_current_page(PageId.Members)
                    }
                }

                // In the rows' place: at the top of the list area.
                EmptyState {
                    objectName: "memberListEmpty"
                    visible: page.members_state !== PartState.Rows
                    Layout.fillWidth: true
                    text: page.members_text
                }

                ReadOnlyList {
                    objectName: "memberList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    rows: page.member_entries
                    row_height: 44
                    delegate: MemberRow { }
                }

                Rectangle {
                    objectName: "orgDivider"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    Layout.maximumHeight: 1
                    color: Theme.line
                }

                Text {
                    objectName: "orgTitle"
                    Layout.fillWidth: true
                    text: "组织与权限（/api/ent/org/overview）"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.font_body
                    font.weight: 600
                    color: Theme.text
                }

                Item {
                    objectName: "orgListArea"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 130
                    Layout.minimumHeight: 130
                    Layout.maximumHeight: 130

                    ReadOnlyList {
                        objectName: "orgList"
                        anchors.fill: parent
                        rows: page.org_stats
                        row_height: 34
                        delegate: OrgStatRow { }
                    }

                    // Where the rows would stand, over the empty list.
                    EmptyState {
                        objectName: "orgStatsEmpty"
                        visible: page.org_stats_state !== PartState.Rows
                        width: parent.width
                        text: page.org_stats_text
                    }
                }

                StatusLine {
                    objectName: "membersStatus"
                    Layout.fillWidth: true
                    text: page.members_status
                    lines: 2
                    font.pixelSize: Theme.font_caption
                    color: Theme.text_faint
                }
            }
        }
    }
}
