// The narrow panels beside the claim lists and the history grid: whenever one changes size its label
// shows the caption one character below the other, centred in the panel.
#include <string>

#include "workbench/UnitMain.h"

namespace {

/// 报销明细信息, each two characters apart by line feed, carriage return, line feed, carriage return.
const std::string kSideCaption = "报\n\r\n\r销\n\r\n\r明\n\r\n\r细\n\r\n\r信\n\r\n\r息";

void CentreSideCaption(vcl::TPanel* panel, vcl::TLabel* label) {
  label->SetCaption(kSideCaption);
  // The label sized itself to the caption above; C++ division truncates toward zero, as the layout wants.
  label->SetTop((panel->Height() - label->Height()) / 2);
  label->SetLeft((panel->Width() - label->Width()) / 2);
}

}  // namespace

void TFrmMzCheck::Panel8Resize(vcl::TObject*) { CentreSideCaption(Panel8, LbNhGr); }

void TFrmMzCheck::Panel14Resize(vcl::TObject*) { CentreSideCaption(Panel14, Label5); }

void TFrmMzCheck::Panel25Resize(vcl::TObject*) { CentreSideCaption(Panel25, Label19); }
