/*
 * Builds and runs the SQL that moves, deletes or un-audits one bill across three tables. The bill
 * key filters header and claims directly, while fee items are found through their claims, so the
 * claims must still exist whenever items are selected. No transaction is opened here.
 */
#include "database/procedures/BillMoves.h"

namespace db::procedures {

namespace {
struct Tables {
  const char* header;
  const char* claims;
  const char* items;
};
Tables Of(TableSet set) {
  return set == TableSet::kPending ? Tables{"o_CbMzZdb", "o_CbMzBxDj", "o_CbMzTcGrDjZb"}
                                   : Tables{"s_cbmzzdb", "s_CbMzbxdj", "s_CbMzTcGrDjZb"};
}
/// "exists (...)": the fee item row belongs to a claim of the bill.
std::string ItemsOfBill(const Tables& t, const BillKey& bill) {
  // The item table's name qualifies the outer row; a bare OrgCode inside the subquery would bind
  // to c instead.
  const std::string items = t.items;
  return "exists (select 1 from " + std::string(t.claims) + " c where " + bill.Where("c.") + " and c.OrgCode=" +
         items + ".OrgCode and c.CoopMedCode=" + items + ".CoopMedCode and c.IDNo=" + items + ".IDNo and c.DiagNo=" +
         items + ".DiagNo)";
}
}  // namespace

void MoveBill(Session& session, const BillKey& bill, TableSet from, TableSet to) {
  const Tables src = Of(from), dst = Of(to);
  // "select *" pairs columns by position, so both sets need the same column order.
  session.Execute("insert into " + std::string(dst.header) + " select * from " + src.header + " where " +
                  bill.Where());
  session.Execute("insert into " + std::string(dst.claims) + " select * from " + src.claims + " where " +
                  bill.Where());
  session.Execute("insert into " + std::string(dst.items) + " select * from " + src.items + " where " +
                  ItemsOfBill(src, bill));
  // Comes last because the item copy above finds its rows through the source claims.
  DeleteBill(session, bill, from);
}

void DeleteBill(Session& session, const BillKey& bill, TableSet set) {
  const Tables t = Of(set);
  // Items go first: with the claims gone, "exists" would match nothing and the items would stay
  // behind.
  session.Execute("delete from " + std::string(t.items) + " where " + ItemsOfBill(t, bill));
  session.Execute("delete from " + std::string(t.claims) + " where " + bill.Where());
  session.Execute("delete from " + std::string(t.header) + " where " + bill.Where());
}

void UndoAudit(Session& session, const BillKey& bill, TableSet set, std::string_view newState) {
  const Tables t = Of(set);
  session.Execute("update " + std::string(t.items) + " set KnockOffFee1=null,KnockOffFee=null where " +
                  ItemsOfBill(t, bill));
  // Once CheckerCode is null, FinishBill counts the claim as lacking a second-level auditor again.
  session.Execute("update " + std::string(t.claims) +
                  " set CheckerCode1=null,CheckerName1=null,CheckOneFee=null,CheckRemark1=null,CheckDate1=null,"
                  "CheckerCode=null,CheckerName=null,CheckFee=null,CheckRemark2=null,CheckDate2=null where " +
                  bill.Where());
  session.Execute("update " + std::string(t.header) + " set CheckStatus='" + std::string(newState) +
                  "',CheckFee1=null,CheckFee=null where " + bill.Where());
}

}  // namespace db::procedures
