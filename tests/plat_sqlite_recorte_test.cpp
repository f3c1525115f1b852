// The engine's indexes on trimmed codes: a single-column unique text key gets
// an index on LTRIM(RTRIM(column)) when a file is opened, the suite's trimmed
// lookups search it instead of reading the table, and they find what they
// found without it.
#include "platform/sqlite/ConexionSqlite.h"
#include "platform/sqlite/IndicesRecortados.h"
#include "platform/sqlite/Intercalacion.h"
#include "platform/sqlite/TsqlTraductor.h"
#include "support/BaseTemporal.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zv;

namespace {

const QString kCadena = QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database=PRUEBA;UId=sa;Pwd=;");

class SqliteRecorte : public test::BaseTemporal {
protected:
  void SetUp() override {
    crear(QStringLiteral("PRUEBA"), kCadena);
    // One batch of CRLF-separated statements sets up four kinds of key. MA_CUENTAS has a
    // single-column text primary key, and CASOS has a single-column unique text key with a
    // case-sensitive collation. PARES has a two-column key, NUMEROS has a unique int key, and IX_T
    // is a plain, non-unique index on text. Only the first two should end up with a trimmed-code
    // index.
    cn->execute(QStringLiteral(
        "CREATE TABLE MA_CUENTAS (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(15) NOT NULL, "
        "Descripcion varchar(60), CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO))\r\n"
        "CREATE TABLE CASOS (CLAVE varchar(10) COLLATE Latin1_General_CS_AS NULL, CONSTRAINT UQ_CASOS UNIQUE "
        "(CLAVE))\r\n"
        "CREATE TABLE PARES (A varchar(10) NOT NULL, B varchar(10) NOT NULL, CONSTRAINT PK_PARES PRIMARY KEY "
        "(A, B))\r\n"
        "CREATE TABLE NUMEROS (N int NOT NULL, T varchar(10), CONSTRAINT UQ_N UNIQUE (N))\r\n"
        "CREATE INDEX IX_T ON NUMEROS (T)"));
    // The codes have blanks before or after them, and two of them differ only in case and accents,
    // so a trimmed lookup must strip blanks, ignore case and still tell 'ñ' from 'n'.
    const char *filas[][2] = {{"1.1.01", "Caja"},
                              {" 1.1.02", "Blanco delante"},
                              {"1.1.03  ", "Blancos detrás"},
                              {"CTA.ñandú", "Acentos"},
                              {"cta.nandu", "Sin acento"}};
    for (const auto &f : filas)
      cn->execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, Descripcion) VALUES ('%1', '%2')")
                      .arg(QString::fromUtf8(f[0]), QString::fromUtf8(f[1])));
    cn->execute(QStringLiteral("INSERT INTO CASOS VALUES ('Abc')"));
    // Tables and rows exist before this reopen, so the indexes the open makes are built over rows
    // that are already there.
    reabrir();
  }

  QString archivo() const { return BaseTemporal::archivo(QStringLiteral("PRUEBA")); }

  // Closing and opening again with the same string makes the open-time index pass run once more.
  void reabrir() {
    cn->close();
    cn->open(kCadena);
  }

  QStringList crudo(const QString &sql) { return crudoEn(archivo(), sql); }

  // The ESCAPE clause makes the underscores literal, so only names starting with zv_recorte_
  // match. Ordering by table name puts CASOS before MA_CUENTAS, and the first test relies on that
  // order. Each entry reads 'table:CREATE INDEX text'.
  QStringList indicesRecortados() {
    return crudo(QStringLiteral("SELECT tbl_name || ':' || sql FROM sqlite_master WHERE type = 'index' AND "
                                "name LIKE 'zv\\_recorte\\_%' ESCAPE '\\' ORDER BY tbl_name"));
  }

  // Translates the T-SQL with the engine's translator and asks SQLite for the plan of the first
  // resulting statement. An empty translation fails the expectation and yields an empty string.
  QString plan(const QString &tsql) {
    const QStringList sql = sqlite::TsqlTraductor().sentenciasSqlite(tsql);
    EXPECT_FALSE(sql.isEmpty()) << tsql.toStdString();
    return sql.isEmpty() ? QString() : crudo(QStringLiteral("EXPLAIN QUERY PLAN ") + sql[0]).join(u' ');
  }

  // Column 2 is Descripcion in MA_CUENTAS (ID, CODIGO, Descripcion). '<ninguna>' stands for a
  // lookup that found no row, and the tests compare it like any other description.
  QString descripcion(const QString &tsql) {
    auto rs = cn->execute(tsql);
    EXPECT_TRUE(rs);
    if (!rs || rs->rows.isEmpty())
      return QStringLiteral("<ninguna>");
    return rs->rows[0][2].toString();
  }
};

