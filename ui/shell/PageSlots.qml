pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The workspace's page slots, one per row of the page table (named by PageId): each page with its App
// bindings and the callbacks it raises. A new page adds its slot here.
Item {
    id: slots

    required property int page_index

    // Slot n of the page table holds its page while page_index is that page's index; an index outside the
    // table shows no page.
    function page_is(n) {
        var p = UiCatalog.pages[n]
        return p !== undefined && slots.page_index === p.index
    }

    // Every page fills the same padded place; only the slot of page_index holds a page.
    Item {
        id: pagePlace
        x: 18
        y: 18
        width: Math.max(0, slots.width - 36)
        height: Math.max(0, slots.height - 36)
    }

    ViewSlot {
        objectName: "pageSlot0"
        active: slots.page_is(PageId.Cockpit)
        delegate: CockpitPage {
            objectName: "cockpitPage"
            anchors.fill: pagePlace
            runs_done: App.runs_done
            runs_failed: App.runs_failed
            runs_running: App.runs_running
            runs_waiting: App.runs_waiting
            demo_view: App.demo_view
            guide_visible: App.guide_visible
            kpi_agents: App.kpi_agents
            kpi_agents_note: App.kpi_agents_note
            kpi_cost: App.kpi_cost
            kpi_cost_note: App.kpi_cost_note
            kpi_hours: App.kpi_hours
            kpi_hours_note: App.kpi_hours_note
            kpi_output: App.kpi_output
            kpi_output_note: App.kpi_output_note
            kpi_pending: App.kpi_pending
            kpi_pending_note: App.kpi_pending_note
            page_loading: App.page_loading
            quick_actions_expanded: App.quick_actions_expanded
            duty_agents: App.duty_agents
            cockpit_notice: App.cockpit_notice
            recent_runs: App.recent_runs
            cockpit_source: App.cockpit_source
            cockpit_empty_text: App.cockpit_empty_text
            runs_state: App.runs_state
            duty_state: App.duty_state
            duty_text: App.duty_text
            onGuide_try_task: App.guide_try_task()
            onDismiss_guide: App.dismiss_guide()
            onClose_guide: App.close_guide()
            onReload_page: App.reload_page(PageId.Cockpit)
            onRetry_task_run_clicked: function (a, b, c) { App.retry_task_run_clicked(a, b, c) }
            onStart_task_shortcut: App.start_task_shortcut()
            onToggle_demo_view: App.toggle_demo_view()
            onToggle_quick_actions: App.toggle_quick_actions()
        }
    }

    ViewSlot {
        objectName: "pageSlot1"
        active: slots.page_is(PageId.Agents)
        delegate: AgentsPage {
            objectName: "agentsPage"
            anchors.fill: pagePlace
            agents_subpage: App.agents_subpage
            agents: App.agents
            run_status: App.run_status
            agents_list_error: App.agents_list_error
            agents_status: App.agents_status
            agents_state: App.agents_state
            agents_text: App.agents_text
            agent_tasks_title: App.agent_tasks_title
            agent_tasks_note: App.agent_tasks_note
            task_templates: App.task_templates
            form_fields: App.form_fields
            form_value_0: App.form_value_0
            form_value_1: App.form_value_1
            form_value_2: App.form_value_2
            form_value_3: App.form_value_3
            form_value_4: App.form_value_4
            template_title: App.template_title
            template_heading: App.template_heading
            template_detail: App.template_detail
            template_hint: App.template_hint
            task_running: App.task_running
            result_title: App.result_title
            result_meta: App.result_meta
            result_badge: App.result_badge
            result_badge_colour: App.result_badge_colour
            result_lines: App.result_lines
            result_status: App.result_status
            result_more_expanded: App.result_more_expanded
            result_awaiting_approval: App.result_awaiting_approval
            onAgents_page_back: App.agents_page_back()
            onSet_form_value: function (index, text) { App.set_form_value(index, text) }
            onSelect_agent: function (index) { App.select_agent(index) }
            onSelect_task_template: function (index) { App.select_task_template(index) }
            onResult_action: function (action) { App.result_action(action) }
            onExport_result_clicked: function (format) { App.export_result_clicked(format) }
            onHand_on_result: App.hand_on_result()
            onToggle_result_more: App.toggle_result_more()
            onRun_task_clicked: function (v0, v1, v2, v3, v4) { App.run_task_clicked(v0, v1, v2, v3, v4) }
        }
    }

    ViewSlot {
        objectName: "pageSlot2"
        active: slots.page_is(PageId.Workflows)
        delegate: WorkflowsPage {
            objectName: "workflowsPage"
            anchors.fill: pagePlace
            workflow_rows: App.workflow_rows
            workflow_status: App.workflow_status
            pending_approvals: App.pending_approvals
            approval_status: App.approval_status
            approval_passed: App.approval_passed
            approval_failed: App.approval_failed
            approvals_empty_text: App.approvals_empty_text
            approvals_state: App.approvals_state
            workflow_rows_state: App.workflow_rows_state
            workflow_rows_text: App.workflow_rows_text
            run_query_id: App.run_query_id
            run_query_lines: App.run_query_lines
            run_query_status: App.run_query_status
            onResult_action: function (action) { App.result_action(action) }
            onReload_page: App.reload_page(PageId.Workflows)
            onQuery_run: function (run_id) { App.query_run(run_id) }
            onIgnore_text: function (text) { App.ignore_text(text) }
        }
    }

    ViewSlot {
        objectName: "pageSlot3"
        active: slots.page_is(PageId.Knowledge)
        delegate: KnowledgePage {
            objectName: "knowledgePage"
            anchors.fill: pagePlace
            kb_docs: App.kb_docs
            kb_hits: App.kb_hits
            kb_status: App.kb_status
            kb_query: App.kb_query
            kb_hits_state: App.kb_hits_state
            kb_hits_text: App.kb_hits_text
            kb_docs_state: App.kb_docs_state
            kb_docs_text: App.kb_docs_text
            onRefresh_current_page: App.refresh_current_page(PageId.Knowledge)
            onSearch_kb: function (query) { App.search_kb(query) }
        }
    }

    ViewSlot {
        objectName: "pageSlot4"
        active: slots.page_is(PageId.Health)
        delegate: KbHealthPage {
            objectName: "kbHealthPage"
            anchors.fill: pagePlace
            kb_health_scans: App.kb_health_scans
            kb_health_status: App.kb_health_status
            kb_health_empty_text: App.kb_health_empty_text
            kb_health_state: App.kb_health_state
            onRefresh_current_page: App.refresh_current_page(PageId.Health)
        }
    }

    ViewSlot {
        objectName: "pageSlot5"
        active: slots.page_is(PageId.Performance)
        delegate: PerformancePage {
            objectName: "performancePage"
            anchors.fill: pagePlace
            perf_tasks: App.perf_tasks
            perf_useful_rate: App.perf_useful_rate
            perf_avg_latency: App.perf_avg_latency
            perf_saved_hours: App.perf_saved_hours
            perf_task_runs: App.perf_task_runs
            perf_llm_cost: App.perf_llm_cost
            perf_status: App.perf_status
            perf_ranking: App.perf_ranking
            perf_ranking_error: App.perf_ranking_error
            perf_empty_text: App.perf_empty_text
            perf_ranking_state: App.perf_ranking_state
            onReload_page: App.reload_page(PageId.Performance)
        }
    }

    ViewSlot {
        objectName: "pageSlot6"
        active: slots.page_is(PageId.Decisions)
        delegate: DecisionsPage {
            objectName: "decisionsPage"
            anchors.fill: pagePlace
            decision_entries: App.decision_entries
            decision_pending_approvals: App.decision_pending_approvals
            decisions_status: App.decisions_status
            decisions_total: App.decisions_total
            decisions_pending: App.decisions_pending
            decisions_reviewed: App.decisions_reviewed
            decisions_overdue: App.decisions_overdue
            decisions_empty_text: App.decisions_empty_text
            decisions_state: App.decisions_state
            decision_approvals_state: App.decision_approvals_state
            decision_approvals_text: App.decision_approvals_text
        }
    }

    ViewSlot {
        objectName: "pageSlot7"
        active: slots.page_is(PageId.Solutions)
        delegate: SolutionsPage {
            objectName: "solutionsPage"
            anchors.fill: pagePlace
            solution_categories: App.solution_categories
            solution_entries: App.solution_entries
            solutions_status: App.solutions_status
            solutions_total_text: App.solutions_total_text
            solutions_state: App.solutions_state
            solutions_text: App.solutions_text
            solution_categories_state: App.solution_categories_state
            solution_categories_text: App.solution_categories_text
            onSolution_category: function (key) { App.solution_category(key) }
        }
    }

    ViewSlot {
        objectName: "pageSlot8"
        active: slots.page_is(PageId.Members)
        delegate: MembersPage {
            objectName: "membersPage"
            anchors.fill: pagePlace
            member_entries: App.member_entries
            org_stats: App.org_stats
            members_status: App.members_status
            members_state: App.members_state
            members_text: App.members_text
            org_stats_state: App.org_stats_state
            org_stats_text: App.org_stats_text
            onRefresh_current_page: App.refresh_current_page(PageId.Members)
        }
    }

    ViewSlot {
        objectName: "pageSlot9"
        active: slots.page_is(PageId.Settings)
        delegate: SettingsPage {
            objectName: "settingsPage"
            anchors.fill: pagePlace
            settings_items: App.settings_items
            llm_usage_text: App.llm_usage_text
            compliance_text: App.compliance_text
            service_text: App.service_text
            skin_index: App.skin_index
            motion_enabled: App.motion_enabled
            portal_theme_index: App.portal_theme_index
            prefs_notice: App.prefs_notice
            onReload_page: App.reload_page(PageId.Settings)
            onLogout: App.logout()
            onOpen_portal_home: App.open_portal_home()
            onSelect_skin: function (index) { App.select_skin(index) }
            onToggle_motion: App.toggle_motion()
            onReset_appearance: App.reset_appearance()
            onChoose_portal_theme: function (index) { App.choose_portal_theme(index) }
            onReset_portal_theme: App.reset_portal_theme()
        }
    }
}
