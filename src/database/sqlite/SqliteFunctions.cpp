/*
 * Makes the T-SQL runtime callable from SQL on one SQLite connection. RegisterTsqlFunctions
 * attaches the scalar callbacks, a collation and the aggregate tsql_single. A scalar callback
 * reads its arguments as Variants through ValueOf, hands them to the runtime and stores the answer
 * with Result or a direct sqlite3_result call, inside Guarded so that a runtime exception becomes
 * an SQL error. Only tsql_single keeps state between calls, in memory that SQLite owns for each
 * group. Registration must come before a statement that uses these names is prepared.
 */
#include "database/sqlite/SqliteFunctions.h"

#include <sqlite3.h>

#include <exception>
#include <optional>
#include <string>

#include "database/DatabaseError.h"
#include "database/tsql/Runtime.h"
#include "database/tsql/SqlitePrinter.h"

namespace db {

namespace {

namespace rt = tsql::runtime;
using vcl::Variant;

Variant ValueOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return Variant(sqlite3_value_double(v));
    case SQLITE_NULL:
      return Variant();
    default: {
      // The text is fetched before its byte count because fetching may convert the value to UTF-8,
      // and the count must be that of the converted text. Blobs take this branch too.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, since the Variant is usually a
    // temporary that dies when the callback returns.
    sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(ctx);
  }
}

// SQLite reads NULL as 0 here, so a flag argument that is NULL counts as false.
int IntArg(sqlite3_value* v) { return sqlite3_value_int(v); }

// Decodes the first UTF-8 character of a text that must not be empty and must start with a
// non-ASCII lead byte; an ASCII byte would be taken for the lead of a two-byte sequence.
char32_t DecodeFirst(const std::string& text) {
  const auto first = static_cast<unsigned char>(text[0]);
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
  // extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9.
  const int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
  char32_t cp = first & (0x3F >> extra);
  for (int k = 1; k <= extra && k < static_cast<int>(text.size()); ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(k)]) & 0x3F);
  }
  return cp;
}

/// The office's collation: letters without regard to case, trailing blanks ignored.
int CompareCollated(void*, int aLength, const void* a, int bLength, const void* b) {
  // SQLite passes byte counts and does not promise a terminating zero, so the views are built from
  // the lengths.
  return rt::CompareText(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aLength)),
                         std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bLength)));
}

