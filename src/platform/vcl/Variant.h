#pragma once
// A typed field value as record sets carry it: null, whole number, float, text or date-time.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vcl {

/// A calendar date and time of day, to the millisecond; no time zone.
struct TDateTime {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;

  auto operator<=>(const TDateTime&) const = default;
  /// "yyyy-mm-dd" when the time is midnight, else "yyyy-mm-dd hh:nn:ss" (the list text form).
  std::string ToText() const;
  /// "yyyy-mm-dd hh:nn:ss[.zzz]" always.
  std::string ToIsoText() const;
  /// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" or with a "T"; nullopt for anything else.
  static std::optional<TDateTime> Parse(std::string_view text);
};

enum class TFieldType { ftUnknown, ftInteger, ftFloat, ftString, ftDateTime };

/// One field value. Text() is the text form the lists show (NULL gives the empty text).
class Variant {
 public:
  Variant() = default;
  Variant(std::int64_t value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  Variant(int value) : value_(static_cast<std::int64_t>(value)) {}  // NOLINT
  Variant(double value) : value_(value) {}  // NOLINT
  Variant(std::string value) : value_(std::move(value)) {}  // NOLINT
  Variant(const char* value) : value_(std::string(value)) {}  // NOLINT
  Variant(TDateTime value) : value_(value) {}  // NOLINT

  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  TFieldType Type() const;
  /// The value as a whole number; a float is rounded, a text converted (EConvertError if not a number).
  std::int64_t AsInteger() const;
  /// The value as a float; a text is converted (EConvertError if not a number); NULL is 0.
  double AsFloat() const;
  /// Same as Text().
  std::string AsString() const { return Text(); }
  std::string Text() const;

  const std::int64_t* IfInteger() const { return std::get_if<std::int64_t>(&value_); }
  const double* IfFloat() const { return std::get_if<double>(&value_); }
  const std::string* IfString() const { return std::get_if<std::string>(&value_); }
  const TDateTime* IfDateTime() const { return std::get_if<TDateTime>(&value_); }

  bool operator==(const Variant&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string, TDateTime> value_;
};

}  // namespace vcl
