// Text comparisons on the embedded engine follow the server's default
// collation (case-insensitive, accent-sensitive, trailing blanks ignored)
// wherever SQLite compares: through functions and expressions, in LIKE, IN,
// joins, DISTINCT, GROUP BY, ORDER BY and unique keys; the recode's lookups
// still use their indexes; and files made before the rule get their indexes
// rebuilt once.
#include "platform/Proveedores.h"
#include "platform/sqlite/ConexionSqlite.h"
#include "platform/sqlite/Intercalacion.h"
#include "platform/sqlite/TsqlTraductor.h"
#include "support/BaseTemporal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zv;
using zv::sqlite::ConexionSqlite;

namespace {

// Reduces any comparison result to -1, 0 or 1 so the cases can hold fixed expectations.
int signo(int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

// Passes byte lengths from qstrlen, so the texts go in as raw UTF-8, stray bytes such as \xff
// included.
int comparar(const char *a, const char *b) {
  return signo(sqlite::compareText(a, int(qstrlen(a)), b, int(qstrlen(b))));
}

TEST(SqliteComparacionReglas, TextOrdersAsTheServerDefaultCollation) {
  struct Caso {
    const char *a;
    const char *b;
    int esperado;
  } casos[] = {
      {"abc", "ABC", 0},     // case
      {"ñandú", "ÑANDÚ", 0}, // also of letters past ASCII
      {"Árbol", "árbol", 0}, //
      {"Ωmega", "ωMEGA", 0}, //
      {"árbol", "arbol", 1}, // accents count
      {"a", "á", -1},        //
      {"abc", "abc   ", 0},  // trailing blanks do not
      {"ABC  ", "abc", 0},   //
      {"", "   ", 0},        //
      {" abc", "abc", -1},   // leading and inner ones do
      {"a b", "ab", -1},     //
      {"abc", "abd", -1},    // plain order
      {"ABD", "abc", 1},     //
      {"ab", "ab c", -1},    // a text sorts before the longer ones it starts
      {"ab", "ab\t", -1},    // a tab is no blank
      {"ab ", "ab\t", -1},   //
      {"\xff", "\xfe", 1},   // malformed bytes still have a place
      // Past eight bytes that match as they stand, the same rules.
      {"2.1.01.101.ABC", "2.1.01.101.abd", -1},
      {"2.1.01.101.abc", "2.1.01.101.ABC   ", 0},
      {"2.1.01.10", "2.1.01.101", -1},
      {"2.1.01.1", "2.1.01.1 ", 0},
      {"abcdefgÑ", "abcdefgñ", 0}, // a letter past ASCII across the eighth byte
      {"abcdefgÑx", "abcdefgñy", -1},
      {"abcdefgh\xc3", "abcdefgh\xc3\xb1", 1}, // a cut character sorts after any whole one
  };
  // Each case is also run swapped and must flip sign: "a" before "á" means "á" after "a".
  for (const Caso &c : casos) {
    EXPECT_EQ(comparar(c.a, c.b), c.esperado) << c.a << " / " << c.b;
    EXPECT_EQ(comparar(c.b, c.a), -c.esperado) << c.b << " / " << c.a;
  }
}

// The sqlite3 shell and other tools read the files with SQLite's own NOCASE:
// on ASCII text without trailing blanks both orders must agree, or their
// index lookups would miss.
TEST(SqliteComparacionReglas, AsciiOrderAgreesWithSqliteOwnNocase) {
  // '_', '[' and '`' sit between 'Z' and 'a' byte-wise, and '{' and '~' sit past 'z'. Case folding
  // would put them on different sides of the letters depending on which case it folds to, and the
  // trailing tab must not be trimmed as a blank.
  const char *textos[] = {"",  "a",      "A",     "b",   "Z",   "z",   "_",  "[",  "`",   "{",    "~",    "@",
                          "0", "1.1.01", "1.1.1", "1-1", "a_b", "A B", "ab", "aB", "ABC", "abc!", "abc\t"};
  sqlite3 *h = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
  sqlite3_stmt *s = nullptr;
  // Gives -1, 0 or 1 under SQLite's built-in NOCASE, the same form comparar returns. The
  // connection never gets registerComparisonRules, so NOCASE here is SQLite's own.
  ASSERT_EQ(sqlite3_prepare_v2(h,
                               "SELECT CASE WHEN ?1 = ?2 COLLATE NOCASE THEN 0 WHEN ?1 < ?2 COLLATE NOCASE "
                               "THEN -1 ELSE 1 END",
                               -1, &s, nullptr),
            SQLITE_OK);
  for (const char *a : textos)
    for (const char *b : textos) {
      // SQLITE_STATIC holds because the literals outlive each step; the reset after the step lets
      // the same statement be bound again.
      sqlite3_bind_text(s, 1, a, -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 2, b, -1, SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      EXPECT_EQ(comparar(a, b), sqlite3_column_int(s, 0)) << a << " / " << b;
      sqlite3_reset(s);
    }
  sqlite3_finalize(s);
  sqlite3_close(h);
}

// The escape is a code point, 0 meaning none. "ABC  " matches both "abc" and "abc_", so the text's
// trailing blanks may be left unmatched or taken by the pattern. "_" takes one whole character,
// even a multibyte one ("ñand_" against "ÑANDÚ"), and accents still count.
TEST(SqliteComparacionReglas, LikeIgnoresCaseButKeepsPatternBlanks) {
  struct Caso {
    const char *texto;
    const char *patron;
    char32_t escape;
    bool esperado;
  } casos[] = {
      {"ABC", "abc", 0, true},
      {"ABC", "abc ", 0, false},
      {"ABC  ", "abc", 0, true}, // the text's trailing blanks do not count
      {"ABC  ", "abc_", 0, true},
      {"ABC  ", "abc__x", 0, false},
      {"ÑANDÚ", "ñand_", 0, true},
      {"ÑANDÚ", "ñandu", 0, false},
      {"1.1.01", "1.1.0_", 0, true},
      {"1.1.01", "1._.0", 0, false},
      {"1.1.01", "%01", 0, true},
      {"abcabd", "%abd", 0, true},
      {"abcabd", "a%c%d", 0, true},
      {"abcabd", "a%x%", 0, false},
      {"", "%", 0, true},
      {"", "", 0, true},
      {"", "_", 0, false},
      {"50%", "50!%", U'!', true},
      {"500", "50!%", U'!', false},
      {"a_b", "a!_b", U'!', true},
      {"axb", "a!_b", U'!', false},
      {"añob", "añ%", U'ñ', false}, // "ñ%" is a literal %
      {"añ%", "aññ%", U'ñ', true},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(sqlite::likeMatches(c.texto, int(qstrlen(c.texto)), c.patron, int(qstrlen(c.patron)), c.escape),
              c.esperado)
        << c.texto << " LIKE " << c.patron;
}

// The rules take SQLite's own name: prove that a connection may replace it.
TEST(SqliteComparacionReglas, AConnectionReplacesSqliteOwnNocaseAndLike) {
  // valor returns the first column of the first row, or -1 when the statement gives no row, a
  // failed prepare included.
  sqlite3 *h = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
  auto valor = [&](const char *sql) {
    sqlite3_stmt *s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
  };
  // Each test is its own bit: 1 for letters past ASCII folded by NOCASE, 2 for trailing blanks
  // ignored by NOCASE, 4 for letters past ASCII folded by LIKE, and 8 for accents ignored.
  // SQLite's own rules give 0. After registration the sum must be 1+2+4 = 7, with bit 8 still off.
  const char *prueba = "SELECT ('Ñ' = 'ñ' COLLATE NOCASE) + 2 * ('abc' = 'ABC  ' COLLATE NOCASE) + "
                       "4 * ('ÁRBOL' LIKE 'árbol') + 8 * ('árbol' = 'arbol' COLLATE NOCASE)";
  EXPECT_EQ(valor(prueba), 0);
  ASSERT_EQ(sqlite::registerComparisonRules(h), SQLITE_OK);
  EXPECT_EQ(valor(prueba), 1 + 2 + 4);
  // The replacement LIKE still honours ESCAPE: the backslash makes % a literal.
  EXPECT_EQ(valor("SELECT 'a%b' LIKE 'a\\%b' ESCAPE '\\'"), 1);
  sqlite3_stmt *s = nullptr;
  // Prepare succeeds and the two-character escape is only refused when step runs LIKE, with
  // SQLite's usual message.
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT 'a' LIKE 'a' ESCAPE 'xy'", -1, &s, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(s), SQLITE_ERROR);
  EXPECT_STREQ(sqlite3_errmsg(h), "ESCAPE expression must be a single character");
  sqlite3_finalize(s);
  sqlite3_close(h);
}

// Every test in the fixture opens PRUEBA with this string, both at SetUp and when it reopens a
// replaced file.
const QString kCadena = QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database=PRUEBA;UId=sa;Pwd=;");

// Each test starts from a fresh PRUEBA database, created by BaseTemporal, with cn open on it.
class SqliteComparacion : public test::BaseTemporal {
protected:
  void SetUp() override { crear(QStringLiteral("PRUEBA"), kCadena); }

  // The database's file path, used to reach the file without going through cn.
  QString archivo() const { return BaseTemporal::archivo(QStringLiteral("PRUEBA")); }

  // The rows of a batch as "a|b" texts joined by ", ", or "error N".
  QString resultado(const QString &sql) {
    try {
      auto rs = cn->execute(sql);
      // A batch with no result set is told apart from an empty one, which gives "".
      if (!rs)
        return QStringLiteral("<no result>");
      QStringList filas;
      for (const auto &r : rs->rows) {
        QStringList f;
        for (const QVariant &v : r)
          f << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        filas << f.join(QLatin1Char('|'));
      }
      return filas.join(QStringLiteral(", "));
    } catch (const AppError &) {
      // Reports the first native error number rather than the text, so cases can expect the
      // server-style code; 0 when no error was recorded.
      return QStringLiteral("error %1").arg(cn->errors().count() ? cn->errors().item(0).nativeError : 0);
    }
  }

  QStringList crudo(const QString &sql) { return crudoEn(archivo(), sql); }
};

TEST_F(SqliteComparacion, StatementsCompareTextAsTheServerDoes) {
  // CODIGO holds the primary key, NOMBRE a unique index and CLAVE a case-sensitive collation. The
  // journal lines name accounts differing only in case, trailing blanks or accent. Amounts are
  // powers of two so any sum tells its rows apart: cta.alfa gets 1+2 = 3.
  cn->execute(QStringLiteral(
      "CREATE TABLE MA_CUENTAS (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(15) NOT NULL, NOMBRE "
      "varchar(40) "
      "NULL, CLAVE varchar(10) COLLATE Latin1_General_CS_AS NULL, CONSTRAINT PK_MA_CUENTAS PRIMARY KEY "
      "(CODIGO))\r\n"
      "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) PRIMARY KEY, CUENTA varchar(15) NOT NULL, IMPORTE "
      "money "
      "NOT NULL)\r\n"
      "CREATE UNIQUE INDEX IX_NOMBRE ON MA_CUENTAS (NOMBRE)\r\n"
      "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE, CLAVE) VALUES ('cta.alfa', 'Alfa', 'ABC')\r\n"
      "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE, CLAVE) VALUES ('ÑANDÚ', 'Ñandú', 'abc')\r\n"
      "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('Árbol', 'Árbol')\r\n"
      "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('arbol', NULL)\r\n"
      "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('Zeta  ', 'Zeta')\r\n"
      "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('CTA.ALFA', 1)\r\n"
      "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('cta.alfa  ', 2)\r\n"
      "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('ñandú', 4)\r\n"
      "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('zeta', 8)\r\n"
      "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('árbol', 16)"));
  // ORDER BY folds case but puts accented and non-ASCII letters after plain ones, so "Zeta  "
  // precedes "Árbol". The 'árbol' line (16) joins Árbol, not arbol, because accents count.
  struct Caso {
    const char *sql;
    const char *esperado;
  } casos[] = {
      // columns, also against Unicode letters and trailing blanks
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'ñandú'", "ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'ÁRBOL'", "Árbol"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'arbol'", "arbol"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'ZETA'", "Zeta  "},
      {"SELECT count(*) FROM MA_CUENTAS WHERE CODIGO <> 'ZETA' AND CODIGO <> 'cta.ALFA'", "3"},
      // through functions and expressions
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = 'CTA.ALFA'", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE 'Cta.Alfa  ' = RTRIM(CODIGO)", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE ISNULL(NOMBRE, 'ninguno') = 'NINGUNO'", "arbol"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE UPPER(CODIGO) = 'cta.alfa'", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LOWER(NOMBRE) = 'ÑANDÚ'", "ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE SUBSTRING(CODIGO, 1, 3) = 'CTA'", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO + '' = 'CTA.ALFA'", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE RTRIM(CODIGO) + 'x' = 'ZETAX'", "Zeta  "},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CASE WHEN ID > 0 THEN CODIGO END = 'CTA.ALFA'", "cta.alfa"},
      {"SELECT CASE LTRIM(CODIGO) WHEN 'CTA.ALFA' THEN 'si' ELSE 'no' END FROM MA_CUENTAS WHERE ID = 1",
       "si"},
      {"SELECT CASE WHEN LTRIM(CODIGO) = 'ZETA' THEN 'si' ELSE 'no' END FROM MA_CUENTAS WHERE ID = 5", "si"},
      {"SELECT count(*) FROM MA_CUENTAS WHERE LTRIM(CODIGO) > 'ZETA'", "2"},
      {"SELECT count(*) FROM MA_CUENTAS WHERE 'a' = 'A' AND 'ñ ' = 'Ñ' AND 'a' <> 'á'", "5"},
      // IN, BETWEEN
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(CODIGO) IN ('CTA.ALFA', 'x')", "cta.alfa"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(CODIGO) NOT IN ('CTA.ALFA', 'ÑANDÚ', 'ÁRBOL', 'ARBOL')",
       "Zeta  "},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(CODIGO) IN (SELECT UPPER(CUENTA) FROM MV_ASIENTOS WHERE "
       "IMPORTE = 8)",
       "Zeta  "},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN (SELECT CUENTA FROM MV_ASIENTOS WHERE IMPORTE = 4)",
       "ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(CODIGO) BETWEEN 'CTA' AND 'CTB'", "cta.alfa"},
      {"SELECT count(*) FROM MA_CUENTAS WHERE LTRIM(CODIGO) NOT BETWEEN 'A' AND 'ZETA'", "2"},
      // LIKE keeps its pattern: trailing blanks count there
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'ñand%'", "ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE NOMBRE LIKE '%ANDU'", ""},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'zeta'", "Zeta  "},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'cta.alfa '", ""},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'zeta__'", "Zeta  "},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'ÁR%' ESCAPE '!'", "Árbol"},
      // joins, DISTINCT, GROUP BY, ORDER BY
      {"SELECT C.CODIGO, SUM(A.IMPORTE) FROM MA_CUENTAS C JOIN MV_ASIENTOS A ON A.CUENTA = C.CODIGO GROUP BY "
       "C.CODIGO ORDER BY C.ID",
       "cta.alfa|3, ÑANDÚ|4, Árbol|16, Zeta  |8"},
      {"SELECT count(*) FROM MV_ASIENTOS A WHERE EXISTS (SELECT * FROM MA_CUENTAS C WHERE RTRIM(C.CODIGO) = "
       "RTRIM(A.CUENTA))",
       "5"},
      {"SELECT count(DISTINCT CUENTA), count(DISTINCT UPPER(CUENTA)) FROM MV_ASIENTOS", "4|4"},
      {"SELECT DISTINCT CUENTA FROM MV_ASIENTOS WHERE IMPORTE < 4", "CTA.ALFA"},
      {"SELECT DISTINCT LTRIM(CUENTA) FROM MV_ASIENTOS WHERE IMPORTE < 4", "CTA.ALFA"},
      {"SELECT DISTINCT LOWER(CUENTA) AS C FROM MV_ASIENTOS WHERE IMPORTE < 4", "cta.alfa"},
      {"SELECT CUENTA, count(*) FROM MV_ASIENTOS WHERE IMPORTE < 4 GROUP BY CUENTA", "CTA.ALFA|2"},
      {"SELECT count(*) FROM MV_ASIENTOS GROUP BY LTRIM(CUENTA) ORDER BY 1 DESC", "2, 1, 1, 1"},
      {"SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO", "arbol, cta.alfa, Zeta  , Árbol, ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS ORDER BY LTRIM(CODIGO) DESC", "ÑANDÚ, Árbol, Zeta  , cta.alfa, arbol"},
      {"SELECT ISNULL(NOMBRE, 'b') FROM MA_CUENTAS ORDER BY ISNULL(NOMBRE, 'b')",
       "Alfa, b, Zeta, Árbol, Ñandú"},
      {"SELECT LTRIM(CODIGO) AS C FROM MA_CUENTAS ORDER BY C", "arbol, cta.alfa, Zeta  , Árbol, ÑANDÚ"},
      {"SELECT ID, CODIGO + '' FROM MA_CUENTAS ORDER BY 2 DESC",
       "2|ÑANDÚ, 3|Árbol, 5|Zeta  , 1|cta.alfa, 4|arbol"},
      {"SELECT count(*) FROM (SELECT UPPER(CUENTA) AS C FROM MV_ASIENTOS WHERE IMPORTE = 1 UNION SELECT "
       "LOWER(CUENTA) FROM MV_ASIENTOS WHERE IMPORTE IN (2, 8)) X",
       "2"},
      // unique keys
      {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('CTA.ALFA')", "error 2627"},
      {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('ñandú ')", "error 2627"},
      {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('zeta')", "error 2627"},
      {"INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('nuevo', 'ÑANDÚ')", "error 2601"},
      {"UPDATE MA_CUENTAS SET CODIGO = 'ARBOL ' WHERE CODIGO = 'cta.alfa'", "error 2627"},
      // a case-sensitive column still ignores trailing blanks
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CLAVE = 'abc  '", "ÑANDÚ"},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CLAVE = 'Abc'", ""},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE CLAVE COLLATE Latin1_General_CI_AS = 'Abc' ORDER BY ID",
       "cta.alfa, ÑANDÚ"},
  };
  // Each statement runs on its own, and a failure only fills that case. The unique-key inserts and
  // the update all fail, so the table keeps its five rows for the cases after them.
  for (const Caso &c : casos)
    EXPECT_EQ(resultado(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
}

// 'x' and 'X ' are equal under the rule, so DISTINCT must give one row without the translation
// renaming the expression, alias or plain column.
TEST_F(SqliteComparacion, DistinctExpressionsKeepTheirColumnNames) {
  cn->execute(QStringLiteral("CREATE TABLE T (A varchar(10)) INSERT INTO T VALUES ('x') INSERT INTO T VALUES "
                             "('X ')"));
  auto rs = cn->execute(QStringLiteral("SELECT DISTINCT RTRIM(A), isnull(A, '') AS B, A FROM T"));
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->columns.size(), 3);
  EXPECT_EQ(rs->columns[0].name, QStringLiteral("RTRIM(A)"));
  EXPECT_EQ(rs->columns[1].name, QStringLiteral("B"));
  EXPECT_EQ(rs->columns[2].name, QStringLiteral("A"));
  EXPECT_EQ(rs->rows.size(), 1);
}

// The recode looks accounts up by code and moves journal lines by account:
// those comparisons must stay on their indexes.
TEST_F(SqliteComparacion, TheRecodeLookupsKeepUsingTheirIndexes) {
  cn->execute(QStringLiteral(
      "CREATE TABLE MA_CUENTAS (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(15) NOT NULL, CONSTRAINT "
      "PK_MA_CUENTAS PRIMARY KEY (CODIGO))\r\n"
      "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) PRIMARY KEY, CUENTA varchar(15) NOT NULL)\r\n"
      "CREATE INDEX IX_CUENTA ON MV_ASIENTOS (CUENTA)"));
  // A regular expression, because SQLite may report the same index as covering or not.
  struct Caso {
    const char *sql;
    const char *plan; // a regular expression
  } casos[] = {
      {"SELECT * FROM MA_CUENTAS WHERE CODIGO = '1.1.01 '",
       "SEARCH MA_CUENTAS USING (COVERING )?INDEX sqlite_autoindex_MA_CUENTAS_1 \\(CODIGO=\\?\\)"},
      {"UPDATE MV_ASIENTOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'",
       "SEARCH MV_ASIENTOS USING (COVERING )?INDEX MV_ASIENTOS.IX_CUENTA \\(CUENTA=\\?\\)"},
      {"IF EXISTS(SELECT * FROM MA_CUENTAS WHERE CODIGO = '9.9') SELECT 1",
       "SEARCH MA_CUENTAS USING (COVERING )?INDEX sqlite_autoindex_MA_CUENTAS_1 \\(CODIGO=\\?\\)"},
      {"SELECT ID FROM MV_ASIENTOS WHERE CUENTA IN ('a', 'b ')",
       "SEARCH MV_ASIENTOS USING (COVERING )?INDEX MV_ASIENTOS.IX_CUENTA \\(CUENTA=\\?\\)"},
      // an expression cannot use the index: the plan tells
      {"SELECT * FROM MA_CUENTAS WHERE LTRIM(CODIGO) = '1.1.01'", "SCAN MA_CUENTAS"},
  };
  // Only the first statement the translator gives is explained, so for the IF EXISTS case that one
  // must carry the lookup.
  for (const Caso &c : casos) {
    const QStringList sql = sqlite::TsqlTraductor().sentenciasSqlite(QLatin1String(c.sql));
    ASSERT_FALSE(sql.isEmpty()) << c.sql;
    // The plan rows are joined into one text so the pattern may match anywhere in it.
    const QString plan = crudo(QStringLiteral("EXPLAIN QUERY PLAN ") + sql[0]).join(QLatin1Char(' '));
    EXPECT_TRUE(QRegularExpression(QLatin1String(c.plan)).match(plan).hasMatch())
        << c.sql << "\n  " << plan.toStdString();
  }
}

// A file written with SQLite's own NOCASE order (an older engine, the sqlite3
// shell) gets its indexes rebuilt the first time the engine opens it.
TEST_F(SqliteComparacion, FilesFromBeforeTheRuleGetTheirIndexesRebuiltOnce) {
  // The engine's file is closed and removed so sqlite3 itself can write one under its own NOCASE.
  cn->close();
  QFile::remove(archivo());
  sqlite3 *h = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo()).constData(), &h), SQLITE_OK);
  // Upper-case Ñ (C3 91) sorts before í (C3 AD) byte-wise but after it once folded.
  QByteArray sql = "CREATE TABLE T (C varchar(10) COLLATE NOCASE); CREATE INDEX IX ON T (C);";
  for (const char *v : {"Ñ", "í", "Ó", "é", "Ú", "á", "ÑA", "íb", "Éc", "úd", "x", "X"})
    sql += QByteArray("INSERT INTO T VALUES ('") + v + "');";
  ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  // Run before the engine reopens the file, this check must already fail: the index was built in
  // SQLite's own NOCASE order. Otherwise the sample could not show that a rebuild happened.
  const QString antes = crudo(QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
  EXPECT_NE(antes, QStringLiteral("ok")) << "the sample does not tell the two orders apart";

  // This open does the one-time rebuild. Afterwards the check passes, 'ñ' finds 'Ñ', 'x ' counts
  // both x and X, and the stamp sits in zv_engine_state.
  cn->open(kCadena);
  EXPECT_EQ(crudo(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
  EXPECT_EQ(resultado(QStringLiteral("SELECT C FROM T WHERE C = 'ñ'")), QStringLiteral("Ñ"));
  EXPECT_EQ(resultado(QStringLiteral("SELECT count(*) FROM T WHERE C = 'x '")), QStringLiteral("2"));
  EXPECT_EQ(crudo(QStringLiteral("SELECT value FROM zv_engine_state WHERE name = 'collation'")),
            QStringList{QString::fromLatin1(sqlite::kComparisonStamp)});
  // The state table is the engine's own: the catalogue does not show it.
  const auto tablas = cn->openSchema(ado::adSchemaTables);
  // Only T is listed; column 2 of a schema row is the table name.
  ASSERT_EQ(tablas->rows.size(), 1);
  EXPECT_EQ(tablas->rows[0][2].toString(), QStringLiteral("T"));
  // Once stamped, a later open leaves the file alone.
  cn->close();
  // Reads the file's raw bytes, or an empty array if it cannot be opened.
  auto contenido = [&] {
    QFile f(archivo());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray escrito = contenido();
  // Byte-identical contents after this open show the stamp stops a second rebuild and any write.
  cn->open(kCadena);
  EXPECT_EQ(contenido(), escrito);
}

// Under SQLite's NOCASE 'abc' and 'ABC  ' differ, so both inserts succeed; under the rule they are
// equal, so rebuilding the key fails. The open then reports a single error, native 4060 with
// SQLite's constraint text, and leaves the connection closed.
TEST_F(SqliteComparacion, AFileWhoseKeysCollideUnderTheRuleDoesNotOpen) {
  cn->close();
  QFile::remove(archivo());
  sqlite3 *h = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo()).constData(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h,
                         "CREATE TABLE T (C varchar(10) COLLATE NOCASE PRIMARY KEY); INSERT INTO T VALUES "
                         "('abc'); INSERT INTO T VALUES ('ABC  ')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(h);
  try {
    cn->open(kCadena);
    FAIL() << "opened a file whose unique key now repeats";
  } catch (const AppError &e) {
    ASSERT_EQ(cn->errors().count(), 1);
    EXPECT_EQ(cn->errors().item(0).nativeError, 4060);
    EXPECT_TRUE(e.description().contains(QLatin1String("UNIQUE constraint failed: T.C")))
        << e.description().toStdString();
    EXPECT_EQ(e.source(), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
  }
  EXPECT_EQ(cn->state(), ado::adStateClosed);
}

// The sqlite3 program has none of the registered rules, yet must find 'a.B.c' from 'A.b.C' through
// its own NOCASE and pass integrity_check. That shows files written by the engine stay usable by
// outside tools.
TEST_F(SqliteComparacion, TheSqliteShellStillQueriesTheFile) {
  cn->execute(QStringLiteral("CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, NOMBRE "
                             "varchar(40))\r\n"
                             "INSERT INTO MA_CUENTAS VALUES ('1.1.01', 'Caja') INSERT INTO MA_CUENTAS VALUES "
                             "('a.B.c', 'Letras') INSERT INTO MA_CUENTAS VALUES ('Ñ.1', 'Eñe')"));
  cn->close();
  QProcess shell;
  shell.start(QStringLiteral("sqlite3"),
              {archivo(), QStringLiteral("SELECT NOMBRE FROM MA_CUENTAS WHERE CODIGO = 'A.b.C'; "
                                         "SELECT group_concat(CODIGO, ' ') FROM MA_CUENTAS ORDER BY CODIGO; "
                                         "PRAGMA integrity_check;")});
  // Twenty seconds at most; if sqlite3 cannot be started the wait returns false and the test fails
  // here.
  ASSERT_TRUE(shell.waitForFinished(20000));
  EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"Letras", "1.1.01 a.B.c Ñ.1", "ok"}));
}

} // namespace
