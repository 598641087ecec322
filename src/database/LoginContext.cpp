/*
 * Reads a user's login record, then uses its right code to collect the command rights of the
 * user's roles.
 */
#include "database/LoginContext.h"

#include "host/SqlLiteral.h"

namespace db {

std::optional<LoginContext> ReadLoginContext(host::DataCtl& data, const std::string& userCode) {
  // The area name is a subquery, so a user whose area is not listed is still found. The column
  // order must match the r[0] to r[9] reads below.
  std::string sql =
      "select u.UserCode,u.UserName,u.PassHash,u.AreaCode,(select a.AreaName from p_XzQh a where "
      "a.AreaCode=u.AreaCode) as AreaName,u.OrgCode,u.Year,u.RightCode,u.isCheckAll,u.MzTcFlag from P_user u "
      "where u.UserCode=" + host::QuotedStr(userCode);
  const vcl::DataPacket user = data.OpenSql(sql);
  data.CloseSql();
  if (user.rows.empty()) return std::nullopt;
  const auto& r = user.rows.front();
  LoginContext c{r[0].Text(), r[1].Text(), r[2].Text(), r[3].Text(), r[4].Text(),
                 r[5].Text(), r[6].Text(), r[7].Text(), r[8].Text(), r[9].Text(), {}};
  // Two roles may grant the same right; distinct keeps it from appearing twice.
  sql = "select distinct b.CmdRight from r_userrights a,r_rolecmd b where a.RoleCode=b.RoleCode and b.RightCode=" +
        host::QuotedStr(c.rightCode) + " and a.UserCode=" + host::QuotedStr(userCode) + " order by b.CmdRight";
  const vcl::DataPacket rights = data.OpenSql(sql);
  data.CloseSql();
  for (const auto& row : rights.rows) {
    // Rights 1 and 3 become "1&&3"; no rights leave the text empty.
    if (!c.rights.empty()) c.rights += "&&";
    c.rights += row.front().Text();
  }
  return c;
}

}  // namespace db
