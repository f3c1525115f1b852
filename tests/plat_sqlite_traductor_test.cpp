// Splitting T-SQL batches into statements and the SQLite text each becomes.
#include "platform/sqlite/TsqlTraductor.h"

#include <gtest/gtest.h>

using namespace zv::sqlite;

namespace {

// Renders each statement's kind as a short label, joins the labels with spaces, and recurses into
// the body of If and Block so nesting shows as parentheses. Several labels are shorter than their
// kinds: DropTable is "Drop", AddColumns is "Add" and CreateDatabase is "CreateDb". A kind not
// listed in the switch leaves k empty and adds an empty label.
QString clases(const std::vector<Statement> &list) {
  QStringList out;
  for (const Statement &s : list) {
    QString k;
    switch (s.kind) {
    case Kind::Query:
      k = QStringLiteral("Query");
      break;
    case Kind::Insert:
      k = QStringLiteral("Insert");
      break;
    case Kind::Update:
      k = QStringLiteral("Update");
      break;
    case Kind::Delete:
      k = QStringLiteral("Delete");
      break;
    case Kind::Ddl:
      k = QStringLiteral("Ddl");
      break;
    case Kind::DropTable:
      k = QStringLiteral("Drop");
      break;
    case Kind::Truncate:
      k = QStringLiteral("Truncate");
      break;
    case Kind::AddColumns:
      k = QStringLiteral("Add");
      break;
    case Kind::BeginTran:
      k = QStringLiteral("Begin");
      break;
    case Kind::CommitTran:
      k = QStringLiteral("Commit");
      break;
    case Kind::RollbackTran:
      k = QStringLiteral("Rollback");
      break;
    case Kind::SetOption:
      k = QStringLiteral("Set");
      break;
    case Kind::If:
      // The body of an If holds the guarded statement and, after it, any ELSE statement. "IF 1 = 1
      // BEGIN UPDATE ... DELETE T END ELSE SELECT 2" renders as "If(Block(Update Delete) Query)".
      k = QStringLiteral("If(") + clases(s.body) + QLatin1Char(')');
      break;
    case Kind::Block:
      k = QStringLiteral("Block(") + clases(s.body) + QLatin1Char(')');
      break;
    case Kind::DisableTriggers:
      k = QStringLiteral("Disable");
      break;
    case Kind::EnableTriggers:
      k = QStringLiteral("Enable");
      break;
    case Kind::CreateDatabase:
      k = QStringLiteral("CreateDb");
      break;
    case Kind::DropDatabase:
      k = QStringLiteral("DropDb");
      break;
    case Kind::Use:
      k = QStringLiteral("Use");
      break;
    case Kind::NoOp:
      k = QStringLiteral("NoOp");
      break;
    case Kind::Failure:
      k = QStringLiteral("Failure");
      break;
    case Kind::RaiseError:
      k = QStringLiteral("Raise");
      break;
    case Kind::Return:
      k = QStringLiteral("Return");
      break;
    }
    out << k;
  }
  return out.join(QLatin1Char(' '));
}

// Analyzes a whole script with a fresh traductor and renders one entry per batch, joined by " / ".
// A failed batch shows "FAILED" and its native number; any other batch shows its statement labels.
// For "SELECT 1\r\nGO\r\nSELECT (" the GO line splits two batches, giving "Query / FAILED 102", so
// a failing batch does not hide the ones before it.
QString partir(const QString &sql) {
  QStringList out;
  for (const Batch &b : TsqlTraductor().analizar(sql))
    out << (b.failed ? QStringLiteral("FAILED %1").arg(b.native) : clases(b.statements));
  return out.join(QStringLiteral(" / "));
}

// Quoted runs come back unquoted with their doubled closing characters as
// one, and words carry their upper-case key.
TEST(SqliteTraductorLexico, QuotedRunsAndWordKeys) {
  // Each case lists the expected tokens as "letter:text:key". The key is empty for strings, names
  // and symbols, and is the upper-cased text for words and variables, including non-ASCII letters
  // such as ñ becoming Ñ.
  struct Caso {
    const char *sql;
    QStringList textos; // "type:text:key" per token
  } casos[] = {
      {"'abc' N'x' 'O''Brien' ''''", {"S:abc:", "S:x:", "S:O'Brien:", "S:':"}},
      {"[a]]b] \"x\"\"y\" [c]", {"N:a]b:", "N:x\"y:", "N:c:"}},
      {"update Tabla SET cuenta='1.1' --'no\n",
       {"W:update:UPDATE", "W:Tabla:TABLA", "W:SET:SET", "W:cuenta:CUENTA", "Y:=:", "S:1.1:"}},
      {"SELECT a\u00f1o, @v, x$1#",
       {"W:SELECT:SELECT", "W:a\u00f1o:A\u00d1O", "Y:,:", "V:@v:@V", "Y:,:", "W:x$1#:X$1#"}},
  };
  // In the third case the line comment after the last literal yields no token, so the quote inside
  // it opens no string and no error is reported.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    QString error;
    // tokenize is static and reports problems through the error out-parameter, which must stay
    // empty for every well-formed case.
    const std::vector<Token> t = TsqlTraductor::tokenize(QString::fromUtf8(c.sql), &error);
    EXPECT_EQ(error, QString());
    QStringList textos;
    for (const Token &k : t) {
      // Token types outside the five expected ones render as "?", which makes the list comparison
      // fail visibly.
      const char *tipo = k.type == Token::String     ? "S"
                         : k.type == Token::Name     ? "N"
                         : k.type == Token::Word     ? "W"
                         : k.type == Token::Symbol   ? "Y"
                         : k.type == Token::Variable ? "V"
                                                     : "?";
      textos << QStringLiteral("%1:%2:%3").arg(QLatin1String(tipo), k.text, k.key);
    }
    EXPECT_EQ(textos, c.textos);
  }
  // A run that does not close is reported from its start.
  for (const char *sql : {"SELECT 'abc", "SELECT 'a''", "SELECT [a]]"}) {
    // A doubled closing character inside a run stands for one literal character, so "'a''" and
    // "[a]]" are still open at the end. They fail like a plain unclosed string, with native 105.
    QString error;
    int native = 0;
    TsqlTraductor::tokenize(QString::fromLatin1(sql), &error, &native);
    EXPECT_EQ(native, 105) << sql;
    EXPECT_TRUE(error.startsWith(QLatin1String("Unclosed quotation mark"))) << sql;
  }
}

