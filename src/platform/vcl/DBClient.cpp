/*
 * Keeps a table in memory and a cursor over the rows that pass the filter. Rebuild fills visible_
 * with the numbers of the matching rows, and current_ is a position in visible_, not a row number;
 * CurrentRow turns one into the other for the fields. New data, filter changes and real cursor
 * moves end in Changed or Scrolled, which reach each TDataSource, then its links and OnDataChange.
 * While disableCount_ is above zero, such a notification is only remembered.
 */
#include "platform/vcl/DBClient.h"

#include <algorithm>

#include "platform/vcl/FilterExpression.h"

namespace vcl {

EDatabaseError::~EDatabaseError() = default;
TDataLink::~TDataLink() = default;

const std::string& TField::FieldName() const { return dataSet_->data_.fields[static_cast<std::size_t>(index_)].name; }

TFieldType TField::DataType() const { return dataSet_->data_.fields[static_cast<std::size_t>(index_)].type; }

const Variant& TField::Value() const { return dataSet_->RowValue(dataSet_->CurrentRow(), index_); }

// ---------------------------------------------------------------------------------------------
// TClientDataSet

TClientDataSet::TClientDataSet(TComponent* owner) : TComponent(owner) {}

TClientDataSet::~TClientDataSet() {
  MarkDestroying();
  // Cuts the back pointers, so a source that outlives the dataset does not reach into its source
  // list.
  for (TDataSource* source : sources_) source->dataSet_ = nullptr;
}

void TClientDataSet::SetData(const DataPacket& data) { SetData(DataPacket(data)); }

void TClientDataSet::SetData(DataPacket&& data) {
  data_ = std::move(data);
  fieldObjects_.clear();
  fields_.clear();
  fieldIndex_.clear();
  fieldObjects_.reserve(data_.fields.size());
  for (std::size_t i = 0; i < data_.fields.size(); ++i) {
    fieldObjects_.emplace_back(this, static_cast<int>(i));
    fieldIndex_.emplace(LowerAscii(data_.fields[i].name), static_cast<int>(i));  // the first of equal names wins
  }
  // Pointers are taken only once all fields are built, so growth of fieldObjects_ cannot move
  // them. Loading data again destroys the fields, and TField pointers held elsewhere end with
  // them.
  for (TField& f : fieldObjects_) fields_.push_back(&f);
  active_ = true;
  // The filter was parsed with the old field numbers, so Rebuild must parse it again.
  expression_.reset();
  Rebuild();
}

void TClientDataSet::SetActive(bool active) {
  if (active == active_) return;
  if (!active) {
    SetData(DataPacket{});
    // SetData has just set active_ to true, so it is cleared afterwards, and Changed tells the
    // sources again. The data is gone: activating later gives an empty dataset.
    active_ = false;
    Changed();
    return;
  }
  active_ = true;
  Rebuild();
}

void TClientDataSet::Rebuild() {
  visible_.clear();
  std::shared_ptr<TFilterExpression> expression;
  if (filtered_ && active_) {
    if (!expression_) {
      expression_ = TFilterExpression::Parse(filter_, [this](std::string_view name) { return FieldIndex(name); });
    }
    expression = expression_;
  }
  if (active_) {
    for (std::size_t r = 0; r < data_.rows.size(); ++r) {
      if (!expression || expression->Matches(data_.rows[r])) visible_.push_back(static_cast<int>(r));
    }
  }
  // With rows 1 and 3 matching, visible_ is {1, 3}: current_ 0 means row 1, and SetRecNo(2) moves
  // to position 1, which is row 3.
  current_ = visible_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = visible_.empty();
  Changed();
}

void TClientDataSet::SetFilter(const std::string& filter) {
  if (filter == filter_) return;
  if (filtered_ && active_) {
    // Parse before changing anything, so a malformed filter leaves the dataset as it was.
    auto parsed = TFilterExpression::Parse(filter, [this](std::string_view name) { return FieldIndex(name); });
    filter_ = filter;
    expression_ = std::move(parsed);
    Rebuild();
    return;
  }
  // While the filter is not in use its text is stored unparsed, so a malformed one shows up only
  // later, when it is needed.
  filter_ = filter;
  expression_.reset();
}

void TClientDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (filtered && active_) {
    expression_ = TFilterExpression::Parse(filter_, [this](std::string_view name) { return FieldIndex(name); });
  }
  filtered_ = filtered;
  Rebuild();
}

