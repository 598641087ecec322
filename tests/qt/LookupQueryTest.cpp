// The lookup's SQL: module settings as given, the typed code only ever inside a literal.
#include <gtest/gtest.h>

#include "desktop/LookupQuery.h"
#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

// Checks, without a database, how a lookup request becomes SQL: the field list is split into names
// and titles, names that are not plain are refused, and the typed code becomes a prefix
// comparison. The statement tests start from this one request and vary the code type, the code or
// a single name.
LookupRequest UserLookup(const std::string& codeType) {
  LookupRequest request;
  request.table = "P_user";
  request.fieldList = "UserCode 代码 , UserName 姓名";
  request.where = " (OrgCode = '01')";
  request.orderBy = "UserCode ";
  request.customField = "UserCode";
  request.codeType = codeType;
  return request;
}

TEST(LookupQuery, FieldListGivesFieldsAndTitles) {
  EXPECT_EQ(ParseFieldList("UserCode 代码 , UserName 姓名"),
            (std::vector<LookupField>{{"UserCode", "代码"}, {"UserName", "姓名"}}));
  // A field without a title is shown under its own name.
  EXPECT_EQ(ParseFieldList("a.Code"), (std::vector<LookupField>{{"a.Code", "a.Code"}}));
  for (const char* bad : {"", " , ", "UserCode;drop 代码", "1x 代码", "a..b t", "(select 1) x"}) {
    EXPECT_THROW(ParseFieldList(bad), vcl::Exception) << bad;
  }
}

TEST(LookupQuery, SearchesCodePrefixOrPinyinInitials) {
  struct Case {
    const char* codeType;
    const char* code;
    const char* sql;
  };
  const Case cases[] = {
      {"C", "00", "select UserCode, UserName from P_user where ((OrgCode = '01')) and "
                  "substring(UserCode, 1, 2) = '00' order by UserCode"},
      {"PY", "zs", "select UserCode, UserName from P_user where ((OrgCode = '01')) and "
                   "substring(PyCode, 1, 2) = 'ZS' order by UserCode"},
      {"PY", "", "select UserCode, UserName from P_user where (OrgCode = '01') order by UserCode"},
      {"C", "张三", "select UserCode, UserName from P_user where ((OrgCode = '01')) and "
                    "substring(UserCode, 1, 2) = '张三' order by UserCode"},
      // A quote typed by the user stays inside the literal: the statement keeps its shape.
      {"C", "0' or '1'='1", "select UserCode, UserName from P_user where ((OrgCode = '01')) and "
                            "substring(UserCode, 1, 12) = '0'' or ''1''=''1' order by UserCode"},
  };
  // "C" compares the custom field, "PY" the pinyin column with the code in capitals, and an empty
  // code adds no comparison. The length counts characters as typed: 2 for 张三, and 12 for the
  // quoted case, before its quotes are doubled.
  for (const Case& c : cases) {
    EXPECT_EQ(BuildLookupSql(UserLookup(c.codeType), c.code, "PyCode"), c.sql) << c.code;
  }
}

TEST(LookupQuery, RefusesNamesThatAreNotPlain) {
  LookupRequest request = UserLookup("C");
  request.table = "P_user; delete from P_user";
  EXPECT_THROW(BuildLookupSql(request, "", "PyCode"), vcl::Exception);
  request = UserLookup("C");
  request.customField = "UserCode)--";
  // The code is not empty here, so the field name is needed for the comparison.
  EXPECT_THROW(BuildLookupSql(request, "1", "PyCode"), vcl::Exception);
}

}  // namespace
}  // namespace desktop
