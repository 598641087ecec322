// The per-user registry file. One key per "[ROOT\path]" header, one value per line as
// "name"="data" in the order first written; backslash escapes \\ \" \n \r inside the quotes.
// A write takes an exclusive lock, reads, changes and replaces the whole file by a rename.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"
#include "platform/win32/RegistryFile.h"

namespace win32::registry_file {

namespace {

namespace fs = std::filesystem;

// One header of the file with the values listed under it, both in file order, which Save writes
// back unchanged.
struct StoredKey {
  KeyPath path;
  std::vector<RegistryValue> values;
};

fs::path ConfigDirectory() {
  // A relative XDG_CONFIG_HOME is ignored, since it would move the store with the current
  // directory. HOME comes next, then the user's entry in the password database.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config";
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
    return fs::path(user->pw_dir) / ".config";
  throw vcl::Exception("无法确定用户配置目录");
}

fs::path StoreDirectory() { return ConfigDirectory() / "quelvar"; }

// Escaping line breaks keeps each value on one line, which Load relies on. The text a"b\c becomes
// "a\"b\\c", and Unquote reverses it.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + '"';
}

/// Reads a quoted text at `at` (just past it afterwards); nullopt when the line holds none there.
std::optional<std::string> Unquote(std::string_view line, std::size_t& at) {
  // Without an opening quote, `at` is left where it was.
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return out;
    }
    if (c == '\\' && at + 1 < line.size()) {
      c = line[++at];
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    out += c;
  }
  // The line ended before a closing quote, so the text is incomplete and is not returned.
  return std::nullopt;
}

// Compares the root and only the first `parts` parts, so {"Software", "X"} matches {"Software"}
// when `parts` is 1. A caller that wants the very same key must also compare the part counts; with
// 0 only the roots matter.
bool SameKey(const KeyPath& a, const KeyPath& b, std::size_t parts) {
  if (a.root != b.root || a.parts.size() < parts || b.parts.size() < parts) return false;
  for (std::size_t i = 0; i < parts; ++i) {
    if (!vcl::SameText(a.parts[i], b.parts[i])) return false;
  }
  return true;
}

// Load splits this line at the backslashes again: root HKEY_CURRENT_USER with parts Software and X
// becomes [HKEY_CURRENT_USER\Software\X].
std::string Header(const KeyPath& key) {
  std::string header = "[" + key.root;
  for (const auto& part : key.parts) header += "\\" + part;
  return header + "]";
}

// A file that does not exist gives an empty list. Headers start a key and value lines join the
// latest one; other lines, such as the comment that Save writes at the top, are skipped.
std::vector<StoredKey> Load(const fs::path& file) {
  std::vector<StoredKey> keys;
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  // Present but unreadable: a write would replace every other key with nothing.
  if (!in && fs::exists(file, error)) throw vcl::Exception("无法读取注册表文件: " + file.string());
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Value lines start with a quote, so a value containing brackets is not taken for a header.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      StoredKey key;
      std::stringstream parts(line.substr(1, line.size() - 2));
      std::getline(parts, key.path.root, '\\');
      for (std::string part; std::getline(parts, part, '\\');) key.path.parts.push_back(part);
      keys.push_back(std::move(key));
      continue;
    }
    std::size_t at = 0;
    auto name = Unquote(line, at);
    // A value before the first header belongs to no key, and keys.back() below needs at least one.
    if (!name || keys.empty() || at >= line.size() || line[at] != '=') continue;
    ++at;
    auto data = Unquote(line, at);
    if (data) keys.back().values.push_back({std::move(*name), std::move(*data)});
  }
  return keys;
}

