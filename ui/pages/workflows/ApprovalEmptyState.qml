import QtQuick
import Vestria

// Shown in place of approval rows while nothing waits for approval, or why the list could not be read.
EmptyState {
    objectName: "approvalEmptyState"

    property string failure_text: ""

    text: failure_text !== "" ? failure_text : "当前没有待审批任务（在「岗位智能体」结果页点「发起工作流审批」后出现）"
}
