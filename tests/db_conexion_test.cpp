// Opening, reopening and the local open of DB_Dll over a scripted connection.
#include "support/EntornoPrueba.h"

#include <QFile>

using namespace zv;
using namespace zv::test;
using Op = Fallas::Operacion;

namespace {

// Fixture for the opening tests. Its helpers fill the main object's connection fields and read
// back, from the scripted connection's log, the string that was last opened.
struct Conexion : EntornoPrueba {
  Conexion() {
    // An empty registry: the dialog's "Conectar" registers nothing.
    QFile f(registroBases());
    // Opening write-only creates the file or truncates it to zero bytes. The result of the open is
    // not checked.
    f.open(QIODevice::WriteOnly);
  }
  // The database name is reused as user and password. So the built strings below carry it three
  // times, e.g. Database =DEMO;UId=DEMO;Pwd=DEMO;.
  void datos(const QString &servidor, const QString &base) {
    bd().gServidor = servidor;
    bd().gDBName = base;
    bd().gUsuario = base;
    bd().gUserPassWord = base;
  }
  // Scans the log from its end and returns the text after the first "open:" prefix it meets, i.e.
  // the most recent connection string. It returns an empty string when nothing was opened.
  QString ultimaApertura() {
    const QStringList &r = guion().registro;
    // qsizetype is signed, so with an empty log i starts at -1 and the loop does not run.
    for (qsizetype i = r.size() - 1; i >= 0; --i)
      if (r[i].startsWith(QLatin1String("open:")))
        return r[i].mid(5);
    return {};
  }
};

// Description carried by the scripted open failure. The expected box text embeds it verbatim.
const QString kFallaServidor = QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server no existe.");

// Rebuilds, character for character, the box text that the connection-failure tests expect,
// including its mixed \r and \r\n breaks. The server and user passed in appear in the hints, so a
// test can check which object's fields the message reads.
QString mensajeFalla(const QString &servidor, const QString &usuario) {
  return QStringLiteral(" Estado de Sql: 08001\rNumero de Error: -2147467259\rDescripcion: ") +
         kFallaServidor +
         QStringLiteral(
             "\rCodigo Nativo: 17\r\r\nNombre de Proceso: recodificador\r\r\n\r\n"
             "1. Verifique el Usuario, contraseña y base de datos\r\n"
             "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
             "por ejemplo : ") +
         servidor + QStringLiteral("\\QUMAKIT\r\n3. Verifique si el inicio de sesion para el usuario ") +
         usuario + QStringLiteral(" existe\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? ");
}

} // namespace

// Each case sets server, provider and extended text, opens without the dialog, and checks three
// things: the built string, the string actually opened, and the provider left afterwards. From the
// table, a '#' anywhere in the server name gives the OraOLEDB string and ignores gExtended.
// Otherwise the SQLOLEDB string ends with gExtended. An empty provider becomes SQLOLEDB, while a
// provider already set is kept.
TEST_F(Conexion, CadenasDeConexion) {
  struct Caso {
    const char *servidor, *proveedor, *extendido, *cadena, *proveedorFinal;
  };
  const Caso casos[] = {
      {"SRV\\INST", "", "", "PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =DEMO;UId=DEMO;Pwd=DEMO;",
       "SQLOLEDB"},
      {"SRV", "", "Application Name=ZV;",
       "PROVIDER=SQLOLEDB;Server=SRV;Database =DEMO;UId=DEMO;Pwd=DEMO;Application Name=ZV;", "SQLOLEDB"},
      {"SRV#", "", "Application Name=ZV;",
       "Provider=OraOLEDB.Oracle.1;Data Source=DEMO;User Id=DEMO;Password=DEMO;", "SQLOLEDB"},
      {"S#RV", "OraOLEDB.Oracle.1", "",
       "Provider=OraOLEDB.Oracle.1;Data Source=DEMO;User Id=DEMO;Password=DEMO;", "OraOLEDB.Oracle.1"},
      // a provider already set stays, but the SQL Server string names SQLOLEDB
      {"SRV", "OraOLEDB.Oracle.1", "", "PROVIDER=SQLOLEDB;Server=SRV;Database =DEMO;UId=DEMO;Pwd=DEMO;",
       "OraOLEDB.Oracle.1"},
  };
  for (const Caso &c : casos) {
    datos(QString::fromLatin1(c.servidor), QStringLiteral("DEMO"));
    bd().gProveedor = QString::fromLatin1(c.proveedor);
    bd().gExtended = QString::fromLatin1(c.extendido);
    // Closes the previous case's connection so each iteration opens from a closed object; state()
    // is non-zero while open.
    if (bd().Cnn().state())
      bd().Cnn().close();
    // The empty third argument lets the object build its own string. The 3 passed here comes back
    // as the connection's cursor location, checked below.
    bd().OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_TRUE(bd().gOpenFlag) << c.servidor;
    EXPECT_EQ(std_(bd().gConnString), c.cadena) << c.servidor;
    EXPECT_EQ(std_(ultimaApertura()), c.cadena) << c.servidor;
    EXPECT_EQ(std_(bd().gProveedor), c.proveedorFinal) << c.servidor;
    // The open receives empty user and password arguments, so the credentials travel only inside
    // the string.
    EXPECT_EQ(guion().usuarioAbierto, QString());
    EXPECT_EQ(guion().claveAbierta, QString());
    EXPECT_EQ(interna().cursorLocation(), 3);
  }
}

