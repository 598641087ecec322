/*
 * Holds the SQL that creates a scheme database: one text for the scheme's tables and a separate
 * one for the audit trail. SchemaText joins the two for a new database, which CreateSchema fills
 * inside a transaction, while AuditTrailSchemaText hands out the second alone, for UpgradeSchema
 * to run on a database that has o_CbMzBxDj but no l_AuditTrail. Both functions return views of
 * storage that lasts until the program exits, so callers may keep them. As both draw on the same
 * constant, a new and an upgraded database get the same audit table.
 */
#include "database/schema/Schema.h"

#include <string>

namespace db {

// Pending tables (o_*) and history tables (s_*) have the same columns in the same order, so a
// finished bill moves with "insert into s_... select * from o_...".
namespace {

// A table named in a foreign key comes before the one that refers to it, as o_CbMzZdb before
// o_CbMzBxDj. Rows follow the same order: a bill header goes in before its claims and comes out
// after them. A column added to an o_ table needs the same place in its s_ twin; with CheckFee1
// and CheckFee swapped in one, the copy would still run, both being numeric(12,2), and exchange
// the amounts. The fee item tables have no foreign key, so the engine neither blocks nor follows
// the deletion of their claim.
constexpr std::string_view kSchemeTables = R"SQL(
create table p_XzQh (
  AreaCode varchar(12) not null primary key,
  AreaName varchar(60) not null,
  ParentCode varchar(12) null,
  AreaLevel int not null,
  MzTcCheckFee numeric(14,2) null
);
create table p_yljg (
  OrgCode varchar(12) not null primary key,
  OrgName varchar(60) not null,
  OrgKind varchar(20) not null,
  AreaCode varchar(12) null
);
create table p_CbNhZhXx (
  CoopMedCode varchar(12) not null primary key,
  AreaCode varchar(12) null,
  HouseHolder varchar(20) null,
  HomeAccount numeric(12,2) null
);
create table p_cbnhgrxx (
  CoopMedCode varchar(12) not null,
  IDNo int not null,
  name varchar(20) not null,
  sex varchar(2) null,
  Birthday datetime null,
  ishouseholder varchar(1) not null default '0',
  AreaCode varchar(12) null,
  primary key (CoopMedCode, IDNo)
);
create table P_user (
  UserCode varchar(12) not null primary key,
  UserName varchar(20) not null,
  PyCode varchar(12) null,
  OrgCode varchar(12) not null,
  AreaCode varchar(12) not null,
  Year varchar(4) not null,
  RightCode varchar(20) not null,
  isCheckAll varchar(1) not null,
  MzTcFlag varchar(1) not null,
  PassHash varchar(128) not null
);
create table r_role (
  RoleCode varchar(12) not null primary key,
  RoleName varchar(40) not null
);
create table r_rolecmd (
  RoleCode varchar(12) not null,
  RightCode varchar(20) not null,
  CmdRight int not null,
  primary key (RoleCode, RightCode, CmdRight),
  foreign key (RoleCode) references r_role (RoleCode)
);
create table r_userrights (
  UserCode varchar(12) not null,
  RoleCode varchar(12) not null,
  primary key (UserCode, RoleCode),
  foreign key (UserCode) references P_user (UserCode),
  foreign key (RoleCode) references r_role (RoleCode)
);
create table r_billchecklist (
  RoleCode varchar(12) not null,
  RightCode varchar(20) not null,
  OrgCode varchar(12) not null,
  BillCheck varchar(1) not null,
  primary key (RoleCode, RightCode, OrgCode, BillCheck),
  foreign key (RoleCode) references r_role (RoleCode)
);
create table o_CbMzZdb (
  BillCode varchar(12) not null,
  BillNo int not null,
  BillName varchar(60) not null,
  WriteDate datetime not null,
  principalname varchar(20) null,
  AreaCode varchar(12) null,
  CheckStatus varchar(1) not null,
  CheckFee1 numeric(12,2) null,
  CheckFee numeric(12,2) null,
  If_Modified varchar(1) null,
  primary key (BillCode, BillNo)
);
create table s_cbmzzdb (
  BillCode varchar(12) not null,
  BillNo int not null,
  BillName varchar(60) not null,
  WriteDate datetime not null,
  principalname varchar(20) null,
  AreaCode varchar(12) null,
  CheckStatus varchar(1) not null,
  CheckFee1 numeric(12,2) null,
  CheckFee numeric(12,2) null,
  If_Modified varchar(1) null,
  primary key (BillCode, BillNo)
);
create table o_CbMzBxDj (
  OrgCode varchar(12) not null,
  CoopMedCode varchar(12) not null,
  IDNo int not null,
  DiagNo int not null,
  BillCode varchar(12) not null,
  BillNo int not null,
  PatientName varchar(20) not null,
  sex varchar(2) null,
  Age int null,
  AgeUnit varchar(2) null,
  areacode varchar(12) null,
  InDate datetime null,
  TotalFee numeric(12,2) null,
  FreeFee numeric(12,2) null,
  IllCode varchar(20) null,
  IllName varchar(60) null,
  DoctorName varchar(20) null,
  InputerCode varchar(12) null,
  InputerName varchar(20) null,
  InputDate datetime null,
  HospitalCode varchar(12) null,
  HospitalName varchar(60) null,
  MzFlag varchar(1) not null,
  InterfaceIn varchar(1) null,
  Remark varchar(100) null,
  CheckerCode1 varchar(12) null,
  CheckerName1 varchar(20) null,
  CheckOneFee numeric(12,2) null,
  CheckRemark1 varchar(60) null,
  CheckDate1 datetime null,
  CheckerCode varchar(12) null,
  CheckerName varchar(20) null,
  CheckFee numeric(12,2) null,
  CheckRemark2 varchar(60) null,
  CheckDate2 datetime null,
  If_Modified varchar(1) null,
  primary key (OrgCode, CoopMedCode, IDNo, DiagNo),
  foreign key (BillCode, BillNo) references o_CbMzZdb (BillCode, BillNo)
);
create table s_CbMzbxdj (
  OrgCode varchar(12) not null,
  CoopMedCode varchar(12) not null,
  IDNo int not null,
  DiagNo int not null,
  BillCode varchar(12) not null,
  BillNo int not null,
  PatientName varchar(20) not null,
  sex varchar(2) null,
  Age int null,
  AgeUnit varchar(2) null,
  areacode varchar(12) null,
  InDate datetime null,
  TotalFee numeric(12,2) null,
  FreeFee numeric(12,2) null,
  IllCode varchar(20) null,
  IllName varchar(60) null,
  DoctorName varchar(20) null,
  InputerCode varchar(12) null,
  InputerName varchar(20) null,
  InputDate datetime null,
  HospitalCode varchar(12) null,
  HospitalName varchar(60) null,
  MzFlag varchar(1) not null,
  InterfaceIn varchar(1) null,
  Remark varchar(100) null,
  CheckerCode1 varchar(12) null,
  CheckerName1 varchar(20) null,
  CheckOneFee numeric(12,2) null,
  CheckRemark1 varchar(60) null,
  CheckDate1 datetime null,
  CheckerCode varchar(12) null,
  CheckerName varchar(20) null,
  CheckFee numeric(12,2) null,
  CheckRemark2 varchar(60) null,
  CheckDate2 datetime null,
  If_Modified varchar(1) null,
  primary key (OrgCode, CoopMedCode, IDNo, DiagNo),
  foreign key (BillCode, BillNo) references s_cbmzzdb (BillCode, BillNo)
);
create table o_CbMzTcGrDjZb (
  OrgCode varchar(12) not null,
  CoopMedCode varchar(12) not null,
  IDNo int not null,
  DiagNo int not null,
  FeeNo int not null,
  ItemCode varchar(20) not null,
  ItemName varchar(60) not null,
  FeeTypeCode varchar(4) not null,
  FeeTypeName varchar(20) not null,
  IfPass varchar(1) not null,
  Unit varchar(10) null,
  Price numeric(12,4) null,
  Num numeric(10,2) null,
  Fee numeric(12,2) null,
  CanFreeFee numeric(12,2) null,
  KnockOffFee1 numeric(12,2) null,
  KnockOffFee numeric(12,2) null,
  YyDate datetime null,
  InputDate datetime null,
  primary key (OrgCode, CoopMedCode, IDNo, DiagNo, FeeNo)
);
create table s_CbMzTcGrDjZb (
  OrgCode varchar(12) not null,
  CoopMedCode varchar(12) not null,
  IDNo int not null,
  DiagNo int not null,
  FeeNo int not null,
  ItemCode varchar(20) not null,
  ItemName varchar(60) not null,
  FeeTypeCode varchar(4) not null,
  FeeTypeName varchar(20) not null,
  IfPass varchar(1) not null,
  Unit varchar(10) null,
  Price numeric(12,4) null,
  Num numeric(10,2) null,
  Fee numeric(12,2) null,
  CanFreeFee numeric(12,2) null,
  KnockOffFee1 numeric(12,2) null,
  KnockOffFee numeric(12,2) null,
  YyDate datetime null,
  InputDate datetime null,
  primary key (OrgCode, CoopMedCode, IDNo, DiagNo, FeeNo)
);
create index ix_o_CbMzBxDj_bill on o_CbMzBxDj (BillCode, BillNo);
create index ix_s_CbMzbxdj_bill on s_CbMzbxdj (BillCode, BillNo)
)SQL";

// Added later than the scheme's tables: a database made before it gets it when it is opened.
constexpr std::string_view kAuditTrailTables = R"SQL(
create table l_AuditTrail (
  LogTime datetime not null,
  UserCode varchar(12) not null,
  UserName varchar(20) null,
  Action varchar(20) not null,
  BillCode varchar(12) null,
  BillNo int null,
  OrgCode varchar(12) null,
  CoopMedCode varchar(12) null,
  IDNo int null,
  DiagNo int null,
  FeeNo int null,
  OldFee numeric(12,2) null,
  NewFee numeric(12,2) null,
  OldRemark varchar(60) null,
  NewRemark varchar(60) null
);
create index ix_l_AuditTrail_claim on l_AuditTrail (OrgCode, CoopMedCode, IDNo, DiagNo)
)SQL";

}  // namespace

// The audit trail comes last but does not depend on the tables before it, as it has no foreign
// key. For the same reason its rows stay in place when the claim they name moves to the history
// tables or is deleted.
std::string_view SchemaText() {
  // Built on the first call and kept, because the function returns a view: a plain local string
  // would be gone by the time the caller read it. C++ runs this initialisation once even when
  // several threads arrive together. The ";" is needed since kSchemeTables ends without one;
  // otherwise its last "create index" would run straight into "create table l_AuditTrail".
  static const std::string text = std::string(kSchemeTables) + ";" + std::string(kAuditTrailTables);
  return text;
}

// The view points at the literal itself, so nothing is built or copied. UpgradeSchema tests only
// whether l_AuditTrail exists before it runs this text, so a column added to the constant reaches
// new databases and those without the table; a database that has the table already needs a
// separate step to alter it.
std::string_view AuditTrailSchemaText() { return kAuditTrailTables; }

}  // namespace db
