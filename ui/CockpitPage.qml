import QtQuick
// Cockpit page (placeholder until the cockpit lands).
Item { }