// A non-empty third argument is opened exactly as given and stored as gConnString, even though the
// fields describe another server. The cursor location 2 passes through unchanged.
TEST_F(Conexion, UnaCadenaDadaSeUsaTalCual) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  const QString dada = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=A;Password=B;");
  bd().OpenServerADODB(false, 2, dada, false, false);
  EXPECT_EQ(std_(ultimaApertura()), std_(dada));
  EXPECT_EQ(std_(bd().gConnString), std_(dada));
  EXPECT_EQ(interna().cursorLocation(), 2);
}

// With the dialog flag set, the dialog is prefilled from the fields, the logged-in user and
// gUsuarioClave. The string is then rebuilt from what the operator enters, and the "Provider=X;"
// passed in is dropped. Afterwards user and password equal the database name DEMO, and the typed
// user id becomes the logged-in user.
TEST_F(Conexion, ConDialogoLaCadenaSeRehaceConSusValores) {
  datos(QStringLiteral("VIEJO"), QStringLiteral("BASEVIEJA"));
  entorno.valores.gUsuarioLogeado = QStringLiteral("ADMIN");
  bd().gUsuarioClave = QStringLiteral("clave");
  // Stands in for the operator: it asserts the prefill, types new values and presses Aceptar.
  acceso.siempre = [](db::frmAcceso &f) {
    EXPECT_EQ(std_(f.TxtDbName.Text), "BASEVIEJA");
    EXPECT_EQ(std_(f.TxtServidor.Text), "VIEJO");
    EXPECT_EQ(std_(f.TxtUserId.Text), "ADMIN");
    EXPECT_EQ(std_(f.TxtUserPassword.Text), "clave");
    // Platform index 0 here leads to the SQLOLEDB string checked below; index 1 in the next test
    // leads to OraOLEDB.
    EXPECT_EQ(f.CboPlataformaDB.ListIndex, 0);
    f.setText(f.TxtServidor, QStringLiteral("NUEVO"));
    f.setText(f.TxtDbName, QStringLiteral("DEMO"));
    f.setText(f.TxtUserId, QStringLiteral("OPERADOR"));
    f.bcAceptar_Click();
  };
  bd().OpenServerADODB(true, 3, QStringLiteral("Provider=X;"), false, false);
  // veces counts how many times the dialog was shown.
  EXPECT_EQ(acceso.veces, 1);
  EXPECT_TRUE(bd().gOpenFlag);
  EXPECT_EQ(std_(ultimaApertura()), "PROVIDER=SQLOLEDB;Server=NUEVO;Database =DEMO;UId=DEMO;Pwd=DEMO;");
  EXPECT_EQ(std_(bd().gUsuario), "DEMO");
  EXPECT_EQ(std_(bd().gUserPassWord), "DEMO");
  EXPECT_EQ(std_(entorno.valores.gUsuarioLogeado), "OPERADOR");
}

// Platform index 1 stores the server with a trailing '#', added only once: typing "SRV" and typing
// "SRV#" both end as "SRV#". The provider and string become OraOLEDB, with the database name as
// user and password.
TEST_F(Conexion, PlataformaOracleEnElDialogo) {
  for (const char *servidor : {"SRV", "SRV#"}) {
    acceso.siempre = [&](db::frmAcceso &f) {
      f.setText(f.TxtServidor, QString::fromLatin1(servidor));
      f.setText(f.TxtDbName, QStringLiteral("ORCL"));
      f.CboPlataformaDB.ListIndex = 1;
      f.bcAceptar_Click();
    };
    if (bd().Cnn().state())
      bd().Cnn().close();
    bd().OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_EQ(std_(bd().gServidor), "SRV#") << servidor;
    EXPECT_EQ(std_(bd().gProveedor), "OraOLEDB.Oracle.1");
    EXPECT_EQ(std_(ultimaApertura()),
              "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=ORCL;Password=ORCL;");
  }
}

