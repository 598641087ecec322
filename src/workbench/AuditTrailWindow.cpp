/*
 * Builds a read-only grid window entirely in code and fills it with the trail of one claim. The
 * opener constructs the form, sets the four key fields and then shows it; showing triggers the
 * query, whose rows reach the grid through the dataset and its data source.
 */
#include "workbench/AuditTrailWindow.h"

#include "host/SqlLiteral.h"
#include "workbench/ModuleParams.h"
#include "workbench/PublicFun.h"

namespace {

// The template argument picks the column class, and returning that type lets the caller set
// options only that class has, such as a currency format. The field name also forms the component
// name, as in DBGTrail_LogTime.
template <class T>
T* Column(dx::TdxDBGrid* grid, const char* field, const char* caption, int width) {
  T* column = grid->CreateColumn<T>();
  column->SetName(std::string("DBGTrail_") + field);
  column->SetFieldName(field);
  column->SetCaption(caption);
  column->SetWidth(width);
  column->SetReadOnly(true);
  column->SetDisableEditor(true);
  return column;
}

}  // namespace

TFrmAuditTrail::TFrmAuditTrail(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("FrmAuditTrail");
  SetCaption("审核记录");
  SetClientWidth(900);
  SetClientHeight(360);
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetPosition(vcl::TPosition::poScreenCenter);
  SetFont(vcl::TFont{});

  // The form is passed as owner and frees its components in VCL, so the raw pointers need no
  // delete.
  CdsTrail = new vcl::TClientDataSet(this);
  CdsTrail->SetName("CdsTrail");
  DSTrail = new vcl::TDataSource(this);
  DSTrail->SetName("DSTrail");
  DSTrail->SetDataSet(CdsTrail);

  PnlTrailBottom = new vcl::TPanel(this);
  PnlTrailBottom->SetName("PnlTrailBottom");
  PnlTrailBottom->SetParent(this);
  PnlTrailBottom->SetAlign(vcl::TAlign::alBottom);
  PnlTrailBottom->SetHeight(40);
  PnlTrailBottom->SetCaption("");
  btnTrailClose = new vcl::TButton(this);
  btnTrailClose->SetName("btnTrailClose");
  btnTrailClose->SetParent(PnlTrailBottom);
  btnTrailClose->SetCaption("关闭(&C)");
  // The button ends at 875 of the 900 client width and at 33 of the panel's height of 40; change
  // these sizes together.
  btnTrailClose->SetBounds(800, 8, 75, 25);
  btnTrailClose->OnClick = [this](vcl::TObject*) { Close(); };

  DBGTrail = new dx::TdxDBGrid(this);
  DBGTrail->SetName("DBGTrail");
  DBGTrail->SetParent(this);
  DBGTrail->SetAlign(vcl::TAlign::alClient);
  // Options is edited as a copy, so the changes take effect only through SetOptions; the flags not
  // named here keep their values.
  dx::TdxTreeListOptions options = DBGTrail->Options();
  options.rowSelect = true;
  options.editing = false;
  options.flat = true;
  DBGTrail->SetOptions(options);
  // The field names must match the column names returned by the select in FormShow.
  Column<dx::TdxDBGridColumn>(DBGTrail, "LogTime", "时间", 130);
  Column<dx::TdxDBGridColumn>(DBGTrail, "Action", "操作", 70);
  Column<dx::TdxDBGridColumn>(DBGTrail, "UserCode", "操作人代码", 70);
  Column<dx::TdxDBGridColumn>(DBGTrail, "UserName", "操作人", 60);
  Column<dx::TdxDBGridColumn>(DBGTrail, "FeeNo", "费用序号", 60);
  // The first letter picks the caption, so another field added here would get the new-amount
  // caption unless it starts with O.
  for (const char* field : {"OldFee", "NewFee"}) {
    auto* amount =
        Column<dx::TdxDBGridCurrencyColumn>(DBGTrail, field, field[0] == 'O' ? "原金额" : "新金额", 85);
    amount->SetDisplayFormat("￥,0.00;-￥,0.00");
    amount->SetAlignment(vcl::TAlignment::taRightJustify);
  }
  Column<dx::TdxDBGridColumn>(DBGTrail, "OldRemark", "原意见", 150);
  Column<dx::TdxDBGridColumn>(DBGTrail, "NewRemark", "新意见", 150);
  DBGTrail->SetDataSource(DSTrail);

  // The query waits for the show event because the key fields are still empty while the
  // constructor runs.
  OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
}

void TFrmAuditTrail::FormShow(vcl::TObject*) {
  // Style 120 turns the time into text like 2000-01-31 08:05:00, which sorts in time order. Header
  // rows from TrailBillHeader have a null claim key, so this condition never selects them.
  OpenSqlData(
      *ModuleParams().DataCtl,
      "select convert(varchar(19),LogTime,120) as LogTime,Action,UserCode,UserName,FeeNo,OldFee,NewFee,"
      "OldRemark,NewRemark from l_AuditTrail where OrgCode=" +
          host::QuotedStr(OrgCode) + " and CoopMedCode=" + host::QuotedStr(CoopMedCode) + " and IDNo=" +
          host::SqlInteger(IDNo) + " and DiagNo=" + host::SqlInteger(DiagNo) + " order by LogTime",
      *CdsTrail);
}
