// The reading of the program's command line forms: what each option fills,
// which arguments stay plain (Qt's single-dash ones, negative numbers), and
// what is said of a wrong line.
#include "app/LineaComandos.h"
#include "db/demo/CrearDemo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zv::app;

namespace {

// Options may appear anywhere. Every argument that is not a long option is kept, in order, in
// conexion, including Qt's single-dash "-platform offscreen". An option not given stays false.
TEST(LineaComandos, LoteLeeCadaOpcion) {
  QString motivo;
  const auto op = LeerOpcionesLote({"--lote", "pares.txt", "@Server=SQLITE;", "--renumerar", "--testigo",
                                    "t.htm", "--solo-sql", "-platform", "offscreen", "@DbName=DEMO;"},
                                   motivo);
  ASSERT_TRUE(op) << motivo.toStdString();
  EXPECT_EQ(op->archivo, "pares.txt");
  EXPECT_TRUE(op->soloSql);
  EXPECT_FALSE(op->fusionar);
  EXPECT_TRUE(op->renumerar);
  EXPECT_EQ(op->testigo, "t.htm");
  // Plain arguments in their order, single-dash ones among them.
  EXPECT_EQ(op->conexion, QStringList({"@Server=SQLITE;", "-platform", "offscreen", "@DbName=DEMO;"}));

  // "-" is accepted as the pair file name. With no other option, every flag is off and testigo and
  // conexion are empty.
  const auto minima = LeerOpcionesLote({"--lote", "-"}, motivo);
  ASSERT_TRUE(minima) << motivo.toStdString();
  EXPECT_EQ(minima->archivo, "-");
  EXPECT_FALSE(minima->soloSql || minima->fusionar || minima->renumerar);
  EXPECT_TRUE(minima->testigo.isEmpty());
  EXPECT_TRUE(minima->conexion.isEmpty());
}

TEST(LineaComandos, DemoLeeCarpetaYAsientos) {
  QString motivo;
  // --asientos may come before the folder. "-datos" is taken as the folder because single-dash
  // arguments are plain. Without --asientos the count is RenglonesPorDefecto.
  auto op = LeerOpcionesDemo({"--crear-demo", "--asientos", "60", "-datos"}, motivo);
  ASSERT_TRUE(op) << motivo.toStdString();
  EXPECT_EQ(op->carpeta, "-datos");
  EXPECT_EQ(op->asientos, 60);
  op = LeerOpcionesDemo({"--crear-demo", "datos"}, motivo);
  ASSERT_TRUE(op) << motivo.toStdString();
  EXPECT_EQ(op->asientos, zv::demo::RenglonesPorDefecto);
}

TEST(LineaComandos, LoQueEstaMalLoDice) {
  struct Caso {
    QStringList args;
    const char *motivo;
  };
  // A blank value counts as missing, and a long option right after --lote or --testigo is not
  // taken as its value. The "--name=value" form is refused even for a known option. A bare "--" or
  // "--help" is unknown here, and any option given twice is refused.
  const Caso lote[] = {
      {{"--lote"}, "falta el archivo de pares después de --lote."},
      {{"--lote", "--fusionar", "c"}, "falta el archivo de pares después de --lote."},
      {{"--lote", "  "}, "falta el archivo de pares después de --lote."},
      {{"--lote", "p", "--testigo"}, "falta el archivo del testigo después de --testigo."},
      {{"--lote", "p", "--testigo", "--fusionar"}, "falta el archivo del testigo después de --testigo."},
      {{"--lote", "p", "--otra", "c"}, "opción desconocida: --otra"},
      {{"--lote", "p", "--otra=1"}, "opción desconocida: --otra=1"},
      {{"--lote", "p", "--fusionar=1"}, "opción desconocida: --fusionar=1"},
      {{"--lote", "p", "--"}, "opción desconocida: --"},
      {{"--lote", "p", "--help"}, "opción desconocida: --help"},
      {{"--lote", "p", "--fusionar", "--fusionar"}, "--fusionar se indicó más de una vez."},
      {{"--lote", "p", "--lote", "q"}, "--lote se indicó más de una vez."},
  };
  for (const Caso &c : lote) {
    // A fresh motivo for each case, so a reason left by an earlier case cannot make a check pass.
    QString motivo;
    EXPECT_FALSE(LeerOpcionesLote(c.args, motivo)) << c.args.join(' ').toStdString();
    EXPECT_EQ(motivo, QString::fromUtf8(c.motivo)) << c.args.join(' ').toStdString();
  }
  // For --crear-demo, a blank folder gets its own reason, distinct from a missing one. A second
  // plain argument is extra, a negative count is refused with its text quoted, and --lote is
  // unknown in this form.
  const Caso demo[] = {
      {{"--crear-demo"}, "falta la carpeta de --crear-demo."},
      {{"--crear-demo", " "}, "la carpeta no puede estar en blanco."},
      {{"--crear-demo", "a", "b"}, "sobra el argumento \"b\"."},
      {{"--crear-demo", "a", "--asientos"}, "falta la cantidad después de --asientos."},
      {{"--crear-demo", "a", "--asientos", "-5"},
       "la cantidad de --asientos debe ser un número entero no negativo: \"-5\"."},
      {{"--crear-demo", "a", "--asientos", "1", "--asientos", "2"}, "--asientos se indicó más de una vez."},
      {{"--crear-demo", "a", "--lote", "p"}, "opción desconocida: --lote"},
  };
  for (const Caso &c : demo) {
    QString motivo;
    EXPECT_FALSE(LeerOpcionesDemo(c.args, motivo)) << c.args.join(' ').toStdString();
    EXPECT_EQ(motivo, QString::fromUtf8(c.motivo)) << c.args.join(' ').toStdString();
  }
}

// The main window's line takes Qt's own arguments and connection pairs; any
// long option is wrong there.
TEST(LineaComandos, VentanaSoloRechazaOpcionesLargas) {
  QString motivo;
  // Single-dash Qt arguments, "-" and connection pairs pass. The first long option is named in the
  // reason.
  EXPECT_TRUE(LeerLineaVentana({"-platform", "offscreen", "-", "@Server=SQLITE;"}, motivo))
      << motivo.toStdString();
  EXPECT_FALSE(LeerLineaVentana({"@Server=SQLITE;", "-style", "fusion", "--platform", "xcb"}, motivo));
  EXPECT_EQ(motivo, QString::fromUtf8("opción desconocida: --platform"));
}

// The usage names every option of every form, and the help explains each.
TEST(LineaComandos, UsoYAyudaNombranCadaOpcion) {
  const QString uso = Uso(), ayuda = Ayuda();
  // The help must begin with the whole usage text, so the usage lines appear in both.
  EXPECT_TRUE(uso.startsWith("uso: recodificador --help\n")) << uso.toStdString();
  EXPECT_TRUE(ayuda.startsWith(uso));
  for (const char *o : {"--crear-demo CARPETA", "[--asientos N]", "--lote ARCHIVO", "[--solo-sql]",
                        "[--fusionar]", "[--renumerar]", "[--testigo SALIDA.htm]"})
    EXPECT_TRUE(uso.contains(o)) << o;
  // Each option must start exactly one help line: two spaces, the option, whitespace, then some
  // explanation. Escaping keeps '.' and other characters in an option literal within the pattern.
  for (const char *o : {"--help", "--crear-demo", "--asientos N", "--lote ARCHIVO", "--solo-sql",
                        "--fusionar", "--renumerar", "--testigo SALIDA.htm"}) {
    const QStringList lineas =
        ayuda.split('\n').filter(QRegularExpression("^  " + QRegularExpression::escape(o) + "\\s+\\S"));
    EXPECT_EQ(lineas.size(), 1) << o;
  }
}

} // namespace