// No callback presses Aceptar, so the dialog ends unaccepted. The test expects one showing, the
// flag off, the connection closed and no statement executed.
TEST_F(Conexion, CancelarElDialogoNoAbreNada) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  bd().OpenServerADODB(true, 3, QString(), true, true);
  EXPECT_EQ(acceso.veces, 1);
  EXPECT_FALSE(bd().gOpenFlag);
  EXPECT_EQ(interna().state(), 0);
  EXPECT_TRUE(guion().ejecutadas.isEmpty());
}

TEST_F(Conexion, ComprobacionDeAdministrador) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  // Only MA_CUENTAS is listed, so the user table is absent for the first two openings.
  guion().tablas = {QStringLiteral("MA_CUENTAS")};
  // without the check: an administrator, no query at all
  bd().OpenServerADODB(false, 3, QString(), false, true);
  EXPECT_TRUE(bd().gEsAdmin);
  EXPECT_TRUE(guion().ejecutadas.isEmpty());
  // no user table: left as it was
  interna().close();
  bd().gEsAdmin = false;
  bd().OpenServerADODB(false, 3, QString(), true, true);
  EXPECT_FALSE(bd().gEsAdmin);
  // Even without the user table, the open sets the default database to gDBName.
  EXPECT_EQ(std_(interna().defaultDatabase()), "DEMO");
  // with the table and no messages: an administrator without asking
  guion().tablas << QStringLiteral("TA_USUARIOS");
  interna().close();
  bd().OpenServerADODB(false, 3, QString(), true, false);
  EXPECT_TRUE(bd().gEsAdmin);
  EXPECT_TRUE(guion().ejecutadas.isEmpty());
}

// With the user table present (listed here in lower case) and the check on, a single SELECT for
// the logged-in name decides gEsAdmin from the Administrador column. Only "1", 1 and true count as
// administrator. "0", an empty string, null, false and a missing row all give false.
TEST_F(Conexion, AdministradorSegunSuFila) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  entorno.valores.gUsuarioLogeado = QStringLiteral("ADMIN");
  guion().tablas = {QStringLiteral("ta_usuarios")};
  struct Caso {
    QVariant valor;
    bool fila;
    bool admin;
  };
  const Caso casos[] = {{QStringLiteral("1"), true, true},
                        {1, true, true},
                        {QStringLiteral("0"), true, false},
                        {QString(), true, false},
                        {QVariant(), true, false},
                        {QStringLiteral("1"), false, false},
                        {true, true, true},
                        {false, true, false}};
  for (const Caso &c : casos) {
    // Each execution returns one Administrador column, holding one row with the case's value, or
    // no row at all.
    guion().respuesta = [&](const QString &, long *) {
      return filas(QStringLiteral("Administrador"), c.fila ? QVariantList{c.valor} : QVariantList{});
    };
    guion().ejecutadas.clear();
    if (interna().state())
      interna().close();
    // Starting from the opposite of the expected value proves the open writes gEsAdmin in every
    // case, including the no-row case.
    bd().gEsAdmin = !c.admin;
    bd().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_EQ(bd().gEsAdmin, c.admin) << std_(c.valor.toString()) << c.fila;
    ASSERT_EQ(guion().ejecutadas.size(), 1);
    // The query uses the table name as listed and trims the stored name before comparing.
    EXPECT_EQ(std_(guion().ejecutadas[0]),
              "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ADMIN' ");
  }
}