// T-SQL needs no semicolons, so the analyzer finds each statement's end from the keyword that
// starts the next one. In "INSERT INTO T (A) SELECT A FROM U SELECT 1" the first SELECT feeds the
// INSERT and the second begins a new Query, while UNION or UNION ALL keeps a SELECT going. GO on
// its own line, in any case and padded with spaces, splits batches, but not inside a string. EXEC
// becomes a Failure inside an otherwise good batch, while syntax errors fail the whole batch with
// its native number.
TEST(SqliteTraductorPartir, StatementBoundaries) {
  struct Caso {
    const char *sql;
    // Expected partir output for the sql. "CREATE VIEW ... SELECT 1" gives only Ddl because the
    // view definition runs to the end of the batch, while a CREATE TRIGGER body ends at its END
    // and the SELECT after it is a separate Query.
    const char *esperado;
  } casos[] = {
      {"\r\nSET XACT_ABORT ON \r\nalter table mv_asientos disable trigger all \r\nBEGIN TRANSACTION \r\n"
       "IF NOT EXISTS(SELECT * FROM MA_CUENTAS WHERE CODIGO = '2') INSERT INTO MA_CUENTAS \r\n"
       "SELECT '2',Descripcion \r\nFROM MA_CUENTAS WHERE CODIGO = '1' \r\n \r\n"
       "UPDATE [MA_CASH-DETALLE] SET CUENTA = '2' WHERE CUENTA = '1'\r\n"
       "DELETE MA_CUENTAS WHERE CODIGO = '1'\r\n COMMIT TRANSACTION\r\n alter table mv_asientos enable "
       "trigger all ",
       "Set Disable Begin If(Insert) Update Delete Commit Enable"},
      {"INSERT INTO T (A) SELECT A FROM U SELECT 1", "Insert Query"},
      {"INSERT INTO T VALUES (1) SELECT 1", "Insert Query"},
      {"INSERT T SELECT A FROM U UNION ALL SELECT B FROM V", "Insert"},
      {"SELECT A FROM T UNION SELECT B FROM U", "Query"},
      {"UPDATE T SET A = 1 SET NOCOUNT ON", "Update Set"},
      {"ALTER TABLE T DROP COLUMN C ALTER TABLE U DISABLE TRIGGER ALL", "Ddl Disable"},
      {"SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END FROM T DELETE T", "Query Delete"},
      {"IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION", "If(Rollback)"},
      {"IF 1 = 1 BEGIN UPDATE T SET A = 1 DELETE T END ELSE SELECT 2", "If(Block(Update Delete) Query)"},
      {"SELECT 1; SELECT 2;;SELECT 3", "Query Query Query"},
      {"SELECT 1 -- SELECT 9\r\nSELECT 2 /* SELECT 8 */", "Query Query"},
      {"SELECT 1\r\nGO\r\nSELECT 'a\r\nGO\r\nb'\r\n  go  \r\nSELECT 3", "Query / Query / Query"},
      {"CREATE TRIGGER X AFTER INSERT ON T BEGIN UPDATE U SET A = 1; DELETE FROM V; END SELECT 1",
       "Ddl Query"},
      {"CREATE VIEW V AS SELECT A FROM T SELECT 1", "Ddl"},
      {"BEGIN TRAN COMMIT TRAN BEGIN TRANSACTION ROLLBACK TRANSACTION", "Begin Commit Begin Rollback"},
      {"CREATE DATABASE D DROP DATABASE D USE D", "CreateDb DropDb Use"},
      {"EXEC sp_algo 1 SELECT 1", "Failure Query"},
      {"SET ANSI_NULLS ON SET QUOTED_IDENTIFIER ON PRINT 'x'", "NoOp NoOp NoOp"},
      {"SELECT (1", "FAILED 102"},
      {"SELECT 1) SELECT 2", "FAILED 102"},
      {"SELECT 'sin fin", "FAILED 105"},
      {"SELECT @x", "FAILED 137"},
      {"SET FORMATO ON", "FAILED 195"},
      {"SELECT 1\r\nGO\r\nSELECT (", "Query / FAILED 102"},
      {"CREATE TABLE T (A int) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY] SELECT 1", "Ddl Query"},
      {"CREATE TABLE T (A int) RARO", "FAILED 102"},
      {"IF EXISTS(SELECT 1) BEGIN ROLLBACK TRANSACTION RAISERROR('x', 16, 1) RETURN END UPDATE T SET A = 1",
       "If(Block(Rollback Raise Return)) Update"},
      {"RAISERROR('x', 16, 1) WITH NOWAIT, LOG SELECT 1", "Raise Query"},
      {"RETURN 1", "FAILED 178"},
      {"RAISERROR('x', 16)", "FAILED 102"},
      {"RAISERROR('x', 16, 1) WITH RARO", "FAILED 102"},
      {"RAISERROR(50001, 16, 1)", "FAILED 50000"},
      {"RAISERROR('x %s', 16, 1, 'a')", "FAILED 50000"},
  };
  // Each failure prints the SQL of its case, since all cases share one loop.
  for (const Caso &c : casos)
    EXPECT_EQ(partir(QLatin1String(c.sql)), QLatin1String(c.esperado)) << c.sql;
}

