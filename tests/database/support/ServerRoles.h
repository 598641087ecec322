#pragma once
// Login roles of one test on the test run's PostgreSQL server (QUELVAR_TEST_PG_URL): named after the
// test program's pid, dropped at destruction, which must come after the databases that name them.
#include <unistd.h>

#include <string>
#include <vector>

#include "database/postgres/PostgresAdmin.h"
#include "database/postgres/PostgresConnection.h"
#include "database/support/DemoDatabase.h"

namespace dbtest {

class ServerRoles {
 public:
  ServerRoles() : server_(db::PostgresConninfo(PostgresServerUrl()), false) {}
  ~ServerRoles() {
    for (auto it = names_.rbegin(); it != names_.rend(); ++it) {
      try {
        server_.Execute("DROP ROLE IF EXISTS " + *it);
      } catch (const std::exception&) {
      }
    }
  }
  ServerRoles(const ServerRoles&) = delete;
  ServerRoles& operator=(const ServerRoles&) = delete;

  /// A new login role "quelvar_<name>_<pid>" without rights of its own.
  std::string Add(const std::string& name) {
    const std::string role = "quelvar_" + name + "_" + std::to_string(getpid());
    server_.Execute("DROP ROLE IF EXISTS " + role);
    server_.Execute("CREATE ROLE " + role + " LOGIN");
    names_.push_back(role);
    return role;
  }

  /// The URL of a database of the server, logged in as the role.
  static std::string As(const std::string& url, const std::string& role) { return url + " user=" + role; }

 private:
  db::PostgresConnection server_;
  std::vector<std::string> names_;
};

}  // namespace dbtest
