import QtQml
import QtQml.Models

// An Instantiator whose objects go the moment its context does (see ModelList).
Instantiator {
    Component.onDestruction: model = null
}
