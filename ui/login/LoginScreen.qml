pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vestria

// Login screen: the intro panel on the left, the channel card on the right. Every property mirrors App one way:
// an edit in a field replaces this screen's own copy, never App's, and typed values leave only as signal
// arguments. The buttons and Enter raise nothing while login_busy holds.
Rectangle {
    id: screen
    objectName: "loginScreen"

    required property string access_code
    required property string endpoint_text
    required property string version_text
    required property bool demo_code_entered
    required property string email_error
    required property bool email_login_visible
    required property int login_error_field
    required property bool login_busy
    required property string login_email
    required property string login_message
    required property string login_password
    required property string password_error

    // Access-code submit raises login_with_email, the e-mail form login_with_code (the window's names).
    signal login_demo()
    signal login_with_code(string email, string password)
    signal login_with_email(string code)
    signal toggle_email_login()

    // min_width of the part a slot holds (0 while it holds none).
    function loaded_min_width(slot) {
        var part = slot.item
        return part ? part.min_width : 0
    }

    readonly property string login_button_text: login_busy ? "正在登录…" : "进入企业工作台"
    readonly property string email_toggle_text: email_login_visible ? "收起「用邮箱密码登录」" : "用邮箱密码登录"
    readonly property string demo_hint_text: "演示账号：" + DemoSettings.demo_email + "　密码：" + DemoSettings.demo_password
                                             + "　企业访问码：" + DemoSettings.demo_access_code

    // The window row: each column starts at its preferred width and the difference to the window's width is
    // shared 56 : 44; neither column goes below its minimum.
    readonly property real intro_width: split_width(width, intro.min_width, intro.pref_width,
                                                    card.min_width, card.pref_width)
    readonly property real card_width: Math.max(card.min_width, width - intro_width)
    // Size the screen asks of the window.
    readonly property real layout_min_width: intro.min_width + card.min_width
    readonly property real layout_min_height: Math.max(intro.min_height, card.min_height)
    readonly property real layout_pref_width: intro.pref_width + card.pref_width

    function split_width(total, min_a, pref_a, min_b, pref_b) {
        var a = pref_a + (total - pref_a - pref_b) * 0.56
        if (a < min_a) return min_a
        if (total - a < min_b) return Math.max(min_a, total - min_b)
        return a
    }

    color: Theme.window

    // Arrows and Escape typed in a login field end here: the window's hub keys belong to the workspace, and a
    // key pressed while editing must not move the hub's highlight or fold it.
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Escape)
            event.accepted = true
    }

    // Full-window gradient at 155 degrees: the gradient line runs through the centre and its ends touch the
    // corners, as a CSS angle gradient does.
    Shape {
        id: backdrop
        anchors.fill: parent
        readonly property real angle: 155 * Math.PI / 180
        readonly property real dir_x: Math.sin(angle)
        readonly property real dir_y: -Math.cos(angle)
        readonly property real half: (Math.abs(width * dir_x) + Math.abs(height * dir_y)) / 2
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: backdrop.width / 2 - backdrop.dir_x * backdrop.half
                y1: backdrop.height / 2 - backdrop.dir_y * backdrop.half
                x2: backdrop.width / 2 + backdrop.dir_x * backdrop.half
                y2: backdrop.height / 2 + backdrop.dir_y * backdrop.half
                GradientStop { position: 0.0; color: Theme.window }
                GradientStop { position: 0.55; color: "#0D0C0F" }
                GradientStop { position: 1.0; color: "#17110D" }
            }
            startX: 0; startY: 0
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }

    LoginIntro {
        id: intro
        x: 0
        y: 0
        width: screen.intro_width
        height: screen.height
        version_text: screen.version_text
    }

    Rectangle {
        id: card
        objectName: "channelCard"
        x: screen.intro_width
        y: 0
        width: screen.card_width
        height: screen.height
        color: "#060607"
        border.width: 1
        border.color: Theme.line
        radius: 0

        readonly property real content_width: width - 92
        // Widest line that never wraps; the buttons and the badge stand at the left and do not cap the card.
        readonly property real min_width: Math.max(badgeLabel.implicitWidth, cardTitle.implicitWidth,
                                                   fieldLabel.implicitWidth, mainButton.width, emailToggle.width,
                                                   demoButton.width,
                                                   promptSlot.item ? promptSlot.item.implicitWidth : 0,
                                                   screen.loaded_min_width(panelSlot),
                                                   screen.loaded_min_width(demoHintSlot)) + 92
        readonly property real pref_width: Math.max(min_width - 92, descriptionNatural.implicitWidth,
                                                    endpointNatural.implicitWidth,
                                                    demoHintSlot.active ? demoHintNatural.implicitWidth : 0) + 92
        readonly property real min_height: cardColumn.height + 92

        // Unwrapped widths of the wrapping texts (a wrapping Text's own implicit width follows its width). The
        // message line takes the width the card has: a long one wraps to its few lines and does not widen it.
        Text { id: descriptionNatural; visible: false; text: description.text; textFormat: Text.PlainText; font: description.font }
        Text { id: endpointNatural; visible: false; text: endpointNote.text; textFormat: Text.PlainText; font: endpointNote.font }
        Text { id: demoHintNatural; visible: false; text: screen.demo_hint_text; textFormat: Text.PlainText; font.pixelSize: Theme.font_small }

        // One column, 13 px between the parts present, centred in the card while it fits.
        Column {
            id: cardColumn
            objectName: "cardColumn"
            x: 46
            y: 46 + Math.max(0, (card.height - 92 - height) / 2)
            width: card.content_width
            spacing: 13

            Rectangle {
                id: badge
                objectName: "channelBadge"
                width: badgeLabel.implicitWidth
                height: 22
                color: "#1E1911"
                border.width: 1
                border.color: Theme.accent_dim
                radius: 11
                Text {
                    id: badgeLabel
                    x: (badge.width - width) / 2
                    y: (badge.height - height) / 2
                    text: "企业通道"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.font_small
                    color: Theme.accent
                }
            }

            Text {
                id: cardTitle
                objectName: "cardTitle"
                width: cardColumn.width
                text: "登录企业工作台"
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: 700
                color: Theme.text
            }

            Text {
                id: description
                objectName: "cardDescription"
                width: cardColumn.width
                // Two lines; a third at the narrowest card takes its room rather than run under the field label.
                height: Math.max(36, implicitHeight)
                text: "输入企业访问码，进入所属企业的智能体、知识库与经营驾驶舱。不同企业数据完全隔离。"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.font_body
                color: Theme.text_muted
            }

            Text {
                id: fieldLabel
                objectName: "fieldLabel"
                width: cardColumn.width
                text: screen.email_login_visible ? "企业访问码（主入口）" : "企业访问码"
                textFormat: Text.PlainText
                font.pixelSize: Theme.font_body
                color: Theme.text_muted
            }

            LoginFieldBox {
                id: accessCodeBox
                objectName: "accessCodeBox"
                width: cardColumn.width
                color: Theme.button
                field_value: LoginField.AccessCode
                error_field: screen.login_error_field
                input_focused: accessCodeInput.activeFocus

                LimitedInput {
                    id: accessCodeInput
                    objectName: "accessCodeInput"
                    limit: 64
                    x: 12
                    y: 0
                    width: accessCodeBox.width - 24
                    height: 40
                    clip: true
                    verticalAlignment: TextInput.AlignVCenter
                    Accessible.role: Accessible.EditableText
                    font.pixelSize: Theme.font_title
                    color: Theme.text
                    text: screen.access_code
                    // Any change that is not App's value coming in is an edit (typing, paste, set-value); it
                    // replaces the screen's copy and so ends its binding to App.
                    onTextChanged: if (text !== screen.access_code) screen.access_code = text
                    Keys.onReturnPressed: function (event) { event.accepted = true; screen.submit_code() }
                    Keys.onEnterPressed: function (event) { event.accepted = true; screen.submit_code() }
                }

                ItemSlot {
                    id: placeholderSlot
                    objectName: "accessCodePlaceholder"
                    active: screen.access_code === "" && !accessCodeInput.refused
                    delegate: Text {
                        objectName: "accessCodePlaceholderText"
                        x: 12
                        y: 0
                        height: 40
                        verticalAlignment: Text.AlignVCenter
                        text: "例如 " + DemoSettings.demo_access_code
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.font_title
                        color: Theme.text_faint
                    }
                }
            }

            ItemSlot {
                id: promptSlot
                objectName: "accessCodePrompt"
                active: screen.login_error_field === LoginField.AccessCode
                delegate: Text {
                    objectName: "accessCodePromptText"
                    width: card.content_width
                    text: "请输入企业访问码"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.font_body
                    color: Theme.danger
                }
            }

            LoginButton {
                id: mainButton
                objectName: "mainButton"
                height: 40
                text: screen.login_button_text
                busy: screen.login_busy
                animate_face: true
                face_colour: screen.email_login_visible ? Theme.button : Theme.accent
                border_colour: screen.email_login_visible ? Theme.line : Theme.accent
                label_colour: screen.email_login_visible ? Theme.text : Theme.on_accent
                onActivated: screen.login_with_email(screen.access_code)
            }

            Rectangle {
                objectName: "separatorTop"
                width: cardColumn.width
                height: 1
                color: Theme.line
            }

            LoginButton {
                id: emailToggle
                objectName: "emailToggle"
                height: 34
                text: screen.email_toggle_text
                busy: screen.login_busy
                onActivated: screen.toggle_email_login()
            }

            ItemSlot {
                id: panelSlot
                objectName: "emailLoginPanel"
                active: screen.email_login_visible
                delegate: LoginEmailForm {
                    width: card.content_width
                    login_email: screen.login_email
                    login_password: screen.login_password
                    login_busy: screen.login_busy
                    login_error_field: screen.login_error_field
                    email_error: screen.email_error
                    password_error: screen.password_error
                    onEmail_edited: function (text) { screen.login_email = text }
                    onPassword_edited: function (text) { screen.login_password = text }
                    onEmail_login: function (email, password) { screen.login_with_code(email, password) }
                }
            }

            // Beside a marked field the login logic leaves a text only for a rejected code or e-mail login
            // ("企业访问码不正确", "邮箱或密码不正确"); it shows here too, so the user learns why.
            ItemSlot {
                id: auxSlot
                objectName: "loginAuxPart"
                active: screen.login_message !== ""
                delegate: StatusLine {
                    objectName: "loginMessageText"
                    width: card.content_width
                    text: screen.login_message
                    lines: 3
                    font.pixelSize: Theme.font_body
                    color: Theme.danger
                }
            }

            LoginButton {
                id: demoButton
                objectName: "demoButton"
                height: 34
                text: "使用演示企业进入（免输入）"
                busy: screen.login_busy
                onActivated: screen.login_demo()
            }

            ItemSlot {
                id: demoHintSlot
                objectName: "demoAccountHint"
                active: screen.demo_code_entered
                delegate: Column {
                    readonly property real min_width: hintLine2.implicitWidth
                    width: card.content_width
                    spacing: 2
                    StatusLine {
                        id: hintLine1
                        objectName: "demoHintLine1"
                        width: parent.width
                        text: screen.demo_hint_text
                        // The narrowest card needs three lines for the whole hint.
                        lines: 4
                        font.pixelSize: Theme.font_small
                        color: Theme.text_faint
                    }
                    Text {
                        id: hintLine2
                        objectName: "demoHintLine2"
                        width: parent.width
                        text: "（仅演示，无真实客户数据）"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.font_small
                        color: Theme.text_faint
                    }
                }
            }

            Rectangle {
                objectName: "separatorBottom"
                width: cardColumn.width
                height: 1
                color: Theme.line
            }

            StatusLine {
                id: endpointNote
                objectName: "endpointNote"
                width: cardColumn.width
                text: "未登录仅可查看本介绍页。登录凭据加密保存在本机配置目录，退出登录即清除。接口：" + screen.endpoint_text
                lines: 3
                font.pixelSize: Theme.font_small
                color: Theme.text_faint
            }
        }
    }

    function submit_code() {
        if (!screen.login_busy) screen.login_with_email(screen.access_code)
    }
}
