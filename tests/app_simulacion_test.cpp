// The impact of a run, on the demo through the main window: a simulation of
// three pairs (a new code, a merge, one with a branch) counts per table and
// column the rows that the real run of the same pairs then moves, and leaves
// the database as it was; the real run's witness report lists those counts
// after the sheet's table and names the undo file written beside it.
#include "app/LoteRecodificacion.h"
#include "support/PedidoTestigo.h"
#include "support/VentanaDemo.h"
#include "support/Volcado.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace zv;
using app::FilasMovidas;
using app::Lib_ClsRecodificacion;
using app::ParRecodificado;

namespace {

struct Par {
  QString act, nvo, suc;
};
const Par kPares[] = {
    {"1.1.01.005", "1.1.01.905", ""},  // a new code
    {"1.1.01.006", "1.1.01.007", ""},  // merged into an existing account
    {"1.1.03.101", "1.1.03.901", "2"}, // a client's account, with its branch
};

class Simulacion : public test::VentanaDemo {
protected:
  std::unique_ptr<ado::Connection> cn; // a connection of its own, to look at the file

  void SetUp() override {
    VentanaDemo::SetUp();
    cn = demo.abrir();
  }
  void TearDown() override {
    cn.reset();
    VentanaDemo::TearDown();
  }
  void llenar() {
    app::Grilla &g = grilla();
    for (int i = 0; i < int(std::size(kPares)); ++i) {
      if (i > 0)
        g.AddRow();
      g.setTextMatrix(i + 1, 0, kPares[i].act);
      g.setTextMatrix(i + 1, 2, kPares[i].nvo);
      g.setTextMatrix(i + 1, 3, kPares[i].suc);
    }
    hoja().ConfirmarFusion("1.1.01.007");
  }
  void grabar() {
    QString b = "GRABAR";
    frm->UtilKit1_click(b);
  }
  qint64 contar(const QString &tabla, const QString &condicion) {
    auto rs = cn->execute("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion);
    return rs->rows.at(0).at(0).toLongLong();
  }
  QString referenciasDemo() const { return "VT_CLIENTES.CODIGO: 1 filas"; }
};

// What a pair's counts must be, read from the database before it runs: every
// referencing column moves the rows that name the current code, every
// configuration key that holds it changes, the old account goes, and a new
// code gets its account. The branch's own rows (a copy from the client and
// its branch number) are left to the equality with the real run.
void compararConLaBase(const ParRecodificado &p, const std::function<qint64(QString, QString)> &contar,
                       bool fusion) {
  ASSERT_TRUE(p.filas.has_value()) << p.act.toStdString();
  QMap<QString, qint64> vistos;
  for (const FilasMovidas &f : *p.filas)
    vistos[f.destino.tabla + "." + f.destino.columna + " " + f.destino.sentencia] = f.filas;
  const QString act = "'" + p.act + "'";
  for (const app::PasoTabla &paso : app::PasosTablas()) {
    if (paso.tabla.compare("MA_CUENTASSUC", Qt::CaseInsensitive) == 0)
      continue;
    if (paso.condicion == app::CondicionPaso::NvoNoExiste && fusion)
      continue;
    const QString clave = paso.tabla + "." + paso.columna + " UPDATE";
    EXPECT_EQ(vistos.value(clave, -1), contar(paso.tabla, paso.columna + " = " + act)) << clave.toStdString();
  }
  for (const QString &k : app::ClavesConfiguracion()) {
    const QString clave = "TA_CONFIGURACION.VALOR (CLAVE = '" + k + "') UPDATE";
    EXPECT_EQ(vistos.value(clave, -1), contar("TA_CONFIGURACION", "CLAVE = '" + k + "' AND VALOR = " + act))
        << clave.toStdString();
  }
  EXPECT_EQ(vistos.value("MA_CUENTAS.CODIGO DELETE"), 1);
  EXPECT_EQ(vistos.value("MA_CUENTAS.CODIGO INSERT", 0), fusion ? 0 : 1);
  EXPECT_GT(app::TotalFilas(*p.filas), 2) << "the demo's account should have rows elsewhere";
}

TEST_F(Simulacion, CuentaLoQueLaCorridaRealMueveYNoCambiaNada) {
  llenar();
  const QStringList antes = test::volcado(*cn);
  auto contarAntes = [this](const QString &t, const QString &c) { return contar(t, c); };

  frm->ChkSimular->setChecked(true);
  QString aviso;
  ui.expectMsgStartingWith("Simulación terminada. Pares simulados: 3; ", vb::OKOnly + vb::Information,
                           "Aviso al operador", vb::OK, &aviso);
  grabar();
  ui.verify();

  // Nothing changed, the triggers are on, and the sheet is kept for the real run.
  EXPECT_EQ(test::volcado(*cn), antes);
  EXPECT_EQ(contar("zv_triggers_disabled", "1 = 1"), 0);
  EXPECT_EQ(grilla().TextMatrix(3, 0), "1.1.03.101");
  const app::ResumenRecodificacion simulado = frm->proceso()->Resumen();
  ASSERT_TRUE(simulado.simulado);
  ASSERT_EQ(simulado.recodificados.size(), 3);
  qint64 total = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(simulado.recodificados[i].act, kPares[i].act);
    EXPECT_EQ(simulado.recodificados[i].fusion, i == 1);
    compararConLaBase(simulado.recodificados[i], contarAntes, i == 1);
    total += app::TotalFilas(*simulado.recodificados[i].filas);
  }
  EXPECT_EQ(aviso, Lib_ClsRecodificacion::SimulacionTerminada(3, total));
  // The branch: its copy from the client and its number.
  bool sucursal = false;
  for (const FilasMovidas &f : *simulado.recodificados[2].filas)
    sucursal =
        sucursal || (f.destino.tabla == "MA_CUENTASSUC" && f.destino.columna == "Sucursal" && f.filas > 0);
  EXPECT_TRUE(sucursal);
  // The window shows the counts, and where else the codes are.
  const QString texto = frm->TxtSQL->toPlainText();
  EXPECT_TRUE(texto.contains(referenciasDemo())) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Par 1.1.01.006 → 1.1.01.007 (fusión):")) << texto.toStdString();

