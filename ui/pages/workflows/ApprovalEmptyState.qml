import QtQuick
import Vestria

// Shown in place of approval rows while nothing waits for approval.
EmptyState {
    objectName: "approvalEmptyState"
    text: "当前没有待审批任务（在「岗位智能体」结果页点「发起工作流审批」后出现）"
}