TEST_F(Conexion, ObjetoYaAbiertoSeCierraYSeReintentaUnaVez) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  // Opening directly with "x" leaves the connection open before the call, so the call must close
  // it and retry.
  interna().open(QStringLiteral("x"), {}, {}, -1);
  bd().OpenServerADODB(false, 3, QString(), false, true);
  EXPECT_TRUE(bd().gOpenFlag);
  EXPECT_EQ(interna().state(), 1);
  EXPECT_EQ(std_(ultimaApertura()), std_(bd().gConnString));

  // a second 3705 is any other error: silent without messages...
  interna().close();
  // Two scripted ObjectOpen failures that do not go to the errors list: the retry fails too, so
  // the call gives up.
  falla().fallarSinLista(Op::Abrir, err::ObjectOpen, 2, QStringLiteral("ya abierta"));
  bd().OpenServerADODB(false, 3, QString(), false, false);
  EXPECT_FALSE(bd().gOpenFlag);
  // ...and its description alone with messages, the flag left as it was
  falla().fallarSinLista(Op::Abrir, err::ObjectOpen, 2, QStringLiteral("ya abierta"));
  // The box shows only the failure's description, with OK only.
  ui.expectMsg(QStringLiteral("ya abierta"), vb::OKOnly, QStringLiteral("recodificador"), vb::OK);
  bd().OpenServerADODB(false, 3, QString(), false, true);
  EXPECT_TRUE(bd().gOpenFlag);
}

// An open failure with messages on shows the composed Yes/No box. Answering No ends without
// opening and without showing the dialog.
TEST_F(Conexion, MensajeDeFallaDeConexionNo) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  falla().fallar(Op::Abrir, err::Unspecified, 17, 1, kFallaServidor, QStringLiteral("08001"));
  ui.expectMsg(mensajeFalla(QStringLiteral("SRV"), QStringLiteral("DEMO")), vb::YesNo + vb::Critical,
               QStringLiteral(" Error de Conexion a Base de Datos"), vb::No);
  bd().OpenServerADODB(false, 3, QString(), true, true);
  EXPECT_FALSE(bd().gOpenFlag);
  EXPECT_EQ(acceso.veces, 0);
}

// Answering Yes shows the dialog prefilled with the values that failed. Once a new server is
// accepted, the open succeeds and the errors list is empty.
TEST_F(Conexion, MensajeDeFallaDeConexionSiVuelveAlDialogo) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  falla().fallar(Op::Abrir, err::Unspecified, 17, 1, kFallaServidor, QStringLiteral("08001"));
  ui.expectMsg(mensajeFalla(QStringLiteral("SRV"), QStringLiteral("DEMO")), vb::YesNo + vb::Critical,
               QStringLiteral(" Error de Conexion a Base de Datos"), vb::Yes);
  acceso.siempre = [](db::frmAcceso &f) {
    EXPECT_EQ(std_(f.TxtServidor.Text), "SRV");
    EXPECT_EQ(std_(f.TxtDbName.Text), "DEMO");
    f.setText(f.TxtServidor, QStringLiteral("OTRO"));
    f.bcAceptar_Click();
  };
  bd().OpenServerADODB(false, 3, QString(), false, true);
  EXPECT_EQ(acceso.veces, 1);
  EXPECT_TRUE(bd().gOpenFlag);
  EXPECT_EQ(interna().state(), 1);
  EXPECT_EQ(std_(ultimaApertura()), "PROVIDER=SQLOLEDB;Server=OTRO;Database =DEMO;UId=DEMO;Pwd=DEMO;");
  EXPECT_EQ(interna().errors().count(), 0);
}

// A second DB_Dll with its own fields fails to open, yet its box names the main object's server
// and user (PRINCIPAL, EMPRESA), not OTRO or its own user.
TEST_F(Conexion, ElMensajeLeeElObjetoPrincipal) {
  datos(QStringLiteral("PRINCIPAL"), QStringLiteral("EMPRESA"));
  db::DB_Dll estadisticas(entorno);
  estadisticas.gServidor = QStringLiteral("OTRO");
  estadisticas.gDBName = estadisticas.gUsuario = estadisticas.gUserPassWord =
      QStringLiteral("ZI_RODUVARUDUVU");
  // Called before scripting so that fallidas.back() below is taken as this object's connection
  // script.
  estadisticas.Cnn();
  fallidas.back()->fallar(Op::Abrir, err::Unspecified, 17, 1, kFallaServidor, QStringLiteral("08001"));
  ui.expectMsg(mensajeFalla(QStringLiteral("PRINCIPAL"), QStringLiteral("EMPRESA")), vb::YesNo + vb::Critical,
               QStringLiteral(" Error de Conexion a Base de Datos"), vb::No);
  estadisticas.OpenServerADODB(false, 3, QString(), true, true);
  EXPECT_FALSE(estadisticas.gOpenFlag);
  // the statistics form of the call shows nothing
  fallidas.back()->fallar(Op::Abrir, err::Unspecified, 17, 1, kFallaServidor, QStringLiteral("08001"));
  // With the fifth argument false, no box is expected and the flag stays off.
  estadisticas.OpenServerADODB(false, 3, QString(), true, false);
  EXPECT_FALSE(estadisticas.gOpenFlag);
}

