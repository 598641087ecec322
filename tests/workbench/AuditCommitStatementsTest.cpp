// The statements of both audit commits, in order, as the recording host receives them, on a small
// list built by hand with the workbench's column names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/vcl/Forms.h"
#include "workbench/AuditCommit.h"
#include "workbench/AuditTrail.h"
#include "workbench/LoadedBillCheck.h"
#include "workbench/support/LoadedBill.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Trace entries read as operation, space, SQL text, and this one is compared whole, so every space
// and column has to match the statement that is sent. The line breaks between the literals vanish
// when the compiler joins them.
constexpr const char* kCreateOne =
    "DataCtl.ExecSql CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode "
    "varchar(12),IDNo "
    "int,CheckOneFee numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 "
    "varchar(20))";
constexpr const char* kCreateTwo =
    "DataCtl.ExecSql CREATE TABLE #O_CheckTwo_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode "
    "varchar(12),IDNo "
    "int,CheckFee numeric(8,2),CheckRemark2 varchar(60),CheckerCode varchar(12),CheckerName varchar(20))";
// Only the fixed head of the insert. Each test appends its own value list up to the closing
// bracket, so the order of the columns here decides what each appended value means.
constexpr const char* kInsertOne =
    "DataCtl.ExecSql insert into #O_CheckOne_Mz "
    "(OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,CheckerName1) values(";
constexpr const char* kInsertTwo =
    "DataCtl.ExecSql insert into #O_CheckTwo_Mz "
    "(OrgCode,DiagNo,CoopMedCode,IDNo,CheckFee,CheckRemark2,CheckerCode,CheckerName) values(";

/// One claim row: key, flags, the level's amount and remark.
struct Claim {
  // All fields are text because the list cells are filled with text. Choice is the tick now and
  // choiceOld the tick at load, both "Y" or "N"; bj is "1" on a changed row. The tests expect a
  // written row only where bj is "1" and at least one tick is "Y": Y/N/1 is an audit, N/Y/1 a
  // withdrawal, and Y/N/0 or N/N/1 writes nothing.
  std::string org, diagNo, card, idNo, choice, choiceOld, bj, fee, remark;
};

/// A claim list, a bill list with one focused bill, the auditor boxes and the hidden sum box of one
/// level, named as the workbench names them, with the recording host behind.
class CommitFixture {
 public:
  // The level is kept by reference, so it has to outlive the fixture. The body ends with a state
  // that would commit: a stored bill equal to the list, a focused bill and a valid auditor. Each
  // test then changes just what it is about.
  CommitFixture(const AuditLevel& level, const std::vector<Claim>& claims) : level_(level) {
    const std::string list = level.list;
    claims_->SetName(list);
    // The order of these nine names has to match the order of the values filled in below, since
    // the cells are set by position: the fee lands in column 7 and the remark in column 8.
    for (const char* field : {"OrgCode", "DiagNo", "CoopMedCode", "IDNo", "Choice", "ChoiceOld", "Bj",
                              level.feeField, level.remarkField}) {
      claims_->CreateColumn<dx::TdxTreeListColumn>()->SetName(list + "_" + field);
    }
    // These columns come after the nine above, so the positions 0 to 8 used for the claim values
    // stay valid.
    wbtest::AddAuditStampColumns(*claims_);
    for (const Claim& c : claims) {
      dx::TdxTreeListNode* row = claims_->Add();
      const std::vector<std::string> values{c.org,       c.diagNo, c.card, c.idNo,  c.choice,
                                            c.choiceOld, c.bj,     c.fee,  c.remark};
      for (int i = 0; i < static_cast<int>(values.size()); ++i) row->SetValues(i, values[i]);
    }
    // The stored bill is as the list shows it, unless a test says otherwise.
    host.data->QueueOpenSql(wbtest::StoredAsListed(*claims_));
    // From here on the bill list is built. Its field names carry their own underscore, unlike the
    // claim columns, where it is added between list and field.
    bills_->SetName(level.billList);
    for (const char* field : {"_WriteDate", "_BillNo", "_BillCode"}) {
      bills_->CreateColumn<dx::TdxTreeListColumn>()->SetName(std::string(level.billList) + field);
    }
    // Bills hang below their institution, and the focus goes to the child row. Its values give the
    // key found in the expected statements: BillCode='1001' from column 2 and BillNo=7 from column
    // 1.
    dx::TdxTreeListNode* institution = bills_->Add();
    institution->SetValues(0, "(1001)城关镇卫生院");
    dx::TdxTreeListNode* bill = institution->AddChild();
    bill->SetValues(0, "2024-05-02");
    bill->SetValues(1, "7");
    bill->SetValues(2, "1001");
    bills_->SetFocusedNode(bill);
    // Code and name equal userId_ and userName_, which is enough to sign without a confirmed
    // lookup. Tests for other auditors overwrite the boxes.
    code_->SetText("001");
    name_->SetText("张三");
  }

