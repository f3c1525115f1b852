// Building the tree lookup window: the families' own hierarchical query, the
// automatic nesting by code prefix, and the reports of what goes wrong.
#include "support/EntornoArbol.h"

#include <QRegularExpression>

using namespace zv;
using lookup::Lib_FrmCons3Tree;
namespace errarbol = lookup::errarbol;

namespace {

using Armado = test::ArbolDemo;

// Compared with EXPECT_EQ, so every space counts. Its subquery gives each family, as [relative],
// the greatest smaller IdFamilia whose trimmed code is shorter: for 0102 that is 01, since 0101 is
// smaller but just as long.
const char *const ConsultaFamilias =
    "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM "
    "@Admin_v_ta_familias a   "
    "Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  "
    "ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia";

// Nodes are keyed A plus the code, under a root keyed A, and forma lists them as key<parent key in
// tree order. Each node's text reads code - description.
TEST_F(Armado, LasFamiliasDelDemoCuelganDeSuFamiliaMasCorta) {
  auto w =
      ventana(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_Ta_Familias ORDER BY IdFamilia"), true);
  w->MostrarModal();
  // The families' own query replaces the one given.
  EXPECT_EQ(w->sql, ConsultaFamilias);
  ASSERT_FALSE(w->Nodes().empty());
  const lookup::NodoArbol &raiz = w->Nodes().front();
  EXPECT_EQ(raiz.Key, "A");
  EXPECT_EQ(raiz.Text, "Consulta...");
  EXPECT_TRUE(raiz.Expanded);
  EXPECT_EQ(forma(*w),
            QStringList({"A01<A", "A0101<A01", "A0102<A01", "A02<A", "A0201<A02", "A0202<A02", "A03<A"}));
  EXPECT_EQ(w->Nodes()[std::size_t(nodo(*w, "A0102"))].Text, "0102 - Útiles escolares");
  EXPECT_EQ(w->LineStyle(), 1);
  EXPECT_EQ(w->Style(), 7);
  EXPECT_TRUE(w->TreeVCheckBoxes());
  ASSERT_TRUE(w->Valores.has_value());
  EXPECT_TRUE(w->Valores->isEmpty());
}

TEST_F(Armado, UnaFamiliaSinCodigoMasCortoYMenorCuelgaDeLaRaiz) {
  // "1" is shorter than "0101" but greater, so it is no one's parent; "11"
  // finds "1"; "0103" finds "01" although "0102" lies between them.
  e.ejecutar("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('1', 'Uno'), ('11', 'Once'), "
             "('0103', 'Carpetas')");
  // Only the view's name is given, in lower case; the nesting still follows each family's shorter,
  // smaller code, and new rows take their place in code order.
  auto w = ventana(QStringLiteral("v_ta_familias"));
  w->MostrarModal();
  EXPECT_EQ(forma(*w), QStringList({"A01<A", "A0101<A01", "A0102<A01", "A0103<A01", "A02<A", "A0201<A02",
                                    "A0202<A02", "A03<A", "A1<A", "A11<A1"}));
}

// The blank family gets no node, yet every top family needs it as parent. Placing them fails with
// the not-found report under TreeV and ArmarTreeVFamilias, and Abort leaves only the root.
TEST_F(Armado, UnPadreQueNoEstaEnElArbolSeInformaBajoArmarTreeVFamilias) {
  // A family of one blank is left out of the tree (it equals ''), yet it is
  // the shorter, smaller code of every top family.
  e.ejecutar("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES (' ', 'Sin familia')");
  esperarAviso(errarbol::ElementoNoEncontrado, "No se encontró el elemento", "TreeV", "ArmarTreeVFamilias",
               vb::Abort);
  auto w = ventana(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"));
  w->MostrarModal();
  EXPECT_EQ(w->Nodes().size(), 1u);
}

// One input table for the automatic builder: the codes in the order the query returns them, and
// the expected key<parent list.
struct CasoPrefijo {
  const char *nombre;
  QStringList codigos; // in query order
  QStringList forma;
};

// Each case loads its rows with tabla and opens a fresh window. A code goes under the longest code
// already placed that is a prefix of it, ignoring case: 1.10 lands under 1.1 because its first
// three characters are 1.1, not under 1.2.
TEST_F(Armado, ElArmadoAutomaticoAnidaPorElPrefijoMasLargoYaPresente) {
  const CasoPrefijo casos[] = {
      {"codigos ascendentes",
       {"1", "11", "111", "2", "21"},
       {"A1<A", "A11<A1", "A111<A11", "A2<A", "A21<A2"}},
      // A parent that comes later finds its children already placed.
      {"el padre despues del hijo", {"11", "1"}, {"A11<A", "A1<A"}},
      {"sin distinguir mayusculas", {"ab", "ABC", "abd", "b"}, {"Aab<A", "AABC<Aab", "Aabd<Aab", "Ab<A"}},
      // The prefix is a text's, not a segment's.
      {"prefijo de texto", {"1", "1.1", "1.10", "1.2"}, {"A1<A", "A1.1<A1", "A1.10<A1.1", "A1.2<A1"}},
  };
  for (const CasoPrefijo &c : casos) {
    SCOPED_TRACE(c.nombre);
    QList<QPair<QString, QString>> filas;
    for (const QString &codigo : c.codigos)
      filas.append({codigo, QStringLiteral("Cuenta ") + codigo});
    tabla(filas);
    auto w = ventana(consultaTabla());
    w->MostrarModal();
    EXPECT_EQ(forma(*w), c.forma);
    // The automatic builder leaves the query as it was.
    EXPECT_EQ(w->sql, consultaTabla());
  }
}

TEST_F(Armado, ElPlanDeCuentasDelDemoSeAnidaPorSusSegmentos) {
  auto w = ventana(QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS ORDER BY CODIGO"));
  w->MostrarModal();
  const int cuentas = e.escalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt();
  ASSERT_GT(cuentas, 50);
  ASSERT_EQ(int(w->Nodes().size()), cuentas + 1);
  for (int i = 1; i < int(w->Nodes().size()); ++i) {
    // mid(1) drops the A that starts each key.
    const QString codigo = w->Nodes()[std::size_t(i)].Key.mid(1);
    const int punto = int(codigo.lastIndexOf('.'));
    EXPECT_EQ(w->clavePadre(i), punto < 0 ? QString("A") : "A" + codigo.left(punto)) << codigo.toStdString();
  }
  EXPECT_EQ(w->Nodes()[std::size_t(nodo(*w, "A1.1.01.001"))].Text, "1.1.01.001 - Caja");
}

// With no rows the root still appears, with its usual text.
TEST_F(Armado, UnaConsultaSinFilasDejaSoloLaRaiz) {
  auto w = ventana(
      QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS WHERE CODIGO = 'no hay' ORDER BY CODIGO"));
  w->MostrarModal();
  ASSERT_EQ(w->Nodes().size(), 1u);
  EXPECT_EQ(w->Nodes().front().Text, "Consulta...");
}

// The third row repeats key 1. Ignore drops it and goes on to 3; Retry tries the same row again
// and gets the same report; Abort stops the build before 3. In every case the first 1 keeps its
// text, and verify checks that each queued answer was used.
TEST_F(Armado, UnCodigoRepetidoSeInformaBajoArmarTreeVAutomatico) {
  struct Caso {
    const char *nombre;
    std::vector<int> respuestas;
    QStringList forma;
  };
  const Caso casos[] = {
      {"ignorar sigue con la fila siguiente", {vb::Ignore}, {"A1<A", "A2<A", "A3<A"}},
      {"reintentar repite la fila", {vb::Retry, vb::Ignore}, {"A1<A", "A2<A", "A3<A"}},
      {"abortar deja el armado", {vb::Abort}, {"A1<A", "A2<A"}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nombre);
    tabla({{"1", "Uno"}, {"2", "Dos"}, {"1", "Otra vez uno"}, {"3", "Tres"}});
    for (int r : c.respuestas)
      esperarAviso(errarbol::ClaveRepetida, "La clave no es única en la colección", "TreeV",
                   "ArmarTreeVAutomatico", r);
    auto w = ventana(consultaTabla());
    w->MostrarModal();
    EXPECT_EQ(forma(*w), c.forma);
    EXPECT_EQ(w->Nodes()[std::size_t(nodo(*w, "A1"))].Text, "1 - Uno");
    e.ui.verify();
  }
}

// With a single column, the builder reports an index out of range under Lib_FrmCons3Tree; Abort
// leaves only the root.
TEST_F(Armado, UnaConsultaDeUnaSolaColumnaSeInformaBajoArmarTreeVAutomatico) {
  tabla({{"1", "Uno"}, {"2", "Dos"}});
  esperarAviso(errarbol::SubindiceFueraDeIntervalo, "El subíndice está fuera del intervalo",
               "Lib_FrmCons3Tree", "ArmarTreeVAutomatico", vb::Abort);
  auto w = ventana(QStringLiteral("SELECT CODIGO FROM T_ARBOL ORDER BY Orden"));
  w->MostrarModal();
  EXPECT_EQ(w->Nodes().size(), 1u);
}

// Both reports are queued in the order they come, and each is answered with Abort. The builder's
// report names ADODB.Recordset, and the tree keeps only its root.
TEST_F(Armado, UnaConsultaQueNoAbreLaInformaLaBaseYLuegoElArmado) {
  // The data-access object reports the query itself; the builder then finds
  // the recordset closed and reports that under its own name.
  e.ui.expectMsg("Ha ocurrido el Siguiente Error (-2147217865) Invalid object name 'NO_EXISTE'.", 18,
                 "Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 ",
                 vb::Abort);
  esperarAviso(err::ObjectClosed, "Operation is not allowed when the object is closed.", "ADODB.Recordset",
               "ArmarTreeVAutomatico", vb::Abort);
  auto w = ventana(QStringLiteral("SELECT CODIGO, Descripcion FROM NO_EXISTE ORDER BY CODIGO"));
  w->MostrarModal();
  EXPECT_EQ(w->Nodes().size(), 1u);
}

} // namespace
