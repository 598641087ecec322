#pragma once
// Files that hold health data or password hashes: created readable by their owner only, and put in
// place only when they are whole.
#include <string>

namespace win32 {

/// Creates the directory and its parents; the directory itself becomes reachable by its owner only.
void MakeOwnerOnlyDirectory(const std::string& path);
/// Creates an empty file readable and writable by its owner only; false when it existed (left as it is).
bool CreateOwnerOnlyFile(const std::string& path);
/// Creates a new empty owner-only file whose name is `prefix` and a few random characters; its path.
std::string CreateUniqueOwnerOnlyFile(const std::string& prefix);
/// Makes an existing file readable and writable by its owner only.
void RestrictToOwner(const std::string& path);
/// Renames `from` to `to` in one step unless `to` exists; false (and `from` left) when it does.
bool RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace win32
