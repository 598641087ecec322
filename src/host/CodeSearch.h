#pragma once
// "Tavrin.CodeSearch": the host's code lookup dialog.
#include <string>

#include "platform/ole/ComObj.h"

namespace host {

inline constexpr const char* kCodeSearchProgId = "Tavrin.CodeSearch";

class CodeSearch : public ole::AutomationObject {
 public:
  ~CodeSearch() override;

  /// Forgets the previous lookup's settings and choice.
  virtual void Init() = 0;
  virtual void SetTable(const std::string& table) = 0;
  /// Fields with their column titles, as the caller lists them.
  virtual void SetFieldList(const std::string& fieldList) = 0;
  virtual void SetWhere(const std::string& where) = 0;
  virtual void SetOrderBy(const std::string& orderBy) = 0;
  virtual void SetCustomField(const std::string& customField) = 0;
  virtual void SetCodeType(const std::string& codeType) = 0;
  virtual void SetCode(const std::string& code) = 0;
  /// Runs the lookup (modal).
  virtual void Show() = 0;
  /// The chosen row's value in the column titled so; empty when nothing was chosen.
  virtual std::string GetCodeValue(const std::string& title) = 0;
};

}  // namespace host
