// The batch of one pair, byte for byte against a text assembled here from the
// statement tables written out independently of the builder.
#include "app/LoteRecodificacion.h"
#include "support/CatalogoRecodificacion.h"
#include "support/ScriptedUi.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <numeric>

using namespace zv::app;
namespace catalogo = zv::test::catalogo;

namespace {

const QString kColumnas = "DESCRIPCION,IMPUTABLE,NIVEL,RUBRO";

struct Caso {
  QString nombre;
  QString act, nvo, suc; // as typed
  bool existe;
  int sentencias; // the table's count plus "SET XACT_ABORT ON " and the existence guard
};

// The expected statements, assembled from the catalogue. `a`, `n`, `s`
// are already quoted.
QStringList esperadas(const QString &a, const QString &n, const QString &s, bool existe) {
  // The steps in the documentation's numbering (their count and the keys'
  // are checked where the catalogue is written).
  for (int i = 0; i < int(std::size(catalogo::kPasos)); ++i)
    EXPECT_EQ(catalogo::kPasos[i].numero, i + 1);
  return QStringList{"SET XACT_ABORT ON "} + catalogo::sentenciasPar(a, n, s, existe, kColumnas);
}

QString unir(const QStringList &l) {
  QString t;
  for (const QString &s : l)
    t += QStringLiteral("\r\n") + s;
  return t;
}

QString doblar(QString t) { return t.replace("'", "''"); }

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre.toStdString(); }

class LotePorCaso : public ::testing::TestWithParam<Caso> {};

