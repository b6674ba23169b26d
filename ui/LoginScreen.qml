import QtQuick

// Login screen: intro panel and the channel card.
Item {
    id: screen
    property string access_code: ""
    property string endpoint_text: ""
    property string version_text: "0.6.0"
    property bool demo_code_entered: false
    property string email_error: ""
    property bool email_login_visible: false
    property int login_error_field: 0
    property bool login_busy: false
    property string login_email: ""
    property string login_message: ""
    property string login_password: ""
    property string password_error: ""

    signal login_demo()
    signal login_with_code(string email, string password)
    signal login_with_email(string code)
    signal toggle_email_login()
}
