/*
 * Turns the three built-in demo login constants of the settings header into QStrings, decoding
 * each from UTF-8 whenever its getter is called.
 */
#include "ent-app/main/app/demo_settings.h"

#include <vestria/settings.h>

namespace vestria {

DemoSettings::DemoSettings(QObject *parent) : QObject(parent) {}

QString DemoSettings::demo_access_code() { return QString::fromUtf8(settings::kDemoAccessCode); }
QString DemoSettings::demo_email() { return QString::fromUtf8(settings::kDemoEmail); }
QString DemoSettings::demo_password() { return QString::fromUtf8(settings::kDemoPassword); }

} // namespace vestria
