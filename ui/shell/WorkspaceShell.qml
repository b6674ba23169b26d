pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The logged-in frame: header row, banners, navigation column, the one page of page_index, side
// panels and footer. It writes no App property: its own lines come from the root's inputs, the pages in its slots
// read App themselves, actions go to App.
Item {
    id: shell
    objectName: "workspaceShell"

    required property real side_art_width
    required property bool logged_in
    required property bool update_banner_visible
    required property string update_banner_text
    required property int page_index
    required property bool demo_view
    required property string sidebar_status
    required property string tenant_label
    required property string role_label
    required property string endpoint_text
    required property string version_text
    required property string portal_status
    required property string nav_query
    required property var nav_visible
    required property int nav_match_count
    required property bool hub_expanded
    required property int hub_highlight

    // Slot n of the page table holds its page while page_index is that page's index; an index outside the
    // table shows no page.
    function page_is(n) {
        var p = UiCatalog.pages[n]
        return p !== undefined && shell.page_index === p.index
    }

    readonly property bool wide: shell.width >= 2000
    readonly property int banner_count: (offlineSlot.active ? 1 : 0) + (updateSlot.active ? 1 : 0)
    readonly property real main_row_y: 52 + 30 * banner_count
    readonly property real main_row_height: Math.max(0, shell.height - 26 - main_row_y)
    // Header, banners, the navigation column at its minimum and the footer.
    readonly property real min_height: main_row_y + nav.min_height + 26
    // The narrowest page at which every page still shows all its buttons and the ends of its rows.
    readonly property real page_min_width: 760
    // The navigation column, the padded page area at that width, and the footer's texts side by side.
    readonly property real min_width: Math.max(236 + 36 + page_min_width,
                                               Math.ceil(footerTexts.implicitWidth + footerNotice.implicitWidth) + 36)
    readonly property real page_area_x: wide ? shell.side_art_width : 236
    readonly property real page_area_width: Math.max(0, wide ? shell.width - 2 * shell.side_art_width
                                                             : shell.width - 236)

    HeaderBar {
        id: header
        x: 0
        y: 0
        width: shell.width
        demo_view: shell.demo_view
        sidebar_status: shell.sidebar_status
        page_index: shell.page_index
        logged_in: shell.logged_in
        tenant_label: shell.tenant_label
        onToggle_demo: App.toggle_demo_view()
        // Reads page_index at the click, so it always reloads the page shown.
        onRefresh: App.reload_page(shell.page_index)
    }

    ItemSlot {
        id: offlineSlot
        objectName: "offlineBannerSlot"
        active: !shell.logged_in
        delegate: OfflineBanner {
            x: 0
            y: 52
            width: shell.width
            height: 30
        }
    }

    ItemSlot {
        id: updateSlot
        objectName: "updateBannerSlot"
        active: shell.update_banner_visible
        delegate: UpdateBanner {
            x: 0
            y: 52 + (offlineSlot.active ? 30 : 0)
            width: shell.width
            height: 30
            update_banner_text: shell.update_banner_text
            onUpdate_now: App.start_update_download()
        }
    }

    Item {
        id: mainRow
        objectName: "mainRow"
        x: 0
        y: shell.main_row_y
        width: shell.width
        height: shell.main_row_height

        NavColumn {
            id: nav
            objectName: "navColumn"
            x: 0
            y: 0
            width: 236
            height: mainRow.height
            page_index: shell.page_index
            nav_query: shell.nav_query
            hub_searching: shell.nav_query !== ""
            hub_expanded: shell.hub_expanded
            hub_highlight: shell.hub_highlight
            nav_match_count: shell.nav_match_count
            nav_visible: shell.nav_visible
            role_label: shell.role_label
            tenant_label: shell.tenant_label
            version_text: shell.version_text
            onLogout: App.logout()
            onNavigate_entry: function (id) { App.navigate_entry(id) }
            onNav_search: function (text) { App.nav_search(text) }
            onToggle_hub_expanded: App.toggle_hub_expanded()
            onOpen_portal_path: function (path) { App.open_portal_path(path) }
        }

        ItemSlot {
            objectName: "widePanelLeftSlot"
            active: shell.wide
            delegate: WidePanelLeft {
                x: 236
                y: 0
                width: Math.max(0, shell.side_art_width - 236)
                height: mainRow.height
            }
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            x: shell.page_area_x
            y: 0
            width: shell.page_area_width
            height: mainRow.height

            // Every page fills the same padded place in the page area; only the slot of page_index holds a page.
            Item {
                id: pagePlace
                x: 18
                y: 18
                width: Math.max(0, pageArea.width - 36)
                height: Math.max(0, pageArea.height - 36)
            }

            ItemSlot {
                objectName: "pageSlot0"
                active: shell.page_is(PageId.Cockpit)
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
                    cockpit_failure: App.cockpit_failure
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

            ItemSlot {
                objectName: "pageSlot1"
                active: shell.page_is(PageId.Agents)
                delegate: AgentsPage {
                    objectName: "agentsPage"
                    anchors.fill: pagePlace
                    agents_subpage: App.agents_subpage
                    agents: App.agents
                    run_status: App.run_status
                    agents_list_error: App.agents_list_error
                    agents_status: App.agents_status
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

            ItemSlot {
                objectName: "pageSlot2"
                active: shell.page_is(PageId.Workflows)
                delegate: WorkflowsPage {
                    objectName: "workflowsPage"
                    anchors.fill: pagePlace
                    workflow_rows: App.workflow_rows
                    workflow_status: App.workflow_status
                    pending_approvals: App.pending_approvals
                    approval_status: App.approval_status
                    approval_passed: App.approval_passed
                    approval_failed: App.approval_failed
                    approvals_failure: App.approvals_failure
                    run_query_id: App.run_query_id
                    run_query_lines: App.run_query_lines
                    run_query_status: App.run_query_status
                    onResult_action: function (action) { App.result_action(action) }
                    onReload_page: App.reload_page(PageId.Workflows)
                    onQuery_run: function (run_id) { App.query_run(run_id) }
                    onIgnore_text: function (text) { App.ignore_text(text) }
                }
            }

            ItemSlot {
                objectName: "pageSlot3"
                active: shell.page_is(PageId.Knowledge)
                delegate: KnowledgePage {
                    objectName: "knowledgePage"
                    anchors.fill: pagePlace
                    kb_docs: App.kb_docs
                    kb_hits: App.kb_hits
                    kb_status: App.kb_status
                    kb_query: App.kb_query
                    onRefresh_current_page: App.refresh_current_page(PageId.Knowledge)
                    onSearch_kb: function (query) { App.search_kb(query) }
                }
            }

            ItemSlot {
                objectName: "pageSlot4"
                active: shell.page_is(PageId.Health)
                delegate: KbHealthPage {
                    objectName: "kbHealthPage"
                    anchors.fill: pagePlace
                    kb_health_scans: App.kb_health_scans
                    kb_health_status: App.kb_health_status
                    kb_health_failure: App.kb_health_failure
                    onRefresh_current_page: App.refresh_current_page(PageId.Health)
                }
            }

            ItemSlot {
                objectName: "pageSlot5"
                active: shell.page_is(PageId.Performance)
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
                    perf_failure: App.perf_failure
                    onReload_page: App.reload_page(PageId.Performance)
                }
            }

            ItemSlot {
                objectName: "pageSlot6"
                active: shell.page_is(PageId.Decisions)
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
                    decisions_failure: App.decisions_failure
                }
            }

            ItemSlot {
                objectName: "pageSlot7"
                active: shell.page_is(PageId.Solutions)
                delegate: SolutionsPage {
                    objectName: "solutionsPage"
                    anchors.fill: pagePlace
                    solution_categories: App.solution_categories
                    solution_entries: App.solution_entries
                    solutions_status: App.solutions_status
                    solutions_total_text: App.solutions_total_text
                    onSolution_category: function (key) { App.solution_category(key) }
                }
            }

            ItemSlot {
                objectName: "pageSlot8"
                active: shell.page_is(PageId.Members)
                delegate: MembersPage {
                    objectName: "membersPage"
                    anchors.fill: pagePlace
                    member_entries: App.member_entries
                    org_stats: App.org_stats
                    members_status: App.members_status
                    onRefresh_current_page: App.refresh_current_page(PageId.Members)
                }
            }

            ItemSlot {
                objectName: "pageSlot9"
                active: shell.page_is(PageId.Settings)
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

        ItemSlot {
            objectName: "widePanelRightSlot"
            active: shell.wide
            delegate: WidePanelRight {
                x: shell.width - shell.side_art_width
                y: 0
                width: shell.side_art_width
                height: mainRow.height
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "footer"
        x: 0
        y: shell.height - 26
        width: shell.width
        height: 26
        color: Theme.window
        border.width: 1
        border.color: Theme.line

        Row {
            id: footerTexts
            x: 14
            height: 26
            spacing: 8

            Text {
                objectName: "footerVersion"
                height: 26
                text: "岚序·云衡 v" + shell.version_text
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                height: 26
                text: "·"
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                objectName: "footerEndpoint"
                height: 26
                text: "企业端 " + shell.endpoint_text
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.text_faint
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                objectName: "footerPortalStatus"
                visible: shell.portal_status !== ""
                height: 26
                text: shell.portal_status
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_caption
                color: Theme.danger
                verticalAlignment: Text.AlignVCenter
            }
        }

        Text {
            id: footerNotice
            objectName: "footerNotice"
            x: footer.width - 14 - width
            height: 26
            text: "AI 生成内容需人工复核 · 不承诺准确率 100% · 数据不出企业租户"
            font.pixelSize: Theme.font_caption
            color: Theme.text_faint
            verticalAlignment: Text.AlignVCenter
        }
    }
}
