/*
 * Checks the separate ties a component has to its owner, which finds it by name and refuses
 * duplicate names, and to its parent, which counts it as a child; deleting a component undoes
 * both.
 */
#include <gtest/gtest.h>

#include "platform/support/ScriptedApplication.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using namespace vcl;

TEST(Components, OwnerFindsByNameWithoutCaseAndDeletesWhatItOwns) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetName("PnlBtn");
  auto* edit = new TEdit(form);
  edit->SetName("EdtViserCode");
  edit->SetParent(panel);
  EXPECT_EQ(form->FindComponent("pnlbtn"), panel);
  EXPECT_EQ(form->FindComponent("EDTVISERCODE"), edit);
  EXPECT_EQ(form->FindComponent("Missing"), nullptr);
  // The button already belongs to the form when SetName throws, so deleting the form frees it too.
  EXPECT_THROW((new TButton(form))->SetName("pnlBTN"), EComponentError);
  EXPECT_EQ(panel->ControlCount(), 1);
  delete edit;  // leaves its owner and its parent
  EXPECT_EQ(form->FindComponent("EdtViserCode"), nullptr);
  EXPECT_EQ(panel->ControlCount(), 0);
  delete form;
}

}  // namespace