// PARES, NUMEROS and IX_T get nothing. CASOS is declared case-sensitive, yet its index still uses
// COLLATE NOCASE. The integrity check confirms the new index entries agree with the rows.
TEST_F(SqliteRecorte, OnlySingleColumnUniqueTextKeysGetTheIndex) {
  const QStringList indices = indicesRecortados();
  ASSERT_EQ(indices.size(), 2) << indices.join(u'\n').toStdString();
  EXPECT_TRUE(indices[0].startsWith(QStringLiteral("CASOS:"))) << indices[0].toStdString();
  EXPECT_TRUE(indices[0].contains(QStringLiteral("(LTRIM(RTRIM(\"CLAVE\")) COLLATE NOCASE)")))
      << indices[0].toStdString();
  EXPECT_TRUE(indices[1].startsWith(QStringLiteral("MA_CUENTAS:"))) << indices[1].toStdString();
  EXPECT_TRUE(indices[1].contains(QStringLiteral("(LTRIM(RTRIM(\"CODIGO\")) COLLATE NOCASE)")))
      << indices[1].toStdString();
  EXPECT_EQ(crudo(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

TEST_F(SqliteRecorte, TheTrimmedLookupSearchesTheIndexAndFindsWhatAScanFinds) {
  const QString busqueda =
      QStringLiteral("SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='%1'");
  // The plan must show a SEARCH through a zv_recorte_ index, not a SCAN of the table.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("SEARCH MA_CUENTAS USING INDEX zv_recorte_"))
                  .match(plan(busqueda.arg(QStringLiteral("1.1.01"))))
                  .hasMatch())
      << plan(busqueda.arg(QStringLiteral("1.1.01"))).toStdString();
  // '1.1' and '1.1.01.' must miss even though they are a prefix of a stored code or extend one, so
  // the lookup is an equality match, not a prefix match.
  struct Caso {
    const char *codigo;
    const char *descripcion;
  } casos[] = {
      {"1.1.01", "Caja"},           {"1.1.02", "Blanco delante"}, // stored with a leading blank
      {"1.1.03", "Blancos detrás"},                               // stored with trailing blanks
      {"cta.ÑANDÚ", "Acentos"},                                   // case does not count
      {"CTA.NANDU", "Sin acento"},                                // accents do
      {"1.1", "<ninguna>"},         {"1.1.01.", "<ninguna>"},
  };
  // The literal 'Abc' still uses CASOS's index despite the column's case-sensitive collation.
  const QString casos2 = plan(QStringLiteral("SELECT TOP 1 * FROM CASOS WHERE LTRIM(RTRIM(CLAVE)) = 'Abc'"));
  EXPECT_TRUE(casos2.contains(QStringLiteral("USING INDEX zv_recorte_"))) << casos2.toStdString();
  for (const Caso &c : casos) {
    const QString sql = busqueda.arg(QString::fromUtf8(c.codigo));
    EXPECT_EQ(descripcion(sql), QString::fromUtf8(c.descripcion)) << c.codigo;
    // The same lookup without any index on the expression.
    const QString escaneo =
        QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO + '')) = '%1'")
            .arg(QString::fromUtf8(c.codigo));
    // Appending '' to CODIGO changes the expression so no index matches it, and this scan must
    // agree with the indexed lookup on every case.
    EXPECT_EQ(descripcion(escaneo), QString::fromUtf8(c.descripcion)) << c.codigo;
  }
}

// A table created while the file is open gets no index until the next open. After the reopen, an
// UPDATE that moves a code and a DELETE that removes one must both show up through the index.
TEST_F(SqliteRecorte, ATableAddedLaterGetsItsIndexAtTheNextOpenAndTheIndexFollowsTheRows) {
  cn->execute(QStringLiteral("CREATE TABLE NUEVA (COD varchar(8) NOT NULL PRIMARY KEY, D varchar(10))"));
  EXPECT_EQ(indicesRecortados().size(), 2);
  reabrir();
  EXPECT_EQ(indicesRecortados().size(), 3);
  // Three statements run in one batch; 'a ' goes into the new table with a trailing blank.
  cn->execute(QStringLiteral("INSERT INTO NUEVA VALUES ('a ', 'uno') UPDATE MA_CUENTAS SET CODIGO = '9.9' "
                             "WHERE CODIGO = '1.1.01' DELETE MA_CUENTAS WHERE CODIGO = 'cta.nandu'"));
  EXPECT_EQ(descripcion(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '9.9'")),
            QStringLiteral("Caja"));
  EXPECT_EQ(
      descripcion(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.1.01'")),
      QStringLiteral("<ninguna>"));
  EXPECT_EQ(
      descripcion(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = 'CTA.NANDU'")),
      QStringLiteral("<ninguna>"));
  EXPECT_EQ(crudo(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// The index is dropped while the file is closed, and a second connection holds a write lock. The
// open must still succeed, and lookups keep working without the index. The index is not rebuilt
// until an open that can write.
TEST_F(SqliteRecorte, AFileLockedByAnotherWriterStillOpensAndGetsTheIndexLater) {
  cn->close();
  // The index name is zv_recorte_ followed by SQLite's own name for the primary key's automatic
  // index.
  ASSERT_TRUE(crudo(QStringLiteral("DROP INDEX zv_recorte_sqlite_autoindex_MA_CUENTAS_1")).isEmpty());
  sqlite3 *otro = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo()).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // A short timeout keeps the open from waiting long on the held lock.
  cn->setCommandTimeout(1);
  cn->open(kCadena);
  EXPECT_EQ(
      descripcion(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.1.01'")),
      QStringLiteral("Caja"));
  sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(otro);
  // Only CASOS's index is back at this point.
  EXPECT_EQ(indicesRecortados().size(), 1);
  reabrir();
  EXPECT_EQ(indicesRecortados().size(), 2);
}

} // namespace
