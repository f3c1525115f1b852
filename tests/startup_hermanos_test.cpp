// The suite's sibling programs: the command line they receive, the message
// when one cannot start, links opened through the associated program, and
// the readable-file test.
#include "support/EntornoDemo.h"

#include <QDir>
#include <QFile>

using namespace zv;

namespace {

class Hermanos : public ::testing::Test {
protected:
  test::EntornoDemo e;
  // The fixture's ModuloGlobal, reached through the demo environment.
  startup::ModuloGlobal &g() { return *e.g; }
  void SetUp() override {
    ASSERT_TRUE(e.valido());
    // Known connection and user values are set so that the command lines MenuExes builds can be
    // compared as literal strings.
    db::DB_Dll &db = e.entorno->principal();
    db.gServidor = "SQLITE";
    db.gDBName = "DEMO";
    g().gUsuarioLogeado() = "ADMIN";
    g().gClaveUsuario() = "admin";
  }
  // The absolute program folder with a trailing separator; MenuExes puts it in front of bare
  // program names.
  QString carpeta() const { return QDir(e.sistema.programFolder).absolutePath() + QDir::separator(); }
};

TEST_F(Hermanos, LaLineaDeComandosLlevaLaConexionYElUsuario) {
  struct Caso {
    const char *programa, *parametro, *caja;
    QString comando;    // as started
    // Each case gives the verb's letter case, the parameter, and gCaja, which ends up in @Caja.
    const char *queda;  // the caller's parameter afterwards
  } casos[] = {
      {"SHELL:V_TA_TABLAS", "V_TA_RUBROS", "",
       "\"" + carpeta() + "V_TA_TABLAS\" ; @server=SQLITE; @dbname=DEMO; @usuario=ADMIN; @Password=admin; "
       "@ParametroAdicional=V_TA_RUBROS; quma@ ; @UsuarioLogeado = ADMIN; @Caja=;",
       "V_TA_RUBROS"},
      // Everything after the first blank stays, blanks included.
      {"shell:V_MA_CLIENTES", "uno dos  tres", "7",
       "\"" + carpeta() + "V_MA_CLIENTES\" ; @server=SQLITE; @dbname=DEMO; @usuario=ADMIN; @Password=admin; "
       "@ParametroAdicional=dos  tres; quma@ ; @UsuarioLogeado = ADMIN; @Caja=7;",
       "dos  tres"},
      // Without the verb the name is taken whole.
      {"OTRO", "", "", "\"" + carpeta() + "OTRO\" ; @server=SQLITE; @dbname=DEMO; @usuario=ADMIN; @Password=admin; "
                     "@ParametroAdicional=; quma@ ; @UsuarioLogeado = ADMIN; @Caja=;",
       ""},
      // A path names the program itself, after its six-character verb.
      {"SHELL:/opt/suite/V_TA_Tecnicos", "", "",
       "\"/opt/suite/V_TA_Tecnicos\" ; @server=SQLITE; @dbname=DEMO; @usuario=ADMIN; @Password=admin; "
       "@ParametroAdicional=; quma@ ; @UsuarioLogeado = ADMIN; @Caja=;",
       ""},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.programa);
    // started is cleared so each case sees only its own launch.
    e.sistema.started.clear();
    g().gCaja = QString::fromUtf8(c.caja);
    QString parametro = QString::fromUtf8(c.parametro);
    qint32 tarea = -1;
    g().MenuExes(QString::fromUtf8(c.programa), parametro, tarea);
    // tarea receives the task id of the started program, which the demo system reports as 1234.
    EXPECT_EQ(tarea, 1234);
    ASSERT_EQ(e.sistema.started.size(), 1);
    EXPECT_EQ(e.sistema.started[0].toStdString(), c.comando.toStdString());
    // The caller's parameter is rewritten in place to what was passed on: "uno dos  tres" becomes
    // "dos  tres".
    EXPECT_EQ(parametro.toStdString(), c.queda);
  }
}

TEST_F(Hermanos, UnProgramaQueNoArrancaSeInforma) {
  // A task id of 0 from the system means the program did not start. MenuExes then shows the
  // critical notice and hands back 0.
  e.sistema.nextTaskId = 0;
  e.ui.expectMsg(QString::fromUtf8("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                 vb::OKOnly + vb::Critical, QString::fromUtf8("Atención"), vb::OK);
  QString parametro;
  qint32 tarea = -1;
  g().MenuExes("SHELL:V_TA_TABLAS", parametro, tarea);
  e.ui.verify();
  EXPECT_EQ(tarea, 0);
}

TEST_F(Hermanos, UnEnlaceConBlancosVaEntreComillas) {
  e.ui.expectOpenDocument("\"/tmp/con blancos/ayuda.htm\"");
  // A path with blanks is wrapped in quotes before it is opened. True gives show code 6 and false
  // gives 0.
  g().AbrirEnlace("/tmp/con blancos/ayuda.htm", true);
  EXPECT_EQ(e.ui.lastShowCode, 6);
  e.ui.expectOpenDocument("\"ya entre comillas\" x");
  // Text that already starts with a quote is passed on unchanged.
  g().AbrirEnlace("\"ya entre comillas\" x", false);
  EXPECT_EQ(e.ui.lastShowCode, 0);
  e.ui.verify();
}

TEST_F(Hermanos, ExisteArchivoSoloSiSePuedeLeer) {
  const QString archivo = QDir(e.sistema.programFolder).filePath("con blancos.txt");
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  EXPECT_TRUE(startup::ModuloGlobal::ExisteArchivo(archivo));
  // Surrounding quotes are stripped before the check. Names that are missing and folders both read
  // as false.
  EXPECT_TRUE(startup::ModuloGlobal::ExisteArchivo('"' + archivo + '"'));
  EXPECT_FALSE(startup::ModuloGlobal::ExisteArchivo(archivo + ".no"));
  EXPECT_FALSE(startup::ModuloGlobal::ExisteArchivo(e.sistema.programFolder)); // a folder
}

} // namespace
