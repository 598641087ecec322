// libFuzzer target of the T-SQL translator: every input is a statement text, translated and run on
// an in-memory SQLite database with the scheme's schema, inside a transaction that is rolled back.
// A refusal (a DatabaseError) is a fine answer; a crash, a sanitizer report or any other exception
// is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Session.h"
#include "database/schema/Schema.h"

namespace {

struct Database {
  Database() : connection(db::OpenDatabase("sqlite::memory:")), session(*connection) {
    db::CreateSchema(session);
  }
  std::unique_ptr<db::Connection> connection;
  db::Session session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;  // long texts add nothing the short ones do not reach
  static Database database;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  db::Session& session = database.session;
  session.Begin();
  try {
    session.Execute(text);
  } catch (const db::DatabaseError&) {
  }
  session.Rollback();
  return 0;
}
