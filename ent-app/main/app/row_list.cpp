/*
 * Answers Qt's model calls from the two virtuals length() and row(): data() builds the one row
 * asked for, while to_list() builds them all.
 */
#include "ent-app/main/app/row_list.h"

namespace vestria {

RowList::RowList() {
  // Code that reads the window's properties through the meta-object reads a row list as the list it shows.
  static const bool registered = QMetaType::registerConverter<RowList *, QVariantList>(
      [](RowList *rows) { return rows != nullptr ? rows->to_list() : QVariantList(); });
  (void)registered;
}

QVariantList RowList::to_list() const {
  QVariantList out;
  const int n = length();
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.append(row(i));
  return out;
}

bool RowList::same_rows(const RowList &other) const {
  const int n = length();
  if (n != other.length()) return false;
  for (int i = 0; i < n; ++i) {
    // Compared as the values a view would get, so lists with different row types can still be
    // equal.
    if (row(i) != other.row(i)) return false;
  }
  return true;
}

int RowList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : length(); }

QVariant RowList::data(const QModelIndex &index, int role) const {
  // The upper bound is tested here because row() passes the index straight to its container.
  if (role != Qt::UserRole || !index.isValid() || index.row() >= length()) return {};
  return row(index.row());
}

QHash<int, QByteArray> RowList::roleNames() const { return {{Qt::UserRole, QByteArrayLiteral("modelData")}}; }

} // namespace vestria