  // The window holds for this one call only. Its two callbacks write to the same log as the
  // database calls, so a trace also proves when they ran relative to the commit or the rollback.
  void Commit() {
    AuditCommitWindow window{*claims_,
                             *bills_,
                             *code_,
                             *name_,
                             *cds_,
                             *host.funcs,
                             *host.data,
                             userId_,
                             userName_,
                             [this](bool completed) {
                               // Logged before the throw below, so a failing reload still leaves
                               // its entry in the trace.
                               host.log.Add("Window", "afterCommit", {completed ? "completed" : "pending"});
                               if (failReload) throw vcl::EOleError("reload failed");
                             },
                             [this] { host.log.Add("Window", "afterRefusal"); }};
    RunAuditCommit(level_, window);
  }

  hosttest::RecordingHost host;
  bool failReload = false;
  // Has to be declared before the controls further down: members are initialised in declaration
  // order, and the initialisers of the controls call form.get(). The form owns the controls, which
  // is why they are plain pointers that nobody deletes here.
  std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);

 private:
  const AuditLevel& level_;
  std::string userId_ = "001";
  std::string userName_ = "张三";

 public:
  dx::TdxTreeList* claims_ = new dx::TdxTreeList(form.get());
  dx::TdxTreeList* bills_ = new dx::TdxTreeList(form.get());
  vcl::TEdit* code_ = new vcl::TEdit(form.get());
  vcl::TEdit* name_ = new vcl::TEdit(form.get());
  vcl::TClientDataSet* cds_ = new vcl::TClientDataSet(form.get());
};

// The code is passed with its quotes and the number without, just as they stand in the SQL. The
// text already includes the operation name, as it is compared with a whole trace entry.
const std::string kLock = wbtest::BillLockText("'1001'", "7");
const std::string kCheckOne = wbtest::BillCheckText("DTLCheckOne", "'1001'", "7");
const std::string kCheckTwo = wbtest::BillCheckText("DTLCheckTwo", "'1001'", "7");

// The trail rows of the work table go in before the procedure applies it.
const std::string kTrailOne = "DataCtl.ExecSql " + workbench::TrailCommit(kFirstLevelAudit);
const std::string kTrailTwo = "DataCtl.ExecSql " + workbench::TrailCommit(kSecondLevelAudit);

// Reply to the query for claims that still lack an auditor. One row means the bill is incomplete;
// a test that queues nothing gets no rows, and the bill counts as complete. Both levels select the
// same single column, so one packet serves both.
const vcl::DataPacket kOnePending = hosttest::Packet({"coopmedcode"}, {{"410721000009"}});

