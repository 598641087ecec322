#include "database/sqlite/SqliteFunctions.h"

#include <sqlite3.h>

#include <exception>
#include <string>

#include "database/DatabaseError.h"
#include "database/tsql/Runtime.h"

namespace db {

namespace {

namespace rt = tsql::runtime;
using vcl::Variant;

Variant ValueOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_NULL: return Variant();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Variant(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
  }
}

void Result(sqlite3_context* ctx, const Variant& v) {
  if (const std::int64_t* i = v.IfInteger()) {
    sqlite3_result_int64(ctx, *i);
  } else if (const double* f = v.IfFloat()) {
    sqlite3_result_double(ctx, *f);
  } else if (const std::string* s = v.IfString()) {
    sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(ctx);
  }
}

int IntArg(sqlite3_value* v) { return sqlite3_value_int(v); }

template <class Body>
void Guarded(sqlite3_context* ctx, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

#define TSQL_FUNCTION(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)

TSQL_FUNCTION(Add) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::Add(ValueOf(argv[0]), ValueOf(argv[1]))); });
}
TSQL_FUNCTION(Div) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::Divide(ValueOf(argv[0]), ValueOf(argv[1]))); });
}
TSQL_FUNCTION(Int) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::ToInteger(ValueOf(argv[0]))); });
}
TSQL_FUNCTION(Numeric) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::ToNumeric(ValueOf(argv[0]), IntArg(argv[1]), IntArg(argv[2]))); });
}
TSQL_FUNCTION(Float) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::ToFloat(ValueOf(argv[0]))); });
}
TSQL_FUNCTION(DateTime) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::ToDateTime(ValueOf(argv[0]))); });
}
TSQL_FUNCTION(Text) {
  (void)argc;
  Guarded(ctx, [&] {
    Result(ctx, rt::ToText(ValueOf(argv[0]), IntArg(argv[1]), IntArg(argv[2]) != 0, IntArg(argv[3]),
                           static_cast<rt::SourceKind>(IntArg(argv[4])), IntArg(argv[5])));
  });
}
TSQL_FUNCTION(StoreText) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::StoreText(ValueOf(argv[0]), IntArg(argv[1]), IntArg(argv[2]) != 0)); });
}
TSQL_FUNCTION(Str) {
  (void)argc;
  Guarded(ctx, [&] {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
    const Variant x = rt::ToFloat(ValueOf(argv[0]));
    const std::string text = rt::Str(x.AsFloat(), IntArg(argv[1]), IntArg(argv[2]));
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  });
}
TSQL_FUNCTION(Substring) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::Substring(ValueOf(argv[0]), ValueOf(argv[1]), ValueOf(argv[2]))); });
}
TSQL_FUNCTION(GetDate) {
  (void)argc;
  (void)argv;
  Guarded(ctx, [&] { Result(ctx, Variant(rt::Now())); });
}

// tsql_single: the value of the one row a scalar subquery yields; refuses a second row.
struct SingleState {
  int rows;
  sqlite3_value* value;
};
TSQL_FUNCTION(SingleStep) {
  (void)argc;
  auto* state = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, sizeof(SingleState)));
  if (!state) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (++state->rows == 1) state->value = sqlite3_value_dup(argv[0]);
}
void SingleFinal(sqlite3_context* ctx) {
  auto* state = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, 0));
  if (!state || state->rows == 0) {
    sqlite3_result_null(ctx);
    return;
  }
  if (state->rows > 1) {
    sqlite3_result_error(ctx,
                         "Subquery returned more than 1 value. This is not permitted when the subquery is used "
                         "as an expression.",
                         -1);
  } else {
    sqlite3_result_value(ctx, state->value);
  }
  sqlite3_value_free(state->value);
}

}  // namespace

void RegisterTsqlFunctions(sqlite3* db) {
  struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
  };
  static constexpr Scalar kScalars[] = {
      {"tsql_add", 2, Add, true},          {"tsql_div", 2, Div, true},
      {"tsql_int", 1, Int, true},          {"tsql_numeric", 3, Numeric, true},
      {"tsql_float", 1, Float, true},      {"tsql_datetime", 1, DateTime, true},
      {"tsql_text", 6, Text, true},        {"tsql_store_text", 3, StoreText, true},
      {"tsql_str", 3, Str, true},          {"tsql_substring", 3, Substring, true},
      {"tsql_getdate", 0, GetDate, true},
  };
  // Marked deterministic, a function without arguments is evaluated once per run of a statement:
  // getdate() is one instant for the whole statement, as in T-SQL.
  for (const auto& f : kScalars) {
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      throw EngineError(std::string("cannot register ") + f.name + ": " + sqlite3_errmsg(db));
    }
  }
  if (sqlite3_create_function_v2(db, "tsql_single", 1, SQLITE_UTF8, nullptr, nullptr, SingleStep, SingleFinal,
                                 nullptr) != SQLITE_OK) {
    throw EngineError(std::string("cannot register tsql_single: ") + sqlite3_errmsg(db));
  }
}

}  // namespace db
