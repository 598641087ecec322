#pragma once
// The errors of the scheme database: translator errors carry the position and offending token.
#include <cstddef>
#include <string>

#include "platform/vcl/SysUtils.h"

namespace db {

/// Base of every failure the database layer raises.
class DatabaseError : public vcl::Exception {
 public:
  using vcl::Exception::Exception;
  ~DatabaseError() override;
};

/// A T-SQL text the translator cannot read or does not support.
class SqlError : public DatabaseError {
 public:
  /// position is 1-based and counts characters (not bytes) of the statement text.
  SqlError(const std::string& what, std::size_t position, std::string token);
  ~SqlError() override;
  std::size_t Position() const { return position_; }
  const std::string& Token() const { return token_; }

 private:
  std::size_t position_;
  std::string token_;
};

/// A failure reported by the engine (constraint, missing table, busy database...).
class EngineError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
  ~EngineError() override;
};

/// A database named by its URL that is not there (an SQLite file that does not exist).
class MissingDatabaseError : public EngineError {
 public:
  MissingDatabaseError(const std::string& what, std::string location)
      : EngineError(what), location_(std::move(location)) {}
  ~MissingDatabaseError() override;
  /// The file (or server database) that was asked for.
  const std::string& Location() const { return location_; }

 private:
  std::string location_;
};

/// A stored procedure refusing an action (missing bill or claim, a state that forbids it).
class ProcedureError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
  ~ProcedureError() override;
};

/// A run-time failure of a T-SQL operation: a conversion, an overflow, a subquery with two rows.
class TsqlRuntimeError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
  ~TsqlRuntimeError() override;
};

}  // namespace db