// The fourth row was ticked and unticked again without an audit at load: it is not passed, so
// nothing is written for it.
TEST(AuditCommitStatements, FirstLevelWritesChangedRowsInListOrderAndKeepsAnIncompleteBillInState2) {
  // Row 11 is an audit: "35.50" is written as 35.5 and the remark loses its blanks and tab. Row 12
  // is ticked but has bj "0", so it is skipped. Row 13 is a withdrawal: fee 0 and three nulls, its
  // old remark and fee 18 dropped. The fee "abc" of row 14 never reaches a statement.
  CommitFixture f(kFirstLevelAudit,
                  {
                      {"1001", "11", "410721000001", "1", "Y", "N", "1", "35.50", "  同意\t"},
                      {"1001", "12", "410721000002", "2", "Y", "N", "0", "20", ""},
                      {"1001", "13", "410721000003", "1", "N", "Y", "1", "18", "旧意见"},
                      {"1001", "14", "410721000004", "3", "N", "N", "1", "abc", "O'Neil's"},
                  });
  // Replies are used in the order they were queued. The fixture has already queued the stored bill
  // for the check, so this one answers the follow-up query.
  f.host.data->QueueOpenSql(kOnePending);

  f.Commit();

  EXPECT_THAT(
      f.host.log.Trace(),
      ElementsAre(
          "DataCtl.BeginTran", kLock, kCheckOne, kCreateOne,
          std::string(kInsertOne) + "'1001',11,'410721000001',1,35.5,'同意','001','张三')",
          std::string(kInsertOne) + "'1001',13,'410721000003',1,0,null,null,null) ",
          kTrailOne, "DataCtl.ExecProc Pro_MzTcCheck '1','','' ", "DataCtl.ExecSql DROP TABLE #O_CheckOne_Mz ",
          "DataCtl.OpenSql select coopmedcode from o_CbMzBxDj where checkercode1 is null  and "
          "BillCode='1001' and BillNo=7 ",
          "DataCtl.ExecSql \tupdate o_CbMzZdb set CheckFee1=0,CheckStatus='2' where  BillCode='1001' and "
          "BillNo=7 ",
          "DataCtl.CommitTran", "FuncStorage.ShowHint 一级审核成功", "Window.afterCommit pending"));
  EXPECT_EQ(f.cds_->RecordCount(), 1);  // the follow-up query's result is kept in the dataset
}

TEST(AuditCommitStatements, FirstLevelCompletesTheBillWithTheSumOfTheStoredClaims) {
  // Nothing is queued for the follow-up query, so no claim is pending and the header goes to state
  // 3 instead of 2.
  CommitFixture f(kFirstLevelAudit, {{"1001", "11", "410721000001", "1", "Y", "N", "1", "17.2", ""}});

  f.Commit();

  const auto sql = f.host.log.Sql();
  // Stops the test on a wrong count, because sql[8] below would otherwise read past the end. The
  // begin and commit of the transaction are not part of this list.
  ASSERT_EQ(sql.size(), 9u);  // lock, check, create, work row, trail, apply, drop, query, header
  // The sum is a subquery over the stored claims, so the 17.2 from the list does not appear in the
  // statement.
  EXPECT_EQ(sql[8],
            "\tupdate o_CbMzZdb set CheckFee1=(select sum(isnull(CheckOneFee,0)) from o_CbMzBxDj where "
            "BillCode='1001' and BillNo=7),CheckStatus='3' where  BillCode='1001' and BillNo=7 ");
  // A bill completed at the first level is still reported as pending; the second level test below
  // is the one that gets "completed".
  EXPECT_THAT(f.host.log.ArgsOf("afterCommit"), ElementsAre("pending"));
}

TEST(AuditCommitStatements, SecondLevelWritesWithdrawalsAndAuditsThenFinishesACompletedBill) {
  // Row 11 was audited before and is unchanged, so it is not written again. Audit 12 and
  // withdrawal 13 follow in list order, not grouped by kind. The host only records, so withdrawing
  // 13 does not affect the follow-up query, which finds nothing pending here.
  CommitFixture f(kSecondLevelAudit, {
                                         {"1001", "11", "410721000001", "1", "Y", "Y", "0", "17.2", ""},
                                         {"1001", "12", "410721000002", "2", "Y", "N", "1", "80", " 复核 "},
                                         {"1001", "13", "410721000003", "1", "N", "Y", "1", "30", "旧意见"},
                                     });

  f.Commit();

  // Completion adds two steps before CommitTran: the header goes to state 4, then the procedure
  // runs with '3' and the key of the bill. Both therefore stand or fall with the audit itself.
  EXPECT_THAT(
      f.host.log.Trace(),
      ElementsAre(
          "DataCtl.BeginTran", kLock, kCheckTwo, kCreateTwo,
          std::string(kInsertTwo) + "'1001',12,'410721000002',2,80,'复核','001','张三')",
          std::string(kInsertTwo) + "'1001',13,'410721000003',1,0,null,null,null) ",
          kTrailTwo, "DataCtl.ExecProc Pro_MzTcCheck '2','','' ", "DataCtl.ExecSql DROP TABLE #O_CheckTwo_Mz ",
          "DataCtl.OpenSql select coopmedcode from o_CbMzBxDj where CheckerCode is null  and "
          "BillCode='1001' and BillNo=7 ",
          "DataCtl.ExecSql \tupdate o_CbMzZdb set CheckFee=(select sum(isnull(CheckFee,0)) from o_CbMzBxDj "
          "where BillCode='1001' and BillNo=7),CheckStatus='4' where  BillCode='1001' and BillNo=7 ",
          "DataCtl.ExecProc Pro_MzTcCheck '3','1001',7 ", "DataCtl.CommitTran",
          "FuncStorage.ShowHint 二级审核成功", "Window.afterCommit completed"));
}