// sentenciasSqlite returns the SQLite statements of a batch; joining them with " ; " lets a case
// that yields several compare as one string. The cases show TOP n moving to a trailing LIMIT n,
// even inside a subquery, schema and database prefixes dropped, brackets turned into double
// quotes, and + between strings becoming ||. Trailing spaces are trimmed from literals compared
// with =, <> or IN, but kept in SET assignments, inserted values, LIKE patterns and
// concatenations.
TEST(SqliteTraductorTexto, TranslatedText) {
  struct Caso {
    // An IF becomes a SELECT of its condition, reading the $zv_trancount parameter where it tests
    // @@TRANCOUNT. Index names are qualified with their table, so "DROP INDEX T.IX_A" and "CREATE
    // ... INDEX IX_A ON dbo.T" both name "T.IX_A".
    const char *sql;
    const char *esperado;
  } casos[] = {
      {"SELECT TOP 5 * FROM dbo.T with(nolock) WHERE C = 'x  ' ORDER BY C",
       "SELECT * FROM T WHERE C = 'x' ORDER BY C LIMIT 5"},
      {"SELECT * FROM T WHERE A IN (SELECT TOP 1 B FROM U ORDER BY B)",
       "SELECT * FROM T WHERE A IN (SELECT B FROM U ORDER BY B LIMIT 1)"},
      {"SELECT TOP 100 PERCENT A FROM [dbo].[T] (NOLOCK)", "SELECT A FROM \"T\""},
      {"DELETE [MA_CASH-DETALLE] WHERE CUENTA = 'a'", "DELETE FROM \"MA_CASH-DETALLE\" WHERE CUENTA = 'a'"},
      {"DELETE FROM dbo.T", "DELETE FROM T"},
      {"UPDATE T SET A = 'v  ', [B-C] = 'w ' WHERE C = 'k  ' AND 'j ' <> D",
       "UPDATE T SET A = 'v  ', \"B-C\" = 'w ' WHERE C = 'k' AND 'j' <> D"},
      {"UPDATE MV_ASIENTOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'",
       "UPDATE MV_ASIENTOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'"},
      {"SELECT * FROM T WHERE A IN ('a ', 'b  ') AND B LIKE 'c ' AND C = 'd ' + 'e '",
       "SELECT * FROM T WHERE A IN ('a', 'b') AND B LIKE 'c ' AND C = 'd ' || 'e '"},
      {"INSERT INTO T (A) VALUES ('x  ')", "INSERT INTO T (A) VALUES ('x  ')"},
      {"INSERT T SELECT 'x', A FROM U WHERE B = 'y '", "INSERT INTO T SELECT 'x', A FROM U WHERE B = 'y'"},
      {"SELECT isnull(A, 0), len(B), substring(C, 1, 2) FROM DEMO.dbo.T",
       "SELECT ifnull(A, 0), length(rtrim(B)), substr(C, 1, 2) FROM T"},
      {"SELECT getdate()", "SELECT strftime('%Y-%m-%d %H:%M:%f','now','localtime')"},
      {"SELECT N'año', 'it''s'", "SELECT 'año', 'it''s'"},
      {"SELECT A FROM T WHERE B !< 1", "SELECT A FROM T WHERE B >= 1"},
      {"TRUNCATE TABLE dbo.T", "DELETE FROM \"T\""},
      {"IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION", "SELECT CASE WHEN $zv_trancount > 0 THEN 1 ELSE 0 END"},
      {"CREATE UNIQUE CLUSTERED INDEX IX_A ON dbo.T (A DESC, [B C]) INCLUDE (D) WITH (PAD_INDEX = OFF)",
       "CREATE UNIQUE INDEX \"T.IX_A\" ON \"T\" (\"A\" DESC, \"B C\")"},
      {"DROP INDEX T.IX_A", "DROP INDEX \"T.IX_A\""},
      {"ALTER TABLE dbo.MA_CUENTAS ADD NIVEL INT Not Null  CONSTRAINT DF_MA_CUENTAS_NIVEL DEFAULT (0)",
       "ALTER TABLE \"MA_CUENTAS\" ADD COLUMN \"NIVEL\" INT NOT NULL CONSTRAINT \"DF_MA_CUENTAS_NIVEL\" "
       "DEFAULT (0)"},
      {"CREATE TRIGGER [dbo].[TR] AFTER DELETE ON [dbo].[T] BEGIN DELETE FROM U WHERE A = OLD.A; END",
       "CREATE TRIGGER \"TR\" AFTER DELETE ON \"T\" BEGIN DELETE FROM U WHERE A = OLD.A; END"},
      // Text compares by NOCASE where no bare column brings it, so a column
      // compared with a value keeps its index.
      {"SELECT * FROM T WHERE LTRIM(RTRIM(A)) = 'x ' AND T.A = 'y' AND LEN(A) > 2 AND B IN (SELECT C FROM U) "
       "AND UPPER(B) IN (SELECT C FROM U) AND UPPER(B) NOT IN ('z')",
       "SELECT * FROM T WHERE LTRIM(RTRIM(A)) COLLATE NOCASE = 'x' AND T.A = 'y' AND length(rtrim(A)) > 2 "
       "AND B IN (SELECT C FROM U) AND UPPER(B) IN (SELECT C FROM U) AND UPPER(B) COLLATE NOCASE NOT IN "
       "('z')"},
      {"SELECT DISTINCT UPPER(A), B FROM T GROUP BY UPPER(A), B ORDER BY 1, UPPER(A) DESC",
       "SELECT DISTINCT UPPER(A) COLLATE NOCASE AS \"UPPER(A)\", B FROM T GROUP BY UPPER(A) COLLATE NOCASE, "
       "B ORDER BY 1 COLLATE NOCASE, UPPER(A) COLLATE NOCASE DESC"},
      {"SELECT A FROM T WHERE A COLLATE Latin1_General_CS_AS = 'x' OR CASE B + 'x' WHEN 'y' THEN 1 END = 1",
       "SELECT A FROM T WHERE A COLLATE RTRIM = 'x' OR CASE B || 'x' COLLATE NOCASE WHEN 'y' THEN 1 END = 1"},
  };
  for (const Caso &c : casos) {
    const QStringList s = TsqlTraductor().sentenciasSqlite(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.join(QStringLiteral(" ; ")), QString::fromUtf8(c.esperado)) << c.sql;
  }
}

