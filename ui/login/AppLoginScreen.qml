import QtQuick
import Vestria

// The login screen as AppRoot shows it, bound to App and raising App's callbacks. AppRoot loads it by its URL,
// so its types stay out of the window's first load.
LoginScreen {
    access_code: App.access_code
    endpoint_text: App.endpoint_text
    version_text: App.version_text
    demo_code_entered: App.demo_code_entered
    email_error: App.email_error
    email_login_visible: App.email_login_visible
    login_error_field: App.login_error_field
    login_busy: App.login_busy
    login_email: App.login_email
    login_message: App.login_message
    login_password: App.login_password
    password_error: App.password_error
    onLogin_demo: App.login_demo()
    onLogin_with_code: function (email, password) { App.login_with_code(email, password) }
    onLogin_with_email: function (code) { App.login_with_email(code) }
    onToggle_email_login: App.toggle_email_login()
}
