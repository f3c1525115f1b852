// Pair files as spreadsheet programs write them: quoted fields, a header
// line, UTF-8 (with or without a byte-order mark) or UTF-16 beside
// Windows-1252. The same pairs come in whichever way they were saved, and
// codes keep their accented letters.
#include "app/ImportacionPares.h"
#include "platform/Texto1252.h"
#include "support/ProgramaLote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using namespace zv::app;

namespace {

TEST(SepararParCsv, CamposEntreComillasComoLosEscribeUnaPlanilla) {
  struct {
    const char *linea;
    bool hay;
    const char *actual, *nuevo;
  } casos[] = {
      {R"("A1","B1")", true, "A1", "B1"},
      {R"("A1";"B1")", true, "A1", "B1"},
      {"\"A1\"\t\"B1\"", true, "A1", "B1"},
      {R"("A ""x""","B")", true, R"(A "x")", "B"},     // a doubled quote is one
      {R"("A,1";"B,2")", true, "A,1", "B,2"},          // separators inside quotes do not split
      {R"("A1","B1","Caja chica")", true, "A1", "B1"}, // a third column is left out
      {R"(A1,"B1")", true, "A1", "B1"},                // only some fields quoted
      {R"("A1",)", true, "A1", ""},
      {R"("A1")", false, "", ""},
      {R"("A1,B1")", false, "", ""},       // one quoted field holding a comma
      {R"(A1,B"1)", true, "A1", R"(B"1)"}, // a quote inside a field stays
  };
  for (const auto &c : casos) {
    const auto par = SepararPar(QString::fromUtf8(c.linea));
    ASSERT_EQ(par.has_value(), c.hay) << c.linea;
    if (!par)
      continue;
    EXPECT_EQ(par->actual.toStdString(), c.actual) << c.linea;
    EXPECT_EQ(par->nuevo.toStdString(), c.nuevo) << c.linea;
  }
}

QByteArray utf16le(const QString &t) { return QStringEncoder(QStringConverter::Utf16LE)(t); }

TEST(TextoArchivoPares, ReconoceLaCodificacion) {
  const QString acentos = QStringLiteral("ÑANDÚ,año\r\n");
  struct {
    const char *nombre;
    QByteArray bytes;
    QString texto;
  } casos[] = {
      {"UTF-8 con marca", "\xEF\xBB\xBF" + acentos.toUtf8(), acentos},
      {"UTF-8 sin marca", acentos.toUtf8(), acentos},
      {"Windows-1252", texto1252::codificar(acentos), acentos},
      {"UTF-16 con marca", "\xFF\xFE" + utf16le(acentos), acentos},
      {"ASCII", "A1;B1\r\n", QStringLiteral("A1;B1\r\n")},
      // "Ã±" in Windows-1252 is also the UTF-8 of "ñ": valid UTF-8 wins
      {"1252 que es UTF-8 válido", "\xC3\xB1", QStringLiteral("ñ")},
      {"1252 que no es UTF-8", "a\xF1o", QStringLiteral("año")},
  };
  for (const auto &c : casos)
    EXPECT_EQ(TextoArchivoPares(c.bytes), c.texto) << c.nombre;
}

const QString kConexion = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";

class ImportacionHojaCalculo : public test::ProgramaLote {
protected:
  void SetUp() override {
    ProgramaLote::SetUp();
    // Accounts whose codes have accented letters.
    auto cn = demo.abrir();
    for (const QString &codigo : {QStringLiteral("CAJA.ÑANDÚ"), QStringLiteral("AÑO.1")})
      cn->execute(
          "INSERT INTO MA_CUENTAS (CODIGO, Descripcion, Imputable, Nivel, Rubro, Tipo, Moneda) SELECT '" +
          codigo +
          "', Descripcion, Imputable, Nivel, Rubro, Tipo, Moneda FROM MA_CUENTAS WHERE CODIGO = "
          "'1.1.01.001'");
  }

  // The pairs the program generated the SQL for, as "current → new", and
  // what it wrote on standard error.
  QStringList pares(const QByteArray &contenido, QString *err, int estado = 0) {
    const QString ruta = archivo(QStringLiteral("pares.csv"), contenido);
    const test::Salida s = correr({"--lote", ruta, "--solo-sql", kConexion});
    *err = s.err;
    EXPECT_EQ(s.estado, estado) << err->toStdString();
    QStringList l;
    static const QRegularExpression mover(
        "UPDATE MV_ASIENTOS SET CUENTA = '([^']*)' WHERE CUENTA = '([^']*)'");
    auto it = mover.globalMatch(QString::fromUtf8(s.out));
    while (it.hasNext()) {
      const auto m = it.next();
      l << m.captured(2) + QStringLiteral(" → ") + m.captured(1);
    }
    return l;
  }
};

TEST_F(ImportacionHojaCalculo, UnCsvConEncabezadoYUnArchivoAnsiConPuntoYComaCarganLosMismosPares) {
  const QStringList esperados = {QStringLiteral("CAJA.ÑANDÚ → CAJA.ÑANDÚ.9"), QStringLiteral("AÑO.1 → AÑO.9"),
                                 QStringLiteral("1.1.01.005 → 1.1.01.905")};
  const QString csv = QStringLiteral("\"Código actual\",\"Código nuevo\",\"Descripción\"\r\n"
                                     "\"CAJA.ÑANDÚ\",\"CAJA.ÑANDÚ.9\",\"Caja \"\"chica\"\"\"\r\n"
                                     "\"AÑO.1\",\"AÑO.9\",\"\"\r\n"
                                     "1.1.01.005,1.1.01.905\r\n");
  const QString ansi = QStringLiteral("CAJA.ÑANDÚ;CAJA.ÑANDÚ.9\r\nAÑO.1;AÑO.9\r\n1.1.01.005;1.1.01.905\r\n");
  struct {
    const char *nombre;
    QByteArray bytes;
    bool encabezado;
  } archivos[] = {
      {"CSV en UTF-8", csv.toUtf8(), true},
      {"CSV en UTF-8 con marca", "\xEF\xBB\xBF" + csv.toUtf8(), true},
      {"CSV en UTF-16 con marca", "\xFF\xFE" + utf16le(csv), true},
      {"Windows-1252 con punto y coma", texto1252::codificar(ansi), false},
  };
  for (const auto &a : archivos) {
    QString err;
    EXPECT_EQ(pares(a.bytes, &err), esperados) << a.nombre << "\n" << err.toStdString();
    EXPECT_TRUE(err.contains("Pares procesados: 3, rechazados: 0, con error: 0")) << a.nombre;
    EXPECT_EQ(
        err.contains("línea 1: no es un par (su primer campo no es una cuenta), se tomó como encabezado: "
                     "\"Código actual\""),
        a.encabezado)
        << a.nombre << "\n"
        << err.toStdString();
    EXPECT_FALSE(err.contains("no existe")) << a.nombre << "\n" << err.toStdString();
  }
}

// Only the first line can be a header: a later line whose code is not an
// account is refused as it always was.
TEST_F(ImportacionHojaCalculo, SoloLaPrimeraLineaPuedeSerEncabezado) {
  QString err;
  const QStringList l = pares("1.1.01.005,1.1.01.905\r\nNO.EXISTE,1.1.01.906\r\n", &err, 1);
  EXPECT_EQ(l, QStringList{QStringLiteral("1.1.01.005 → 1.1.01.905")});
  EXPECT_FALSE(err.contains("encabezado")) << err.toStdString();
  EXPECT_TRUE(err.contains("línea 2 (NO.EXISTE → 1.1.01.906): ")) << err.toStdString();
}

} // namespace
