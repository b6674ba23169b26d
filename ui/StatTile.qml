import QtQuick
Rectangle { property string label: ""; property string value: "—"; property string hint: ""; property bool large: false; property bool alert: false; height: large ? 124 : 104; color: "#101014" }
