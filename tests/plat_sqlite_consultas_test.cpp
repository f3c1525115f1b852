// Queries on the embedded engine that differ only in the literals of their
// conditions share one prepared statement, and still return what each one
// asks; literals that can name a result column keep a query as written; and
// stored dates read back as the same local date and time, whichever way they
// were written.
#include "platform/sqlite/ConexionSqlite.h"
#include "platform/sqlite/TextoSqlite.h"
#include "support/BaseTemporal.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Each case pairs a statement with the expected answer. A statement with no literal at all counts
// as true. A literal outside a condition makes it false even when its WHERE also holds literals:
// in the select list, as an alias, in a derived table's select list, or in a CASE of the select
// list.
TEST(LiteralesSoloEnCondiciones, SoloCuandoNingunLiteralPuedeNombrarUnaColumna) {
  struct {
    const char *sql;
    bool solo;
  } casos[] = {
      {"SELECT * FROM T WHERE C = 'a' LIMIT 1", true},
      {"SELECT * FROM T WHERE LTRIM(RTRIM(C)) = 'a' COLLATE NOCASE", true},
      {"SELECT C FROM T WHERE C IN (SELECT D FROM U WHERE E = 'x')", true},
      {"SELECT * FROM T", true},
      {"SELECT 'x' FROM T WHERE C = 'a'", false},
      {"SELECT C AS 'x' FROM T", false},
      {"SELECT * FROM (SELECT 'x' AS C) D WHERE C = 'x'", false},
      {"SELECT CASE WHEN C = 'a' THEN 1 END FROM T WHERE C = 'b'", false},
  };
  for (const auto &c : casos)
    EXPECT_EQ(sqlite::literalesSoloEnCondiciones(QString::fromUtf8(c.sql)), c.solo) << c.sql;
}

const QString kCadena = QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database=PRUEBA;UId=sa;Pwd=;");

class SqliteConsultas : public test::BaseTemporal {
protected:
  // Each CRLF line of the batch is one statement. The three dates are written with milliseconds,
  // with seconds only and as a bare date, and row d stores NULL, so the date test covers every way
  // of writing.
  void SetUp() override {
    crear(QStringLiteral("PRUEBA"), kCadena);
    cn->execute(QStringLiteral("CREATE TABLE T (C varchar(10) NOT NULL, F datetime NULL)\r\n"
                               "INSERT INTO T VALUES ('a', '2024-05-06 07:08:09.010')\r\n"
                               "INSERT INTO T VALUES ('b', '2020-01-31 23:59:58')\r\n"
                               "INSERT INTO T VALUES ('c', '2021-03-04')\r\n"
                               "INSERT INTO T VALUES ('d', NULL)"));
  }
  // Gives column columna of the first row, or the text <ninguna> when the batch returns no
  // recordset or no rows. A missing row therefore compares unequal to the expected value instead
  // of failing on an empty index, and EXPECT_TRUE records a failed batch but lets the loop go on.
  QVariant primero(const QString &sql, int columna = 0) {
    auto rs = cn->execute(sql);
    EXPECT_TRUE(rs) << sql.toStdString();
    return rs && !rs->rows.isEmpty() ? rs->rows[0][columna] : QVariant(QStringLiteral("<ninguna>"));
  }
};

// All five queries have the same shape, so each must bind its own literal. 'B ' finds row b, so
// the comparison ignores case and the trailing blank. The escaped 'it''s' matches nothing.
TEST_F(SqliteConsultas, LasBusquedasQueSoloDifierenEnSusLiteralesDanCadaUnaSuFila) {
  struct {
    const char *codigo;
    const char *esperado;
  } casos[] = {{"a", "a"}, {"B ", "b"}, {"x", "<ninguna>"}, {"c", "c"}, {"it''s", "<ninguna>"}};
  for (const auto &c : casos)
    EXPECT_EQ(primero(QStringLiteral("SELECT TOP 1 * FROM T WHERE LTRIM(RTRIM(C)) = '%1'")
                          .arg(QString::fromUtf8(c.codigo))),
              QVariant(QString::fromUtf8(c.esperado)))
        << c.codigo;
}

// Run twice with different select-list literals, the first column must carry each run's own value
// and a real name, not one starting with ?. The quoted alias keeps its accented text.
TEST_F(SqliteConsultas, UnLiteralDeLaListaSigueNombrandoYDandoSuColumna) {
  for (const char *valor : {"uno", "dos"}) {
    auto rs = cn->execute(QStringLiteral("SELECT '%1', C AS 'Código' FROM T WHERE C = 'a'").arg(valor));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->rows.size(), 1);
    EXPECT_EQ(rs->rows[0][0], QVariant(QString::fromUtf8(valor)));
    EXPECT_FALSE(rs->columns[0].name.startsWith(u'?')) << rs->columns[0].name.toStdString();
    EXPECT_EQ(rs->columns[1].name, QStringLiteral("Código"));
  }
}

// Row c's bare date reads as midnight and row a keeps its 10 milliseconds. Row d's NULL comes back
// as a null QVariant rather than <ninguna>, since the row exists.
TEST_F(SqliteConsultas, LasFechasGuardadasSeLeenComoLaMismaHoraLocal) {
  struct {
    const char *codigo;
    QDateTime esperada;
  } casos[] = {
      {"a", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10))},
      {"b", QDateTime(QDate(2020, 1, 31), QTime(23, 59, 58))},
      {"c", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
  };
  for (const auto &c : casos) {
    const QVariant v = primero(QStringLiteral("SELECT F FROM T WHERE C = '%1'").arg(c.codigo));
    EXPECT_EQ(v.metaType().id(), QMetaType::QDateTime) << c.codigo;
    EXPECT_EQ(v.toDateTime(), c.esperada) << c.codigo;
    EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime) << c.codigo;
  }
  EXPECT_TRUE(primero(QStringLiteral("SELECT F FROM T WHERE C = 'd'")).isNull());
}

} // namespace