// Trigger disabling and enabling produce no SQLite text, and BEGIN TRANSACTION and COMMIT
// TRANSACTION become BEGIN and COMMIT, so this batch of five statements yields three.
TEST(SqliteTraductorTexto, RecodeBatchFlattensToPlainSqlite) {
  const QStringList s = TsqlTraductor().sentenciasSqlite(QStringLiteral(
      "\r\nalter table mv_asientos disable trigger all \r\nBEGIN TRANSACTION \r\n"
      "UPDATE MV_SALDOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'\r\n COMMIT TRANSACTION\r\n"
      " alter table mv_asientos enable trigger all "));
  EXPECT_EQ(
      s, (QStringList{"BEGIN", "UPDATE MV_SALDOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'", "COMMIT"}));
  // A failed batch makes sentenciasSqlite throw std::runtime_error instead of returning an empty
  // or partial list.
  EXPECT_THROW(TsqlTraductor().sentenciasSqlite(QStringLiteral("SELECT (")), std::runtime_error);
}

// What the embedded engine does not carry out is refused when the batch
// compiles, with the server's number for it, rather than run in part.
TEST(SqliteTraductorPartir, WhatTheEngineDoesNotCarryOutDoesNotCompile) {
  // Each case must give exactly one batch, marked failed, with no statements left in it, and its
  // native number and message must match exactly. Most refusals use 50000 and name the construct.
  // The others carry the server's number for the condition, such as 137 for an undeclared variable
  // (including @@IDENTITY) and 102 for a stray word.
  struct Caso {
    const char *sql;
    int native;
    const char *mensaje;
  } casos[] = {
      {"SAVE TRANSACTION p", 50000, "SAVE TRANSACTION is not supported by the embedded database engine."},
      {"DECLARE @n int", 50000, "DECLARE is not supported by the embedded database engine."},
      {"WHILE 1 = 1 SELECT 1", 50000, "WHILE is not supported by the embedded database engine."},
      {"BEGIN TRY SELECT 1 END TRY", 50000, "BEGIN TRY is not supported by the embedded database engine."},
      {"UPDATE TOP (1) T SET A = 1", 50000, "UPDATE TOP is not supported by the embedded database engine."},
      {"DELETE TOP (1) FROM T", 50000, "DELETE TOP is not supported by the embedded database engine."},
      {"DELETE T FROM T JOIN U ON T.A = U.A", 50000,
       "DELETE ... FROM ... (joined delete) is not supported by the embedded database engine."},
      {"SELECT TOP 50 PERCENT A FROM T", 50000,
       "TOP ... PERCENT is not supported by the embedded database engine."},
      {"CREATE TABLE T (A int, B AS A * 2)", 50000,
       "A computed column is not supported by the embedded database engine."},
      {"CREATE TABLE T (A int UNIQUE)", 50000,
       "A column-level UNIQUE constraint is not supported by the embedded database engine."},
      {"CREATE TABLE T (A int REFERENCES U (A))", 50000,
       "A column-level REFERENCES constraint is not supported by the embedded database engine."},
      {"CREATE DATABASE D COLLATE Latin1_General_CI_AS", 50000,
       "CREATE DATABASE with options is not supported by the embedded database engine."},
      {"ALTER VIEW V AS SELECT 1", 50000, "ALTER VIEW is not supported by the embedded database engine."},
      {"ALTER TABLE T ALTER COLUMN A int", 50000,
       "ALTER TABLE ... ALTER is not supported by the embedded database engine."},
      {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (A)", 50000,
       "ALTER TABLE ... ADD CONSTRAINT is not supported by the embedded database engine."},
      {"ALTER TABLE T ADD B int IDENTITY(1,1)", 50000,
       "Adding an identity column is not supported by the embedded database engine."},
      {"ALTER TABLE T ADD B int PRIMARY KEY", 50000,
       "Adding a key column is not supported by the embedded database engine."},
      {"CREATE TABLE T (A int IDENTITY, B int IDENTITY)", 2744,
       "Multiple identity columns specified for table 'T'. Only one identity column per table is allowed."},
      {"SELECT @@IDENTITY", 137, "Must declare the scalar variable \"@@IDENTITY\"."},
      {"SET @n = 1", 137, "Must declare the scalar variable \"@n\"."},
      {"SET NOCOUNT TAL", 102, "Incorrect syntax near 'TAL'."},
      {"CREATE TABLE T (A int) REFERENCES", 102, "Incorrect syntax near 'REFERENCES'."},
      {"SELECT 1 /* sin cierre /* */", 113, "Missing end comment mark '*/'."},
      {"SELECT [sin cierre", 105, "Unclosed quotation mark after the character string 'sin cierre'."},
  };
  for (const Caso &c : casos) {
    const std::vector<Batch> lotes = TsqlTraductor().analizar(QLatin1String(c.sql));
    // ASSERT rather than EXPECT, because with any other count lotes[0] below could be out of
    // range, so the test stops here.
    ASSERT_EQ(lotes.size(), 1u) << c.sql;
    EXPECT_TRUE(lotes[0].failed) << c.sql;
    EXPECT_TRUE(lotes[0].statements.empty()) << c.sql;
    EXPECT_EQ(lotes[0].native, c.native) << c.sql;
    EXPECT_EQ(lotes[0].message, QLatin1String(c.mensaje)) << c.sql;
  }
}