// ------------------------------------------------------------ ReintentaConectar

TEST_F(Conexion, ReintentaConectarReabreConLaCadenaPropia) {
  // Opens once so that gConnString holds the built string to be reused.
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  bd().OpenServerADODB(false, 3, QString(), false, false);
  const QString cadena = bd().gConnString;
  // The reopen uses the stored string, passes user and password as separate open arguments, and
  // sets the command timeout to 90.
  bd().ReintentaConectar();
  EXPECT_TRUE(bd().gOpenFlag);
  EXPECT_EQ(interna().commandTimeout(), 90);
  EXPECT_EQ(std_(ultimaApertura()), std_(cadena));
  EXPECT_EQ(std_(guion().usuarioAbierto), "DEMO");
  EXPECT_EQ(std_(guion().claveAbierta), "DEMO");
  // already closed: the close's 3704 is ignored
  interna().close();
  bd().ReintentaConectar();
  EXPECT_TRUE(bd().gOpenFlag);
  EXPECT_EQ(interna().state(), 1);
}

// A second object reopens, but the user argument of its open is the main object's user, EMPRESA,
// not its own ESTADISTICA.
TEST_F(Conexion, ReintentaConectarUsaElUsuarioDelPrincipal) {
  datos(QStringLiteral("SRV"), QStringLiteral("EMPRESA"));
  db::DB_Dll otra(entorno);
  otra.gServidor = QStringLiteral("SRV");
  otra.gDBName = otra.gUsuario = otra.gUserPassWord = QStringLiteral("ESTADISTICA");
  otra.OpenServerADODB(false, 3, QString(), false, false);
  otra.ReintentaConectar();
  EXPECT_TRUE(otra.gOpenFlag);
  // guiones.back() is taken as the script of the second object's connection.
  EXPECT_EQ(std_(guiones.back()->usuarioAbierto), "EMPRESA");
}

TEST_F(Conexion, ReintentaConectarFallido) {
  datos(QStringLiteral("SRV"), QStringLiteral("DEMO"));
  bd().OpenServerADODB(false, 3, QString(), false, false);
  // A failure without a description: no box is expected, and the flag goes off.
  falla().fallar(Op::Abrir, err::Unspecified, 17);
  bd().ReintentaConectar();
  EXPECT_FALSE(bd().gOpenFlag);

  // A failure with a description is reported: the box shows the number and description, style 18
  // with the fixed title, answered Abort. The flag stays off.
  falla().fallar(Op::Abrir, -2147217843, 18456, 1, QStringLiteral("Login failed"));
  ui.expectMsg(
      QStringLiteral("Ha ocurrido el Siguiente Error (-2147217843) Login failed"), 18,
      QStringLiteral("Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 "),
      vb::Abort);
  bd().ReintentaConectar();
  EXPECT_FALSE(bd().gOpenFlag);
}

// ---------------------------------------------------------------- OpenLocalADODB

namespace {
// The file request the local open is expected to make when it needs a database file: title plus a
// filter on *.MDB.
FileDialogRequest pedidoMdb() {
  FileDialogRequest r;
  r.title = QStringLiteral("Buscar Base de Datos");
  r.filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
  return r;
}
} // namespace

// With no database name, the local open asks for a file and builds the string in this order: the
// provider, Data Source with the chosen path, then user and password under the key names given as
// second and third arguments, and finally gExtended. The chosen path becomes gDBName.
TEST_F(Conexion, AbrirArchivoLocal) {
  bd().gProveedor = db::DB_Dll::pJETOLEDB40();
  bd().gUsuario = QStringLiteral("admin");
  bd().gUserPassWord = QStringLiteral("pw");
  bd().gExtended = QStringLiteral("Mode=Read;");
  ui.expectFile(pedidoMdb(), {false, QStringLiteral("/datos/demo.mdb")});
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Jet OLEDB:Database Password"));
  const QString esperada =
      QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/datos/demo.mdb;User ID=admin;"
                     "Jet OLEDB:Database Password=pw;Mode=Read;");
  EXPECT_EQ(std_(ultimaApertura()), std_(esperada));
  EXPECT_EQ(std_(bd().gConnString), std_(esperada));
  EXPECT_EQ(std_(bd().gDBName), "/datos/demo.mdb");
}

