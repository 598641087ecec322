#include "desktop/DataDirectory.h"

#include <cstdlib>
#include <ostream>

#include "database/DatabaseError.h"
#include "database/demo/DemoData.h"
#include "database/sqlite/SqliteConnection.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/OwnerFiles.h"

namespace desktop {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool HasSchemeTables(const std::filesystem::path& file) {
  try {
    return db::SqliteConnection(file.string()).DescribeTable("P_user").has_value();
  } catch (const db::DatabaseError&) {
    return false;  // not a database at all
  }
}

}  // namespace

std::filesystem::path DataDirectory(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home) {
  // The XDG rule: a relative XDG_DATA_HOME is invalid and is ignored.
  if (xdgDataHome && !xdgDataHome->empty() && std::filesystem::path(*xdgDataHome).is_absolute()) {
    return std::filesystem::path(*xdgDataHome) / "quelvar";
  }
  if (home && !home->empty()) return std::filesystem::path(*home) / ".local" / "share" / "quelvar";
  throw vcl::Exception("no data directory: neither XDG_DATA_HOME nor HOME is set");
}

std::filesystem::path DataDirectoryFromEnvironment() {
  return DataDirectory(Env("XDG_DATA_HOME"), Env("HOME"));
}

std::filesystem::path DemoDatabaseIn(const std::filesystem::path& dataDir, int scale, std::ostream& say) {
  const std::filesystem::path file = dataDir / "quelvar.db";
  if (std::filesystem::exists(file)) {
    if (HasSchemeTables(file)) return file;
    // A first start of an older release, killed while it wrote the demo, left the file without its
    // tables: keep it aside and write the demo anew.
    const std::string aside = file.string() + ".broken";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code ignored;
      std::filesystem::rename(file.string() + suffix, aside + suffix, ignored);
    }
    say << "quelvar-desktop: the demo database " << file.string() << " has no tables; moved to " << aside
        << "\n";
  }
  win32::MakeOwnerOnlyDirectory(dataDir.string());
  say << "quelvar-desktop: creating the demo database " << file.string() << "\n";
  try {
    db::CreateDemoDatabase(file.string(), scale);
  } catch (const db::DatabaseError&) {
    // A second program starting at the same moment may have put its demo database in place first.
    if (!std::filesystem::exists(file)) throw;
  }
  return file;
}

}  // namespace desktop
