// The batch mode's view of a run's impact, on a temporary demo: --simular
// prints per pair the rows each table and column would change and leaves the
// database as it was, a real run prints the same counts; --referencias stops
// a real run when the current codes are in columns the recode leaves alone.
#include "support/ProgramaLote.h"
#include "support/Volcado.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

const QString kConexion = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";

using test::Salida;
using test::volcado;

// The lines of standard error that tell the rows moved, from the first pair's heading on.
QStringList conteos(const QString &err) {
  QStringList l;
  bool dentro = false;
  for (const QString &linea : err.split('\n')) {
    dentro = dentro || linea.startsWith("Par ");
    if (dentro && !linea.startsWith("Pares procesados"))
      l << linea;
  }
  return l;
}

class LoteImpacto : public test::ProgramaLote {
protected:
  QStringList volcadoDeLaDemo() {
    auto cn = demo.abrir();
    return volcado(*cn);
  }
};

TEST_F(LoteImpacto, SimularCuentaLoQueLaCorridaRealMueve) {
  const QString pares = archivo("pares.txt", "1.1.01.005;1.1.01.905\r\n1.1.01.006;1.1.01.007\r\n");
  const QStringList antes = volcadoDeLaDemo();
  const Salida sim = correr({"--lote", pares, "--simular", "--fusionar", kConexion});
  ASSERT_EQ(sim.estado, 0) << sim.err.toStdString();
  EXPECT_TRUE(sim.err.contains("Simulación: cada par se ejecutó y se deshizo; la base de datos no cambió.\n"))
      << sim.err.toStdString();
  EXPECT_EQ(volcadoDeLaDemo(), antes);
  const QStringList simulados = conteos(sim.err);
  ASSERT_TRUE(simulados.contains("Par 1.1.01.005 → 1.1.01.905:")) << sim.err.toStdString();
  ASSERT_TRUE(simulados.contains("Par 1.1.01.006 → 1.1.01.007 (fusión):")) << sim.err.toStdString();
  ASSERT_TRUE(simulados.contains("  MA_CUENTAS.CODIGO INSERT: 1")) << sim.err.toStdString();

  const Salida real = correr({"--lote", pares, "--fusionar", kConexion});
  ASSERT_EQ(real.estado, 0) << real.err.toStdString();
  EXPECT_EQ(conteos(real.err), simulados);
  auto cn = demo.abrir();
  bool diario = false;
  for (const QString &linea : simulados) {
    // "  TABLA.COLUMNA UPDATE: N" of the journal: the lines now on the new code.
    if (!linea.startsWith("  MV_ASIENTOS.CUENTA UPDATE: "))
      continue;
    const qint64 n = linea.section(": ", 1).toLongLong();
    EXPECT_GT(n, 0);
    const auto r = cn->execute("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '1.1.01.905'");
    EXPECT_EQ(r->rows.at(0).at(0).toLongLong(), n);
    diario = true;
    break;
  }
  EXPECT_TRUE(diario) << "the first pair's account has journal lines in the demo";
}

TEST_F(LoteImpacto, ReferenciasFueraDetienenLaCorridaReal) {
  // 1.1.03.101 is also a code of the demo's client table, which the recode
  // does not change.
  const QString pares = archivo("pares.txt", "1.1.03.101;1.1.03.901\r\n");
  const QStringList antes = volcadoDeLaDemo();
  const Salida s = correr({"--lote", pares, "--referencias", kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("VT_CLIENTES.CODIGO: 1 filas")) << s.err.toStdString();
  EXPECT_EQ(volcadoDeLaDemo(), antes);
  // With a simulation they are only listed.
  const Salida sim = correr({"--lote", pares, "--referencias", "--simular", kConexion});
  EXPECT_EQ(sim.estado, 0) << sim.err.toStdString();
  EXPECT_TRUE(sim.err.contains("Columnas que la recodificación no cambia y contienen códigos actuales:\n"
                               "  VT_CLIENTES.CODIGO: 1 filas\n"))
      << sim.err.toStdString();
  // Without the option the run goes on as before.
  const Salida real = correr({"--lote", pares, kConexion});
  EXPECT_EQ(real.estado, 0) << real.err.toStdString();
}

// A swap goes through a temporary code inside a transaction of its own,
// nested in the simulation's: it is counted as typed and undone too.
TEST_F(LoteImpacto, UnIntercambioSeSimulaSinDejarRastro) {
  const QString pares = archivo("pares.txt", "1.1.01.005;1.1.01.006\r\n1.1.01.006;1.1.01.005\r\n");
  const QStringList antes = volcadoDeLaDemo();
  const Salida s = correr({"--lote", pares, "--simular", "--renumerar", kConexion});
  ASSERT_EQ(s.estado, 0) << s.err.toStdString();
  const QStringList l = conteos(s.err);
  EXPECT_TRUE(l.contains("Par 1.1.01.005 → 1.1.01.006:")) << s.err.toStdString();
  EXPECT_TRUE(l.contains("Par 1.1.01.006 → 1.1.01.005:")) << s.err.toStdString();
  EXPECT_FALSE(s.err.contains("no se pudieron contar")) << s.err.toStdString();
  auto cn = demo.abrir();
  EXPECT_EQ(volcado(*cn), antes);
}

TEST_F(LoteImpacto, SimularNoVaConLoQueSoloUnaCorridaRealHace) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\r\n");
  for (const QStringList &extra :
       {QStringList{"--solo-sql"}, QStringList{"--deshacer", carpeta.filePath("d.txt")},
        QStringList{"--testigo", carpeta.filePath("t.htm")}}) {
    const Salida s = correr(QStringList{"--lote", pares, "--simular"} + extra + QStringList{kConexion});
    EXPECT_EQ(s.estado, 2) << extra.join(' ').toStdString();
    EXPECT_TRUE(
        s.err.contains("--simular no sirve con --solo-sql, --deshacer ni --testigo: nada se recodifica."))
        << s.err.toStdString();
  }
}

} // namespace
