/*
 * Gives the tests the expected SQL as whole texts or as parts to join. The claim heads stop inside
 * an open quote after BillCode=, so the bill code, the closing quote and the rest of the condition
 * must follow. The bill lists come complete, or as a head and a tail around an organisation
 * filter, and RightsQuery() fills in its two values. Adjacent literals join without a separator,
 * so a word may be split across lines, and double spaces belong to the text.
 */
#pragma once
// The statement texts the workbench sends, written out in full so that a test compares byte for byte.
#include <string>

namespace wbtest {

/// Claim query heads of the first and second level with "len(" (connection style 1).
inline const std::string kFirstLevelClaimHead =
    "select 1,a.coopmedcode,a.IDNo,a.PatientName,(select name from p_cbnhgrxx where coopmedcode"
    "=a.coopmedcode and ishouseholder='1') as HouseHolder,(select isnull(HomeAccount,0) from p_"
    "CbNhZhXx where coopmedcode=a.coopmedcode) as HomeAccount,a.sex,a.Age,a.AgeUnit,a.InDate,is"
    "null(a.TotalFee,0) as TotalFee,isnull(a.FreeFee,0) as FreeFee,a.IllCode,a.IllName,a.Doctor"
    "Name,a.InputerCode,a.InputerName,a.HospitalCode,a.HospitalName, (case when len(a.CheckerCo"
    "de1) >0 then 'Y' else 'N' end  ) as Choice,  (case when len(a.CheckerCode1) >0 then 'Y' el"
    "se 'N' end  ) as ChoiceOld,  '0' as Bj,isnull(a.CheckOneFee,0) as CheckOneFee,a.CheckRemar"
    "k1, a.Remark,(case a.InterfaceIn when '1' then '是' else '否' end) as InterfaceIn,a.areacode"
    ",a.InputDate,a.OrgCode,a.DiagNo,a.CheckerCode1,a.CheckerName1,a.CheckDate1,a.CheckerCode  "
    "from o_cbmzbxdj a where a.BillCode='";
// Choice and ChoiceOld follow CheckerCode here, not CheckerCode1. A claim with CheckerCode1 '001'
// and a null CheckerCode is therefore 'Y' at the first level and 'N' here, because a null length
// fails the test and falls to else. HomeAccount has no isnull, so a stored null stays null, and
// CheckFee is added as the last column.
inline const std::string kSecondLevelClaimHead =
    "select 1,a.coopmedcode,a.IDNo,a.PatientName,(select name from p_cbnhgrxx where coopmedcode"
    "=a.coopmedcode and ishouseholder='1') as HouseHolder,(select HomeAccount from p_CbNhZhXx w"
    "here coopmedcode=a.coopmedcode) as HomeAccount,a.sex,a.Age,a.AgeUnit,a.InDate,isnull(a.Tot"
    "alFee,0) as TotalFee,isnull(a.FreeFee,0) as FreeFee,a.IllCode,a.IllName,a.DoctorName,a.Inp"
    "uterCode,a.InputerName,a.HospitalCode,a.HospitalName, (case when len(a.CheckerCode) >0 the"
    "n 'Y' else 'N' end  ) as Choice,  (case when len(a.CheckerCode) >0 then 'Y' else 'N' end  "
    ") as ChoiceOld,'0' as Bj,isnull(a.CheckOneFee,0) as CheckOneFee,a.CheckRemark2, a.Remark,("
    "case a.InterfaceIn when '1' then '是' else '否' end) as InterfaceIn,a.areacode,a.InputDate,a"
    ".OrgCode,a.DiagNo,a.CheckerCode,a.CheckerName,a.CheckDate2,isnull(a.CheckFee,0) as CheckFe"
    "e  from o_cbmzbxdj a where a.BillCode='";
// KeyID joins the four key columns as text, so the numbers are converted first: idno 2 and DiagNo
// 15 end the key with '215'. There is no Choice column, and the remark, date, auditor and fee of
// both levels are selected together.
inline const std::string kHistoryClaimHead =
    "select (a.OrgCode+a.coopmedcode+convert(varchar(2),a.idno)+convert(varchar(10),a.DiagNo)) "
    "as KeyID,a.coopmedcode,a.idno,a.PatientName,a.sex,a.Age,a.AgeUnit,a.areacode,a.InDate,OrgC"
    "ode,DiagNo,(select name from p_cbnhgrxx where coopmedcode=a.coopmedcode and ishouseholder="
    "'1') as HouseHolder, a.TotalFee,a.FreeFee,isnull(a.CheckOneFee,0) as CheckOneFee,a.CheckRe"
    "mark1,a.CheckDate1,a.CheckerCode1,a.CheckerName1,isnull(a.CheckFee,0) as CheckFee,a.CheckR"
    "emark2,a.CheckDate2,a.CheckerCode,a.CheckerName,a.HospitalCode,a.HospitalName,a.IllCode,a."
    "IllName,a.DoctorName,a.InputerCode,a.InputerName,a.InputDate,a.Remark,(case a.InterfaceIn "
    "when '1' then '是' else '否' end) as InterfaceIn  from s_CbMzbxdj a where a.BillCode='";

/// Bill list statements without the organisation filter.
inline const std::string kPendingBillsAll =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from o_cbmzzdb"
    " a,o_cbmzbxdj b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and (a.CheckStatus='2' o"
    "r a.CheckStatus='3') and b.MzFlag='2' order by a.BillCode,a.writedate";
// The join yields one row per claim, and distinct reduces them to one per bill: six matching
// claims still list their bill once. A bill without a claim of MzFlag '2' is not listed.
inline const std::string kHistoryBillsAll =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from s_cbmzzdb"
    " a,s_cbmzbxdj b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and a.CheckStatus='4' an"
    "d b.MzFlag='2' order by a.BillCode,a.writedate";
/// Heads of the bill list statements with the filter; then the filter, then kBillFilterTail.
inline const std::string kPendingBillsFilteredHead =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from o_cbmzzdb"
    " a,o_cbmzbxdj b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and (a.CheckStatus='2' o"
    "r a.CheckStatus='3') and ";
// The head ends in "and ", so the filter starts directly with its condition, and an empty filter
// would leave two "and" in a row. A filter containing "or" needs its own parentheses, because
// "and" binds tighter.
inline const std::string kHistoryBillsFilteredHead =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from s_cbmzzdb"
    " a,s_cbmzbxdj b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and a.CheckStatus='4' an"
    "d ";
// The leading space separates the tail from the filter, and the same tail closes both the pending
// and the history statement.
inline const std::string kBillFilterTail = " and b.MzFlag='2' order by a.BillCode,a.writedate";

/// The rights query for a right code and user.
inline std::string RightsQuery(const std::string& rightCode, const std::string& user) {
  // For user 001 the text ends in a.usercode='001', two spaces, and b.BillCheck='2' with one
  // trailing space; trimming either would break an exact comparison. An OrgCode reached through
  // several roles comes back once because of distinct.
  return "select distinct b.OrgCode from r_userrights a,r_billchecklist b where a.rolecode=b.rolecode and "
         "b.rightcode='" +
         rightCode + "' and a.usercode='" + user + "'  and b.BillCheck='2' ";
}

}  // namespace wbtest
