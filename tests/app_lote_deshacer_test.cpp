// The pair file that undoes a run, made by the batch mode with --deshacer on
// a temporary demo: imported and run as it is, it gives the database back
// (apart from identity values and the access records); a merge is only named
// in it; and it cannot go with --solo-sql.
#include "support/ProgramaLote.h"
#include "support/Volcado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;

namespace {

const QString kConexion = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";

using test::Salida;

using test::volcado;

class LoteDeshacer : public test::ProgramaLote {
protected:
  LoteDeshacer() : ProgramaLote(200) {}
};

TEST_F(LoteDeshacer, ElArchivoDeUnaCorridaDeRenombresDevuelveLaBase) {
  QStringList antes;
  {
    auto cn = demo.abrir();
    antes = volcado(*cn);
  }
  // A plain renaming, a chain (run as a renumbering) and a swap.
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\r\n"
                                             "1.1.01.002,1.1.01.003\r\n1.1.01.003,1.1.01.903\r\n"
                                             "1.1.01.004,1.1.01.005\r\n1.1.01.005,1.1.01.004\r\n");
  const QString deshacer = carpeta.filePath("deshacer.txt");
  const Salida ida = correr({"--lote", pares, "--renumerar", "--deshacer", deshacer, kConexion});
  ASSERT_EQ(ida.estado, 0) << ida.err.toStdString();
  EXPECT_TRUE(
      ida.err.contains("Archivo para deshacer: " + deshacer + " (5 pares; 0 fusiones no se deshacen)"))
      << ida.err.toStdString();
  {
    auto cn = demo.abrir();
    ASSERT_NE(volcado(*cn), antes) << "the run changed nothing";
  }
  const Salida vuelta = correr({"--lote", deshacer, "--renumerar", kConexion});
  ASSERT_EQ(vuelta.estado, 0) << vuelta.err.toStdString();
  EXPECT_TRUE(vuelta.err.contains("Pares procesados: 5, rechazados: 0, con error: 0"))
      << vuelta.err.toStdString();
  auto cn = demo.abrir();
  const QStringList despues = volcado(*cn);
  QStringList distintas;
  for (const QString &l : antes)
    if (!despues.contains(l))
      distintas << "- " + l;
  for (const QString &l : despues)
    if (!antes.contains(l))
      distintas << "+ " + l;
  EXPECT_TRUE(distintas.isEmpty()) << distintas.join('\n').toStdString();
}

TEST_F(LoteDeshacer, UnaFusionSoloSeNombra) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.002\r\n");
  const QString deshacer = carpeta.filePath("deshacer.txt");
  const Salida s = correr({"--lote", pares, "--fusionar", "--deshacer", deshacer, kConexion});
  ASSERT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("(0 pares; 1 fusiones no se deshacen)")) << s.err.toStdString();
  QFile f(deshacer);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lineas = QString::fromUtf8(f.readAll().mid(3)).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lineas.size(), 2);
  EXPECT_TRUE(lineas[1].startsWith("# La cuenta 1.1.01.001 se fusionó en la 1.1.01.002"))
      << lineas[1].toStdString();
}

TEST_F(LoteDeshacer, NoVaConSoloSql) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\r\n");
  const Salida s =
      correr({"--lote", pares, "--solo-sql", "--deshacer", carpeta.filePath("d.txt"), kConexion});
  EXPECT_EQ(s.estado, 2);
  EXPECT_TRUE(s.err.contains("--deshacer no sirve con --solo-sql: nada se recodifica."))
      << s.err.toStdString();
  EXPECT_FALSE(QFile::exists(carpeta.filePath("d.txt")));
}

} // namespace
