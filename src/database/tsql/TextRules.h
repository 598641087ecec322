#pragma once
// How the office's database compares and measures text: its collation ignores the case of letters
// and trailing blanks, LIKE knows character sets ([a-c], [^x]), and varchar lengths count the bytes
// of the text in GBK. Every engine calls these, so that texts compare the same everywhere.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace db::tsql::runtime {

/// Compares two texts as the collation does: ASCII letters without regard to case, trailing blanks
/// ignored; otherwise by code point. Negative, zero or positive.
int CompareText(std::string_view a, std::string_view b);

/// T-SQL LIKE: % any run, _ one character, [abc], [a-c], [^...]; letters without regard to case;
/// trailing blanks of the text are ignored. `escape` makes the next pattern character literal.
bool Like(std::string_view text, std::string_view pattern, std::optional<char32_t> escape = std::nullopt);

/// replace(s, from, to): every occurrence of `from`, found without regard to case; an empty `from`
/// leaves the text as it is.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

/// The length of a text as a column of the type counts it: characters for nvarchar/nchar (national),
/// GBK bytes for varchar/char (two for every character outside ASCII).
std::size_t TextWidth(std::string_view text, bool national);
/// The longest start of the text whose width is at most `width`; a character is never split.
std::string_view CutToWidth(std::string_view text, std::size_t width, bool national);

/// Number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

}  // namespace db::tsql::runtime
