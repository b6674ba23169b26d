import QtQuick

// Box around one text input of the login screen. Red while the last attempt blamed this field, bronze while its
// input has the keyboard focus, else the plain line colour.
Rectangle {
    // 1 access code, 2 e-mail, 3 password: the value of login_error_field that names this box.
    property int field_value: 1
    property int error_field: 0
    property bool input_focused: false

    height: 40
    radius: 8
    border.width: 1
    border.color: Math.abs(error_field - field_value) < 1e-6 ? "#C0573F"
                  : input_focused ? "#8A6F3D" : "#292621"
}
