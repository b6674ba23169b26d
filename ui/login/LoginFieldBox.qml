import QtQuick
import Vestria

// Box around one text input of the login screen. Red while the last attempt blamed this field, bronze while its
// input has the keyboard focus, else the plain line colour.
Rectangle {
    // The value of login_error_field that names this box.
    property int field_value: LoginField.AccessCode
    property int error_field: LoginField.None
    property bool input_focused: false

    height: 40
    radius: Theme.radius_control
    border.width: 1
    border.color: error_field === field_value ? Theme.danger
                  : input_focused ? Theme.accent_dim : Theme.line
}
