#pragma once
// "Tavrin.CodeSearch" of the desktop program: runs the lookup query and lets the user pick a row.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/LookupQuery.h"
#include "host/CodeSearch.h"
#include "host/DataCtl.h"

namespace desktop {

/// One open lookup: its fields and the rows matching a code.
class LookupSession {
 public:
  LookupSession(LookupRequest request, std::shared_ptr<host::DataCtl> data, std::string pinyinField);

  const LookupRequest& Request() const { return request_; }
  const std::vector<LookupField>& Fields() const { return fields_; }
  /// The matching rows, each value as text in the order of Fields().
  std::vector<std::vector<std::string>> Rows(const std::string& code);

 private:
  LookupRequest request_;
  std::shared_ptr<host::DataCtl> data_;
  std::string pinyinField_;
  std::vector<LookupField> fields_;
};

/// Lets the user choose one row of a lookup: the dialog on screen, the script in a replay.
class LookupPicker {
 public:
  virtual ~LookupPicker() = default;
  /// The chosen row (values in the order of the session's fields), nullopt when cancelled.
  virtual std::optional<std::vector<std::string>> Pick(LookupSession& session) = 0;
};

class DesktopCodeSearch : public host::CodeSearch {
 public:
  DesktopCodeSearch(std::shared_ptr<host::DataCtl> data, std::shared_ptr<LookupPicker> picker);

  void Init() override;
  void SetTable(const std::string& table) override { request_.table = table; }
  void SetFieldList(const std::string& fieldList) override { request_.fieldList = fieldList; }
  void SetWhere(const std::string& where) override { request_.where = where; }
  void SetOrderBy(const std::string& orderBy) override { request_.orderBy = orderBy; }
  void SetCustomField(const std::string& customField) override { request_.customField = customField; }
  void SetCodeType(const std::string& codeType) override { request_.codeType = codeType; }
  void SetCode(const std::string& code) override { request_.code = code; }
  void Show() override;
  std::string GetCodeValue(const std::string& title) override;

  /// The pinyin-initials column of a lookup table ("PyCode" unless the table is known otherwise).
  static std::string PinyinFieldOf(const std::string& table);

 private:
  std::shared_ptr<host::DataCtl> data_;
  std::shared_ptr<LookupPicker> picker_;
  LookupRequest request_;
  std::map<std::string, std::string> chosen_;  // title -> value
};

}  // namespace desktop
