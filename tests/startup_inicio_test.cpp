/*
 * Tests for IniciarAplicacion, the full start-up. It parses the argument line, connects, checks
 * the user with up to three access-dialog retries, sets timeouts and the lookup engine, and
 * records the run in Control_Acceso. The fixture swaps in a recording splash and MotorGrabado and
 * creates an empty BASES.TXT. correr supplies one argument line and turns a ProcessExit into its
 * code, with -1 meaning the start-up returned. Dialog actions and expected messages are queued
 * beforehand and consumed in order.
 */
#include "support/ConexionMock.h"
#include "support/EntornoDemo.h"

#include <QFile>

using namespace zv;

namespace {

// The lookup engine as the start-up sees it: records what it is told.
class MotorGrabado : public startup::MotorConsultas {
public:
  // These hold the last values passed to FijarMascaras.
  QString conexion, ruta;
  bool usar = false;
  // catalogos counts GrabarCatalogo calls, so a test can tell whether the catalogue file was
  // written.
  int catalogos = 0;
  // A test can set this hook to throw from inside the start-up and see how the failure is handled.
  std::function<void()> alGrabar;
  void FijarMascaras(const QString &c, bool u, const QString &r) override {
    conexion = c;
    usar = u;
    ruta = r;
  }
  void GrabarCatalogo() override {
    ++catalogos;
    if (alGrabar)
      alGrabar();
  }
};

// A line that connects with the database user DEMO and logs in ADMIN with ADMIN's correct
// password.
const QString kLineaAdmin =
    "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";
const QString kIncorrecto = "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente";
const QString kDemasiados = QString::fromUtf8(
    "Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas");

class Inicio : public ::testing::Test {
protected:
  test::EntornoDemo e;
  test::CartelGrabado cartel;
  MotorGrabado motor;
  QStringList dialogos; // what each access dialog was shown with

