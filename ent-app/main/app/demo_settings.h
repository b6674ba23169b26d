// The demo tenant's built-in values, offered to the login screen so QML carries no copy of them.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vestria {

class DemoSettings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString demo_access_code READ demo_access_code CONSTANT)
  Q_PROPERTY(QString demo_email READ demo_email CONSTANT)
  Q_PROPERTY(QString demo_password READ demo_password CONSTANT)

 public:
  explicit DemoSettings(QObject *parent = nullptr);

  static QString demo_access_code();
  static QString demo_email();
  static QString demo_password();
};

} // namespace vestria