TEST(AuditCommitStatements, SecondLevelWithStoredAuditsOnlyRunsWithAnEmptyWorkTableAndWritesNoHeader) {
  // No row has changed, but row 11 carries a stored audit, and that is enough for the second level
  // to go ahead. With one claim pending the header is left alone, whereas the first level writes
  // state 2 in that case.
  CommitFixture f(kSecondLevelAudit, {
                                         {"1001", "11", "410721000001", "1", "Y", "Y", "0", "17.2", ""},
                                         {"1001", "12", "410721000002", "2", "N", "N", "0", "0", ""},
                                     });
  f.host.data->QueueOpenSql(kOnePending);

  f.Commit();

  EXPECT_THAT(
      f.host.log.Trace(),
      ElementsAre("DataCtl.BeginTran", kLock, kCheckTwo, kCreateTwo,
                  kTrailTwo, "DataCtl.ExecProc Pro_MzTcCheck '2','','' ", "DataCtl.ExecSql DROP TABLE #O_CheckTwo_Mz ",
                  "DataCtl.OpenSql select coopmedcode from o_CbMzBxDj where CheckerCode is null  and "
                  "BillCode='1001' and BillNo=7 ",
                  "DataCtl.CommitTran", "FuncStorage.ShowHint 二级审核成功", "Window.afterCommit pending"));
}

/// A refused commit: what was set up, and the one message it must show (none: silent).
struct RefusalCase {
  // Also becomes the last part of the test name, so it has to be unique and may hold only letters
  // and digits.
  const char* label;
  const AuditLevel* level;
  std::vector<Claim> claims;
  std::string code, name, alert;
  // 1 stands for a code confirmed by the lookup, 0 for one that was not.
  int codeTag = 0;
};

class AuditCommitRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AuditCommitRefusals, SendNothingToTheDatabase) {
  const RefusalCase& c = GetParam();
  CommitFixture f(*c.level, c.claims);
  f.code_->SetText(c.code);
  f.name_->SetText(c.name);
  f.code_->SetTag(c.codeTag);

  f.Commit();

  // The whole trace is compared, so these refusals also prove that no transaction was opened and
  // that afterRefusal was not called. That callback belongs to the refusal after a rollback.
  if (c.alert.empty()) {
    EXPECT_THAT(f.host.log.Trace(), IsEmpty());
  } else {
    EXPECT_THAT(f.host.log.Trace(), ElementsAre("FuncStorage.Alert " + c.alert));
  }
}

const Claim kTicked{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""};
// Audited earlier and not touched since. The first level finds nothing to do in it, while the
// second level accepts it as work, so in the EmptyCode case only the auditor is left as a reason
// to refuse.
const Claim kStoredUnchanged{"1001", "12", "410721000002", "1", "Y", "Y", "0", "10", ""};

