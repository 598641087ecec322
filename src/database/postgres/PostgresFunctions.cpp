/*
 * Supplies the SQL script that gives a PostgreSQL database the tsql schema, whose functions
 * reproduce T-SQL's conversions, arithmetic, column storage, date styles and LIKE.
 * PostgresConnection::InstallFunctions runs it in one transaction when the schema's comment
 * differs from kTsqlFunctionsVersion, so a changed script reaches an installed database only
 * together with a changed version. Inside the script the overloads resolve on the argument's type
 * and mostly funnel into a shared core: whole numbers into tsql.checked, numerics into
 * tsql.check_numeric, stored values into the text form of tsql.store_text. Refusals are raised as
 * exceptions, whose messages PostgresConnection::Check passes on in an EngineError.
 */
#include "database/postgres/PostgresFunctions.h"

namespace db {

// Each function mirrors its namesake in tsql/Runtime.cpp; overloads stand for the value types that
// SQLite's functions tell apart at run time. Messages are the original engine's.
std::string_view TsqlFunctionsText() {
  // The script holds many statements, so it must go through PQexec; the extended protocol takes
  // one per call. IF NOT EXISTS and OR REPLACE let it run over an older installation, but OR
  // REPLACE cannot change a function's return type or rename its parameters. Being a raw string,
  // its backslashes reach the server as written. Bodies may call functions defined further down,
  // as the text form of tsql.to_text does, because the installer turns check_function_bodies off.
  // An example of the fitting loop: tsql.str(123.456, 5, 2) first gets "123.46", six characters,
  // then retries with one decimal and returns "123.5".
  return R"SQL(
CREATE SCHEMA IF NOT EXISTS tsql;

-- Marks nvarchar/nchar columns, which PostgreSQL otherwise declares as varchar/char: the catalog
-- then tells them apart (their lengths count characters, not GBK bytes). Code-point order.
CREATE COLLATION IF NOT EXISTS tsql.national FROM "C";

-- The key a text compares by in T-SQL (in code-point order): letters without regard to case,
-- trailing blanks ignored. lower() under "C" changes A-Z only (and is ten times faster than
-- translate(), which matters where a column's every row is compared). Indexes are built over it
-- (postgres/CaseBlindIndexes.cpp): a change of its result must rebuild them (REINDEX).
CREATE OR REPLACE FUNCTION tsql.ci(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT rtrim(lower(v COLLATE "C"), ' ') $$;

-- A decimal number text as T-SQL reads one in arithmetic and conversions.
CREATE OR REPLACE FUNCTION tsql.is_decimal(v text) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT v ~ '^[ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)[ \t]*$' $$;

-- A numeric value written as vcl::FloatToStr writes a double: no trailing zeros, no point alone.
CREATE OR REPLACE FUNCTION tsql.number_text(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN v = 0 THEN '0' WHEN abs(v) >= 1e15 OR abs(v) < 1e-5 THEN upper(to_char(v::float8, 'FM9.99999999999999EEEE'))
          ELSE rtrim(rtrim(round(v, 15 - greatest(floor(log(abs(v)))::int + 1, 0))::text, '0'), '.') END $$;

CREATE OR REPLACE FUNCTION tsql.round_half_away(v float8, s int) RETURNS float8 LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN v IN ('Infinity', '-Infinity', 'NaN') THEN v
          WHEN v < 0 THEN -(floor(abs(v) * (10::float8 ^ s) * (1 + 4 * 2.220446049250313e-16::float8) + 0.5) / (10::float8 ^ s))
          ELSE floor(abs(v) * (10::float8 ^ s) * (1 + 4 * 2.220446049250313e-16::float8) + 0.5) / (10::float8 ^ s) END $$;

-- The number with exactly s decimals; never "-0.00".
CREATE OR REPLACE FUNCTION tsql.format_scaled(v float8, s int) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT round(CASE WHEN r = 0 THEN 0::numeric ELSE r::numeric END, s)::text FROM (SELECT tsql.round_half_away(v, s) AS r) x $$;

CREATE OR REPLACE FUNCTION tsql.str(v float8, len int, decimals int) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d int := least(greatest(decimals, 0), 16);
  t text;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF len <= 0 OR len > 8000 THEN RAISE EXCEPTION 'STR length must be between 1 and 8000'; END IF;
  WHILE d >= 0 LOOP
    t := tsql.format_scaled(v, d);
    IF length(t) <= len THEN RETURN repeat(' ', len - length(t)) || t; END IF;
    d := d - 1;
  END LOOP;
  RETURN repeat('*', len);
END $$;

-- A text operand of arithmetic as a number; whole when the other operand is a whole number.
CREATE OR REPLACE FUNCTION tsql.text_number(v text, whole boolean) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF NOT tsql.is_decimal(v) OR (whole AND position('.' IN v) > 0) THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %', v,
      CASE WHEN whole THEN 'int.' ELSE 'numeric.' END;
  END IF;
  RETURN btrim(v, E' \t')::numeric;
END $$;

CREATE OR REPLACE FUNCTION tsql.add(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT a || b $$;
CREATE OR REPLACE FUNCTION tsql.add(a text, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.text_number(a, true)::bigint + b $$;
CREATE OR REPLACE FUNCTION tsql.add(a bigint, b text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT a + tsql.text_number(b, true)::bigint $$;
CREATE OR REPLACE FUNCTION tsql.add(a text, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.text_number(a, false) + b $$;
CREATE OR REPLACE FUNCTION tsql.add(a numeric, b text) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT a + tsql.text_number(b, false) $$;
CREATE OR REPLACE FUNCTION tsql.add(a text, b float8) RETURNS float8 LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.text_number(a, false)::float8 + b $$;
CREATE OR REPLACE FUNCTION tsql.add(a float8, b text) RETURNS float8 LANGUAGE sql IMMUTABLE AS
$$ SELECT a + tsql.text_number(b, false)::float8 $$;

-- The whole-number kinds (tsql::IntegerKind): 0 bit, 1 tinyint, 2 smallint, 3 int, 4 bigint.
CREATE OR REPLACE FUNCTION tsql.int_name(kind int) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT (ARRAY['bit', 'tinyint', 'smallint', 'int', 'bigint'])[kind + 1] $$;
CREATE OR REPLACE FUNCTION tsql.int_fits(v numeric, kind int) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE kind WHEN 1 THEN v BETWEEN 0 AND 255 WHEN 2 THEN v BETWEEN -32768 AND 32767
                    WHEN 3 THEN v BETWEEN -2147483648 AND 2147483647
                    ELSE v BETWEEN -9223372036854775808 AND 9223372036854775807 END $$;
-- The result of whole-number arithmetic, refused beyond the range of its type.
CREATE OR REPLACE FUNCTION tsql.checked(v numeric, kind int) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF kind <> 0 AND NOT tsql.int_fits(v, kind) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type %.', tsql.int_name(kind);
  END IF;
  RETURN CASE WHEN kind = 0 THEN (v <> 0)::int ELSE v END;
END $$;
-- convert(int, x) and storage into a whole-number column: a number is truncated, a text must be a
-- whole number (an empty one is 0), bit is 1 for anything but 0.
CREATE OR REPLACE FUNCTION tsql.to_int(v text, kind int) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := btrim(v, E' \t');
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF t = '' THEN RETURN 0; END IF;
  IF kind = 0 AND lower(t) IN ('true', 'false') THEN RETURN (lower(t) = 'true')::int; END IF;
  IF t !~ '^[+-]?[0-9]+$' THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', v, tsql.int_name(kind);
  END IF;
  IF kind <> 0 AND NOT tsql.int_fits(t::numeric, kind) THEN
    RAISE EXCEPTION 'The conversion of the varchar value ''%'' overflowed an % column.', v, tsql.int_name(kind);
  END IF;
  RETURN tsql.checked(t::numeric, kind);
END $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v bigint, kind int) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.checked(v::numeric, kind) $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v integer, kind int) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.checked(v::numeric, kind) $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v numeric, kind int) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.checked(trunc(v), kind) $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v float8, kind int) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.to_int(v::numeric, kind) $$;

CREATE OR REPLACE FUNCTION tsql.check_numeric(r numeric, p int, s int, word text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF abs(r) >= 10::numeric ^ (p - s) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting % to data type numeric(%,%).', word, p, s;
  END IF;
  RETURN r;
END $$;
CREATE OR REPLACE FUNCTION tsql.to_numeric(v text, p int, s int) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF NOT tsql.is_decimal(v) THEN RAISE EXCEPTION 'Error converting data type varchar to numeric.'; END IF;
  RETURN tsql.check_numeric(round(btrim(v, E' \t')::numeric, s), p, s, 'varchar');
END $$;
CREATE OR REPLACE FUNCTION tsql.to_numeric(v bigint, p int, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.check_numeric(v::numeric, p, s, 'int') $$;
CREATE OR REPLACE FUNCTION tsql.to_numeric(v integer, p int, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.check_numeric(v::numeric, p, s, 'int') $$;
CREATE OR REPLACE FUNCTION tsql.to_numeric(v numeric, p int, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.check_numeric(round(v, s), p, s, 'float') $$;
CREATE OR REPLACE FUNCTION tsql.to_numeric(v float8, p int, s int) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.check_numeric(tsql.round_half_away(v, s)::numeric, p, s, 'float') $$;

CREATE OR REPLACE FUNCTION tsql.to_float(v text) RETURNS float8 LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN btrim(v, E' \t')::float8;
EXCEPTION WHEN others THEN
  RAISE EXCEPTION 'Error converting data type varchar to float.';
END $$;
CREATE OR REPLACE FUNCTION tsql.to_float(v float8) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION tsql.to_float(v numeric) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$ SELECT v::float8 $$;
CREATE OR REPLACE FUNCTION tsql.to_float(v bigint) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$ SELECT v::float8 $$;
CREATE OR REPLACE FUNCTION tsql.to_float(v integer) RETURNS float8 LANGUAGE sql IMMUTABLE AS $$ SELECT v::float8 $$;

-- The date-time texts T-SQL accepts: yyyy-mm-dd, yyyy/mm/dd, yyyy.mm.dd (month and day with one or
-- two digits) and yyyymmdd, each with an optional time h:mi[:ss[.fff]] after a blank or "T"; an
-- empty text is 1900-01-01.
CREATE OR REPLACE FUNCTION tsql.to_datetime(v text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text[];
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF btrim(v, E' \t') = '' THEN RETURN timestamp '1900-01-01'; END IF;
  m := regexp_match(v, '^[ \t]*([0-9]{4})([0-9]{2})([0-9]{2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]{1,3})[0-9]*)?)?)?[ \t]*$');
  IF m IS NULL THEN
    m := regexp_match(v, '^[ \t]*([0-9]{4})([-/.])([0-9]{1,2})\2([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]{1,3})[0-9]*)?)?)?[ \t]*$');
    IF m IS NOT NULL THEN m := ARRAY[m[1], m[3], m[4], m[5], m[6], m[7], m[8]]; END IF;
  END IF;
  IF m IS NULL THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
  END IF;
  BEGIN
    RETURN make_timestamp(m[1]::int, m[2]::int, m[3]::int, coalesce(m[4], '0')::int, coalesce(m[5], '0')::int,
                          coalesce(m[6], '0')::int + coalesce(rpad(m[7], 3, '0'), '0')::int / 1000.0);
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
  END;
END $$;
CREATE OR REPLACE FUNCTION tsql.to_datetime(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION tsql.number_to_datetime() RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RAISE EXCEPTION 'Converting a number to a date-time value is not supported.';
END $$;
CREATE OR REPLACE FUNCTION tsql.to_datetime(v numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN v IS NULL THEN NULL ELSE tsql.number_to_datetime() END $$;
CREATE OR REPLACE FUNCTION tsql.to_datetime(v float8) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN v IS NULL THEN NULL ELSE tsql.number_to_datetime() END $$;

-- convert(varchar, date, style) for the styles of tsql::runtime::FormatDateTime: below 100 with a
-- two-digit year, 100 + n with four.
CREATE OR REPLACE FUNCTION tsql.format_datetime(t timestamp, style int) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  y text := CASE WHEN style >= 100 THEN 'YYYY' ELSE 'YY' END;
BEGIN
  CASE style
    WHEN 0, 100 THEN
      RETURN to_char(t, 'Mon') || ' ' || lpad(extract(day FROM t)::int::text, 2) || ' ' || to_char(t, 'YYYY') || ' ' ||
             lpad(to_char(t, 'FMHH12'), 2) || ':' || to_char(t, 'MI') || to_char(t, 'AM');
    WHEN 1, 101 THEN RETURN to_char(t, 'MM/DD/' || y);
    WHEN 2, 102 THEN RETURN to_char(t, y || '.MM.DD');
    WHEN 3, 103 THEN RETURN to_char(t, 'DD/MM/' || y);
    WHEN 4, 104 THEN RETURN to_char(t, 'DD.MM.' || y);
    WHEN 5, 105 THEN RETURN to_char(t, 'DD-MM-' || y);
    WHEN 10, 110 THEN RETURN to_char(t, 'MM-DD-' || y);
    WHEN 11, 111 THEN RETURN to_char(t, y || '/MM/DD');
    WHEN 12, 112 THEN RETURN to_char(t, y || 'MMDD');
    WHEN 23 THEN RETURN to_char(t, 'YYYY-MM-DD');
    WHEN 8, 108 THEN RETURN to_char(t, 'HH24:MI:SS');
    WHEN 14, 114 THEN RETURN to_char(t, 'HH24:MI:SS:MS');
    WHEN 20, 120 THEN RETURN to_char(t, 'YYYY-MM-DD HH24:MI:SS');
    WHEN 21, 121 THEN RETURN to_char(t, 'YYYY-MM-DD HH24:MI:SS.MS');
    WHEN 126 THEN
      RETURN to_char(t, 'YYYY-MM-DD"T"HH24:MI:SS') || CASE WHEN to_char(t, 'MS') = '000' THEN '' ELSE to_char(t, '.MS') END;
    ELSE
      RAISE EXCEPTION '% is not a valid style number when converting from datetime to a character string.', style;
  END CASE;
END $$;

-- The length of a text as a column counts it: characters for nvarchar, GBK bytes for varchar (two
-- for every character outside ASCII), and its longest start within a width.
CREATE OR REPLACE FUNCTION tsql.width(t text, by_chars boolean) RETURNS int LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN by_chars THEN length(t) ELSE length(t) + length(regexp_replace(t, '[\x01-\x7f]', '', 'g')) END $$;
CREATE OR REPLACE FUNCTION tsql.cut(t text, w int, by_chars boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n int := least(length(t), w);
BEGIN
  WHILE n > 0 AND tsql.width(left(t, n), by_chars) > w LOOP n := n - 1; END LOOP;
  RETURN left(t, n);
END $$;

CREATE OR REPLACE FUNCTION tsql.padded(t text, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN fixed AND tsql.width(t, by_chars) < len THEN t || repeat(' ', len - tsql.width(t, by_chars)) ELSE t END $$;

-- convert(varchar(n)/char(n), x[, style]); kind and scale are what the translator knew of x's type
-- (the codes of tsql::runtime::SourceKind: 4 datetime, 6 date); by_chars: nvarchar/nchar, whose
-- lengths count characters.
CREATE OR REPLACE FUNCTION tsql.to_text(v text, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN kind IN (4, 6) THEN tsql.to_text(tsql.to_datetime(v), len, fixed, style, kind, scale, by_chars)
              ELSE tsql.padded(CASE WHEN len > 0 THEN tsql.cut(v, len, by_chars) ELSE v END, len, fixed, by_chars) END $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v timestamp, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.padded(CASE WHEN len > 0 THEN left(t, len) ELSE t END, len, fixed, by_chars)
  FROM (SELECT tsql.format_datetime(v, CASE WHEN kind = 6 AND style = 0 THEN 23 ELSE style END) AS t) x $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v bigint, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.padded(CASE WHEN len > 0 AND length(v::text) > len THEN '*' ELSE v::text END, len, fixed, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v integer, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT tsql.to_text(v::bigint, len, fixed, style, kind, scale, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.fitted_number(t text, len int, fixed boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF len > 0 AND length(t) > len THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type varchar.';
  END IF;
  RETURN tsql.padded(t, len, fixed, false);
END $$;
-- A float as T-SQL writes it by default: 6 significant digits (C's %g), an exponent of 3 digits.
CREATE OR REPLACE FUNCTION tsql.float_text(v float8) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text;
  x int;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF v = 0 THEN RETURN '0'; END IF;
  m := btrim(to_char(v, '9.99999EEEE'));  -- rounded to 6 digits; FM does not go with EEEE
  x := substr(m, strpos(m, 'e') + 1)::int;
  IF x < -4 OR x >= 6 THEN
    RETURN regexp_replace(split_part(m, 'e', 1), '\.?0+$', '') || 'e' || CASE WHEN x < 0 THEN '-' ELSE '+' END
           || lpad(abs(x)::text, 3, '0');
  END IF;
  m := round(v::numeric, 5 - x)::text;
  RETURN CASE WHEN strpos(m, '.') > 0 THEN rtrim(rtrim(m, '0'), '.') ELSE m END;
END $$;
-- A numeric is written with its scale, exactly (PostgreSQL's numeric rounds half away from zero).
CREATE OR REPLACE FUNCTION tsql.to_text(v numeric, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.fitted_number(CASE WHEN kind = 2 THEN round(v, scale)::text ELSE tsql.number_text(v) END, len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v float8, len int, fixed boolean, style int, kind int, scale int, by_chars boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.fitted_number(CASE WHEN kind = 2 THEN tsql.format_scaled(v, scale)
                                 WHEN kind = 3 THEN tsql.float_text(v)
                                 ELSE tsql.number_text(v::numeric) END, len, fixed) $$;

-- Storage into a varchar(n)/char(n) column: refused when longer than n (blanks beyond n are dropped).
CREATE OR REPLACE FUNCTION tsql.store_text(v text, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  kept text;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF len > 0 AND tsql.width(v, by_chars) > len THEN
    kept := tsql.cut(v, len, by_chars);
    IF rtrim(substr(v, length(kept) + 1), ' ') <> '' THEN RAISE EXCEPTION 'String or binary data would be truncated.'; END IF;
    v := kept;
  END IF;
  RETURN tsql.padded(v, len, fixed, by_chars);
END $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v bigint, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(v::text, len, fixed, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v integer, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(v::text, len, fixed, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v numeric, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(tsql.number_text(v), len, fixed, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v float8, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(tsql.number_text(v::numeric), len, fixed, by_chars) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v timestamp, len int, fixed boolean, by_chars boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(to_char(v, 'YYYY-MM-DD HH24:MI:SS.MS'), len, fixed, by_chars) $$;

-- T-SQL LIKE as a regular expression: % any run, _ one character, [abc], [a-c], [^...], an escape
-- character; matched without regard to case, trailing blanks of the text ignored.
CREATE OR REPLACE FUNCTION tsql.like_literal(c text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN position(c IN '.^$*+?()[]{}|\-') > 0 THEN '\' || c ELSE c END $$;
CREATE OR REPLACE FUNCTION tsql.like_regex(p text, esc text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r text := '^';
  i int := 1;
  k int;
  c text;
  body text;
BEGIN
  WHILE i <= length(p) LOOP
    c := substr(p, i, 1);
    IF esc IS NOT NULL AND c = esc AND i < length(p) THEN
      r := r || tsql.like_literal(substr(p, i + 1, 1));
      i := i + 2;
      CONTINUE;
    END IF;
    IF c = '%' THEN
      r := r || '.*';
    ELSIF c = '_' THEN
      r := r || '.';
    ELSIF c = '[' THEN
      k := i + 1;
      IF substr(p, k, 1) = '^' THEN k := k + 1; END IF;
      k := k + 1;  -- a ']' right after '[' or '[^' belongs to the set
      WHILE k <= length(p) AND substr(p, k, 1) <> ']' LOOP k := k + 1; END LOOP;
      IF k > length(p) THEN
        r := r || '\[';
      ELSE
        body := substr(p, i + 1, k - i - 1);
        r := r || '[';
        IF left(body, 1) = '^' THEN
          r := r || '^';
          body := substr(body, 2);
        END IF;
        WHILE length(body) > 0 LOOP
          IF length(body) >= 3 AND substr(body, 2, 1) = '-' THEN
            r := r || tsql.like_literal(left(body, 1)) || '-' || tsql.like_literal(substr(body, 3, 1));
            body := substr(body, 4);
          ELSE
            r := r || tsql.like_literal(left(body, 1));
            body := substr(body, 2);
          END IF;
        END LOOP;
        r := r || ']';
        i := k;
      END IF;
    ELSE
      r := r || tsql.like_literal(c);
    END IF;
    i := i + 1;
  END LOOP;
  RETURN r || '$';
END $$;
CREATE OR REPLACE FUNCTION tsql.like(t text, p text, esc text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r text;
BEGIN
  IF t IS NULL OR p IS NULL THEN RETURN NULL; END IF;
  IF esc IS NOT NULL AND length(esc) <> 1 THEN
    RAISE EXCEPTION 'The invalid escape character "%" was specified in a LIKE predicate.', esc;
  END IF;
  r := tsql.like_regex(p, esc);
  RETURN t ~* r OR rtrim(t, ' ') ~* r;
END $$;

-- replace(s, from, to): every occurrence of from, found without regard to case.
CREATE OR REPLACE FUNCTION tsql.replace(s text, f text, t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN f = '' THEN s
              ELSE regexp_replace(s, regexp_replace(f, '([.^$*+?()\[\]{}|\\-])', '\\\1', 'g'), replace(t, '\', '\\'), 'gi') END $$;
)SQL";
}

}  // namespace db