// Replaces the whole file with `keys`, so the caller must pass everything that Load returned, with
// its change applied, and hold the exclusive lock since before that Load.
void Save(const fs::path& directory, const std::vector<StoredKey>& keys) {
  std::string text = "; Quelvar's registry of this user\n";
  for (const StoredKey& key : keys) {
    text += Header(key.path) + "\n";
    for (const auto& value : key.values) text += Quoted(value.name) + "=" + Quoted(value.data) + "\n";
  }
  // Created in the store's own directory, because a rename replaces the target in one step only
  // within one file system.
  std::string temporary = (directory / "registry.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());  // owner-only from the start
  if (fd < 0) throw vcl::Exception("无法写入注册表文件");
  bool written = true;
  // write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted call is
  // repeated; a result of 0 or another error stops the loop.
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // The call stands before `&& written` so that it runs even after a failed write; the same order
  // below makes sure the descriptor is closed. Syncing before the rename keeps a crash from
  // leaving the final name on data that never reached the disk.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), (directory / "registry").c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw vcl::Exception("无法写入注册表文件");
  }
}

/// Holds the store's lock file locked for the life of the object.
class StoreLock {
 public:
  StoreLock(const fs::path& directory, int operation) {
    // The lock has its own file because Save replaces "registry" by a rename: a lock on that file
    // would stay with the old one, and the next process would lock the new one without waiting.
    fd_ = ::open((directory / "registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, operation);
  }
  ~StoreLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor and drop the lock while the other object still counts
  // on it.
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

std::optional<std::vector<std::string>> ValueNames(const KeyPath& key) {
  const fs::path directory = StoreDirectory();
  std::error_code missing;
  // Tested before locking, since the directory for the lock file may not exist until the first
  // write. With nothing stored yet, a root still has an empty list of names.
  if (!fs::exists(directory / "registry", missing)) {
    return key.parts.empty() ? std::optional<std::vector<std::string>>(std::in_place) : std::nullopt;
  }
  const StoreLock lock(directory, LOCK_SH);
  bool found = key.parts.empty();
  std::vector<std::string> names;
  for (const StoredKey& stored : Load(directory / "registry")) {
    if (!SameKey(stored.path, key, key.parts.size())) continue;
    found = true;  // the key itself, or a key below it
    // A key below proves that this one exists, but its values are not this key's own.
    if (stored.path.parts.size() != key.parts.size()) continue;
    for (const auto& value : stored.values) names.push_back(value.name);
  }
  if (!found) return std::nullopt;
  return names;
}

void Write(const KeyPath& key, const std::vector<RegistryValue>& values) {
  // A header is one line, so a line break in a part would split it. The check comes before the
  // directory or any file is created.
  for (const auto& part : key.parts) {
    if (part.find_first_of("\r\n") != std::string::npos) throw vcl::Exception("注册表项名称无效: " + part);
  }
  const fs::path directory = StoreDirectory();
  // Must come before the lock, whose file is opened in this directory.
  MakeOwnerOnlyDirectory(directory.string());
  // Held from before Load until after Save; a change that another writer saved in between would
  // otherwise be overwritten.
  const StoreLock lock(directory, LOCK_EX);
  std::vector<StoredKey> keys = Load(directory / "registry");
  auto stored = std::find_if(keys.begin(), keys.end(), [&](const StoredKey& k) {
    return k.path.parts.size() == key.parts.size() && SameKey(k.path, key, key.parts.size());
  });
  // Inserting may move the vector's storage, so the iterator is taken anew from insert.
  if (stored == keys.end()) stored = keys.insert(keys.end(), StoredKey{key, {}});
  for (const RegistryValue& value : values) {
    auto same = std::find_if(stored->values.begin(), stored->values.end(),
                             [&](const RegistryValue& v) { return vcl::SameText(v.name, value.name); });
    if (same != stored->values.end()) {
      // Only the data changes: the value keeps its place and the spelling of its name. If `values`
      // names one value twice, the later data wins.
      same->data = value.data;
    } else {
      stored->values.push_back(value);
    }
  }
  // Saved once after all values are set, so a reader sees either none of them or all.
  Save(directory, keys);
}

}  // namespace win32::registry_file
