/*
 * Keeps users, roles and the institutions they audit as rows, building the SQL with quoted
 * literals. The writing functions run their checks and changes through Transaction, so a refusal
 * leaves no half-made account when they own the transaction. A login is disabled by a mark in
 * front of the stored hash; changing the password, enabling and listing all have to respect that
 * prefix.
 */
#include "database/admin/UserAccounts.h"

#include <algorithm>

#include "database/Session.h"
#include "database/demo/PasswordHash.h"
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"

namespace db {
namespace {

using host::QuotedStr;

/// Runs the changes in one transaction of their own, or in the caller's.
template <class Change>
void Transaction(Session& session, Change change) {
  // Only the function that began the transaction ends it. Inside a caller's transaction an
  // exception just passes through, and the caller has to roll back the rows written so far.
  const bool own = !session.InTransaction();
  if (own) session.Begin();
  try {
    change();
    if (own) session.Commit();
  } catch (...) {
    if (own) session.Rollback();
    throw;
  }
}

std::vector<std::string> Column(Session& session, const std::string& sql) {
  std::vector<std::string> values;
  for (const auto& row : session.Query(sql).rows) values.push_back(row.at(0).Text());
  return values;
}

bool Exists(Session& session, const std::string& sql) {
  // A count query returns one row even when nothing matches, so the two at(0) calls hold. The SQL
  // passed in must therefore be a count, not a plain select.
  return session.Query(sql).rows.at(0).at(0).AsInteger() > 0;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const auto& v : values) text += (text.empty() ? "" : ",") + v;
  return text;
}

// An update for an unknown user would change no row and report nothing; reading the hash first is
// what turns that case into an exception for SetPasswordHash and SetUserEnabled.
std::string StoredHash(Session& session, const std::string& userCode) {
  const auto hashes = Column(session, "select PassHash from P_user where UserCode=" + QuotedStr(userCode));
  if (hashes.empty()) throw vcl::Exception("no user " + userCode);
  return hashes.front();
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsDisabled(const std::string& hash) { return hash.rfind(kDisabledMark, 0) == 0; }

// ListUsers reads back only rows whose BillCheck is '2' and whose RightCode equals the user's, so
// both values written here must agree with that query.
void Institutions(Session& session, const std::string& role, const std::string& rightCode,
                  const std::vector<std::string>& orgs) {
  for (const auto& org : orgs) {
    session.Execute("insert into r_billchecklist (RoleCode,RightCode,OrgCode,BillCheck) values (" +
                    QuotedStr(role) + "," + QuotedStr(rightCode) + "," + QuotedStr(org) + ",'2')");
  }
}

}  // namespace

// User 7 gets role U7. AddUser refuses the user when a role of that code exists, as its
// institutions would otherwise be mixed with the new ones.
std::string PersonalRoleCode(const std::string& userCode) { return "U" + userCode; }

void AddRole(Session& session, const NewRole& role) {
  if (role.code.empty() || role.name.empty()) throw vcl::Exception("a role needs a code and a name");
  // Checked before the transaction starts, so a right such as 0 or 8 is refused without touching
  // the database.
  for (int right : role.rights) {
    if (right < 1 || right > 7)
      throw vcl::Exception("command rights are 1 to 7, not " + std::to_string(right));
  }
  Transaction(session, [&] {
    if (Exists(session, "select count(*) from r_role where RoleCode=" + QuotedStr(role.code))) {
      throw vcl::Exception("the role " + role.code + " exists already");
    }
    session.Execute("insert into r_role (RoleCode,RoleName) values (" + QuotedStr(role.code) + "," +
                    QuotedStr(role.name) + ")");
    for (int right : role.rights) {
      session.Execute("insert into r_rolecmd (RoleCode,RightCode,CmdRight) values (" + QuotedStr(role.code) +
                      "," + QuotedStr(role.rightCode) + "," + std::to_string(right) + ")");
    }
    Institutions(session, role.code, role.rightCode, role.institutions);
  });
}

void AddUser(Session& session, const NewUser& user, const std::string& passwordHash) {
  if (user.code.empty() || user.name.empty()) throw vcl::Exception("a user needs a code and a name");
  if (user.areaCode.empty()) throw vcl::Exception("a user needs the area code of its organisation");
  if (user.allInstitutions && !user.institutions.empty()) {
    throw vcl::Exception("a user audits every institution or the ones listed, not both");
  }
  Transaction(session, [&] {
    if (Exists(session, "select count(*) from P_user where UserCode=" + QuotedStr(user.code))) {
      throw vcl::Exception("the user " + user.code + " exists already");
    }
    // Roles are verified before the first insert, so that a wrong code is reported by name.
    for (const auto& role : user.roles) {
      if (!Exists(session, "select count(*) from r_role where RoleCode=" + QuotedStr(role))) {
        throw vcl::Exception("no role " + role + " (add it first)");
      }
    }
    // An empty pinyin is stored as null and an empty orgCode falls back to areaCode. PassHash
    // begins as the bare disabled mark, so the row counts as disabled until the update below.
    session.Execute(
        "insert into P_user "
        "(UserCode,UserName,PyCode,OrgCode,AreaCode,Year,RightCode,isCheckAll,MzTcFlag,PassHash) "
        "values (" +
        QuotedStr(user.code) + "," + QuotedStr(user.name) + "," +
        (user.pinyin.empty() ? std::string("null") : QuotedStr(user.pinyin)) + "," +
        QuotedStr(user.orgCode.empty() ? user.areaCode : user.orgCode) + "," + QuotedStr(user.areaCode) +
        "," + QuotedStr(user.year) + "," + QuotedStr(user.rightCode) + "," +
        (user.allInstitutions ? "'1'" : "'2'") + "," + QuotedStr(user.mzTcFlag) + "," +
        QuotedStr(std::string(kDisabledMark)) + ")");
    // The hash goes in by itself, so that a refused field never shows it in the error's statement.
    session.Execute("update P_user set PassHash=" + QuotedStr(passwordHash) +
                    " where UserCode=" + QuotedStr(user.code));
    std::vector<std::string> roles = user.roles;
    // Institutions hang on roles, not on users, so a user's own list needs a role to carry it.
    // That role is added to the copied list and assigned with the others below.
    if (!user.institutions.empty()) {
      const std::string own = PersonalRoleCode(user.code);
      if (Exists(session, "select count(*) from r_role where RoleCode=" + QuotedStr(own))) {
        throw vcl::Exception("the role " + own + " for the user's own institutions exists already");
      }
      session.Execute("insert into r_role (RoleCode,RoleName) values (" + QuotedStr(own) + "," +
                      QuotedStr(user.name + "的审核机构") + ")");
      Institutions(session, own, user.rightCode, user.institutions);
      roles.push_back(own);
    }
    for (const auto& role : roles) {
      session.Execute("insert into r_userrights (UserCode,RoleCode) values (" + QuotedStr(user.code) + "," +
                      QuotedStr(role) + ")");
    }
  });
}

void SetPasswordHash(Session& session, const std::string& userCode, const std::string& passwordHash) {
  Transaction(session, [&] {
    // The old mark is carried over to the new hash; without it, a password change would silently
    // enable a disabled user.
    const std::string mark(IsDisabled(StoredHash(session, userCode)) ? kDisabledMark : "");
    session.Execute("update P_user set PassHash=" + QuotedStr(mark + passwordHash) +
                    " where UserCode=" + QuotedStr(userCode));
  });
}

void SetUserEnabled(Session& session, const std::string& userCode, bool enabled) {
  Transaction(session, [&] {
    std::string hash = StoredHash(session, userCode);
    // Already in the wanted state: disabling again would add a second mark that one enabling does
    // not remove, and enabling an unmarked hash would cut off its first characters.
    if (IsDisabled(hash) == !enabled) return;
    hash = enabled ? hash.substr(kDisabledMark.size()) : std::string(kDisabledMark) + hash;
    session.Execute("update P_user set PassHash=" + QuotedStr(hash) +
                    " where UserCode=" + QuotedStr(userCode));
  });
}

std::vector<std::string> ListUsers(Session& session) {
  std::vector<std::string> lines;
  const auto users =
      session.Query("select UserCode,UserName,RightCode,isCheckAll,PassHash from P_user order by UserCode");
  for (const auto& row : users.rows) {
    const std::string code = row.at(0).Text();
    const auto roles = Column(session, "select RoleCode from r_userrights where UserCode=" + QuotedStr(code) +
                                           " order by RoleCode");
    // Two roles may list the same institution, hence distinct. The lookup uses the user's own
    // RightCode, so institutions stored under another code do not appear. For a user with
    // isCheckAll "1" the result is replaced by "all".
    const auto orgs = Column(session,
                             "select distinct b.OrgCode from r_userrights a,r_billchecklist b where "
                             "a.RoleCode=b.RoleCode and b.BillCheck='2' and b.RightCode=" +
                                 QuotedStr(row.at(2).Text()) + " and a.UserCode=" + QuotedStr(code) +
                                 " order by b.OrgCode");
    lines.push_back(code + "\t" + row.at(1).Text() + "\t" + Joined(roles) + "\t" +
                    (row.at(3).Text() == "1" ? std::string("all") : Joined(orgs)) + "\t" +
                    (IsDisabled(row.at(4).Text()) ? "disabled" : "enabled"));
  }
  return lines;
}

}  // namespace db
