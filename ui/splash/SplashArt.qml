import QtQuick

// The splash picture above the splash's bottom bar, for a splash of `splash_size`. Decoded at the size shown, off
// the UI thread; the start-up shows the window once it is ready, so the first frame holds the picture. Its own
// file, so the start-up can have the same picture decoded before the window is built.
Image {
    property size splash_size
    readonly property int bar_height: 64

    objectName: "splashArt"
    x: 0
    y: (splash_size.height - height) / 2
    width: splash_size.width
    height: Math.max(0, splash_size.height - bar_height)
    // Not before the splash has its size: a picture without a size would be decoded whole.
    source: width > 0 && height > 0 ? "qrc:/Vestria/assets/splash.jpg" : ""
    fillMode: Image.PreserveAspectCrop
    sourceSize.width: Math.round(width)
    sourceSize.height: Math.round(height)
    asynchronous: true
    Accessible.role: Accessible.Graphic
}
