#pragma once
// In-memory datasets: TField, TClientDataSet with parsed filters, TDataSource (map: Classes.h).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/DataPacket.h"
#include "platform/vcl/Variant.h"

namespace vcl {

class TClientDataSet;
class TDataSource;
class TFilterExpression;

/// A missing field, a malformed filter, or an operation on a closed dataset.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  ~EDatabaseError() override;
};

/// One field of a dataset; its value is the current record's (null without a current record).
class TField {
 public:
  TField(TClientDataSet* dataSet, int index) : dataSet_(dataSet), index_(index) {}
  const std::string& FieldName() const;
  TFieldType DataType() const;
  int Index() const { return index_; }
  const Variant& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  /// The text form the lists show (NULL gives the empty text).
  std::string AsString() const { return Value().Text(); }
  /// EConvertError when the value is a text that is not a number; NULL is 0.
  double AsFloat() const { return Value().AsFloat(); }
  std::int64_t AsInteger() const { return Value().AsInteger(); }

 private:
  TClientDataSet* dataSet_;
  int index_;
};

/// Receives a dataset's changes through a data source (the data-bound grid implements it).
class TDataLink {
 public:
  virtual ~TDataLink();
  /// The contents changed (new data, filter, close): reload everything.
  virtual void DataSetChanged() = 0;
  /// The current record moved.
  virtual void RecordChanged() = 0;
};

/// Records in memory with named, typed fields; a current record; an optional filter.
class TClientDataSet : public TComponent {
 public:
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  /// Replaces the contents (fields and rows), opens the dataset, makes the first record current.
  void SetData(const DataPacket& data);
  void SetData(DataPacket&& data);
  /// Every record, the filter not applied.
  const DataPacket& Data() const { return data_; }
  bool Active() const { return active_; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  /// Closes and empties the dataset.
  void Close() { SetActive(false); }

  /// Records that pass the filter.
  int RecordCount() const { return static_cast<int>(visible_.size()); }
  bool IsEmpty() const { return visible_.empty(); }
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  /// 1-based position of the current record among the filtered records; 0 when none.
  int RecNo() const { return current_ < 0 ? 0 : current_ + 1; }
  /// Moves to a 1-based position (ignored outside the range).
  void SetRecNo(int recNo);
  /// Row of Data() that is current, -1 when none.
  int CurrentRow() const;
  /// Rows of Data() that pass the filter, in order.
  const std::vector<int>& VisibleRows() const { return visible_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  /// Field by position; EListError outside the range.
  TField* Fields(int index);
  /// Field by name without regard to letter case; EDatabaseError "Field 'x' not found" if missing.
  TField* FieldByName(std::string_view name);
  /// Field by name, null when missing.
  TField* FindField(std::string_view name);
  /// Position of a field by name (letter case ignored), -1 when missing.
  int FieldIndex(std::string_view name) const;
  /// The value of a field in a row of Data().
  const Variant& RowValue(int row, int field) const;

  /// Filter text: comparisons of a field with a string or number literal (= <> < > <= >=), IS [NOT]
  /// NULL, and/or/not, parentheses. A malformed filter raises EDatabaseError when it is applied
  /// (Filtered on), and the dataset keeps its previous filter state.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);

  /// Data sources are told of changes only when controls are enabled (counted).
  void DisableControls() { ++disableCount_; }
  void EnableControls();

 private:
  friend class TField;
  friend class TDataSource;
  void Rebuild();
  void Changed();
  void Scrolled();
  void SetCurrent(int index);

  DataPacket data_;
  std::vector<TField> fieldObjects_;
  std::vector<TField*> fields_;
  std::unordered_map<std::string, int> fieldIndex_;
  std::vector<int> visible_;
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  bool active_ = false;
  std::string filter_;
  bool filtered_ = false;
  std::shared_ptr<TFilterExpression> expression_;
  int disableCount_ = 0;
  bool pendingChange_ = false;
  std::vector<TDataSource*> sources_;
};

/// Connects a dataset to data-aware controls.
class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;
  TClientDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TClientDataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Fires after the contents changed or the current record moved.
  TNotifyEvent OnDataChange;

  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TClientDataSet;
  void NotifyChanged();
  void NotifyScrolled();

  TClientDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  std::vector<TDataLink*> links_;
};

}  // namespace vcl
