import QtQuick

// Every ListView of the window is a ModelList or built on one (ReadOnlyList, RecordList); every Repeater a
// ModelRepeater, every Instantiator a ModelInstantiator. A slot or loader that lets its page go ends the page's
// context first and frees the objects a turn later: delegates still being made in the background would be
// finished in that gap, in a context already gone, so they go the moment the context does, while everything
// they refer to still exists.
ListView {
    // Rows are made only as they come into view, each whole in one go. Rows made ahead in the background can be
    // dropped half made when the rows change: their children go first, and the row's own bindings, already
    // running, then read children that are gone.
    cacheBuffer: 0
    // A row scrolled out of view waits in a pool and is shown again for the next row that comes in: its
    // bindings take the new row's data, which costs a fraction of making it anew. A row that keeps state of its
    // own resets it in ListView.onReused, and one that counts itself in or out does so in ListView.onPooled too.
    reuseItems: true
    // Set once the context has gone: the list lives on until its deferred deletion and makes no more rows.
    property bool released: false
    Component.onDestruction: {
        released = true
        model = null
    }
}
