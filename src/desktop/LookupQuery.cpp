/*
 * Turns a lookup's settings and the typed code into one select statement. BuildLookupSql parses
 * the field list, adds the table, then joins the module's own condition with a prefix match on the
 * typed code. Field, table and code column stand in the text unquoted, so each goes through
 * RequireName, which raises for anything IsSqlName refuses. The typed code goes in through
 * host::QuotedStr instead.
 */
#include "desktop/LookupQuery.h"

#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

std::string RequireName(const std::string& name, const char* what) {
  if (!IsSqlName(name)) throw vcl::Exception(std::string("lookup ") + what + " is not a plain name: '" + name + "'");
  return name;
}

// Characters, not bytes: substring counts characters and the typed code may hold Chinese.
std::size_t CharacterCount(const std::string& utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
  // characters: the six bytes of "代码" give 2.
  std::size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string UpperAscii(std::string text) {
  // Bytes of multi-byte characters lie outside a..z and pass unchanged, so the text stays valid
  // UTF-8.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool IsSqlName(const std::string& name) {
  // True at the start and after each dot, where a digit is refused. "a.BillCode" passes; ".a",
  // "a..b", "a." and "1a" fail.
  bool partStart = true;
  for (char c : name) {
    if (c == '.') {
      if (partStart) return false;
      partStart = true;
      continue;
    }
    if (partStart ? !IsNameStart(c) : !IsNameChar(c)) return false;
    partStart = false;
  }
  return !name.empty() && !partStart;
}

std::vector<LookupField> ParseFieldList(const std::string& fieldList) {
  std::vector<LookupField> fields;
  std::size_t start = 0;
  // After the last item start becomes size + 1, which ends the loop; a trailing comma only gives
  // an empty item, which is skipped.
  while (start <= fieldList.size()) {
    std::size_t comma = fieldList.find(',', start);
    if (comma == std::string::npos) comma = fieldList.size();
    const std::string item = vcl::Trim(std::string_view(fieldList).substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    const std::size_t blank = item.find_first_of(" \t");
    LookupField field;
    field.field = RequireName(item.substr(0, blank), "field");
    field.title = blank == std::string::npos ? field.field : vcl::Trim(item.substr(blank));
    fields.push_back(field);
  }
  if (fields.empty()) throw vcl::Exception("lookup has no fields");
  return fields;
}

std::string BuildLookupSql(const LookupRequest& request, const std::string& code, const std::string& pinyinField) {
  std::string sql = "select ";
  const std::vector<LookupField> fields = ParseFieldList(request.fieldList);
  for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].field;
  sql += " from " + RequireName(request.table, "table");

  std::string condition = vcl::Trim(request.where);
  const std::string typed = vcl::Trim(code);
  if (!typed.empty()) {
    const bool byCode = request.codeType == kCodePrefixLookup;
    const std::string column = RequireName(byCode ? request.customField : pinyinField, "code field");
    const std::string value = byCode ? typed : UpperAscii(typed);
    // Length and literal come from the same value: "ab" searched by pinyin compares
    // substring(column, 1, 2) with AB.
    const std::string match = "substring(" + column + ", 1, " + std::to_string(CharacterCount(value)) +
                              ") = " + host::QuotedStr(value);
    // The brackets keep an "or" in the module's condition together; without them "and" would bind
    // to its last part only.
    condition = condition.empty() ? match : "(" + condition + ") and " + match;
  }
  if (!condition.empty()) sql += " where " + condition;
  if (const std::string order = vcl::Trim(request.orderBy); !order.empty()) sql += " order by " + order;
  return sql;
}

}  // namespace desktop