TEST_P(LotePorCaso, IgualAlTextoDeLasTablas) {
  const Caso &c = GetParam();
  ParRecodificacion par{c.act, c.nvo, c.suc, c.existe, kColumnas};
  const QStringList esperado = esperadas(doblar(c.act), doblar(c.nvo), doblar(c.suc), c.existe);
  const QStringList obtenido = SentenciasPar(par);
  ASSERT_EQ(obtenido.size(), c.sentencias);
  ASSERT_EQ(esperado.size(), c.sentencias);
  for (int i = 0; i < esperado.size(); ++i)
    ASSERT_EQ(zv::test::visible(obtenido[i]).toStdString(), zv::test::visible(esperado[i]).toStdString())
        << "statement " << i;
  const QByteArray lote = LotePar(par).toUtf8();
  EXPECT_EQ(lote, unir(esperado).toUtf8());
  // The transaction opens before anything else, the trigger switch-on comes
  // before the commit, and the batch ends with the commit: nothing of the
  // pair runs outside its transaction.
  EXPECT_TRUE(lote.startsWith("\r\nSET XACT_ABORT ON \r\nBEGIN TRANSACTION \r\nIF "));
  EXPECT_TRUE(lote.endsWith("\r\n alter table mv_asientos enable trigger all \r\n COMMIT TRANSACTION"));
  EXPECT_FALSE(lote.endsWith("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Pares, LotePorCaso,
    ::testing::Values(Caso{"CodigoNuevo", "1.1.01.001", "1.1.01.099", "", false, 114},
                      Caso{"CodigoExistente", "1.1.01.001", "1.1.01.002", "", true, 111},
                      Caso{"SucursalCodigoNuevo", "1.1.01.001", "1.1.01.099", "3", false, 125},
                      Caso{"SucursalCodigoExistente", "1.1.01.001", "1.1.01.002", "3", true, 120},
                      Caso{"Apostrofes", "1.1'01", "O'Brien''s", "Su'c", false, 125}),
    [](const ::testing::TestParamInfo<Caso> &i) { return i.param.nombre.toStdString(); });

TEST(Lote, SinApostrofesLosCodigosVanTalCual) {
  const QString lote = LotePar({"1.1.01", "1.1.09", "", false, kColumnas});
  EXPECT_TRUE(lote.contains("\r\nUPDATE MV_SALDOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'\r\n"));
  EXPECT_FALSE(lote.contains("''"));
}

TEST(Lote, CadaApostrofeSeDuplica) {
  const QString lote = LotePar({"A'1", "B'2", "S'3", false, kColumnas});
  // No lone apostrophe inside a value: removing the doubled ones and the
  // enclosing ones must leave no apostrophe next to a letter of the codes.
  EXPECT_FALSE(lote.contains("A'1"));
  EXPECT_FALSE(lote.contains("B'2"));
  EXPECT_FALSE(lote.contains("S'3"));
  EXPECT_TRUE(lote.contains("WHERE CODIGO = 'A''1'"));
  EXPECT_TRUE(lote.contains("SET CUENTA = 'B''2' WHERE CUENTA = 'A''1'"));
  EXPECT_TRUE(lote.contains("set Sucursal = 'S''3'"));
}

TEST(Lote, ConsultaDeExistencia) {
  EXPECT_EQ(ConsultaExistencia("1.1.01").toStdString(), "select * from ma_cuentas where codigo = '1.1.01'");
  EXPECT_EQ(ConsultaExistencia("x' or '1'='1").toStdString(),
            "select * from ma_cuentas where codigo = 'x'' or ''1''=''1'");
}

TEST(Lote, TextosDeRecuperacion) {
  EXPECT_EQ(kDeshacerTransaccion.toStdString(), "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
  EXPECT_EQ(kHabilitarTriggers.toStdString(), " alter table mv_asientos enable trigger all ");
}

// ---- the rows each statement changed, matched to its table and column ------

// Each counted statement of the batch, in order, read from its own text:
// its table and column, or "" for a statement the server does not count.
// "?" marks the branch copy, which runs or not by the data.
QStringList contadas(const ParRecodificacion &par) {
  QStringList l;
  const QRegularExpression update("^UPDATE (\\S+) (?:SET|set) (\\S+) = ");
  for (const QString &s : SentenciasPar(par)) {
    const QString t = s.trimmed();
    if (const auto m = update.match(t); m.hasMatch())
      l << m.captured(1) + "." + m.captured(2) + " UPDATE";
    else if (t.startsWith("DELETE "))
      l << t.section(' ', 1, 1) + ".CODIGO DELETE";
    else if (t.contains("INSERT INTO MA_CUENTASSUC"))
      l << "?MA_CUENTASSUC.CODIGO INSERT";
    else if (t.endsWith("INSERT INTO MA_CUENTAS") && !par.nvoExiste)
      l << "MA_CUENTAS.CODIGO INSERT";
  }
  return l;
}

QString clave(const FilasMovidas &f) {
  QString c = f.destino.tabla + "." + f.destino.columna + " " + f.destino.sentencia;
  // The configuration's keys are one column each in the result.
  return c.startsWith("TA_CONFIGURACION.VALOR (") ? "TA_CONFIGURACION.VALOR UPDATE" : c;
}

struct CasoConteo {
  const char *nombre;
  bool existe;
  const char *suc;
  int copiasQueCorren; // branch copies whose IF found no branch row of the old code
};

TEST(FilasPorDestino, CadaConteoVaALaSentenciaQueLoDio) {
  for (const CasoConteo &c : {CasoConteo{"nueva", false, "", 0}, CasoConteo{"fusion", true, "", 0},
                              CasoConteo{"fusion con sucursal, sin copia", true, "2", 0},
                              CasoConteo{"fusion con sucursal, con copia", true, "2", 1},
                              CasoConteo{"nueva con sucursal, sin la primera copia", false, "2", 1},
                              CasoConteo{"nueva con sucursal, con las dos copias", false, "2", 2}}) {
    SCOPED_TRACE(c.nombre);
    ParRecodificacion par{"1.1.01.001", "1.1.01.901", c.suc, c.existe, kColumnas};
    const QStringList sentencias = contadas(par);
    // What the server would report: a distinct count for each statement that
    // ran. The branch copies whose IF was false report nothing.
    QVector<qint64> conteos;
    QMap<QString, qint64> esperado;
    int copias = 0, saltadas = 0;
    const int opcionales = int(sentencias.filter("?").size());
    for (int i = 0; i < sentencias.size(); ++i) {
      QString s = sentencias[i];
      if (s.startsWith('?')) {
        s.remove(0, 1);
        // Only the first copy may be skipped: the step that follows it moves
        // the old code's branch rows, so that a later copy always runs.
        if (opcionales - ++copias >= c.copiasQueCorren && saltadas == 0) {
          ++saltadas;
          continue;
        }
      }
      conteos << 1000 + i;
      esperado[s.startsWith("TA_CONFIGURACION.VALOR") ? "TA_CONFIGURACION.VALOR UPDATE" : s] += 1000 + i;
    }
    const auto filas = FilasPorDestino(par, conteos);
    ASSERT_TRUE(filas.has_value());
    QMap<QString, qint64> visto;
    for (const FilasMovidas &f : *filas)
      visto[clave(f)] += f.filas;
    EXPECT_EQ(visto, esperado);
    EXPECT_EQ(TotalFilas(*filas), std::accumulate(conteos.begin(), conteos.end(), qint64(0)));

    // Counts that do not match the statements one to one are not guessed at.
    EXPECT_FALSE(FilasPorDestino(par, {}).has_value());
    QVector<qint64> deMas = conteos;
    deMas << 1 << 1; // a trigger of another table that counts its own rows
    EXPECT_FALSE(FilasPorDestino(par, deMas).has_value());
  }
}

} // namespace
