/*
 * Passes the owner to the form and sets the caption.
 */
#include "workbench/UnitMain.h"

TFrmMzCheck::TFrmMzCheck(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetCaption("门诊统筹审核(个人)");
}

TFrmMzCheck::~TFrmMzCheck() = default;
