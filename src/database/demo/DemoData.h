#pragma once
// A demo database a county audit office would recognise, generated deterministically from a seed.
#include <cstdint>
#include <string>

namespace db {

class Session;

struct DemoOptions {
  int bills = 30;         ///< bills in all three states together
  int claimsPerBill = 6;  ///< claims of every bill, unless the sizes vary
  /// Bills of varied sizes, as offices see them: most have a handful of claims, some a few dozen, and
  /// about one in thirty a great many (up to `largestBill`).
  bool variedBillSizes = false;
  int largestBill = 0;
  int itemsPerClaim = 5;
  std::uint64_t seed = 20240301;
};

/// The options for a scale factor: scale 1 is the default size (six claims a bill), scale n has n
/// times the bills, of varied sizes, the largest with about 100 x n claims (at most 10,000).
DemoOptions DemoOptionsForScale(int scale, std::uint64_t seed);

/// Fills an empty schema (CreateSchema) with areas, institutions, households and accounts, persons,
/// bills in states '2', '3' and '4' with claims and fee items, users, roles and audit assignments.
/// Runs in the session's transaction when one is open, else in its own.
void GenerateDemoData(Session& session, const DemoOptions& options);

/// Creates the file with schema and demo data, owner-only, whole or not at all (WriteNewSqliteFile);
/// raises when the file exists already.
void CreateDemoDatabase(const std::string& path, int scale = 1, std::uint64_t seed = DemoOptions{}.seed);
void CreateDemoDatabase(const std::string& path, const DemoOptions& options);

/// The same at a database URL: "sqlite:PATH" (the file must not exist) or a PostgreSQL server, where
/// the database is created when missing and must not hold the scheme's tables yet.
void CreateDemoDatabaseAt(const std::string& url, const DemoOptions& options);

/// Demo users (src/database/README.md lists what each shows).
inline constexpr const char* kDemoAdministrator = "001";  ///< every right, every institution
inline constexpr const char* kDemoFirstLevel = "002";     ///< rights 1-3, two assigned institutions
inline constexpr const char* kDemoSecondLevel = "003";    ///< rights 4-6, two other institutions
inline constexpr const char* kDemoOtherOrg = "004";       ///< another organisation, right 7 only
inline constexpr const char* kDemoUnassigned = "005";     ///< restricted, but no institution assigned

}  // namespace db