// Definitions: the server's rules SQLite lacks are written into the table.
TEST(SqliteTraductorTexto, DefinitionsTranslatedText) {
  struct Caso {
    const char *sql;
    const char *esperado;
  } casos[] = {
      {"CREATE TABLE #T (A int NOT NULL DEFAULT -1, B datetime DEFAULT getdate(), C char(2) DEFAULT 'x', "
       "D float DEFAULT 0, E double precision NULL)",
       "CREATE TEMP TABLE \"#T\" (\n"
       "  \"A\" int NOT NULL DEFAULT (-1),\n"
       "  \"B\" datetime DEFAULT (strftime('%Y-%m-%d %H:%M:%f','now','localtime')),\n"
       "  \"C\" char(2) DEFAULT ('x') COLLATE NOCASE CONSTRAINT \"ZVLEN_C\" CHECK (length(\"C\") <= 2),\n"
       "  \"D\" float DEFAULT (0),\n"
       "  \"E\" double precision\n"
       ")"},
      // The key of a table with an identity column elsewhere is kept as UNIQUE.
      {"CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL, COD varchar(4) NOT NULL, "
       "CONSTRAINT PK_T PRIMARY KEY (COD), CONSTRAINT FK_T FOREIGN KEY (COD) REFERENCES U (COD))",
       "CREATE TABLE \"T\" (\n"
       "  \"ID\" INTEGER PRIMARY KEY AUTOINCREMENT,\n"
       "  \"COD\" varchar(4) NOT NULL COLLATE NOCASE CONSTRAINT \"ZVLEN_COD\" CHECK (length(\"COD\") <= 4),\n"
       "  CONSTRAINT \"PK_T\" UNIQUE /*zv:pk*/ (\"COD\"),\n"
       "  CONSTRAINT \"FK_T\" FOREIGN KEY (\"COD\") REFERENCES \"U\" (\"COD\")\n"
       ")"},
      {"DROP INDEX IX_A ON dbo.T", "DROP INDEX \"T.IX_A\""},
      {"DROP TABLE T, dbo.U", "DROP TABLE \"T\" ; DROP TABLE \"U\""},
      {"ALTER TABLE T DROP COLUMN A, B",
       "ALTER TABLE \"T\" DROP COLUMN \"A\" ; ALTER TABLE \"T\" DROP COLUMN \"B\""},
      {"SELECT CAST(A AS int), CONVERT(decimal(18,2), B), CAST(C AS datetime) FROM T WHERE D !> 0x1F",
       "SELECT CAST(A AS INTEGER), CAST(B AS REAL), CAST(C AS TEXT) FROM T WHERE D <= 0x1F"},
  };
  for (const Caso &c : casos) {
    const QStringList s = TsqlTraductor().sentenciasSqlite(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.join(QStringLiteral(" ; ")), QString::fromUtf8(c.esperado)) << c.sql;
  }
}