  // The real run of the same pairs moves the rows the simulation counted.
  frm->ChkSimular->setChecked(false);
  QTemporaryDir dir;
  const QString testigo = dir.filePath("testigo.htm");
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaReferencias(referenciasDemo()),
               vb::YesNo + vb::Question + vb::DefaultButton2, "Aviso al operador", vb::Yes);
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaTestigo(), vb::YesNo + vb::Question, "Aviso al operador",
               vb::Yes);
  ui.expectFile(test::pedidoTestigo(), {false, testigo});
  ui.expectOpenDocument(testigo);
  grabar();
  ui.verify();

  const app::ResumenRecodificacion real = frm->proceso()->Resumen();
  ASSERT_EQ(real.procesados, 3);
  ASSERT_FALSE(real.simulado);
  EXPECT_EQ(real.recodificados, simulado.recodificados);
  // What the real run left: no row names the old codes, and each referencing
  // column gained on the new code what was counted.
  for (int i = 0; i < 3; ++i) {
    for (const FilasMovidas &f : *real.recodificados[i].filas) {
      if (f.destino.sentencia != "UPDATE" || f.destino.tabla == "TA_CONFIGURACION" ||
          f.destino.columna.startsWith("Sucursal"))
        continue;
      EXPECT_EQ(contar(f.destino.tabla, f.destino.columna + " = '" + kPares[i].act + "'"), 0)
          << f.destino.tabla.toStdString() << "." << f.destino.columna.toStdString();
    }
  }
  EXPECT_EQ(contar("MA_CUENTAS", "CODIGO IN ('1.1.01.005', '1.1.01.006', '1.1.03.101')"), 0);
  EXPECT_EQ(contar("MA_CUENTAS", "CODIGO IN ('1.1.01.905', '1.1.01.007', '1.1.03.901')"), 3);

  // The witness: the sheet's table as always, then the counts and the undo file.
  QFile f(testigo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromLatin1(f.readAll());
  const qsizetype fin = html.indexOf("</TABLE>\r\n");
  ASSERT_GT(fin, 0);
  EXPECT_TRUE(
      html.mid(fin).startsWith("</TABLE>\r\n<br>\r\n<H2 ALIGN = CENTER>Filas cambiadas por par</H2>"));
  EXPECT_TRUE(html.endsWith("</BODY>\r\n</HTML>\r\n"));
  for (const ParRecodificado &p : real.recodificados)
    for (const FilasMovidas &m : *p.filas) {
      if (m.filas == 0)
        continue;
      EXPECT_TRUE(
          html.contains(QString("<TR><TD>%1<TD>%2<TD>%3<TD ALIGN = RIGHT>%4")
                            .arg(m.destino.tabla, m.destino.columna.toHtmlEscaped(), m.destino.sentencia)
                            .arg(m.filas)))
          << m.destino.tabla.toStdString() << " " << m.destino.columna.toStdString();
    }
  const QString deshacer = dir.filePath("testigo-deshacer.txt");
  EXPECT_TRUE(html.contains(deshacer)) << "the report names the undo file";
  QFile d(deshacer);
  ASSERT_TRUE(d.open(QIODevice::ReadOnly));
  const QString pares = QString::fromUtf8(d.readAll());
  EXPECT_TRUE(pares.contains("1.1.01.905") && pares.contains("1.1.03.901")) << pares.toStdString();
}

} // namespace
