pragma ComponentBehavior: Bound
import QtQuick
import Vestria

// The e-mail and password form of the channel card (the content of the e-mail login panel). It shows the login
// screen's copies of the two texts, reports every edit upward and raises email_login; it writes nothing itself.
Column {
    id: form
    objectName: "emailLoginForm"

    property string login_email: ""
    property string login_password: ""
    property bool login_busy: false
    property int login_error_field: LoginField.None
    property string email_error: ""
    property string password_error: ""

    // Horizontal size asked of the card: the widest line that does not wrap.
    readonly property real min_width: Math.max(emailLabel.implicitWidth, passwordLabel.implicitWidth,
                                               partA.item ? partA.item.implicitWidth : 0,
                                               partB.item ? partB.item.implicitWidth : 0,
                                               emailButton.width)

    signal email_edited(string text)
    signal password_edited(string text)
    signal email_login(string email, string password)
    signal submit()

    onSubmit: form.email_login(form.login_email, form.login_password)

    spacing: 8

    Text {
        id: emailLabel
        objectName: "emailLabel"
        width: form.width
        text: "邮箱"
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.text_muted
    }

    LoginFieldBox {
        id: emailBox
        objectName: "emailBox"
        width: form.width
        color: Theme.field
        field_value: LoginField.Email
        error_field: form.login_error_field
        input_focused: emailInput.activeFocus

        LimitedInput {
            id: emailInput
            objectName: "emailInput"
            // The longest address mail can carry.
            limit: 254
            x: 12
            y: 0
            width: emailBox.width - 24
            height: 40
            clip: true
            Accessible.role: Accessible.EditableText
            font.pixelSize: Theme.font_title
            color: Theme.text
            text: form.login_email
            // Any change that is not the screen's value coming in is an edit (typing, paste, set-value).
            onTextChanged: if (text !== form.login_email) form.email_edited(text)
            // Enter is the input's own: it starts nothing and goes no further.
            Keys.onReturnPressed: function (event) { event.accepted = true }
            Keys.onEnterPressed: function (event) { event.accepted = true }
        }
    }

    ItemSlot {
        id: partA
        objectName: "emailFormPartA"
        active: form.email_error !== ""
        delegate: Text {
            objectName: "emailErrorText"
            width: form.width
            text: form.email_error
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.danger
        }
    }

    Text {
        id: passwordLabel
        objectName: "passwordLabel"
        width: form.width
        text: "密码"
        textFormat: Text.PlainText
        font.pixelSize: Theme.font_body
        color: Theme.text_muted
    }

    LoginFieldBox {
        id: passwordBox
        objectName: "passwordBox"
        width: form.width
        color: Theme.field
        field_value: LoginField.Password
        error_field: form.login_error_field
        input_focused: passwordInput.activeFocus

        LimitedInput {
            id: passwordInput
            objectName: "passwordInput"
            limit: 256
            x: 12
            y: 0
            width: passwordBox.width - 24
            height: 40
            clip: true
            Accessible.role: Accessible.EditableText
            font.pixelSize: Theme.font_title
            color: Theme.text
            echoMode: TextInput.Password
            Accessible.passwordEdit: true
            text: form.login_password
            onTextChanged: if (text !== form.login_password) form.password_edited(text)
            Keys.onReturnPressed: function (event) { event.accepted = true; form.enter_pressed() }
            Keys.onEnterPressed: function (event) { event.accepted = true; form.enter_pressed() }
        }
    }

    ItemSlot {
        id: partB
        objectName: "emailFormPartB"
        active: form.password_error !== ""
        delegate: Text {
            objectName: "passwordErrorText"
            width: form.width
            text: form.password_error
            textFormat: Text.PlainText
            font.pixelSize: Theme.font_body
            color: Theme.danger
        }
    }

    LoginButton {
        id: emailButton
        objectName: "emailLoginButton"
        height: 40
        text: form.login_busy ? "正在登录…" : "用邮箱密码登录"
        busy: form.login_busy
        face_colour: Theme.accent
        border_colour: Theme.accent
        label_colour: Theme.on_accent
        onActivated: form.submit()
    }

    function enter_pressed() {
        if (!form.login_busy) form.email_login(form.login_email, form.login_password)
    }
}
