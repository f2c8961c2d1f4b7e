/*
 * Holds the SQL script that gives a PostgreSQL schema the functions, operator, domains, collation
 * and spelling table that stand in for Jet's behaviour, and sends it through a connection. The
 * script can be run again on the same schema: what PostgreSQL can replace is replaced, and the
 * rest is made only when absent. Its order matters, because the server checks the body of an SQL
 * function when it is created: a helper, table or overload comes before the SQL function, operator
 * or aggregate that uses it.
 */
#include "platform/engine/PgJetDialect.h"

#include "platform/engine/PgConnection.h"

namespace engine {

// Numbers come in as double precision (integer, numeric and untyped literals convert to it on
// their own); whole-number operands are rounded half to even as Jet rounds them (round() of a
// double precision does so). Text compares and folds case through ICU ("und-x-icu" for case,
// jettext for order and equality). Dates are stored as text "YYYY-MM-DD HH:MM:SS" (jetdatetime),
// yes/no values as -1/0 (jetboolean).
const std::string& pgJetDialectScript() {
    // The text is a raw literal, so backslashes and quotes reach the server exactly as written,
    // and the closing delimiter must not occur inside it. The bodies count on the server taking a
    // backslash in an ordinary string literally (standard_conforming_strings on): '\' is one
    // character there. CREATE DOMAIN and CREATE OPERATOR have no form that skips an existing
    // object, which is why they sit in DO blocks that look in the catalogue first.
    static const std::string script = R"SQL(
CREATE COLLATION IF NOT EXISTS jettext (provider = icu, locale = 'es-u-ks-level2', deterministic = false);

-- Yes/no columns (-1/0) and dates (text "YYYY-MM-DD HH:MM:SS") under names of their own, by which
-- the data layer reads them back as Booleans and dates.
DO $$ BEGIN
    IF to_regtype('jetboolean') IS NULL THEN CREATE DOMAIN jetboolean AS integer; END IF;
    IF to_regtype('jetdatetime') IS NULL THEN CREATE DOMAIN jetdatetime AS text; END IF;
END $$;

CREATE OR REPLACE FUNCTION jetcat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN num_nonnulls(VARIADIC parts) = 0 THEN NULL ELSE array_to_string(parts, '') END $$;

CREATE OR REPLACE FUNCTION jetadd(a double precision, b double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION jetadd(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a || b $$;

-- + of two texts joins them, as Jet's does (the translation writes jetadd where it sees text; two
-- columns of text it cannot tell from numbers).
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'text'::regtype
                   AND oprright = 'text'::regtype AND oprnamespace = current_schema()::regnamespace) THEN
        CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = jetadd);
    END IF;
END $$;

CREATE OR REPLACE FUNCTION iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN c <> 0 THEN a ELSE b END $$;

CREATE OR REPLACE FUNCTION jetnz(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(a, b) $$;
CREATE OR REPLACE FUNCTION jetnz(a text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(a, '') $$;
CREATE OR REPLACE FUNCTION jetnz(a double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(a, 0) $$;

-- Operators Jet has and PostgreSQL has not.
CREATE OR REPLACE FUNCTION jetidiv(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN round(b) = 0 THEN NULL ELSE trunc(round(a) / round(b))::bigint END $$;
CREATE OR REPLACE FUNCTION jetmod(a double precision, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN round(b) = 0 THEN NULL ELSE mod(round(a)::bigint, round(b)::bigint) END $$;
CREATE OR REPLACE FUNCTION jetpow(a double precision, b double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT power(a, b) $$;

-- And, Or, Xor, Eqv, Imp and Not bit by bit on 32-bit whole numbers; Null stays Null unless the
-- other operand decides alone.
CREATE OR REPLACE FUNCTION jetand(a double precision, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN CASE WHEN round(coalesce(a, b)) = 0 THEN 0 END
                  ELSE round(a)::integer & round(b)::integer END $$;
CREATE OR REPLACE FUNCTION jetor(a double precision, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN CASE WHEN round(coalesce(a, b)) = -1 THEN -1 END
                  ELSE round(a)::integer | round(b)::integer END $$;
CREATE OR REPLACE FUNCTION jetxor(a double precision, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(a)::integer # round(b)::integer $$;
CREATE OR REPLACE FUNCTION jeteqv(a double precision, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ~(round(a)::integer # round(b)::integer) $$;
CREATE OR REPLACE FUNCTION jetimp(a double precision, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN
                      CASE WHEN (a IS NULL AND round(b) = -1) OR (b IS NULL AND round(a) = 0) THEN -1 END
                  ELSE ~round(a)::integer | round(b)::integer END $$;
CREATE OR REPLACE FUNCTION jetnot(a double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ~round(a)::integer $$;

-- Round half to even on the decimal value, as Jet rounds.
CREATE OR REPLACE FUNCTION jetround(x double precision, places integer DEFAULT 0) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN places = 0 THEN round(x)
                  ELSE (SELECT (CASE WHEN abs(s - trunc(s)) = 0.5 THEN 2 * round(s / 2) ELSE round(s) END
                                / (10::numeric ^ places))::double precision
                        FROM (SELECT x::numeric * (10::numeric ^ places) AS s) AS scaled) END $$;

CREATE OR REPLACE FUNCTION jetint(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT floor(x) $$;
CREATE OR REPLACE FUNCTION jetfix(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(x) $$;
CREATE OR REPLACE FUNCTION jetsgn(x double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT sign(x)::integer $$;
CREATE OR REPLACE FUNCTION jetsqr(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT sqrt(x) $$;
CREATE OR REPLACE FUNCTION jetval(x text) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT coalesce(substring(replace(x COLLATE "C", ' ', '')
                               FROM '^[-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?')::double precision, 0) $$;
CREATE OR REPLACE FUNCTION jetcdbl(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION jetcdbl(x text) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trim(x)::double precision $$;
CREATE OR REPLACE FUNCTION jetclng(x double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(x)::integer $$;
CREATE OR REPLACE FUNCTION jetcint(x double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(x)::integer $$;
CREATE OR REPLACE FUNCTION jetcstr(x anyelement) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x::text $$;

-- Text.
CREATE OR REPLACE FUNCTION jetlen(s text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(s) $$;
CREATE OR REPLACE FUNCTION jetleft(s text, n double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT left(s, round(n)::integer) $$;
CREATE OR REPLACE FUNCTION jetright(s text, n double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT right(s, round(n)::integer) $$;
CREATE OR REPLACE FUNCTION jetmid(s text, st double precision, n double precision DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN n IS NULL THEN substr(s, round(st)::integer)
                  ELSE substr(s, round(st)::integer, round(n)::integer) END $$;
CREATE OR REPLACE FUNCTION jetucase(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT upper(s COLLATE "und-x-icu") $$;
CREATE OR REPLACE FUNCTION jetlcase(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT lower(s COLLATE "und-x-icu") $$;
CREATE OR REPLACE FUNCTION jetinstr(a text, b text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT strpos(lower(a COLLATE "und-x-icu"), lower(b COLLATE "und-x-icu")) $$;
CREATE OR REPLACE FUNCTION jetinstr(st double precision, a text, b text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
                  ELSE coalesce(nullif(strpos(lower(substr(a, round(st)::integer) COLLATE "und-x-icu"),
                                              lower(b COLLATE "und-x-icu")), 0) + round(st)::integer - 1, 0) END $$;

-- Chr(n): the character of code n (rounded as CLng rounds), 128 to 159 read as Windows-1252 as
-- Jet reads them; a code that is no character is refused as the file refuses it.
CREATE OR REPLACE FUNCTION jetchr(n double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    c integer;
BEGIN
    IF n IS NULL THEN
        RETURN NULL;
    END IF;
    c := round(n)::integer;
    IF c < 1 OR c > 1114111 OR c BETWEEN 55296 AND 57343 THEN
        RAISE EXCEPTION 'Llamada o argumento no válido';
    END IF;
    IF c BETWEEN 128 AND 159 THEN
        c := coalesce((ARRAY[8364, NULL, 8218, 402, 8222, 8230, 8224, 8225, 710, 8240, 352, 8249, 338, NULL, 381, NULL,
                             NULL, 8216, 8217, 8220, 8221, 8226, 8211, 8212, 732, 8482, 353, 8250, 339, NULL, 382,
                             376])[c - 127], c);
    END IF;
    RETURN chr(c);
END $$;
CREATE OR REPLACE FUNCTION jetchr(n text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT jetchr(trim(n)::double precision) $$;

-- Dates, kept as text.
CREATE OR REPLACE FUNCTION jetyear(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(year FROM d::timestamp)::integer $$;
CREATE OR REPLACE FUNCTION jetmonth(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(month FROM d::timestamp)::integer $$;
CREATE OR REPLACE FUNCTION jetday(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(day FROM d::timestamp)::integer $$;
CREATE OR REPLACE FUNCTION jethour(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(hour FROM d::timestamp)::integer $$;
CREATE OR REPLACE FUNCTION jetminute(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(minute FROM d::timestamp)::integer $$;
CREATE OR REPLACE FUNCTION jetsecond(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT floor(extract(second FROM d::timestamp))::integer $$;
CREATE OR REPLACE FUNCTION jetnow() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION jetdate() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_char(current_date, 'YYYY-MM-DD') || ' 00:00:00' $$;
CREATE OR REPLACE FUNCTION jetdateadd(i text, n double precision, d text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT to_char(d::timestamp + CASE lower(i)
                         WHEN 'yyyy' THEN make_interval(years => n::integer)
                         WHEN 'q' THEN make_interval(months => 3 * n::integer)
                         WHEN 'm' THEN make_interval(months => n::integer)
                         WHEN 'ww' THEN make_interval(weeks => n::integer)
                         WHEN 'w' THEN make_interval(days => n::integer)
                         WHEN 'y' THEN make_interval(days => n::integer)
                         WHEN 'd' THEN make_interval(days => n::integer)
                         WHEN 'h' THEN make_interval(hours => n::integer)
                         WHEN 'n' THEN make_interval(mins => n::integer)
                         WHEN 's' THEN make_interval(secs => n) END,
                     'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION jetdatediff(i text, a text, b text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE lower(i)
                 WHEN 'yyyy' THEN extract(year FROM b::timestamp)::integer - extract(year FROM a::timestamp)::integer
                 WHEN 'q' THEN (extract(year FROM b::timestamp)::integer - extract(year FROM a::timestamp)::integer) * 4
                               + extract(quarter FROM b::timestamp)::integer
                               - extract(quarter FROM a::timestamp)::integer
                 WHEN 'm' THEN (extract(year FROM b::timestamp)::integer - extract(year FROM a::timestamp)::integer) * 12
                               + extract(month FROM b::timestamp)::integer - extract(month FROM a::timestamp)::integer
                 WHEN 'd' THEN b::timestamp::date - a::timestamp::date
                 WHEN 'y' THEN b::timestamp::date - a::timestamp::date
                 WHEN 'w' THEN trunc((b::timestamp::date - a::timestamp::date) / 7.0)::integer
                 WHEN 'h' THEN (floor(extract(epoch FROM b::timestamp) / 3600)
                                - floor(extract(epoch FROM a::timestamp) / 3600))::integer
                 WHEN 'n' THEN (floor(extract(epoch FROM b::timestamp) / 60)
                                - floor(extract(epoch FROM a::timestamp) / 60))::integer
                 WHEN 's' THEN (extract(epoch FROM b::timestamp) - extract(epoch FROM a::timestamp))::integer END $$;

-- Like with Jet's wildcards: * and % any run, ? and _ one character, # one digit, [abc] [a-z]
-- [!abc] classes, a bracketed wildcard matching itself; case ignored, accents kept. The pattern
-- becomes a regular expression over the lowered texts.
CREATE OR REPLACE FUNCTION jetlikepattern(p text, esc text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    r text := '^';
    i integer := 1;
    n integer := length(p);
    c text;
    j integer;
    k integer;
    body text;
    cls text;
BEGIN
    IF p IS NULL THEN
        RETURN NULL;
    END IF;
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        IF esc IS NOT NULL AND c = esc AND i < n THEN
            i := i + 1;
            c := substr(p, i, 1);
            r := r || CASE WHEN c ~ '^[[:alnum:]]$' OR ascii(c) > 127 THEN c ELSE '\' || c END;
        ELSIF c = '*' OR c = '%' THEN
            r := r || '.*';
        ELSIF c = '?' OR c = '_' THEN
            r := r || '.';
        ELSIF c = '#' THEN
            r := r || '[0-9]';
        ELSIF c = '[' AND strpos(substr(p, i + 2), ']') > 0 THEN
            j := strpos(substr(p, i + 2), ']');  -- "[]" holds a literal "]"
            body := substr(p, i + 1, j);
            cls := '[';
            k := 1;
            IF (left(body, 1) = '!' OR left(body, 1) = '^') AND length(body) > 1 THEN
                cls := cls || '^';
                k := 2;
            END IF;
            WHILE k <= length(body) LOOP
                c := substr(body, k, 1);
                IF k + 2 <= length(body) AND substr(body, k + 1, 1) = '-' THEN
                    cls := cls || CASE WHEN c ~ '^[[:alnum:]]$' OR ascii(c) > 127 THEN c ELSE '\' || c END || '-';
                    c := substr(body, k + 2, 1);
                    k := k + 2;
                END IF;
                cls := cls || CASE WHEN c ~ '^[[:alnum:]]$' OR ascii(c) > 127 THEN c ELSE '\' || c END;
                k := k + 1;
            END LOOP;
            r := r || cls || ']';
            i := i + j + 1;
        ELSE
            r := r || CASE WHEN c ~ '^[[:alnum:]]$' OR ascii(c) > 127 THEN c ELSE '\' || c END;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN r || '$';
END $$;

CREATE OR REPLACE FUNCTION jetlike(s text, p text, esc text DEFAULT NULL) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT lower(s COLLATE "und-x-icu") ~ jetlikepattern(lower(p COLLATE "und-x-icu"), esc) $$;

-- SQLite's group_concat: the values joined, Nulls left out, by "," or the separator given.
CREATE OR REPLACE FUNCTION jetgroupconcat(acc text, x anyelement, sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN x IS NULL THEN acc WHEN acc IS NULL THEN x::text ELSE acc || sep || x::text END $$;
CREATE OR REPLACE FUNCTION jetgroupconcat(acc text, x anyelement) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT jetgroupconcat(acc, x, ',') $$;
CREATE OR REPLACE AGGREGATE group_concat(anyelement) (SFUNC = jetgroupconcat, STYPE = text);
CREATE OR REPLACE AGGREGATE group_concat(anyelement, text) (SFUNC = jetgroupconcat, STYPE = text);

-- The names of the columns of the schema's tables and views as their definitions write them (the
-- server folds the names written without quotes to lower case), from which the data layer gives
-- a query's columns the names a database file gives them: a row for each column whose name is
-- not written in lower case.
CREATE TABLE IF NOT EXISTS jetcolumnspelling (
    relname text NOT NULL,
    attname text NOT NULL,
    spelling text NOT NULL,
    PRIMARY KEY (relname, attname));

-- Records how the definition of the table or view `rel` (its folded name) writes its columns: each
-- takes the first of `aliases` that folds to its name, else (a view's column) the spelling of the
-- column it reads, else the first of `written` that does. `made`: the relation was just made, so
-- what was recorded under its name before goes.
CREATE OR REPLACE FUNCTION jetdeclarenames(rel text, aliases text[], written text[], made boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    target regclass := to_regclass(quote_ident(rel));
    isview boolean;
    r record;
    chosen text;
BEGIN
    IF made THEN
        DELETE FROM jetcolumnspelling WHERE relname = rel;
    END IF;
    IF target IS NULL THEN
        RETURN;
    END IF;
    isview := (SELECT relkind = 'v' FROM pg_class WHERE oid = target);
    FOR r IN SELECT a.attname::text AS attname FROM pg_attribute a
             WHERE a.attrelid = target AND a.attnum > 0 AND NOT a.attisdropped LOOP
        chosen := (SELECT x.w FROM unnest(aliases) WITH ORDINALITY AS x(w, o)
                   WHERE lower(x.w COLLATE "C") = r.attname ORDER BY x.o LIMIT 1);
        IF chosen IS NULL AND isview THEN
            chosen := (SELECT s.spelling FROM pg_rewrite w
                       JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid
                       JOIN pg_class c ON c.oid = d.refobjid
                       JOIN pg_attribute b ON b.attrelid = d.refobjid AND b.attnum = d.refobjsubid
                       JOIN jetcolumnspelling s ON s.relname = c.relname::text AND s.attname = b.attname::text
                       WHERE w.ev_class = target AND d.refobjid <> target AND b.attname::text = r.attname
                       ORDER BY d.refobjid LIMIT 1);
        END IF;
        IF chosen IS NULL THEN
            chosen := (SELECT x.w FROM unnest(written) WITH ORDINALITY AS x(w, o)
                       WHERE lower(x.w COLLATE "C") = r.attname ORDER BY x.o LIMIT 1);
        END IF;
        IF chosen IS NOT NULL THEN
            DELETE FROM jetcolumnspelling WHERE relname = rel AND attname = r.attname;
            IF chosen <> r.attname THEN
                INSERT INTO jetcolumnspelling (relname, attname, spelling) VALUES (rel, r.attname, chosen);
            END IF;
        END IF;
    END LOOP;
END $$;

-- A table renamed: its columns' spellings go with it.
CREATE OR REPLACE FUNCTION jetrenamenames(old text, new text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF old <> new THEN
        DELETE FROM jetcolumnspelling WHERE relname = new;
        UPDATE jetcolumnspelling SET relname = new WHERE relname = old;
    END IF;
END $$;

-- A key an INSERT gave itself moves its table's key sequence past it (never back), so that the
-- next key the server gives is above every key stored, as a database file gives it. Run with the
-- rights of the administrator who made it, and only for a key its table holds: a clerk's role
-- takes keys but may not set a sequence where it likes.
CREATE OR REPLACE FUNCTION jetsynckey(seq regclass, k bigint) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    owner record;
    held boolean;
BEGIN
    IF k > coalesce(pg_sequence_last_value(seq), 0) THEN
        SELECT d.refobjid::regclass AS owner_table, a.attname AS key_column INTO owner
        FROM pg_depend AS d INNER JOIN pg_class AS s ON s.oid = d.objid AND s.relkind = 'S'
        INNER JOIN pg_attribute AS a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid
        WHERE d.objid = seq AND d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass
          AND d.deptype IN ('a', 'i');
        IF NOT FOUND THEN RETURN k; END IF;
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = $1)', owner.owner_table, owner.key_column)
            INTO held USING k;
        IF held THEN
            PERFORM setval(seq, greatest(k, coalesce(pg_sequence_last_value(seq), 0)));
        END IF;
    END IF;
    RETURN k;
END $$;

-- A key sequence left behind the keys its table holds (rows written with their own keys) moved up
-- to the highest of them, never back and never further; with the administrator's rights, as
-- jetsynckey.
CREATE OR REPLACE FUNCTION jetkeyscatchup(seq regclass) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    owner record;
    top bigint;
BEGIN
    SELECT d.refobjid::regclass AS owner_table, a.attname AS key_column INTO owner
        FROM pg_depend AS d INNER JOIN pg_class AS s ON s.oid = d.objid AND s.relkind = 'S'
        INNER JOIN pg_attribute AS a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid
        WHERE d.objid = seq AND d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass
          AND d.deptype IN ('a', 'i');
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No es la secuencia de claves de una tabla: %', seq;
    END IF;
    EXECUTE format('SELECT max(%I) FROM %s', owner.key_column, owner.owner_table) INTO top;
    RETURN setval(seq, greatest(top, pg_sequence_last_value(seq), 1));
END $$;

-- The engine's own look-ups of what the database holds: the tables and views of the schema, and
-- the columns of one (its key columns numbered from 1 in key order, 0 for the others).
-- The translation reads sqlite_master as jetschemaobjects().
CREATE OR REPLACE FUNCTION jetschemaobjects() RETURNS TABLE (type text, name text, tbl_name text, sql text)
LANGUAGE sql STABLE
AS $$ SELECT CASE c.relkind WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' ELSE 'table' END::text,
             c.relname::text, coalesce(t.relname, c.relname)::text, NULL::text
      FROM pg_class c
      LEFT JOIN pg_index x ON x.indexrelid = c.oid
      LEFT JOIN pg_class t ON t.oid = x.indrelid
      WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p', 'v', 'i') $$;

CREATE OR REPLACE FUNCTION pragma_table_info(t text)
RETURNS TABLE (cid integer, name text, type text, notnull integer, dflt_value text, pk integer)
LANGUAGE sql STABLE
AS $$ SELECT (a.attnum - 1)::integer, coalesce(s.spelling, a.attname::text), format_type(a.atttypid, a.atttypmod),
             a.attnotnull::integer, pg_get_expr(d.adbin, d.adrelid),
             coalesce(array_position(i.indkey::int2[], a.attnum) + 1, 0)::integer
      FROM pg_attribute a
      LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
      LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary
      LEFT JOIN jetcolumnspelling s ON s.relname = lower(t COLLATE "C") AND s.attname = a.attname::text
      WHERE a.attrelid = to_regclass(quote_ident(lower(t))) AND a.attnum > 0 AND NOT a.attisdropped
      ORDER BY a.attnum $$;
)SQL";
    // The string is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return script;
}

// Goes through execNative because the script is many statements of PostgreSQL's own: the other
// calls take one statement each, and the Jet ones would translate it. The role connected needs the
// right to create objects in the schema.
void installPgJetDialect(PgConnection& db) { db.execNative(pgJetDialectScript()); }

}  // namespace engine
