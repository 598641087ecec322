#pragma once
// TFrmAuditTrail: one claim's audit trail, read-only, oldest change first (who, when, what, the
// amount and opinion before and after). Opened modally from the claim lists' and history grid's popup.
#include <string>

#include "platform/dx/DBGrid.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TFrmAuditTrail : public vcl::TForm {
 public:
  /// Builds the window; the trail is read when it is shown.
  explicit TFrmAuditTrail(vcl::TComponent* owner);

  // The claim key, set by the opener before showing the window.
  std::string OrgCode, CoopMedCode, IDNo, DiagNo;

  vcl::TClientDataSet* CdsTrail = nullptr;
  vcl::TDataSource* DSTrail = nullptr;
  dx::TdxDBGrid* DBGTrail = nullptr;
  vcl::TPanel* PnlTrailBottom = nullptr;
  vcl::TButton* btnTrailClose = nullptr;

  /// Reads the claim's trail rows into the grid.
  void FormShow(vcl::TObject* sender);
};
