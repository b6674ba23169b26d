#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need (only the missing ones).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git ca-certificates mold
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools libqt6opengl6-dev libgl-dev libxcb1-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qtwebengine
  qt6-qpa-plugins libqt6svg6
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev zlib1g-dev
  libgtest-dev libgmock-dev
  # CJK, colour emoji, and the rarer CJK extension-B ideographs (names, place names) that Noto CJK lacks.
  fonts-noto-cjk fonts-noto-color-emoji fonts-babelstone-han xvfb xauth
  xdg-utils
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-daemon
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