  void SetUp() override {
    ASSERT_TRUE(e.valido());
    e.g->cartel = &cartel;
    // The factory returns the fixture's own motor by reference, so the assertions can read what
    // the start-up told it.
    e.g->motorConsultas = [this]() -> startup::MotorConsultas & { return motor; };
    // A registry already exists, so accepting the dialog registers nothing.
    QFile bases(e.carpetaPrograma.filePath("BASES.TXT"));
    // Opening the file for writing creates it empty.
    ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
  }
  // Exit status, or -1 when the start-up returned.
  int correr(const QString &linea) {
    e.sistema.args = QStringList{linea};
    try {
      e.g->IniciarAplicacion();
      return -1;
    } catch (const ProcessExit &x) {
      return x.code;
    }
  }
  // The returned action first records what the dialog shows, as database, server, user, password
  // and platform index separated by "|", and then performs the connection.
  test::GuionAcceso::Accion conectar(const QString &usuario, const QString &clave, const QString &base = {}) {
    auto accion = test::conectarCon(usuario, clave, base);
    return [=, this](db::frmAcceso &f) {
      dialogos << f.TxtDbName.Text + "|" + f.TxtServidor.Text + "|" + f.TxtUserId.Text + "|" +
                      f.TxtUserPassword.Text + "|" + QString::number(f.CboPlataformaDB.ListIndex);
      accion(f);
    };
  }
  int filas(const QString &tabla, const QString &base = "DEMO") {
    return e.escalar("SELECT COUNT(*) FROM " + tabla, base).toInt();
  }
};

TEST_F(Inicio, ArranqueNormal) {
  ASSERT_EQ(correr(kLineaAdmin), -1);
  // The splash starts with its connecting text, then shows the start-up message under the process
  // name, and is closed last.
  EXPECT_EQ(cartel.eventos,
            (QStringList{"inicio:Conectando Base de Datos:no",
                         "mostrar:Iniciando Aplicacion|recodificador|Espere por favor", "cerrar"}));
  auto r = e.directa()->execute("SELECT Id, Usuario, NombreUsuario, EGRESO FROM Control_Acceso");
  ASSERT_TRUE(r && r->rows.size() == 1);
  EXPECT_EQ(r->rows[0][0].toInt(), e.g->gIdControlAcceso);
  EXPECT_EQ(r->rows[0][1].toString(), "ADMIN");
  EXPECT_TRUE(r->rows[0][3].isNull());
  db::DB_Dll &db = e.entorno->principal();
  EXPECT_TRUE(db.gOpenFlag);
  EXPECT_EQ(db.gDBName, "DEMO");
  EXPECT_EQ(db.gServidor, "SQLITE");
  // The database login is DEMO/DEMO, while the logged user and password stay in their own globals.
  EXPECT_EQ(db.gUsuario, "DEMO");
  EXPECT_EQ(db.gUserPassWord, "DEMO");
  EXPECT_EQ(db.Cnn().commandTimeout(), 90);
  EXPECT_EQ(db.Cnn().isolationLevel(), 256);
  EXPECT_EQ(e.g->gUsuarioLogeado(), "ADMIN");
  EXPECT_EQ(e.g->gClaveUsuario(), "admin");
  EXPECT_EQ(e.g->gCaja, "1");
  EXPECT_EQ(e.g->gParametroAdicional, "");
  EXPECT_EQ(e.g->gSeccionIni, "EQUIPO1|OPERADOR");
  // With no INI section present, gCaja defaults to "1" and gBarrasPlanas to 1.
  EXPECT_EQ(e.g->gBarrasPlanas, 1);
  EXPECT_EQ(e.g->gTablaConfiguracion, "ta_configuracion");
  EXPECT_EQ(e.g->ArchivoAyuda, e.carpetaPrograma.path() + "/htmlhelp/qumakitplus.chm");
  // The catalogue goes to consultas.zvq in the program folder and uses the main connection string.
  // It is written once because the file did not exist.
  EXPECT_EQ(motor.ruta, e.carpetaPrograma.path() + "/consultas.zvq");
  EXPECT_TRUE(motor.usar);
  EXPECT_EQ(motor.conexion, db.gConnString);
  EXPECT_EQ(motor.catalogos, 1);
  EXPECT_EQ(e.g->ReceptorRuta().Carpeta(), e.carpetaPrograma.path() + "/");
}

TEST_F(Inicio, ArchivoDeConsultasExistenteNoSeReescribe) {
  QFile f(e.carpetaPrograma.filePath("consultas.zvq"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_EQ(correr(kLineaAdmin), -1);
  // An existing consultas.zvq is left alone, so GrabarCatalogo is not called.
  EXPECT_EQ(motor.catalogos, 0);
}

TEST_F(Inicio, ValoresDeLaLineaYDelIni) {
  QFile ini(e.carpetaPrograma.filePath("KX517tm.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The section name matches gSeccionIni, so FlatToolbars=0 overrides the default.
  ini.write("[EQUIPO1|OPERADOR]\r\nFlatToolbars=0\r\n");
  ini.close();
  // Options placed before the login part are read too, and @ParametroAdicional is trimmed.
  ASSERT_EQ(correr("@Caja=12;@ParametroAdicional= lote 7 ;" + kLineaAdmin), -1);
  EXPECT_EQ(e.g->gBarrasPlanas, 0);
  EXPECT_EQ(e.g->gCaja, "12");
  EXPECT_EQ(e.g->gParametroAdicional, "lote 7");
}

TEST_F(Inicio, ClaveIgualALaBaseSeLeeDeLaTablaDeUsuarios) {
  // A password equal to the database name, in any letter case, is replaced by the one stored for
  // the logged user in TA_USUARIOS.
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=demo;"), -1);
  EXPECT_EQ(e.g->gClaveUsuario(), "admin");
  EXPECT_EQ(filas("Control_Acceso"), 1);
}

TEST_F(Inicio, UsuarioConElNombreDeLaBaseEntraSinClave) {
  // With no logged user and no password, the database user becomes the logged user and needs no
  // password.
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;"), -1);
  EXPECT_EQ(e.g->gUsuarioLogeado(), "DEMO");
  EXPECT_EQ(e.escalar("SELECT Usuario FROM Control_Acceso").toString(), "DEMO");
}

TEST_F(Inicio, UsuarioConApostrofeDesdeLaLinea) {
  // Every query that names the user gets the apostrophe doubled: no server
  // error is shown, and the user passes with the password stored for it.
  e.ejecutar(QString("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, UNegocio) VALUES ('D''ANGELO', "
                     "'kx517tm', '%1', '   1')")
                 .arg(kit::Utilidades::Cifrar("clave")));
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=D'ANGELO;@Password=demo;"), -1);
  EXPECT_EQ(e.g->gClaveUsuario(), "clave");
  auto r = e.directa()->execute("SELECT Usuario, NombreUsuario FROM Control_Acceso");
  ASSERT_TRUE(r && r->rows.size() == 1);
  // Control_Acceso still drops the apostrophe from both columns.
  EXPECT_EQ(r->rows[0][0].toString(), "DANGELO");
  EXPECT_EQ(r->rows[0][1].toString(), "DANGELO");
}

TEST_F(Inicio, TresIntentosFallidosTerminan) {
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  // The first notice comes from the line's own credentials. Each dialog failure then gets the
  // short notice, and the third one leads to the final notice and a non-zero exit.
  for (int i = 0; i < 3; ++i) {
    e.acceso.acciones.push_back(conectar("ADMIN", QString("mala%1").arg(i)));
    e.ui.expectMsg("Usuario o Clave incorrecta", vb::OKOnly + vb::Information, "Atencion", vb::OK);
  }
  e.ui.expectMsg(kDemasiados, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  const int codigo =
      correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;");
  EXPECT_NE(codigo, -1);
  EXPECT_NE(codigo, 0);
  // The first dialog is filled from the argument line, and each later one shows what was typed
  // last.
  EXPECT_EQ(dialogos, (QStringList{"DEMO|SQLITE|ADMIN|mala|0", "DEMO|SQLITE|ADMIN|mala0|0",
                                   "DEMO|SQLITE|ADMIN|mala1|0"}));
  // Only the three dialog failures are logged; the rejected argument line is not.
  EXPECT_EQ(filas("V_MV_CPTEACCIONES"), 3);
  EXPECT_EQ(e.escalar("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES").toString(),
            "Intento de inicio de sesion fallido");
  EXPECT_EQ(filas("Control_Acceso"), 0);
}

TEST_F(Inicio, SegundoIntentoCorrecto) {
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back(conectar("ADMIN", "mala"));
  e.ui.expectMsg("Usuario o Clave incorrecta", vb::OKOnly + vb::Information, "Atencion", vb::OK);
  e.acceso.acciones.push_back(conectar("OPERADOR", "OPERADOR"));
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=nada;"), -1);
  EXPECT_EQ(e.g->gUsuarioLogeado(), "OPERADOR");
  // The one failed dialog attempt is logged, and the second attempt's user becomes the logged one.
  EXPECT_EQ(filas("V_MV_CPTEACCIONES"), 1);
  EXPECT_EQ(e.escalar("SELECT Usuario FROM Control_Acceso").toString(), "OPERADOR");
  EXPECT_TRUE(cartel.eventos.endsWith("cerrar"));
}

TEST_F(Inicio, SinRegistroElPrimerConectarRegistraYSigue) {
  QFile::remove(e.carpetaPrograma.filePath("BASES.TXT"));
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back(conectar("ADMIN", "admin"));
  // The registration closes the connection it tested a second time (the
  // access dialog's own notice).
  e.ui.expectMsg(
      "SQL Server start failed.  \rSQL-DMO error:   3704 Operation is not allowed when the object is "
      "closed.",
      vb::OKOnly, "recodificador", vb::OK);
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;"), -1);
  EXPECT_TRUE(e.entorno->principal().gOpenFlag);
  // The first accepted dialog writes BASES.TXT, and the start-up continues to log the run.
  EXPECT_TRUE(QFile::exists(e.carpetaPrograma.filePath("BASES.TXT")));
  EXPECT_EQ(filas("Control_Acceso"), 1);
}

TEST_F(Inicio, DialogoCanceladoTermina) {
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back([](db::frmAcceso &f) { f.bcCancelar_Click(); });
  const int codigo = correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=x;");
  EXPECT_NE(codigo, -1);
  EXPECT_NE(codigo, 0);
  // Cancelling ends the process with a non-zero code before anything is recorded.
  EXPECT_EQ(filas("Control_Acceso"), 0);
}

TEST_F(Inicio, OtraBaseEnElDialogoReconecta) {
  ASSERT_TRUE(QFile::copy(e.demo.archivoEmpresa(), e.demo.carpeta() + "/DEMO2.sqlite"));
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back(conectar("ADMIN", "admin", "DEMO2"));
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;"), -1);
  // Choosing another database reconnects, and the database user follows the new database name.
  EXPECT_EQ(e.entorno->principal().gDBName, "DEMO2");
  EXPECT_EQ(e.entorno->principal().gUsuario, "DEMO2");
  EXPECT_EQ(filas("Control_Acceso", "DEMO2"), 1);
  EXPECT_EQ(filas("Control_Acceso", "DEMO"), 0);
}

TEST_F(Inicio, TrasReconectarUnaNuevaFallaEmpiezaOtraSerie) {
  ASSERT_TRUE(QFile::copy(e.demo.archivoEmpresa(), e.demo.carpeta() + "/DEMO2.sqlite"));
  e.ejecutar(QString("UPDATE TA_USUARIOS SET Password = '%1' WHERE NOMBRE = 'ADMIN'")
                 .arg(kit::Utilidades::Cifrar("otra")),
             "DEMO2");
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back(conectar("ADMIN", "admin", "DEMO2"));
  // On DEMO2 the password of DEMO fails: the series starts again there.
  e.ui.expectMsg(kIncorrecto, vb::OKOnly + vb::Critical, "Atencion!", vb::OK);
  e.acceso.acciones.push_back(conectar("ADMIN", "otra"));
  ASSERT_EQ(correr("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;"), -1);
  // The second dialog shows the database chosen before and the password typed then.
  EXPECT_EQ(dialogos, (QStringList{"DEMO|SQLITE|ADMIN|mala|0", "DEMO2|SQLITE|ADMIN|admin|0"}));
  EXPECT_EQ(filas("Control_Acceso", "DEMO2"), 1);
  EXPECT_EQ(filas("Control_Acceso", "DEMO"), 0);
  // After the reconnect the failure only raises the first notice again, and that kind of failure
  // is not logged.
  EXPECT_EQ(filas("V_MV_CPTEACCIONES", "DEMO2"), 0);
}

TEST_F(Inicio, SinEstadisticasNoventaSegundos) {
  ASSERT_TRUE(QFile::remove(e.demo.archivoEstadisticas()));
  ASSERT_EQ(correr(kLineaAdmin), -1);
  // Without the statistics file, the connection keeps a 90-second command timeout.
  EXPECT_EQ(e.entorno->principal().Cnn().commandTimeout(), 90);
}

TEST_F(Inicio, TiempoDeEsperaDeLasEstadisticas) {
  // The TIMEOUT value in the statistics database becomes the connection's command timeout.
  e.ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('BaseDeDatos', 'TIMEOUT', '30')",
             "ZI_RODUVARUDUVU");
  ASSERT_EQ(correr(kLineaAdmin), -1);
  EXPECT_EQ(e.entorno->principal().Cnn().commandTimeout(), 30);
}

TEST_F(Inicio, SinDatosDeConexionSePidenYCancelarTermina) {
  e.acceso.acciones.push_back([this](db::frmAcceso &f) {
    dialogos << f.TxtUserId.Text;
    f.bcCancelar_Click();
  });
  const int codigo = correr("");
  EXPECT_NE(codigo, -1);
  EXPECT_NE(codigo, 0);
  // An empty line opens the access dialog exactly once, and cancelling it ends the start-up.
  EXPECT_EQ(dialogos.size(), 1);
}

// A connection that cannot open: it records the connection string it was
// given; whatever else is asked of it finds it closed.
std::unique_ptr<ado::Connection> conexionSinServidor(QStringList &cadenas) {
  using ::testing::_;
  // NiceMock lets calls without a configured behaviour pass without warnings.
  auto cn = std::make_unique<test::NiceMock<test::ConexionMock>>();
  // Every open records the connection string it got and then fails with the provider's message.
  ON_CALL(*cn, open).WillByDefault([&cadenas](const QString &cadena, const QString &, const QString &, long) {
    cadenas << cadena;
    throw AppError(err::Unspecified, "Proveedor no disponible", "ADODB.Connection");
  });
  // Every execute and openSchema call fails as on a closed connection.
  const auto cerrada = [] { throw AppError(err::ConnectionClosedOrInvalid, "cerrada", "ADODB.Connection"); };
  ON_CALL(*cn, execute)
      .WillByDefault([cerrada](const QString &, long *, long) -> std::unique_ptr<ado::ResultSet> {
        cerrada();
        return nullptr;
      });
  ON_CALL(*cn, openSchema)
      .WillByDefault([cerrada](int, const QVariantList &) -> std::unique_ptr<ado::ResultSet> {
        cerrada();
        return nullptr;
      });
  return cn;
}

TEST_F(Inicio, ServidorOracleYConexionQueNoAbreTermina) {
  QStringList cadenas;
  e.entorno->fabricaConexiones = [&] { return conexionSinServidor(cadenas); };
  e.ui.expectMsg("Proveedor no disponible", vb::OKOnly, "recodificador", vb::OK);
  // A leading '#' on the server name selects the Oracle provider and is removed from gServidor.
  // The database name becomes the Data Source.
  const int codigo = correr("@Server=#SRV;@DbName=ORCL;@Usuario=JUAN;@Password=secreto;");
  // The provider's message is shown under the process name, and the start-up exits with
  // SinConexion.
  EXPECT_EQ(codigo, startup::salida::SinConexion);
  EXPECT_EQ(e.entorno->principal().gServidor, "SRV");
  ASSERT_FALSE(cadenas.isEmpty());
  EXPECT_EQ(cadenas.first(), "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=JUAN;Password=secreto;");
  EXPECT_EQ(e.entorno->principal().gConnString, cadenas.first());
}

TEST_F(Inicio, FallaNoPrevistaTerminaSinMensajeYCierraElCartel) {
  // An unexpected AppError (75) from the catalogue step ends the start-up with a non-zero code and
  // no queued message. The splash is closed and no run is recorded.
  motor.alGrabar = [] { throw AppError(75, "no se pudo escribir", "prueba"); };
  const int codigo = correr(kLineaAdmin);
  EXPECT_NE(codigo, -1);
  EXPECT_NE(codigo, 0);
  EXPECT_EQ(cartel.eventos.last(), "cerrar");
  EXPECT_EQ(filas("Control_Acceso"), 0);
}

TEST_F(Inicio, ArgumentoInvalidoSigueConElPasoSiguiente) {
  // An AppError numbered 5 from the same step does not stop the start-up, and the run is recorded.
  motor.alGrabar = [] { throw AppError(5, "argumento", "prueba"); };
  ASSERT_EQ(correr(kLineaAdmin), -1);
  EXPECT_EQ(filas("Control_Acceso"), 1);
  EXPECT_EQ(cartel.eventos.count("cerrar"), 2); // the handler's and the last step's
}

} // namespace