// Runs a callback's body and reports a std::exception as the statement's error. An exception must
// not leave the callback, because its caller is SQLite's C code, which cannot unwind it.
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
TSQL_FUNCTION(Mod) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::Modulo(ValueOf(argv[0]), ValueOf(argv[1]))); });
}
tsql::IntegerKind KindArg(sqlite3_value* v) {
  const int code = sqlite3_value_int(v);
  // A code outside the enumeration falls back to the widest kind instead of being cast to an
  // enumerator that does not exist.
  if (code < 0 || code > static_cast<int>(tsql::IntegerKind::kBigInt)) return tsql::IntegerKind::kBigInt;
  return static_cast<tsql::IntegerKind>(code);
}
TSQL_FUNCTION(Int) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::ToInteger(ValueOf(argv[0]), KindArg(argv[1]))); });
}
TSQL_FUNCTION(Checked) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::CheckedInteger(ValueOf(argv[0]), KindArg(argv[1]))); });
}
TSQL_FUNCTION(Round) {
  (void)argc;
  Guarded(ctx, [&] { Result(ctx, rt::Round(ValueOf(argv[0]), ValueOf(argv[1]))); });
}
TSQL_FUNCTION(Replace) {
  (void)argc;
  Guarded(ctx, [&] {
    // One NULL argument makes the whole result NULL, and this has to be settled before Text() is
    // taken from the values.
    for (int i = 0; i < 3; ++i) {
      if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    }
    Result(ctx,
           Variant(rt::Replace(ValueOf(argv[0]).Text(), ValueOf(argv[1]).Text(), ValueOf(argv[2]).Text())));
  });
}
TSQL_FUNCTION(Like) {
  Guarded(ctx, [&] {
    // The loop runs to argc because this callback serves both the two-argument form and the one
    // with an escape character.
    for (int i = 0; i < argc; ++i) {
      if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
      const std::string e = ValueOf(argv[2]).Text();
      if (rt::CharacterCount(e) != 1)
        throw TsqlRuntimeError("The invalid escape character \"" + e +
                               "\" was specified in a LIKE predicate.");
      escape = static_cast<unsigned char>(e[0]) < 0x80 ? char32_t(e[0]) : DecodeFirst(e);
    }
    sqlite3_result_int(ctx, rt::Like(ValueOf(argv[0]).Text(), ValueOf(argv[1]).Text(), escape) ? 1 : 0);
  });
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
  Guarded(ctx, [&] { Result(ctx, rt::ToDateTime(ValueOf(argv[0]), IntArg(argv[1]) != 0)); });
}
TSQL_FUNCTION(Text) {
  (void)argc;
  Guarded(ctx, [&] {
    Result(ctx,
           rt::ToText(ValueOf(argv[0]), IntArg(argv[1]), IntArg(argv[2]) != 0, IntArg(argv[3]),
                      static_cast<rt::SourceKind>(IntArg(argv[4])), IntArg(argv[5]), IntArg(argv[6]) != 0));
  });
}
TSQL_FUNCTION(StoreText) {
  (void)argc;
  Guarded(ctx, [&] {
    Result(ctx, rt::StoreText(ValueOf(argv[0]), IntArg(argv[1]), IntArg(argv[2]) != 0, IntArg(argv[3]) != 0));
  });
}
TSQL_FUNCTION(Str) {
  (void)argc;
  Guarded(ctx, [&] {
    // NULL is answered here because the formatting below works on a plain double, which cannot
    // carry it.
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
  // SQLite hands this memory out filled with zeros and runs no constructor, so the struct must
  // stay plain data for which all zeros means no row seen yet.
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
  // The argument is valid only during this call, so the first value is duplicated. Later rows are
  // only counted, and SingleFinal reports them.
  if (++state->rows == 1) state->value = sqlite3_value_dup(argv[0]);
}
void SingleFinal(sqlite3_context* ctx) {
  // Size 0 asks for the existing state without allocating it. The pointer is null when no row was
  // stepped, so an empty subquery yields NULL.
  auto* state = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, 0));
  if (!state || state->rows == 0) {
    sqlite3_result_null(ctx);
    return;
  }
  if (state->rows > 1) {
    sqlite3_result_error(
        ctx,
        "Subquery returned more than 1 value. This is not permitted when the subquery is used "
        "as an expression.",
        -1);
  } else {
    sqlite3_result_value(ctx, state->value);
  }
  // The duplicate is released on both paths; sqlite3_result_value has already taken its own copy.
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
  // SQLite tells functions apart by name and argument count, so tsql_like needs an entry for each
  // of its two forms.
  static constexpr Scalar kScalars[] = {
      {"tsql_add", 2, Add, true},         {"tsql_div", 2, Div, true},
      {"tsql_mod", 2, Mod, true},         {"tsql_checked", 2, Checked, true},
      {"tsql_int", 2, Int, true},         {"tsql_numeric", 3, Numeric, true},
      {"tsql_float", 1, Float, true},     {"tsql_datetime", 2, DateTime, true},
      {"tsql_text", 7, Text, true},       {"tsql_store_text", 4, StoreText, true},
      {"tsql_str", 3, Str, true},         {"tsql_substring", 3, Substring, true},
      {"tsql_round", 2, Round, true},     {"tsql_replace", 3, Replace, true},
      {"tsql_like", 2, Like, true},       {"tsql_like", 3, Like, true},
      {"tsql_getdate", 0, GetDate, true},
  };
  // Marked deterministic, a function without arguments is evaluated once per run of a statement:
  // getdate() is one instant for the whole statement, as in T-SQL.
  for (const auto& f : kScalars) {
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    // A failure stops the registration, and the functions registered before it remain on the
    // connection.
    if (sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      throw EngineError(std::string("cannot register ") + f.name + ": " + sqlite3_errmsg(db));
    }
  }
  if (sqlite3_create_collation_v2(db, tsql::kSqliteCollation, SQLITE_UTF8, nullptr, CompareCollated,
                                  nullptr) != SQLITE_OK) {
    throw EngineError(std::string("cannot register the collation: ") + sqlite3_errmsg(db));
  }
  // An aggregate has a step and a final callback in place of the scalar one, so it does not fit
  // the table above.
  if (sqlite3_create_function_v2(db, "tsql_single", 1, SQLITE_UTF8, nullptr, nullptr, SingleStep, SingleFinal,
                                 nullptr) != SQLITE_OK) {
    throw EngineError(std::string("cannot register tsql_single: ") + sqlite3_errmsg(db));
  }
}

}  // namespace db