// The auditor cases cover each half of the rule. A confirmed lookup (tag 1) does not excuse an
// empty name, and without one both code and name must be those of the user: 002 with the user's
// name fails, and so does 001 with another name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuditCommitRefusals,
    ::testing::Values(
        RefusalCase{"EmptyListIsSilent", &kFirstLevelAudit, {}, "001", "张三", ""},
        RefusalCase{"EmptySecondListIsSilent", &kSecondLevelAudit, {}, "001", "张三", ""},
        RefusalCase{
            "NoChangedRow", &kFirstLevelAudit, {kStoredUnchanged}, "001", "张三", "没有需要一级审核的单据"},
        RefusalCase{"NoChangedOrStoredRow",
                    &kSecondLevelAudit,
                    {{"1001", "11", "410721000001", "1", "N", "N", "0", "0", ""}},
                    "001",
                    "张三",
                    "没有需要二级审核的单据"},
        RefusalCase{"EmptyName", &kFirstLevelAudit, {kTicked}, "001", "", "请输入正确的一级审核人代码", 1},
        RefusalCase{
            "EmptyCode", &kSecondLevelAudit, {kStoredUnchanged}, "", "张三", "请输入正确的二级审核人代码"},
        RefusalCase{
            "CodeTypedByHand", &kFirstLevelAudit, {kTicked}, "002", "张三", "请输入正确的一级审核人代码"},
        RefusalCase{"UserCodeWithAnotherName",
                    &kSecondLevelAudit,
                    {kTicked},
                    "001",
                    "李四",
                    "请输入正确的二级审核人代码"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.label); });

/// How the stored bill differs from the loaded list in one refusal case.
struct ChangedCase {
  const char* label;
  // Edits in place the packet that the check will receive; the list on screen keeps its loaded
  // values.
  std::function<void(vcl::DataPacket&)> change;
};

// Another user changed the bill after the list was loaded: the commit sends nothing after the check,
// rolls back, says so and reloads.
TEST(AuditCommitStatements, ABillChangedSinceLoadingIsRefusedBeforeAnythingIsWritten) {
  const Claim open{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""};
  // This claim is not ticked and would not be written. Some cases change only its stored row,
  // which shows that the check covers the whole bill and not just the rows to be committed.
  const Claim other{"1001", "12", "410721000002", "2", "N", "N", "0", "0", ""};
  // The indexes are columns of the stored packet, not of the claim list: here 4 is an auditor
  // code, while column 4 of the list is the tick. The added claim is a copy of the first row with
  // another number, 13. The last case leaves no rows, and an empty reply has to be refused like a
  // differing one.
  const ChangedCase cases[] = {
      {"audited by another auditor", [](vcl::DataPacket& p) { p.rows[0][4] = vcl::Variant("002"); }},
      {"audited again at another time",
       [](vcl::DataPacket& p) { p.rows[1][6] = vcl::Variant("2024-05-03"); }},
      {"passed the second level", [](vcl::DataPacket& p) { p.rows[1][7] = vcl::Variant("003"); }},
      {"a claim deleted", [](vcl::DataPacket& p) { p.rows.pop_back(); }},
      {"a claim added",
       [](vcl::DataPacket& p) { p.rows.push_back(p.rows[0]), p.rows.back()[3] = vcl::Variant(13); }},
      {"bill returned", [](vcl::DataPacket& p) { p.rows[0][8] = p.rows[1][8] = vcl::Variant("1"); }},
      {"bill completed", [](vcl::DataPacket& p) { p.rows.clear(); }},
  };
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.label);
    CommitFixture f(kFirstLevelAudit, {open, other});
    vcl::DataPacket stored = wbtest::StoredAsListed(*f.claims_);
    c.change(stored);
    // The fixture has queued an unchanged bill already. Without clearing it, the check would take
    // that reply first, find no difference and go on to write.
    f.host.data->ClearScript();
    f.host.data->QueueOpenSql(stored);

    f.Commit();

    // The check runs after the lock and before the work table is created. The rollback comes
    // before the message, so the transaction is already closed while the user reads it.
    EXPECT_THAT(f.host.log.Trace(),
                ElementsAre("DataCtl.BeginTran", kLock, kCheckOne, "DataCtl.RollbackTran",
                            std::string("FuncStorage.Alert ") + kBillChangedText, "Window.afterRefusal"));
  }
}