// tipoDeclarado reads a declared column type, case-insensitively (VARCHAR, INTEGER), into an ADO
// type code, a defined size and a length. length is -1 except for char, varchar, nchar and
// nvarchar with a number, where it equals the size. decimal and numeric give size 19 whatever
// their precision, and varchar(max) gets the same code and size as text.
TEST(SqliteTraductorTipos, DeclaredTypesGiveAdoCodesAndSizes) {
  struct Caso {
    const char *tipo;
    int ado;
    long size;
    int length;
  } casos[] = {
      {"int", 3, 4, -1},
      {"bigint", 20, 8, -1},
      {"smallint", 2, 2, -1},
      {"tinyint", 17, 1, -1},
      {"bit", 11, 2, -1},
      {"decimal(18,2)", 131, 19, -1},
      {"numeric(10, 0)", 131, 19, -1},
      {"money", 6, 8, -1},
      {"float", 5, 8, -1},
      {"real", 4, 4, -1},
      {"datetime", 135, 16, -1},
      {"smalldatetime", 135, 16, -1},
      {"char(3)", 129, 3, 3},
      {"VARCHAR(15)", 200, 15, 15},
      {"nchar(2)", 130, 2, 2},
      {"nvarchar(40)", 202, 40, 40},
      {"varchar(max)", 201, 2147483647, -1},
      {"text", 201, 2147483647, -1},
      {"ntext", 203, 1073741823, -1},
      {"INTEGER", 3, 4, -1},
  };
  for (const Caso &c : casos) {
    const TipoColumna t = tipoDeclarado(QLatin1String(c.tipo));
    EXPECT_EQ(t.adoType, c.ado) << c.tipo;
    EXPECT_EQ(t.definedSize, c.size) << c.tipo;
    EXPECT_EQ(t.length, c.length) << c.tipo;
  }
}

} // namespace
