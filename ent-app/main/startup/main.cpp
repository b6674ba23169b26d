#include <QtQml/qqmlextensionplugin.h>

#include "ent-app/main/startup/run_app.h"

Q_IMPORT_QML_PLUGIN(VestriaPlugin)

int main(int argc, char **argv) { return vestria::run_app(argc, argv); }
