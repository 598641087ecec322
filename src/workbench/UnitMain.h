#pragma once
// TFrmMzCheck: the outpatient claim audit workbench window.
#include "platform/vcl/Forms.h"

/// The audit workbench; the module creates it owned by the application object.
class TFrmMzCheck : public vcl::TForm {
 public:
  explicit TFrmMzCheck(vcl::TComponent* owner);
  ~TFrmMzCheck() override;
};
