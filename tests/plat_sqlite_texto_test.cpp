// The engine's rewrites of SQLite text: string literals lifted into
// parameters, and the condition that keeps a switched-off trigger quiet.
#include "platform/sqlite/TextoSqlite.h"

#include <gtest/gtest.h>

using namespace zv::sqlite;

namespace {

// parametrizar swaps each string literal for ? and returns the literals' values in the order they
// appear, with doubled quotes turned into one quote.
TEST(TextoSqlite, StringLiteralsBecomeNumberedParametersWithTheirValues) {
  struct Caso {
    const char *sql;
    const char *texto;
    QStringList valores;
  };
  // In the third case, double-quoted and bracketed names, the blob x'00', the number and both
  // kinds of comment keep their quotes untouched. The last case shows that an empty literal
  // becomes a parameter with an empty value.
  const Caso casos[] = {
      {"UPDATE T SET A = '1.1.09' WHERE A = '1.1.01'",
       "UPDATE T SET A = ? WHERE A = ?",
       {"1.1.09", "1.1.01"}},
      // Doubled quotes are one quote of the value.
      {"DELETE FROM T WHERE N = 'O''Brien'", "DELETE FROM T WHERE N = ?", {"O'Brien"}},
      // Quoted names, blobs, numbers and comments stay as written.
      {"UPDATE \"it's\" SET [a'b] = x'00', C = 1.5e-3 /* 'no' */ WHERE D = 'v' -- 'no'\n",
       "UPDATE \"it's\" SET [a'b] = x'00', C = 1.5e-3 /* 'no' */ WHERE D = ? -- 'no'\n",
       {"v"}},
      {"INSERT INTO T SELECT '', B FROM T WHERE A = 'x'",
       "INSERT INTO T SELECT ?, B FROM T WHERE A = ?",
       {"", "x"}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    QString texto;
    QStringList valores;
    ASSERT_TRUE(parametrizar(QString::fromLatin1(c.sql), &texto, &valores));
    EXPECT_EQ(texto, QString::fromLatin1(c.texto));
    EXPECT_EQ(valores, c.valores);
  }
}

// parametrizar returns false and leaves the output text as it was for these texts. One has no
// literals, two already hold a named or positional parameter alongside a literal, and one has an
// unclosed quote.
TEST(TextoSqlite, TextsWithoutLiteralsOrWithTheirOwnParametersStayAsTheyAre) {
  for (const char *sql : {"UPDATE T SET A = B WHERE C = 1", "UPDATE T SET A = 'x' WHERE C = $zv_trancount",
                          "UPDATE T SET A = 'x' WHERE C = ?", "UPDATE T SET A = 'unclosed"}) {
    SCOPED_TRACE(sql);
    QString texto = QStringLiteral("untouched");
    QStringList valores;
    EXPECT_FALSE(parametrizar(QString::fromLatin1(sql), &texto, &valores));
    EXPECT_EQ(texto, QStringLiteral("untouched"));
  }
}

// disparadorCreado returns the created trigger's bare name. TEMP, IF NOT EXISTS and the schema
// prefix are skipped, brackets are removed, and doubled double quotes become one. Texts that do
// not create a trigger return an empty string; these include a table named TRIGGER_LOG and a DROP
// TRIGGER.
TEST(TextoSqlite, TheNameOfTheTriggerATextMakes) {
  const std::pair<const char *, const char *> casos[] = {
      {"CREATE TRIGGER TR_A AFTER INSERT ON T BEGIN SELECT 1; END", "TR_A"},
      {"create temp trigger if not exists main.\"tr \"\"b\"\"\" after insert on t begin select 1; end",
       "tr \"b\""},
      {"CREATE TRIGGER [tr c] AFTER INSERT ON T BEGIN SELECT 1; END", "tr c"},
      {"CREATE TABLE TRIGGER_LOG (A int)", ""},
      {"DROP TRIGGER TR_A", ""},
  };
  for (const auto &[sql, nombre] : casos)
    EXPECT_EQ(disparadorCreado(QString::fromLatin1(sql)), QString::fromLatin1(nombre)) << sql;
}

// conGuarda puts the disabled-trigger check in a WHEN before BEGIN. If the trigger already has a
// condition, the check comes first, joined with AND, and the old condition is wrapped in
// parentheses. tieneGuarda detects the check afterwards.
TEST(TextoSqlite, TheGuardGoesBeforeTheBodyAndJoinsAnExistingCondition) {
  const QString guarda = QStringLiteral("NOT EXISTS (SELECT 1 FROM zv_triggers_disabled WHERE name = 'TR')");
  struct Caso {
    const char *sql;
    QString esperado;
  };
  const Caso casos[] = {
      {"CREATE TRIGGER TR AFTER UPDATE ON T BEGIN UPDATE S SET N = N + 1; END",
       QStringLiteral("CREATE TRIGGER TR AFTER UPDATE ON T WHEN ") + guarda +
           QStringLiteral(" BEGIN UPDATE S SET N = N + 1; END")},
      // The trigger's own condition, CASE WHEN inside it and a parenthesised
      // BEGIN-like word stay whole.
      {"CREATE TRIGGER TR AFTER UPDATE OF A, B ON T FOR EACH ROW WHEN CASE WHEN NEW.A > 0 THEN 1 END AND "
       "(SELECT 'BEGIN') IS NOT NULL BEGIN SELECT 1; END",
       QStringLiteral("CREATE TRIGGER TR AFTER UPDATE OF A, B ON T FOR EACH ROW WHEN ") + guarda +
           QStringLiteral(" AND ( CASE WHEN NEW.A > 0 THEN 1 END AND (SELECT 'BEGIN') IS NOT NULL ) BEGIN "
                          "SELECT 1; END")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    const QString guardado = conGuarda(QString::fromLatin1(c.sql), QStringLiteral("TR"));
    EXPECT_EQ(guardado, c.esperado);
    // The original text must not read as guarded, only the rewritten one.
    EXPECT_TRUE(tieneGuarda(guardado));
    EXPECT_FALSE(tieneGuarda(QString::fromLatin1(c.sql)));
    // Guarding twice adds nothing.
    EXPECT_EQ(conGuarda(guardado, QStringLiteral("TR")), guardado);
  }
  // A quote in the name is doubled inside the condition.
  EXPECT_TRUE(conGuarda(QStringLiteral("CREATE TRIGGER \"a'b\" AFTER INSERT ON T BEGIN SELECT 1; END"),
                        QStringLiteral("a'b"))
                  .contains(QStringLiteral("name = 'a''b'")));
  // A trigger text with no BEGIN body yields an empty string instead of a guarded one.
  EXPECT_EQ(conGuarda(QStringLiteral("CREATE TRIGGER TR AFTER INSERT ON T"), QStringLiteral("TR")),
            QString());
}

// columnasAParametros accepts only an UPDATE whose every SET value is a bare ?. Column names come
// back uppercased with quotes and brackets stripped. The table comes back as written, schema and
// quotes included, and the WHERE clause as written, or empty when there is none. An OR ROLLBACK
// clause is skipped.
TEST(TextoSqlite, AnUpdateThatOnlyGivesColumnsParametersNamesThemAndItsCondition) {
  struct Caso {
    const char *sql;
    QStringList columnas;
    const char *tabla;
    const char *condicion;
  };
  const Caso casos[] = {
      {"UPDATE MV_ASIENTOS SET CUENTA = ? WHERE CUENTA = ?", {"CUENTA"}, "MV_ASIENTOS", "WHERE CUENTA = ?"},
      {"UPDATE OR ROLLBACK main.\"MA_CASH-DETALLE\" SET \"Cuenta-Desde\" = ?, [b] = ?",
       {"CUENTA-DESDE", "B"},
       "main.\"MA_CASH-DETALLE\"",
       ""},
      // A value that is not a parameter of its own, or anything but UPDATE.
      {"UPDATE T SET A = ? || 'x' WHERE B = ?", {}, "", ""},
      {"UPDATE T SET A = B WHERE B = ?", {}, "", ""},
      {"UPDATE T SET A = ?1 WHERE B = ?", {}, "", ""},
      {"UPDATE T SET A = ? FROM U WHERE B = ?", {}, "", ""},
      {"DELETE FROM T WHERE A = ?", {}, "", ""},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    const AsignacionParametros a = columnasAParametros(QString::fromLatin1(c.sql));
    EXPECT_EQ(a.columnas, c.columnas);
    // For a rejected text only the empty column list is checked; its table and condition are not
    // compared.
    if (c.columnas.isEmpty())
      continue;
    EXPECT_EQ(a.tabla, QString::fromLatin1(c.tabla));
    EXPECT_EQ(a.condicion, QString::fromLatin1(c.condicion));
  }
}

// copiaConParametros accepts an INSERT...SELECT that reads one row source, the target table
// itself, matched case-insensitively. For each target column it gives the index of its bare ? in
// the select list, or -1 when the select copies that same column back. In the second case, A
// copies A (-1), then the two ? in the list are numbered 0 and 1. The ? in the WHERE and the
// subquery there take no number.
TEST(TextoSqlite, AnInsertThatCopiesRowsOfItsOwnTableNamesWhatEachColumnTakes) {
  struct Caso {
    const char *sql;
    QStringList columnas;
    QList<int> parametros;
  };
  const Caso casos[] = {
      {"INSERT INTO MA_CUENTAS (\"CODIGO\", \"Descripcion\", [Nivel]) \r\nSELECT "
       "?,Descripcion,\"nivel\"\r\nFROM "
       "MA_CUENTAS WHERE CODIGO = ?",
       {"CODIGO", "DESCRIPCION", "NIVEL"},
       {0, -1, -1}},
      {"insert into main.T (A, B, C) select A, ?, ? from main.t where (A = ?) and B in (select B from U)",
       {"A", "B", "C"},
       {-1, 0, 1}},
      {"INSERT INTO T (A) SELECT ? FROM T", {"A"}, {0}},
      // Another table or another column read, a value that is not a
      // parameter of its own, rows added besides or changed on conflict.
      {"INSERT INTO T (A, B) SELECT ?, B FROM U WHERE A = ?", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, A FROM T", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B || ? FROM T", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, NULL FROM T", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?1, B FROM T", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B FROM T, U", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B FROM T JOIN U ON 1", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B FROM T WHERE 1 UNION SELECT ?, ?", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B FROM T WHERE 1 ON CONFLICT (A) DO UPDATE SET B = ?", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B FROM T WHERE 1; DELETE FROM T", {}, {}},
      {"INSERT INTO T (A, B) SELECT ?, B, C FROM T", {}, {}},
      {"INSERT INTO T (A, B) VALUES (?, ?)", {}, {}},
      {"INSERT INTO T SELECT ?, B FROM T", {}, {}},
      {"INSERT OR REPLACE INTO T (A, B) SELECT ?, B FROM T", {}, {}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    const CopiaDeFilas copia = copiaConParametros(QString::fromLatin1(c.sql));
    EXPECT_EQ(copia.columnas, c.columnas);
    EXPECT_EQ(copia.parametros, c.parametros);
  }
}

// conRetrocesoTotal writes OR ROLLBACK right after an UPDATE keyword and keeps whatever whitespace
// surrounded it. An UPDATE that already has an OR clause is left alone, as are a table named
// ORDERS, a word that merely starts with UPDATE, and any other statement.
TEST(TextoSqlite, OnlyAPlainUpdateTakesOrRollback) {
  const std::pair<const char *, const char *> casos[] = {
      {"UPDATE T SET A = ?", "UPDATE OR ROLLBACK T SET A = ?"},
      {"\r\n update\tT SET A = ?", "\r\n update OR ROLLBACK\tT SET A = ?"},
      {"UPDATE OR IGNORE T SET A = ?", "UPDATE OR IGNORE T SET A = ?"},
      {"UPDATE ORDERS SET A = ?", "UPDATE OR ROLLBACK ORDERS SET A = ?"},
      {"UPDATED", "UPDATED"},
      {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (1)"},
  };
  for (const auto &[sql, esperado] : casos)
    EXPECT_EQ(conRetrocesoTotal(QString::fromLatin1(sql)), QString::fromLatin1(esperado)) << sql;
}

// soloComprobacionesPropias is true only when every CHECK in the CREATE TABLE is an engine check:
// ZVLEN_ limiting its own column's length, or ZVNN_ forbidding NULL in its own column. It fills
// largos with each uppercased column's limit and noNulos with the uppercased columns that must not
// be NULL. A table with no checks counts as true.
TEST(TextoSqlite, TheEngineOwnChecksAreToldFromAnyOther) {
  struct Caso {
    const char *sql;
    bool propias;
    QHash<QString, int> largos;
    QSet<QString> noNulos;
  };
  const Caso casos[] = {
      {"CREATE TABLE T (\"ID\" INTEGER PRIMARY KEY, \"CUENTA\" varchar(15) NOT NULL COLLATE NOCASE "
       "CONSTRAINT \"ZVLEN_CUENTA\" CHECK (length(\"CUENTA\") <= 15), \"Nota\" char(2) CONSTRAINT "
       "\"ZVNN_Nota\" "
       "CHECK (\"Nota\" IS NOT NULL) CONSTRAINT \"ZVLEN_Nota\" CHECK (length(\"Nota\") <= 2))",
       true,
       {{"CUENTA", 15}, {"NOTA", 2}},
       {"NOTA"}},
      {"CREATE TABLE T (A int)", true, {}, {}},
      // A check of the table's own, or one of ours written for another column.
      {"CREATE TABLE T (\"A\" varchar(4) CONSTRAINT \"ZVLEN_A\" CHECK (length(\"A\") <= 4), CHECK (A <> "
       "'x'))",
       false,
       {},
       {}},
      {"CREATE TABLE T (\"A\" varchar(4) CONSTRAINT \"CK_A\" CHECK (length(\"A\") <= 4))", false, {}, {}},
      {"CREATE TABLE T (\"A\" varchar(4) CONSTRAINT \"ZVLEN_A\" CHECK (length(\"B\") <= 4))", false, {}, {}},
      {"CREATE TABLE T (\"A\" varchar(4) CONSTRAINT \"ZVLEN_A\" CHECK (length(\"A\") <= 4 OR 1))",
       false,
       {},
       {}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    QHash<QString, int> largos;
    QSet<QString> noNulos;
    EXPECT_EQ(soloComprobacionesPropias(QString::fromLatin1(c.sql), &largos, &noNulos), c.propias);
    // The collected lengths and not-null columns are only compared when the checks were all the
    // engine's own.
    if (c.propias) {
      EXPECT_EQ(largos, c.largos);
      EXPECT_EQ(noNulos, c.noNulos);
    }
  }
}

} // namespace
