import QtQuick
Rectangle { property real size: 36; width: size; height: size; color: "#141116" }
