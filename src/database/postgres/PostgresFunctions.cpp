#include "database/postgres/PostgresFunctions.h"

namespace db {

// Each function mirrors its namesake in tsql/Runtime.cpp; overloads stand for the value types that
// SQLite's functions tell apart at run time. Messages are the original engine's.
std::string_view TsqlFunctionsText() {
  return R"SQL(
CREATE SCHEMA IF NOT EXISTS tsql;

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

CREATE OR REPLACE FUNCTION tsql.to_int(v text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v !~ '^[ \t]*[+-]?[0-9]+[ \t]*$' OR length(btrim(v, E' \t+-')) > 18 THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type int.', v;
  END IF;
  RETURN btrim(v, E' \t')::bigint;
END $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT v::bigint $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v numeric) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF abs(v) >= 9.2e18 THEN RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type int.'; END IF;
  RETURN trunc(v)::bigint;
END $$;
CREATE OR REPLACE FUNCTION tsql.to_int(v float8) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT tsql.to_int(v::numeric) $$;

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

-- The date-time texts T-SQL accepts: yyyy-mm-dd, yyyymmdd, yyyy/mm/dd, yyyy.mm.dd, each with an
-- optional time hh:mi[:ss[.fff]] after a blank or "T".
CREATE OR REPLACE FUNCTION tsql.to_datetime(v text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text[];
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  m := regexp_match(v, '^[ \t]*([0-9]{4})([0-9]{2})([0-9]{2})[ \t]*$');
  IF m IS NULL THEN
    m := regexp_match(v, '^[ \t]*([0-9]{4})([-/.])([0-9]{2})\2([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]{1,3}))?)?)?[ \t]*$');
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

-- convert(varchar, date, style) for the styles 0, 100, 23, 102, 108, 111, 112, 120, 121, 126.
CREATE OR REPLACE FUNCTION tsql.format_datetime(t timestamp, style int) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  CASE style
    WHEN 0, 100 THEN
      RETURN to_char(t, 'Mon') || ' ' || lpad(extract(day FROM t)::int::text, 2) || ' ' || to_char(t, 'YYYY') || ' ' ||
             lpad(to_char(t, 'FMHH12'), 2) || ':' || to_char(t, 'MI') || to_char(t, 'AM');
    WHEN 23 THEN RETURN to_char(t, 'YYYY-MM-DD');
    WHEN 102 THEN RETURN to_char(t, 'YYYY.MM.DD');
    WHEN 111 THEN RETURN to_char(t, 'YYYY/MM/DD');
    WHEN 112 THEN RETURN to_char(t, 'YYYYMMDD');
    WHEN 108 THEN RETURN to_char(t, 'HH24:MI:SS');
    WHEN 120 THEN RETURN to_char(t, 'YYYY-MM-DD HH24:MI:SS');
    WHEN 121 THEN RETURN to_char(t, 'YYYY-MM-DD HH24:MI:SS.MS');
    WHEN 126 THEN
      RETURN to_char(t, 'YYYY-MM-DD"T"HH24:MI:SS') || CASE WHEN to_char(t, 'MS') = '000' THEN '' ELSE to_char(t, '.MS') END;
    ELSE
      RAISE EXCEPTION '% is not a valid style number when converting from datetime to a character string.', style;
  END CASE;
END $$;

CREATE OR REPLACE FUNCTION tsql.padded(t text, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN fixed AND length(t) < len THEN t || repeat(' ', len - length(t)) ELSE t END $$;

-- convert(varchar(n)/char(n), x[, style]); kind and scale are what the translator knew of x's type
-- (the codes of tsql::runtime::SourceKind).
CREATE OR REPLACE FUNCTION tsql.to_text(v text, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN kind = 4 THEN tsql.to_text(tsql.to_datetime(v), len, fixed, style, kind, scale)
              ELSE tsql.padded(CASE WHEN len > 0 THEN left(v, len) ELSE v END, len, fixed) END $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v timestamp, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.padded(CASE WHEN len > 0 THEN left(t, len) ELSE t END, len, fixed)
  FROM (SELECT tsql.format_datetime(v, style) AS t) x $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v bigint, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.padded(CASE WHEN len > 0 AND length(v::text) > len THEN '*' ELSE v::text END, len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v integer, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT tsql.to_text(v::bigint, len, fixed, style, kind, scale) $$;
CREATE OR REPLACE FUNCTION tsql.fitted_number(t text, len int, fixed boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF len > 0 AND length(t) > len THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type varchar.';
  END IF;
  RETURN tsql.padded(t, len, fixed);
END $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v numeric, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.fitted_number(CASE WHEN kind = 2 THEN tsql.format_scaled(v::float8, scale) ELSE tsql.number_text(v) END, len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.to_text(v float8, len int, fixed boolean, style int, kind int, scale int)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT tsql.fitted_number(CASE WHEN kind = 2 THEN tsql.format_scaled(v, scale)
                                 WHEN kind = 3 THEN regexp_replace(to_char(v, 'FM9.99999EEEE'), 'e([+-])([0-9])$', 'e\10\2')
                                 ELSE tsql.number_text(v::numeric) END, len, fixed) $$;

-- Storage into a varchar(n)/char(n) column: refused when longer than n (blanks beyond n are dropped).
CREATE OR REPLACE FUNCTION tsql.store_text(v text, len int, fixed boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF len > 0 AND length(v) > len THEN
    IF rtrim(substr(v, len + 1), ' ') <> '' THEN RAISE EXCEPTION 'String or binary data would be truncated.'; END IF;
    v := left(v, len);
  END IF;
  RETURN tsql.padded(v, len, fixed);
END $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v bigint, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(v::text, len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v integer, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(v::text, len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v numeric, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(tsql.number_text(v), len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v float8, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(tsql.number_text(v::numeric), len, fixed) $$;
CREATE OR REPLACE FUNCTION tsql.store_text(v timestamp, len int, fixed boolean) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT tsql.store_text(to_char(v, 'YYYY-MM-DD HH24:MI:SS.MS'), len, fixed) $$;
)SQL";
}

}  // namespace db
