#pragma once
// The parsed filter of a client dataset (map of the model: Classes.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Variant.h"

namespace vcl {

/// A filter text parsed once and evaluated per record. Grammar (keywords without letter case):
///   expr := and {OR and};  and := unary {AND unary};  unary := NOT unary | primary
///   primary := '(' expr ')' | operand (op operand | IS [NOT] NULL)
///   operand := field | 'text' (quotes doubled inside) | number;  op := = <> != < > <= >=
/// A field is a name or a [bracketed name]. A comparison with NULL is false; numbers compare as
/// numbers, a text with a number as numbers when the text is one, texts byte by byte.
class TFilterExpression {
 public:
  struct Node;
  /// Resolves a field name to its position, -1 when the dataset has no such field.
  using FieldResolver = std::function<int(std::string_view name)>;

  /// Parses `text`; EDatabaseError naming the position for malformed text or an unknown field.
  /// An empty (or blank) text gives an expression that every record passes.
  static std::shared_ptr<TFilterExpression> Parse(std::string_view text, const FieldResolver& resolve);
  ~TFilterExpression();
  bool Matches(const std::vector<Variant>& row) const;

 private:
  explicit TFilterExpression(std::unique_ptr<Node> root);
  std::unique_ptr<Node> root_;
};

}  // namespace vcl
