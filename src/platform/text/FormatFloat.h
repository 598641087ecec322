#pragma once
// Display masks and money format as the original runtime library formats numbers
// (map of the platform headers: platform/vcl/Classes.h).
#include <string>
#include <string_view>

namespace vcl {

/// The locale's number and currency conventions. The default is zh_CN: "￥", grouping by three
/// with ",", "." as decimal point, "￥1" for amounts and "￥-1" for negative ones, two decimals.
struct TFormatSettings {
  std::string currencyString = "￥";
  int currencyFormat = 0;  ///< 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int negCurrFormat = 2;   ///< 0 "($1)" ... 2 "$-1" ... 15 "(1 $)", as the original platform numbers them
  char thousandSeparator = ',';
  char decimalSeparator = '.';
  int currencyDecimals = 2;
};

const TFormatSettings& FormatSettings();
/// Replaces the process's conventions (a backend may read them from the system).
void SetFormatSettings(const TFormatSettings& settings);

/// Formats a number with a mask of sections "positive;negative;zero": 0 a digit, # an optional
/// digit, . the decimal point, , anywhere in the number turns on grouping by three, text in quotes
/// and other characters are copied ("￥,0.00;-￥,0.00" gives "￥1,234.50" and "-￥0.50"). Rounds half
/// away from zero on the 15 significant digits of a double. A negative number with one section gets
/// a leading "-"; a number that rounds to zero counts as zero.
std::string FormatFloat(std::string_view mask, double value);
/// A cell's text through a mask: a text that is a number (blanks around it allowed) is formatted,
/// any other text (the empty one included) is shown as it stands.
std::string FormatMaskText(std::string_view mask, std::string_view text);
/// Money format "%[-][width][.precision]M" ("%11.2M"): currency symbol, grouping, the given
/// decimals (the locale's when omitted), right-aligned in `width` characters ("-": left-aligned).
/// EConvertError for any other format.
std::string FormatMoney(std::string_view format, double value);
/// The locale's money text of an amount with `decimals` decimals ("￥1,234.50", "￥-3.00").
std::string CurrencyText(double value, int decimals);
/// The value rounded half away from zero to `decimals` places on its 15 significant digits, as the
/// masks round it (10.005 gives 10.01, although the double lies below 10.005).
double RoundDecimals(double value, int decimals);

}  // namespace vcl