// Code 002 is not the user's 001; the tag of 1 is what lets it sign. The insert has to carry the
// code and name from the boxes, not those of the user.
TEST(AuditCommitStatements, ACodeConfirmedByTheLookupSigns) {
  CommitFixture f(kFirstLevelAudit, {{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""}});
  f.code_->SetText("002");
  f.name_->SetText("李四");
  f.code_->SetTag(1);
  f.host.data->QueueOpenSql(kOnePending);

  f.Commit();

  // Sql() returns the bare statements, so the operation name at the front of the constant is cut
  // off before comparing.
  EXPECT_THAT(f.host.log.Sql(),
              ::testing::Contains(std::string(kInsertOne).substr(std::string("DataCtl.ExecSql ").size()) +
                                  "'1001',11,'410721000001',1,10,'','002','李四')"));
  EXPECT_EQ(f.host.log.Count("CommitTran"), 1u);
}

TEST(AuditCommitStatements, AFailureBeforeTheCommitRollsBackAndShowsTheFailureOnly) {
  CommitFixture f(kSecondLevelAudit, {{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""}});
  // Fails the call that applies the work table, when the transaction is open and the rows are
  // already written to that table.
  f.host.data->FailWhen("ExecProc", "Pro_MzTcCheck '2'", "claim has not passed the first level");

  f.Commit();

  const auto ops = f.host.log.Operations();
  ASSERT_GE(ops.size(), 3u);
  // The rollback precedes the message, and nothing follows it. The message is the general one of
  // the level; the text of the raised error is not shown.
  EXPECT_THAT(std::vector<std::string>(ops.end() - 2, ops.end()),
              ElementsAre("DataCtl.RollbackTran", "FuncStorage.Alert"));
  EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre("二级审核失败"));
  EXPECT_EQ(f.host.log.Count("CommitTran"), 0u);
  EXPECT_EQ(f.host.log.Count("afterCommit"), 0u);
}

TEST(AuditCommitStatements, AKeyThatIsNotANumberFailsTheCommitInsteadOfEnteringTheStatement) {
  // DiagNo goes into the insert without quotes, so it has to be a number. The check still passes
  // because the stored reply is built from the same list.
  CommitFixture f(kFirstLevelAudit, {{"1001", "11 or 1=1", "410721000001", "1", "Y", "N", "1", "10", ""}});

  f.Commit();

  // The second ExecSql is the creation of the work table. No further one follows, so the failure
  // comes before the insert is sent.
  EXPECT_THAT(f.host.log.Operations(),
              ElementsAre("DataCtl.BeginTran", "DataCtl.ExecSql", "DataCtl.OpenSql", "DataCtl.ExecSql",
                          "DataCtl.RollbackTran", "FuncStorage.Alert"));
  EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre("一级审核失败"));
}

TEST(AuditCommitStatements, AFailingReloadAfterTheCommitIsNotRolledBackNorCalledAFailure) {
  CommitFixture f(kFirstLevelAudit, {{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""}});
  f.failReload = true;

  f.Commit();

  const auto ops = f.host.log.Operations();
  // The reload runs after CommitTran, when the audit is already stored. Its error therefore gets a
  // message of its own; the failure text of the level would lead the user to audit again.
  EXPECT_THAT(
      std::vector<std::string>(ops.end() - 4, ops.end()),
      ElementsAre("DataCtl.CommitTran", "FuncStorage.ShowHint", "Window.afterCommit", "FuncStorage.Alert"));
  EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre(kReloadFailedText));
  EXPECT_EQ(f.host.log.Count("RollbackTran"), 0u);
}

TEST(AuditCommitStatements, AFailingRollbackStillShowsTheFailure) {
  CommitFixture f(kFirstLevelAudit, {{"1001", "11", "410721000001", "1", "Y", "N", "1", "10", ""}});
  // Dropping the work table comes late, after the procedure has applied it, but still before the
  // commit, so its failure has to undo the whole audit.
  f.host.data->FailWhen("ExecSql", "DROP TABLE", "connection lost");
  f.host.data->FailWhen("RollbackTran", "", "connection lost");

  f.Commit();

  // Exactly one message, the one for the failed audit: the second error, raised by the rollback,
  // neither replaces it nor escapes from the commit.
  EXPECT_THAT(f.host.log.ArgsOf("Alert"), ElementsAre("一级审核失败"));
}

}  // namespace
