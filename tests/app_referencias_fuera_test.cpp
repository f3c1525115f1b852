// The search for references the recode's catalogue misses, on the demo: a
// column the test adds that holds an old code is found with its row count;
// the catalogued columns, MA_CUENTAS and the configuration keys the recode
// updates are not; columns too short for any code are not read; and the
// search stops when asked.
#include "app/ReferenciasFuera.h"
#include "support/DemoTemporal.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::app;

namespace {

class ReferenciasFuera : public ::testing::Test {
protected:
  test::DemoTemporal demo{100};
  std::unique_ptr<ado::Connection> cn;
  void SetUp() override {
    ASSERT_TRUE(demo.valida());
    cn = demo.abrir();
    cn->execute(QStringLiteral(
        "CREATE TABLE ZZ_PRESUPUESTO (ID int IDENTITY(1,1) PRIMARY KEY, CUENTA_PRES varchar(20) NULL, "
        "CORTA varchar(5) NULL, NOTA text NULL)\r\n"
        "INSERT INTO ZZ_PRESUPUESTO (CUENTA_PRES, CORTA, NOTA) VALUES ('1.1.01.001', '1.1.0', "
        "'1.1.01.001')\r\n"
        "INSERT INTO ZZ_PRESUPUESTO (CUENTA_PRES, CORTA, NOTA) VALUES ('1.1.01.001 ', NULL, NULL)\r\n"
        "INSERT INTO ZZ_PRESUPUESTO (CUENTA_PRES, CORTA, NOTA) VALUES ('1.1.01.005', NULL, NULL)\r\n"
        "INSERT INTO ZZ_PRESUPUESTO (CUENTA_PRES, CORTA, NOTA) VALUES ('9.9', NULL, NULL)\r\n"
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ZZ_CUENTA_PROPIA', '1.1.01.005')\r\n"
        "UPDATE TA_CONFIGURACION SET VALOR = '1.1.01.001' WHERE CLAVE = 'CUENTA_CAJA'"));
  }
  // The findings in one table, as "TABLE.COLUMN=rows" (names in upper case:
  // the catalogue keeps each name's own case).
  QStringList de(const QVector<ReferenciaFuera> &todas, const QString &tabla) {
    QStringList r;
    for (const ReferenciaFuera &f : todas)
      if (f.tabla.compare(tabla, Qt::CaseInsensitive) == 0)
        r << (f.tabla + u'.' + f.columna).toUpper() + u'=' + QString::number(f.filas);
    return r;
  }
};

TEST_F(ReferenciasFuera, HallaLaColumnaAgregadaYNoLasCatalogadas) {
  QStringList leidas;
  const BusquedaReferencias b = BuscarReferenciasFuera(
      *cn, {QStringLiteral(" 1.1.01.001"), QStringLiteral("1.1.01.005"), QStringLiteral("1.1.01.001")},
      [&](int numero, int total, const QString &tabla, const QString &columna) {
        EXPECT_EQ(numero, leidas.size() + 1);
        EXPECT_GT(total, 0);
        leidas << (tabla + u'.' + columna).toUpper();
        return true;
      });
  EXPECT_FALSE(b.cancelada);
  EXPECT_EQ(b.columnasLeidas, leidas.size());
  EXPECT_EQ(b.columnasTotales, leidas.size());
  // Trailing blanks do not count, as on the server.
  EXPECT_EQ(de(b.encontradas, QStringLiteral("ZZ_PRESUPUESTO")), QStringList{"ZZ_PRESUPUESTO.CUENTA_PRES=3"});
  // Only the key the recode does not update.
  EXPECT_EQ(de(b.encontradas, QStringLiteral("TA_CONFIGURACION")), QStringList{"TA_CONFIGURACION.VALOR=1"});
  EXPECT_TRUE(de(b.encontradas, QStringLiteral("MA_CUENTAS")).isEmpty());
  EXPECT_TRUE(de(b.encontradas, QStringLiteral("MV_ASIENTOS")).isEmpty());
  EXPECT_FALSE(leidas.contains(QStringLiteral("MV_ASIENTOS.CUENTA")));
  EXPECT_FALSE(leidas.contains(QStringLiteral("ZZ_PRESUPUESTO.CORTA"))); // shorter than any code
  EXPECT_FALSE(leidas.contains(QStringLiteral("ZZ_PRESUPUESTO.NOTA")));  // long text
  EXPECT_TRUE(leidas.contains(QStringLiteral("ZZ_PRESUPUESTO.CUENTA_PRES")));
}

TEST_F(ReferenciasFuera, SeDetieneCuandoSeLePide) {
  int vistas = 0;
  const BusquedaReferencias b =
      BuscarReferenciasFuera(*cn, {QStringLiteral("1.1.01.001")},
                             [&](int, int, const QString &, const QString &) { return ++vistas < 3; });
  EXPECT_TRUE(b.cancelada);
  EXPECT_EQ(b.columnasLeidas, 2);
  EXPECT_GT(b.columnasTotales, 2);
}

TEST_F(ReferenciasFuera, SinCodigosNoLeeNada) {
  const BusquedaReferencias b = BuscarReferenciasFuera(*cn, {QStringLiteral("  "), QString()});
  EXPECT_EQ(b.columnasTotales, 0);
  EXPECT_TRUE(b.encontradas.isEmpty());
}

} // namespace
