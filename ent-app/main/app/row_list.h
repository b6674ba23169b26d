// The window's row lists as list models: the rows stay the structs the worker built and become maps only as a
// view asks for them, so a list of thousands costs the UI thread a pointer swap instead of a conversion of every
// row, once in C++ and again in QML.
#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <concepts>
#include <memory>
#include <utility>
#include <vector>

namespace vestria {

// Fixed rows: a new list is a new model. Delegates read the row's map as `modelData`; `length` lets QML treat
// the model like the array it replaces.
class RowList : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int length READ length CONSTANT)

 public:
  RowList();
  virtual int length() const = 0;
  virtual QVariant row(int index) const = 0;
  QVariantList to_list() const;
  // Same rows in the same order.
  virtual bool same_rows(const RowList &other) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};

class VariantRows final : public RowList {
 public:
  explicit VariantRows(QVariantList rows) : rows_(std::move(rows)) {}
  int length() const override { return static_cast<int>(rows_.size()); }
  QVariant row(int index) const override { return rows_.at(index); }

 private:
  QVariantList rows_;
};

// Rows with a to_variant() (a map whose keys are the row's field names).
template <typename Row>
class StructRows final : public RowList {
 public:
  explicit StructRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
  int length() const override { return static_cast<int>(rows_.size()); }
  QVariant row(int index) const override { return rows_[static_cast<std::size_t>(index)].to_variant(); }
  bool same_rows(const RowList &other) const override {
    if constexpr (std::equality_comparable<Row>) {
      if (const auto *same_kind = dynamic_cast<const StructRows *>(&other)) return rows_ == same_kind->rows_;
    }
    return RowList::same_rows(other);
  }

 private:
  std::vector<Row> rows_;
};

inline std::unique_ptr<RowList> rows_of(QVariantList rows) { return std::make_unique<VariantRows>(std::move(rows)); }
template <typename Row>
std::unique_ptr<RowList> rows_of(std::vector<Row> rows) {
  return std::make_unique<StructRows<Row>>(std::move(rows));
}

} // namespace vestria
