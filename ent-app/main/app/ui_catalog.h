// The constant lists of the window, offered to QML (rows are maps with the catalogue's field names).
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vestria {

class UiCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList nav_groups READ nav_groups CONSTANT)
  Q_PROPERTY(QVariantList nav_entries READ nav_entries CONSTANT)
  Q_PROPERTY(QVariantList common_nav_entries READ common_nav_entries CONSTANT)
  Q_PROPERTY(QVariantList portal_themes READ portal_themes CONSTANT)
  Q_PROPERTY(QVariantList skins READ skins CONSTANT)
  // The page table in slot order: {index, entry_id, title}.
  Q_PROPERTY(QVariantList pages READ pages CONSTANT)

 public:
  explicit UiCatalog(QObject *parent = nullptr);

  static QVariantList nav_groups();
  static QVariantList nav_entries();
  static QVariantList common_nav_entries();
  static QVariantList portal_themes();
  static QVariantList skins();
  static QVariantList pages();

  // Header title of `page_index` (the settings title for every index outside 0..8).
  Q_INVOKABLE static QString page_title(int page_index);
  // Navigation entry of the page shown at `page_index`; "" for a page without one and outside the table.
  Q_INVOKABLE static QString page_entry_id(int page_index);
};

} // namespace vestria
