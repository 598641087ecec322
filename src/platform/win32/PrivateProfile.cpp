/*
 * Reads and sets single keys of ini files by loading the file as a list of lines, finding the
 * section header and then scanning its lines up to the next header. A read returns the value of
 * the first matching key. A write changes or inserts one line in the list and saves the whole list
 * again. Nothing is cached between calls, so each one sees the file as it is on disk.
 */
#include "platform/win32/PrivateProfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace win32 {

namespace {

namespace fs = std::filesystem;

// Going through u8string makes the path read the bytes as UTF-8; a plain narrow string would be
// decoded with the code page on Windows.
fs::path PathFromUtf8(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct IniText {
  std::vector<std::string> lines;  // without line ends
  bool crlf = false;               // the file's own line end; new files take the platform's
};

// An empty file gives an IniText without lines, not nullopt, so a caller can tell it from a file
// that could not be opened.
std::optional<IniText> Load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::string content(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (!in && size > 0) return std::nullopt;
  // A byte order mark left in place would stand before the first '[' and hide that header from
  // SectionOf.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  IniText text;
  // One CRLF anywhere marks the whole text as CRLF, and Save then ends each line that way.
  text.crlf = content.find("\r\n") != std::string::npos;
  std::size_t start = 0;
  // "a=1\n\nb=2\n" gives "a=1", "" and "b=2". The final newline adds no empty line, because start
  // then equals the size; without a final newline the last line is still kept.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text.lines.push_back(std::move(line));
    start = end + 1;
  }
  return text;
}

/// The section name of a header line, or nullopt for any other line.
std::optional<std::string> SectionOf(std::string_view line) {
  const std::string trimmed = vcl::Trim(line);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const auto close = trimmed.find(']');
  // "[ Main ] text" gives "Main". Without a closing bracket the rest of the line is the name, so
  // "[Main" gives "Main" too.
  return vcl::Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? close : close - 1));
}

/// The key of a "key=value" line, or nullopt for a line without one.
std::optional<std::string> KeyOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string key = vcl::Trim(line.substr(0, equals));
  // "; a=1" splits into the key "; a", which the leading semicolon marks as a comment; "=5" has no
  // key at all.
  if (key.empty() || key.front() == ';') return std::nullopt;
  return key;
}

// Expects a line that KeyOf accepted, so an '=' is present. The split is at the first one:
// path="a=b" gives a=b. A lone quote is kept, since a pair needs two characters.
std::string ValueOf(std::string_view line) {
  std::string value = vcl::Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

/// Index of the first header of the section, or lines.size().
std::size_t FindSection(const IniText& text, std::string_view section) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (auto name = SectionOf(text.lines[i]); name && SameName(*name, section)) return i;
  }
  // lines.size() can never be a header's index, so callers compare with it to learn that the
  // section is missing.
  return text.lines.size();
}

/// One past the section's last line (the next header or the end of the file).
std::size_t SectionEnd(const IniText& text, std::size_t header) {
  std::size_t i = header + 1;
  while (i < text.lines.size() && !SectionOf(text.lines[i])) ++i;
  return i;
}

// A line break in a name or value would become extra lines when saved and could start a new key or
// section.
void CheckSingleLine(std::string_view what, std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    throw vcl::Exception("配置项" + std::string(what) + "不能含有换行: " + std::string(text));
  }
}

void Save(const fs::path& path, const IniText& text, std::string_view fileName) {
  const char* newline = text.crlf ? "\r\n" : "\n";
  std::ostringstream out;
  for (const auto& line : text.lines) out << line << newline;
  // Written beside the target and renamed over it, so a failed write never leaves half a file.
  fs::path temporary = path;
  // The temporary name is in the target's directory, so the rename stays within one file system.
  temporary += ".new";
  {
    // Binary mode keeps the chosen line ends as they are; text mode on Windows would turn "\r\n"
    // into "\r\r\n".
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    // Flushing before the test brings out errors that would otherwise stay hidden in the stream's
    // buffer until it closes.
    file.flush();
    if (!file) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw vcl::Exception("无法写入配置文件: " + std::string(fileName));
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    throw vcl::Exception("无法写入配置文件: " + std::string(fileName));
  }
}

}  // namespace

std::optional<std::string> ReadProfileString(std::string_view fileName, std::string_view section,
                                             std::string_view key) {
  const auto text = Load(PathFromUtf8(fileName));
  if (!text) return std::nullopt;
  const std::size_t header = FindSection(*text, section);
  if (header == text->lines.size()) return std::nullopt;
  // KeyOf returns trimmed names, so the wanted key must be trimmed as well to match.
  const std::string wanted = vcl::Trim(key);
  for (std::size_t i = header + 1, end = SectionEnd(*text, header); i < end; ++i) {
    if (auto name = KeyOf(text->lines[i]); name && SameName(*name, wanted)) return ValueOf(text->lines[i]);
  }
  return std::nullopt;
}

void WriteProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                        std::string_view value) {
  // The checks come before the file is touched, so a refused call changes nothing.
  CheckSingleLine("节名", section);
  CheckSingleLine("键名", key);
  CheckSingleLine("值", value);
  const fs::path path = PathFromUtf8(fileName);
  IniText text;
  std::error_code error;
  if (auto loaded = Load(path)) {
    text = std::move(*loaded);
  } else if (fs::exists(path, error)) {
    // Present but unreadable: writing a fresh file would lose every other key in it.
    throw vcl::Exception("无法读取配置文件: " + std::string(fileName));
  } else {
#ifdef _WIN32
    text.crlf = true;
#endif
  }
  const std::string wantedSection = vcl::Trim(section);
  const std::string wantedKey = vcl::Trim(key);
  const std::string line = wantedKey + "=" + std::string(value);

  const std::size_t header = FindSection(text, wantedSection);
  if (header == text.lines.size()) {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!text.lines.empty() && !vcl::Trim(text.lines.back()).empty()) text.lines.emplace_back();
    text.lines.push_back("[" + wantedSection + "]");
    text.lines.push_back(line);
    Save(path, text, fileName);
    return;
  }
  const std::size_t end = SectionEnd(text, header);
  // Stays right below the header when the section has no other text. For "[A]", "x=1", "", "[B]"
  // it moves to 2, so a new key lands after "x=1" and the blank line before "[B]" is kept.
  std::size_t insertAt = header + 1;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (auto name = KeyOf(text.lines[i]); name && SameName(*name, wantedKey)) {
      // The whole line is replaced, so the key takes the caller's spelling. Later duplicates stay,
      // but ReadProfileString stops at this first one.
      text.lines[i] = line;
      Save(path, text, fileName);
      return;
    }
    if (!vcl::Trim(text.lines[i]).empty()) insertAt = i + 1;  // after the section's last non-blank line
  }
  text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
  Save(path, text, fileName);
}

}  // namespace win32