void TClientDataSet::SetCurrent(int index) {
  const int old = current_;
  current_ = index;
  if (old != current_) Scrolled();
}

void TClientDataSet::First() {
  bof_ = true;
  eof_ = visible_.empty();
  SetCurrent(visible_.empty() ? -1 : 0);
}

void TClientDataSet::Next() {
  bof_ = false;
  if (current_ < 0 || current_ + 1 >= RecordCount()) {
    // Only the flag changes and the cursor stays: with three records the third Next() from the
    // first leaves current_ at 2 and sets eof_, so a loop until eof_ visits the last record too.
    eof_ = true;
    return;
  }
  SetCurrent(current_ + 1);
}

void TClientDataSet::Prior() {
  eof_ = false;
  if (current_ <= 0) {
    bof_ = true;
    return;
  }
  SetCurrent(current_ - 1);
}

void TClientDataSet::Last() {
  eof_ = true;
  bof_ = visible_.empty();
  SetCurrent(visible_.empty() ? -1 : RecordCount() - 1);
}

void TClientDataSet::SetRecNo(int recNo) {
  if (recNo < 1 || recNo > RecordCount()) return;
  bof_ = eof_ = false;
  SetCurrent(recNo - 1);
}

int TClientDataSet::CurrentRow() const { return current_ < 0 ? -1 : visible_[static_cast<std::size_t>(current_)]; }

TField* TClientDataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EListError("Field index out of bounds (" + std::to_string(index) + ")");
  return fields_[static_cast<std::size_t>(index)];
}

int TClientDataSet::FieldIndex(std::string_view name) const {
  auto it = fieldIndex_.find(LowerAscii(name));
  return it == fieldIndex_.end() ? -1 : it->second;
}

TField* TClientDataSet::FindField(std::string_view name) {
  const int index = FieldIndex(name);
  return index < 0 ? nullptr : fields_[static_cast<std::size_t>(index)];
}

TField* TClientDataSet::FieldByName(std::string_view name) {
  if (TField* f = FindField(name)) return f;
  throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

const Variant& TClientDataSet::RowValue(int row, int field) const {
  static const Variant kNull;
  if (row < 0 || static_cast<std::size_t>(row) >= data_.rows.size()) return kNull;
  const auto& values = data_.rows[static_cast<std::size_t>(row)];
  // A row may hold fewer values than there are fields; the lacking ones read as null.
  return field >= 0 && static_cast<std::size_t>(field) < values.size() ? values[static_cast<std::size_t>(field)] : kNull;
}

void TClientDataSet::EnableControls() {
  if (disableCount_ > 0) --disableCount_;
  // Whatever was held back is delivered as one full change, even if it was only a cursor move.
  if (disableCount_ == 0 && pendingChange_) {
    pendingChange_ = false;
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyChanged();
  }
}

void TClientDataSet::Changed() {
  if (disableCount_ > 0) {
    pendingChange_ = true;
    return;
  }
  // The loop runs over a copy, since a handler may attach or detach sources and so alter sources_.
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyChanged();
}

void TClientDataSet::Scrolled() {
  if (disableCount_ > 0) {
    pendingChange_ = true;
    return;
  }
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->NotifyScrolled();
}

// ---------------------------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  MarkDestroying();
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TClientDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr) {
    auto& list = dataSet_->sources_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->sources_.push_back(this);
  if (!Destroying()) NotifyChanged();
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  NotifyChanged();
}

void TDataSource::AddLink(TDataLink* link) {
  // The bare pointer is kept, so a link must be taken out with RemoveLink before it goes away. A
  // second add is ignored, or the link would be told twice.
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

void TDataSource::NotifyChanged() {
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->DataSetChanged();
  if (OnDataChange) OnDataChange(this);
}

void TDataSource::NotifyScrolled() {
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->RecordChanged();
  // The same event as for a full change: only the links can tell a cursor move apart.
  if (OnDataChange) OnDataChange(this);
}

}  // namespace vcl
