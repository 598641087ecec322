/*
 * Runs a code lookup for the module: the setters fill a request, Show builds a session from it and
 * hands that to the picker, and GetCodeValue reads the picked row by field title. Init comes first
 * to drop the previous request.
 */
#include "desktop/DesktopCodeSearch.h"

namespace desktop {

// The field list is parsed from request_, not from the parameter, which has been moved from by
// then; request_ must stay declared before fields_.
LookupSession::LookupSession(LookupRequest request, std::shared_ptr<host::DataCtl> data, std::string pinyinField)
    : request_(std::move(request)),
      data_(std::move(data)),
      pinyinField_(std::move(pinyinField)),
      fields_(ParseFieldList(request_.fieldList)) {}

std::vector<std::vector<std::string>> LookupSession::Rows(const std::string& code) {
  std::string sql = BuildLookupSql(request_, code, pinyinField_);
  const vcl::DataPacket packet = data_->OpenSql(sql);
  data_->CloseSql();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(packet.rows.size());
  for (const auto& row : packet.rows) {
    std::vector<std::string> texts;
    texts.reserve(row.size());
    for (const auto& value : row) texts.push_back(value.Text());
    // Makes every row as long as the field list: with three fields, two values gain an empty third
    // and a fourth value is dropped.
    texts.resize(fields_.size());
    rows.push_back(std::move(texts));
  }
  return rows;
}

DesktopCodeSearch::DesktopCodeSearch(std::shared_ptr<host::DataCtl> data, std::shared_ptr<LookupPicker> picker)
    : data_(std::move(data)), picker_(std::move(picker)) {}

void DesktopCodeSearch::Init() {
  request_ = LookupRequest();
  chosen_.clear();
}

void DesktopCodeSearch::Show() {
  // Cleared before picking, so after a cancel GetCodeValue gives empty text instead of the last
  // choice.
  chosen_.clear();
  LookupSession session(request_, data_, PinyinFieldOf(request_.table));
  const auto row = picker_->Pick(session);
  if (!row) return;
  for (std::size_t i = 0; i < session.Fields().size() && i < row->size(); ++i) {
    chosen_[session.Fields()[i].title] = (*row)[i];
  }
}

std::string DesktopCodeSearch::GetCodeValue(const std::string& title) {
  const auto found = chosen_.find(title);
  return found == chosen_.end() ? std::string() : found->second;
}

std::string DesktopCodeSearch::PinyinFieldOf(const std::string& /*table*/) { return "PyCode"; }

}  // namespace desktop
