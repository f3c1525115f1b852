// The pair file that undoes a run: renamings swapped and in reverse order,
// merges only in comment lines, and codes the import would split or trim
// written between quotes; read back by the import, it gives the pairs that
// undo the run.
#include "app/ArchivoDeshacer.h"
#include "app/ImportacionPares.h"
#include "platform/Texto1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using namespace zv::app;

namespace {

const QDateTime kCuando(QDate(2026, 12, 13), QTime(9, 30));

// The pairs the import reads from the lines, as "current → new".
QStringList leidos(const QStringList &lineas) {
  QStringList l;
  for (const QString &linea : lineas)
    if (const auto par = SepararPar(linea))
      l << par->actual + QStringLiteral(" → ") + par->nuevo;
  return l;
}

TEST(ArchivoDeshacer, CadaRenombreAlReves_LasFusionesComoComentario) {
  const QVector<ParRecodificado> hechos = {
      {QStringLiteral("1.1.01"), QStringLiteral("1.1.09"), false},
      {QStringLiteral("2.1"), QStringLiteral("2.2"), true},
      // a chain ran freeing B first: C was B, B was A
      {QStringLiteral("B"), QStringLiteral("C"), false},
      {QStringLiteral("A"), QStringLiteral("B"), false},
  };
  const QStringList lineas = LineasDeshacer(hechos, kCuando);
  EXPECT_EQ(leidos(lineas), (QStringList{QStringLiteral("B → A"), QStringLiteral("C → B"),
                                         QStringLiteral("1.1.09 → 1.1.01")}));
  // Comment lines hold no separator, so the import passes over them.
  ASSERT_EQ(lineas.size(), 5);
  EXPECT_EQ(lineas[0], QStringLiteral("# Deshace la recodificación del 13/12/2026 09:30: cada línea devuelve "
                                      "una cuenta a su código anterior."));
  EXPECT_EQ(lineas[1], QStringLiteral("# La cuenta 2.1 se fusionó en la 2.2: una fusión no se deshace con un "
                                      "archivo de pares."));
}

TEST(ArchivoDeshacer, LosCodigosQueLaImportacionPartiriaVanEntreComillas) {
  const QVector<ParRecodificado> hechos = {
      {QStringLiteral("A,1"), QStringLiteral("B;1"), false},
      {QStringLiteral("C\"1"), QStringLiteral("D\t1"), false},
      {QStringLiteral("E,1"), QStringLiteral("F,1"), true},
  };
  const QStringList lineas = LineasDeshacer(hechos, kCuando);
  EXPECT_EQ(leidos(lineas), (QStringList{QStringLiteral("D\t1 → C\"1"), QStringLiteral("B;1 → A,1")}));
  EXPECT_EQ(lineas[1], QStringLiteral("# La cuenta E 1 se fusionó en la F 1: una fusión no se deshace con un "
                                      "archivo de pares."));
}

TEST(ArchivoDeshacer, SeEscribeEnUtf8ConMarcaYLaImportacionLoLeeIgual) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ruta = dir.filePath(QStringLiteral("deshacer.txt"));
  const QStringList lineas =
      LineasDeshacer({{QStringLiteral("CAJA.ÑANDÚ"), QStringLiteral("CAJA.AÑO"), false}}, kCuando);
  EscribirArchivoDeshacer(ruta, lineas);
  const QByteArray bytes = texto1252::leerBytes(ruta);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(leidos(texto1252::dividirLineas(TextoArchivoPares(bytes))),
            QStringList{QStringLiteral("CAJA.AÑO → CAJA.ÑANDÚ")});
  try {
    EscribirArchivoDeshacer(dir.filePath(QStringLiteral("no/hay/carpeta.txt")), lineas);
    ADD_FAILURE() << "no error";
  } catch (const AppError &e) {
    EXPECT_EQ(e.number(), 75);
    EXPECT_TRUE(e.description().contains(QStringLiteral("carpeta.txt")));
  }
}

} // namespace
