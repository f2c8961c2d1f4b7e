/*
 * Hands out one block of SQL that, once run on a PostgreSQL server, defines functions computing
 * dates, printf, substr, rounding and casts with SQLite's results, and helpers that alter tables
 * and views. The value functions build on one another: sqlite_printf casts its argument and passes
 * reals to sqlite_printf_fixed, which works on exact numerics from sqlite_exact_real and rounds
 * them through sqlite_binary_round. The table helpers read marks kept in column and view comments.
 * sqlite_drop and sqlite_restore_views share the temporary table sqlite_saved_views, so both must
 * run in the same session, the drop first.
 */
#include "platform/db/PgSchemaFunctions.h"

namespace platform::db {

// The text is built on the first call, which C++ makes thread-safe for a local static, and later
// calls return the same object. Order matters inside it: PostgreSQL normally checks a LANGUAGE sql
// body when it is created, so the two-argument sqlite_substr must follow the three-argument one,
// and the real overload of sqlite_printf the text one. A plpgsql body resolves its calls when it
// runs, which lets sqlite_printf name casts defined further down. sqlite_refresh_views also calls
// jetdeclarenames, which this text does not define, so that must exist before a view with an
// "sqlite:" note is refreshed.
const std::string& PgSchemaFunctions::script() {
    // The raw literal keeps the backslashes of the regular expressions as they are; the text must
    // not contain its closing delimiter. Adding a month to 2023-01-31 gives 24277 months, that is
    // February 2023, and 30 days added to its first day give March 3. sqlite_printf_fixed(1.005,
    // 2) starts from a stored value just below 1.005; adding 0.005 alone stays under 1.01, and the
    // extra 3e-16 of the value lifts it over, giving 1.01. sqlite_substr('abcdef', -8, 4) puts the
    // start two places before the text, so the length shrinks to 2 and 'ab' comes back.
    static const std::string text = R"SQL(
-- strftime(format, time, modifiers...) as SQLite computes it: 'now' is UTC, 'localtime' moves to
-- the server's time zone; months and years added keep the day and roll over as SQLite does
-- (January 31 plus one month is March 3 or 2). An unreadable time or modifier gives Null.
CREATE OR REPLACE FUNCTION sqlite_strftime(fmt text, t text, VARIADIC mods text[] DEFAULT '{}') RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    ts timestamp;
    m text;
    parts text[];
    amount double precision;
    unit text;
    months integer;
    r text := '';
    i integer := 1;
    c text;
BEGIN
    IF fmt IS NULL OR t IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        IF lower(btrim(t)) = 'now' THEN
            ts := date_trunc('milliseconds', timezone('UTC', now()));
        ELSIF btrim(t) COLLATE "C" ~ '^\d{4}-\d{2}-\d{2}([ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$' THEN
            ts := replace(btrim(t), 'T', ' ')::timestamp;
        ELSE
            RETURN NULL;
        END IF;
        FOREACH m IN ARRAY coalesce(mods, '{}') LOOP
            IF m IS NULL THEN
                RETURN NULL;
            END IF;
            m := lower(btrim(m));
            IF m = 'localtime' THEN
                ts := timezone(current_setting('TimeZone'), timezone('UTC', ts));
            ELSIF m = 'utc' THEN
                ts := timezone('UTC', timezone(current_setting('TimeZone'), ts));
            ELSIF m = 'start of month' THEN
                ts := date_trunc('month', ts);
            ELSIF m = 'start of year' THEN
                ts := date_trunc('year', ts);
            ELSIF m = 'start of day' THEN
                ts := date_trunc('day', ts);
            ELSE
                parts := regexp_match(m COLLATE "C", '^([-+]?[0-9]*\.?[0-9]+)\s+(year|month|day|hour|minute|second)s?$');
                IF parts IS NULL THEN
                    RETURN NULL;
                END IF;
                amount := parts[1]::double precision;
                unit := parts[2];
                IF unit IN ('year', 'month') THEN
                    months := trunc(amount)::integer * CASE WHEN unit = 'year' THEN 12 ELSE 1 END;
                    months := months + extract(year FROM ts)::integer * 12 + extract(month FROM ts)::integer - 1;
                    ts := make_date(months / 12 - CASE WHEN months < 0 AND months % 12 <> 0 THEN 1 ELSE 0 END,
                                    ((months % 12) + 12) % 12 + 1, 1)
                          + (extract(day FROM ts)::integer - 1) * interval '1 day'
                          + (ts - date_trunc('day', ts));
                ELSIF unit = 'day' THEN
                    ts := ts + amount * interval '1 day';
                ELSIF unit = 'hour' THEN
                    ts := ts + amount * interval '1 hour';
                ELSIF unit = 'minute' THEN
                    ts := ts + amount * interval '1 minute';
                ELSE
                    ts := ts + amount * interval '1 second';
                END IF;
            END IF;
        END LOOP;
    EXCEPTION WHEN data_exception THEN
        RETURN NULL;
    END;
    WHILE i <= length(fmt) LOOP
        c := substr(fmt, i, 1);
        IF c = '%' AND i < length(fmt) THEN
            i := i + 1;
            c := substr(fmt, i, 1);
            r := r || CASE c
                WHEN 'Y' THEN to_char(ts, 'YYYY')
                WHEN 'm' THEN to_char(ts, 'MM')
                WHEN 'd' THEN to_char(ts, 'DD')
                WHEN 'H' THEN to_char(ts, 'HH24')
                WHEN 'M' THEN to_char(ts, 'MI')
                WHEN 'S' THEN to_char(ts, 'SS')
                WHEN 'f' THEN to_char(ts, 'SS.MS')
                WHEN 'j' THEN to_char(ts, 'DDD')
                WHEN 'w' THEN extract(dow FROM ts)::integer::text
                WHEN 's' THEN extract(epoch FROM ts)::bigint::text
                WHEN '%' THEN '%'
                ELSE '%' || c END;
        ELSE
            r := r || c;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN r;
END $$;

-- The exact value of a real, in decimal (2^-n written as 5^n / 10^n).
CREATE OR REPLACE FUNCTION sqlite_exact_real(v double precision) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    bits bytea := float8send(v);
    biased integer := ((get_byte(bits, 0) & 127) << 4) | (get_byte(bits, 1) >> 4);
    mantissa bigint := 0;
    shift integer;
    a numeric;
BEGIN
    FOR i IN 1..7 LOOP
        mantissa := (mantissa << 8) | get_byte(bits, i);
    END LOOP;
    mantissa := mantissa & 4503599627370495;
    IF biased > 0 THEN
        mantissa := mantissa | 4503599627370496;
    END IF;
    shift := 1075 - greatest(biased, 1);
    a := CASE WHEN shift <= 0 THEN mantissa * trunc(2::numeric ^ (-shift))
              ELSE round(mantissa * trunc(5::numeric ^ shift), shift) / trunc(10::numeric ^ shift) END;
    RETURN CASE WHEN get_byte(bits, 0) >= 128 THEN -a ELSE a END;
END $$;

-- x rounded to a binary mantissa of `bits` bits, to nearest with ties to even, as the processor
-- rounds: 64 bits for the extended reals SQLite's printf computes with, 53 for a real.
CREATE OR REPLACE FUNCTION sqlite_binary_round(x numeric, bits integer) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    a numeric := abs(x);
    e integer;
    k integer;
    p numeric;
    q numeric;
    f numeric;
    twice numeric;  -- twice what lies below the last bit kept, against that bit's unit
    unit numeric := 1;
    r numeric;
BEGIN
    IF a = 0 THEN
        RETURN x;
    END IF;
    -- a's binary exponent: guessed from its decimal one, set right against exact powers of two.
    e := floor(3.3219280948873623 * CASE WHEN a >= 1 THEN length(trunc(a)::text) - 1
                                         ELSE -1 - length(substring(a::text FROM '^0\.(0*)')) END)::integer;
    WHILE (CASE WHEN e >= 0 THEN a < trunc(2::numeric ^ e) ELSE a * trunc(2::numeric ^ (-e)) < 1 END) LOOP
        e := e - 1;
    END LOOP;
    WHILE (CASE WHEN e + 1 >= 0 THEN a >= trunc(2::numeric ^ (e + 1)) ELSE a * trunc(2::numeric ^ (-e - 1)) >= 1 END) LOOP
        e := e + 1;
    END LOOP;
    k := bits - 1 - e;
    IF k >= 0 THEN
        p := trunc(2::numeric ^ k);
        q := a * p;
        f := floor(q);
        twice := (q - f) * 2;
    ELSE
        p := trunc(2::numeric ^ (-k));
        f := div(a, p);
        twice := (a - f * p) * 2;
        unit := p;
    END IF;
    IF twice > unit OR (twice = unit AND mod(f, 2) = 1) THEN
        f := f + 1;
    END IF;
    r := CASE WHEN k >= 0 THEN round(f * trunc(5::numeric ^ k), k) / trunc(10::numeric ^ k) ELSE f * p END;
    RETURN CASE WHEN x < 0 THEN -r ELSE r END;
END $$;

-- A real written with `places` decimals as SQLite's printf writes it (%.Nf), step by step as
-- SQLite computes it in extended reals: half a unit of the last place added, with 3e-16 of the
-- value where the places asked lie within its first 15 digits (so that a decimal half stored a hair
-- below itself rounds up too), then the digits read off one by one, no more than 16 significant
-- ones; a negative value keeps its sign even when it comes out as zero.
CREATE OR REPLACE FUNCTION sqlite_printf_fixed(v double precision, places integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    x numeric;  -- the extended real being written
    rounder double precision;
    r numeric;
    idx integer := places & 4095;
    bits bytea := float8send(v);
    biased integer := ((get_byte(bits, 0) & 127) << 4) | (get_byte(bits, 1) >> 4);
    scale numeric := 1;
    big numeric := sqlite_exact_real(1e100);
    tiny numeric := sqlite_exact_real(1e-8);
    exponent integer := 0;
    significant integer := 16;
    written text := CASE WHEN v < 0 THEN '-' ELSE '' END;
    e2 integer;
    remaining integer := places;
    d integer;
BEGIN
    IF v IS NULL OR places IS NULL THEN
        RETURN NULL;
    ELSIF v = 'NaN' THEN
        RETURN 'NaN';
    ELSIF v = 'Infinity' OR v = '-Infinity' THEN
        RETURN written || 'Inf';
    END IF;
    x := abs(sqlite_exact_real(v));
    rounder := (ARRAY[5.0e-01, 5.0e-02, 5.0e-03, 5.0e-04, 5.0e-05, 5.0e-06, 5.0e-07, 5.0e-08, 5.0e-09,
                      5.0e-10]::double precision[])[idx % 10 + 1];
    WHILE idx >= 10 LOOP
        rounder := rounder * 1.0e-10;
        idx := idx - 10;
    END LOOP;
    r := sqlite_exact_real(rounder);
    IF places + (biased - 1023) / 3 < 15 THEN
        r := sqlite_binary_round(
            sqlite_binary_round(r + sqlite_binary_round(x * sqlite_exact_real(3e-16), 64), 64), 53);
    END IF;
    x := sqlite_binary_round(x + r, 64);
    IF x > 0 THEN
        WHILE x >= sqlite_binary_round(big * scale, 64) AND exponent <= 350 LOOP
            scale := sqlite_binary_round(scale * big, 64);
            exponent := exponent + 100;
        END LOOP;
        WHILE x >= sqlite_binary_round(1e10 * scale, 64) AND exponent <= 350 LOOP
            scale := sqlite_binary_round(scale * 1e10, 64);
            exponent := exponent + 10;
        END LOOP;
        WHILE x >= sqlite_binary_round(10 * scale, 64) AND exponent <= 350 LOOP
            scale := sqlite_binary_round(scale * 10, 64);
            exponent := exponent + 1;
        END LOOP;
        x := sqlite_binary_round(round(x, 80) / scale, 64);
        WHILE x < tiny LOOP
            x := sqlite_binary_round(x * 100000000, 64);
            exponent := exponent - 8;
        END LOOP;
        WHILE x < 1 LOOP
            x := sqlite_binary_round(x * 10, 64);
            exponent := exponent - 1;
        END LOOP;
    END IF;
    e2 := exponent;
    IF e2 < 0 THEN
        written := written || '0';
    END IF;
    WHILE e2 >= 0 LOOP
        IF significant <= 0 THEN
            written := written || '0';
        ELSE
            significant := significant - 1;
            d := trunc(x)::integer;
            x := sqlite_binary_round((x - d) * 10, 64);
            written := written || d::text;
        END IF;
        e2 := e2 - 1;
    END LOOP;
    IF places > 0 THEN
        written := written || '.';
    END IF;
    e2 := e2 + 1;
    WHILE e2 < 0 LOOP
        written := written || '0';
        remaining := remaining - 1;
        e2 := e2 + 1;
    END LOOP;
    WHILE remaining > 0 LOOP
        IF significant <= 0 THEN
            written := written || '0';
        ELSE
            significant := significant - 1;
            d := trunc(x)::integer;
            x := sqlite_binary_round((x - d) * 10, 64);
            written := written || d::text;
        END IF;
        remaining := remaining - 1;
    END LOOP;
    RETURN written;
END $$;

-- printf with one value: %d, %s and %.Nf (see sqlite_printf_fixed), with % written %%.
CREATE OR REPLACE FUNCTION sqlite_printf(fmt text, x text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    conversion text[];
    places integer;
BEGIN
    IF fmt IS NULL THEN
        RETURN NULL;
    END IF;
    conversion := regexp_match(fmt COLLATE "C", '%(\.(\d+))?([dfs])');
    IF conversion IS NULL THEN
        RETURN replace(fmt, '%%', '%');
    END IF;
    places := coalesce(conversion[2]::integer, 6);
    RETURN replace(regexp_replace(fmt COLLATE "C", '%(\.\d+)?[dfs]',
                   CASE conversion[3]
                       WHEN 's' THEN coalesce(x, '')
                       WHEN 'd' THEN sqlite_cast_integer(coalesce(x, '0'))::text
                       ELSE sqlite_printf_fixed(sqlite_cast_real(coalesce(x, '0')), places) END), '%%', '%');
END $$;
CREATE OR REPLACE FUNCTION sqlite_printf(fmt text, x double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT sqlite_printf(fmt, x::text) $$;

-- substr with SQLite's reading of a start of 0 or below and of a negative length.
CREATE OR REPLACE FUNCTION sqlite_substr(s text, start double precision, len double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    p1 bigint := trunc(start);
    p2 bigint := trunc(len);
    negative boolean := false;
    total integer := length(s);
BEGIN
    IF s IS NULL OR start IS NULL OR len IS NULL THEN
        RETURN NULL;
    END IF;
    IF p2 < 0 THEN
        p2 := -p2;
        negative := true;
    END IF;
    IF p1 < 0 THEN
        p1 := p1 + total;
        IF p1 < 0 THEN
            p2 := greatest(p2 + p1, 0);
            p1 := 0;
        END IF;
    ELSIF p1 > 0 THEN
        p1 := p1 - 1;
    ELSIF p2 > 0 THEN
        p2 := p2 - 1;
    END IF;
    IF negative THEN
        p1 := p1 - p2;
        IF p1 < 0 THEN
            p2 := p2 + p1;
            p1 := 0;
        END IF;
    END IF;
    RETURN substr(s, (p1 + 1)::integer, greatest(p2, 0)::integer);
END $$;
CREATE OR REPLACE FUNCTION sqlite_substr(s text, start double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT sqlite_substr(s, start, 2147483647) $$;

-- round half away from zero on the decimal value; a real comes back.
CREATE OR REPLACE FUNCTION sqlite_round(x double precision, places double precision DEFAULT 0) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT round(x::numeric, greatest(trunc(places), 0)::integer)::double precision $$;

-- CAST(x AS INTEGER) and CAST(x AS REAL): a real is truncated, a text reads its leading number
-- (0 when it has none).
CREATE OR REPLACE FUNCTION sqlite_cast_integer(x double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(x)::bigint $$;
CREATE OR REPLACE FUNCTION sqlite_cast_integer(x text) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN x IS NULL THEN NULL
                  ELSE coalesce(substring(ltrim(x) COLLATE "C" FROM '^[-+]?[0-9]+')::bigint, 0) END $$;
CREATE OR REPLACE FUNCTION sqlite_cast_real(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION sqlite_cast_real(x text) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN x IS NULL THEN NULL
                  ELSE coalesce(substring(ltrim(x) COLLATE "C" FROM '^[-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?')
                                ::double precision, 0) END $$;

-- The columns marked 'sqlite:replace' take their default when a Null is written to them, on
-- insert and on update; the trigger is made again from the marks whenever one is added.
CREATE OR REPLACE FUNCTION sqlite_keep_not_null(target regclass) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    body text := '';
    fn text := 'sqlite_not_null_' || (SELECT relname FROM pg_class WHERE oid = target);
    space text := (SELECT nspname FROM pg_namespace n JOIN pg_class c ON c.relnamespace = n.oid WHERE c.oid = target);
BEGIN
    FOR r IN SELECT a.attname, pg_get_expr(d.adbin, d.adrelid) AS def
             FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
             WHERE a.attrelid = target AND a.attnum > 0 AND NOT a.attisdropped
               AND col_description(target, a.attnum) = 'sqlite:replace'
             ORDER BY a.attnum LOOP
        body := body || format('IF NEW.%I IS NULL THEN NEW.%I := %s; END IF; ', r.attname, r.attname,
                               coalesce(r.def, 'NULL'));
    END LOOP;
    EXECUTE format('CREATE OR REPLACE FUNCTION %I.%I() RETURNS trigger LANGUAGE plpgsql AS %L', space, fn,
                   'BEGIN ' || body || 'RETURN NEW; END');
    EXECUTE format('CREATE OR REPLACE TRIGGER sqlite_not_null BEFORE INSERT OR UPDATE ON %s '
                   'FOR EACH ROW EXECUTE FUNCTION %I.%I()', target, space, fn);
END $$;

-- The identity key of a table moved past the largest key it holds (never back).
CREATE OR REPLACE FUNCTION sqlite_sync_key(target regclass) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    top bigint;
    next bigint;
BEGIN
    FOR r IN SELECT a.attname, pg_get_serial_sequence(target::text, a.attname) AS seq
             FROM pg_attribute a WHERE a.attrelid = target AND a.attidentity <> '' LOOP
        EXECUTE format('SELECT max(%I) FROM %s', r.attname, target) INTO top;
        EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', r.seq) INTO next;
        IF top IS NOT NULL AND top > next THEN
            PERFORM setval(r.seq, top);
        END IF;
    END LOOP;
END $$;

-- The views that read a table with "*" (their text kept in their comment) made again, so that
-- they show a column just added to it, under its declared name.
CREATE OR REPLACE FUNCTION sqlite_refresh_views(target regclass) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT DISTINCT w.ev_class AS view_oid, obj_description(w.ev_class, 'pg_class') AS note
             FROM pg_depend d JOIN pg_rewrite w ON w.oid = d.objid
             WHERE d.refobjid = target AND w.ev_class <> target LOOP
        IF r.note LIKE 'sqlite:%' THEN
            EXECUTE format('CREATE OR REPLACE VIEW %s AS %s', r.view_oid::regclass, substr(r.note, 8));
            -- the column it shows now is named as its table declares it
            PERFORM jetdeclarenames((SELECT relname::text FROM pg_class WHERE oid = r.view_oid), '{}', '{}', false);
        END IF;
    END LOOP;
END $$;

-- DROP TABLE and DROP VIEW as SQLite does them: the views that read the object (and the
-- triggers on those views) are kept and made again by sqlite_restore_views() at the end of the
-- script, reading whatever then has the object's name.
CREATE OR REPLACE FUNCTION sqlite_drop(kind text, name text, if_exists boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    target regclass := to_regclass(name);
    r record;
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS sqlite_saved_views (
        position serial, view_name text, definition text, is_trigger boolean);
    IF target IS NULL THEN
        IF if_exists THEN
            RETURN;
        END IF;
        RAISE EXCEPTION 'no such %: %', kind, name;
    END IF;
    FOR r IN WITH RECURSIVE readers(oid, depth) AS (
                 SELECT DISTINCT w.ev_class, 1 FROM pg_depend d JOIN pg_rewrite w ON w.oid = d.objid
                 WHERE d.refobjid = target AND w.ev_class <> target
                 UNION
                 SELECT w.ev_class, readers.depth + 1 FROM readers
                 JOIN pg_depend d ON d.refobjid = readers.oid JOIN pg_rewrite w ON w.oid = d.objid
                 WHERE w.ev_class <> readers.oid AND readers.depth < 50)
             SELECT oid, max(depth) AS depth FROM readers GROUP BY oid ORDER BY max(depth), oid LOOP
        INSERT INTO sqlite_saved_views (view_name, definition, is_trigger)
        VALUES (r.oid::regclass::text,
                format('CREATE VIEW %s AS %s', r.oid::regclass, pg_get_viewdef(r.oid)), false);
        INSERT INTO sqlite_saved_views (view_name, definition, is_trigger)
        SELECT r.oid::regclass::text, pg_get_triggerdef(g.oid), true
        FROM pg_trigger g WHERE g.tgrelid = r.oid AND NOT g.tgisinternal;
    END LOOP;
    EXECUTE format('DROP %s %s CASCADE', CASE WHEN kind = 'view' THEN 'VIEW' ELSE 'TABLE' END, target);
END $$;

CREATE OR REPLACE FUNCTION sqlite_restore_views() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    progress boolean := true;
    failure text;
BEGIN
    IF to_regclass('pg_temp.sqlite_saved_views') IS NULL THEN
        RETURN;
    END IF;
    WHILE progress LOOP
        progress := false;
        FOR r IN SELECT * FROM sqlite_saved_views ORDER BY is_trigger, position LOOP
            BEGIN
                IF r.is_trigger OR to_regclass(r.view_name) IS NULL THEN
                    EXECUTE r.definition;
                END IF;
                DELETE FROM sqlite_saved_views WHERE position = r.position;
                progress := true;
            EXCEPTION WHEN others THEN
                failure := SQLERRM;
            END;
        END LOOP;
    END LOOP;
    FOR r IN SELECT * FROM sqlite_saved_views ORDER BY position LIMIT 1 LOOP
        DELETE FROM sqlite_saved_views;
        RAISE EXCEPTION 'the view % that read a dropped object cannot be made again: %', r.view_name, failure;
    END LOOP;
END $$;
)SQL";
    // The reference stays valid until static objects are destroyed at exit, so callers need no
    // copy. In the helpers at the end of the text, sqlite_sync_key counts a sequence not yet used
    // as one lower: with last_value 1 it compares against 0, so a table holding key 1 still moves
    // it and the next key is 2. sqlite_drop saves the readers before its CASCADE removes them.
    // sqlite_restore_views repeats its pass while at least one definition succeeds, so a view that
    // fails because another is still absent gets a later try; views go before triggers, and a
    // definition left over raises an error.
    return text;
}

}  // namespace platform::db
