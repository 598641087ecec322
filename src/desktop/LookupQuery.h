#pragma once
// The SQL behind the code lookup: the module's settings plus the code the user types.
#include <string>
#include <vector>

namespace desktop {

/// Lookup types: "C" searches code prefixes, every other type pinyin initials.
inline constexpr const char* kCodePrefixLookup = "C";

struct LookupField {
  std::string field;  ///< column of the table, e.g. "UserCode"
  std::string title;  ///< its column title, e.g. "代码"
  bool operator==(const LookupField&) const = default;
};

/// What the module set before Show.
struct LookupRequest {
  std::string table;
  std::string fieldList;  ///< "UserCode 代码 , UserName 姓名"
  std::string where;      ///< a condition of the module's, without "where"
  std::string orderBy;
  std::string customField;  ///< the code column that "C" searches
  std::string codeType;
  std::string code;
};

/// "field title, field title"; a field that is not a plain (optionally dotted) name raises vcl::Exception.
std::vector<LookupField> ParseFieldList(const std::string& fieldList);

/// The query for rows matching code: a prefix of customField for "C", else a prefix of the
/// pinyin column (upper-cased). The code enters the text only as a quoted literal.
std::string BuildLookupSql(const LookupRequest& request, const std::string& code, const std::string& pinyinField);

/// True for a name that may stand in SQL text as a table or column ("P_user", "a.BillCode").
bool IsSqlName(const std::string& name);

}  // namespace desktop
