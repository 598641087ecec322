#pragma once
// On PostgreSQL a comparison of texts compares their keys, (tsql.ci(x) COLLATE "C"), as the office's
// collation compares (tsql/PostgresPrinter.*); an index over a plain text column cannot serve it.
// Every index with text columns, primary keys included, therefore has a companion over the keys of
// those columns (the other columns as they are), named after it with "_ci". The plain index stays:
// the primary key's and the foreign keys' checks use it.
#include <string>
#include <vector>

namespace db {

class Connection;

/// The CREATE INDEX statements of the companions that the indexes of the current schema lack.
std::vector<std::string> MissingCaseBlindIndexes(Connection& connection);

/// Creates the missing companions inside the caller's transaction.
void AddCaseBlindIndexes(Connection& connection);

}  // namespace db