// Cancelling the file dialog makes no open attempt at all.
TEST_F(Conexion, AbrirArchivoLocalCancelado) {
  ui.expectFile(pedidoMdb(), {true, QString()});
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(interna().state(), 0);
  EXPECT_EQ(falla().aperturas, 0);
}

// The not-found failure on the stored path brings the file dialog back. The second open, to the
// chosen file, succeeds: two attempts in all.
TEST_F(Conexion, ArchivoLocalNoEncontradoSeBuscaOtraVez) {
  bd().gDBName = QStringLiteral("/no/esta.mdb");
  falla().fallar(Op::Abrir, -2147467259, 0, 1, QStringLiteral("No se encuentra el archivo"),
                 QStringLiteral("3024"));
  ui.expectFile(pedidoMdb(), {false, QStringLiteral("/datos/otra.mdb")});
  bd().OpenLocalADODB(QStringLiteral(""), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(falla().aperturas, 2);
  EXPECT_EQ(interna().state(), 1);
  EXPECT_TRUE(ultimaApertura().contains(QLatin1String("Data Source =/datos/otra.mdb;")));
}

// When gIgnoraPassWord is true, a rejected password is retried with gUserPassWord written into
// gExtended as the database password, without a prompt.
TEST_F(Conexion, ArchivoLocalConClave) {
  bd().gDBName = QStringLiteral("/datos/demo.mdb");
  bd().gUserPassWord = QStringLiteral("secreta");
  bd().gIgnoraPassWord = true;
  falla().fallar(Op::Abrir, -2147217843, 0, 1, QStringLiteral("Contraseña no válida"),
                 QStringLiteral("3031"));
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(std_(bd().gExtended), "Jet OLEDB:Database Password=secreta;");
  EXPECT_EQ(interna().state(), 1);

  interna().close();
  // With an empty QVariant, the operator is prompted instead. The typed password is appended to
  // gExtended after a leading space, so the opened string ends with "Pwd=secreta; Jet
  // OLEDB:Database Password=otra;".
  bd().gIgnoraPassWord = QVariant();
  falla().fallar(Op::Abrir, -2147217843, 0, 1, QStringLiteral("Contraseña no válida"),
                 QStringLiteral("3031"));
  ui.expectInput(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"),
                 QStringLiteral("otra"));
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(std_(bd().gExtended), " Jet OLEDB:Database Password=otra;");
  EXPECT_TRUE(ultimaApertura().endsWith(QLatin1String("Pwd=secreta; Jet OLEDB:Database Password=otra;")));
  EXPECT_EQ(interna().state(), 1);
}

// A cancelled prompt (nullopt) ends after the single attempt, with the connection left closed.
TEST_F(Conexion, ArchivoLocalClaveCanceladaORechazadaSinFin) {
  bd().gDBName = QStringLiteral("/datos/demo.mdb");
  falla().fallar(Op::Abrir, -2147217843, 0, 1, QStringLiteral("Contraseña no válida"),
                 QStringLiteral("3031"));
  ui.expectInput(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"), std::nullopt);
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(interna().state(), 0);
  EXPECT_EQ(falla().aperturas, 1);

  // the restarts are bounded: the last rejection is shown and the open ends
  falla().fallar(Op::Abrir, -2147217843, 0, 20, QStringLiteral("Contraseña no válida"),
                 QStringLiteral("3031"));
  bd().gIgnoraPassWord = true;
  ui.expectMsg(QStringLiteral("-2147217843  Contraseña no válida"), vb::Critical,
               QStringLiteral("recodificador"), vb::OK);
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(interna().state(), 0);
  EXPECT_LT(falla().aperturas, 10);
}

// Any other failure is shown once as number, two spaces and description, with no retry: one
// attempt.
TEST_F(Conexion, ArchivoLocalOtroError) {
  bd().gDBName = QStringLiteral("/datos/demo.mdb");
  falla().fallar(Op::Abrir, -2147467259, 0, 1, QStringLiteral("Formato no reconocido"),
                 QStringLiteral("3343"));
  ui.expectMsg(QStringLiteral("-2147467259  Formato no reconocido"), vb::Critical,
               QStringLiteral("recodificador"), vb::OK);
  bd().OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Pwd"));
  EXPECT_EQ(falla().aperturas, 1);
}
