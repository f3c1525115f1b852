// The main database object over the real ODBC back end and the SQL Server
// driver of this platform, pointed at a port of 127.0.0.1 where nothing
// listens: the connection-failure message with the driver's own diagnostics,
// its retry through the access dialog, and no hang.
#include "support/EntornoPrueba.h"
#include "support/FreeTdsLocal.h"

#include <QFile>

using namespace zv;
using namespace zv::test;

namespace {

struct ConexionFreeTds : ::testing::Test {
  QTemporaryDir carpeta;
  FakeSistema sistema;
  ScriptedUi ui;
  ProviderConfig config = configuracionSqlServerLocal();
  GuionAcceso acceso;
  db::EntornoDB entorno{ui, sistema, connectionFactory(config)};

  void SetUp() override {
    const QString motivo = motivoSinDriverSqlServer(config);
    if (!motivo.isEmpty())
      GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(carpeta.isValid());
    sistema.programFolder = carpeta.path();
    // An empty registry of connections: accepting the access dialog then
    // registers nothing and only hands its values back.
    QFile registro(carpeta.filePath(QStringLiteral("BASES.TXT")));
    ASSERT_TRUE(registro.open(QIODevice::WriteOnly));
    acceso.sinAccionFalla = false;
    acceso.en(entorno);
  }
};

// The message as the data-access object writes it, from the first entry of
// the connection's error list.
QString mensajeFalla(const ado::ErrorEntry &e, const QString &servidor, const QString &usuario) {
  return QStringLiteral(" Estado de Sql: %1\rNumero de Error: %2\rDescripcion: %3\rCodigo Nativo: %4\r\r\n")
             .arg(e.sqlState)
             .arg(e.number)
             .arg(e.description)
             .arg(e.nativeError) +
         QStringLiteral(
             "Nombre de Proceso: recodificador\r\r\n\r\n"
             "1. Verifique el Usuario, contraseña y base de datos\r\n"
             "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
             "por ejemplo : ") +
         servidor + QStringLiteral("\\QUMAKIT\r\n3. Verifique si el inicio de sesion para el usuario ") +
         usuario + QStringLiteral(" existe\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? ");
}

TEST_F(ConexionFreeTds, FallaDeConexionConMensajeYReintento) {
  PuertoLocal puerto(false);
  ASSERT_GT(puerto.numero(), 0);
  const QString servidor = QStringLiteral("127.0.0.1,%1").arg(puerto.numero());
  db::DB_Dll &bd = entorno.principal();
  bd.gServidor = servidor;
  bd.gDBName = bd.gUsuario = bd.gUserPassWord = QStringLiteral("DEMO");

  // What the driver says about this port, learnt from a connection of the
  // same kind opened with the string the object builds.
  auto sonda = connectionFactory(config)();
  const QString cadena =
      QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =DEMO;UId=DEMO;Pwd=DEMO;").arg(servidor);
  const std::optional<AppError> falla = fallaAlAbrir(*sonda, cadena);
  ASSERT_TRUE(falla.has_value()) << "something answers on " << servidor.toStdString();
  ASSERT_GE(sonda->errors().count(), 1);
  const ado::ErrorEntry diagnostico = sonda->errors().item(0);
  EXPECT_EQ(diagnostico.number, err::Unspecified);
  EXPECT_TRUE(diagnostico.sqlState.startsWith(QLatin1String("08"))) << diagnostico.sqlState.toStdString();

  const QString mensaje = mensajeFalla(diagnostico, servidor, QStringLiteral("DEMO"));
  const QString titulo = QStringLiteral(" Error de Conexion a Base de Datos");
  // Yes: the access dialog comes back with the last values and, accepted as
  // it is, the open is tried again and fails the same way; No ends it.
  ui.expectMsg(mensaje, vb::YesNo + vb::Critical, titulo, vb::Yes);
  ui.expectMsg(mensaje, vb::YesNo + vb::Critical, titulo, vb::No);
  acceso.siempre = [&](db::frmAcceso &f) {
    EXPECT_EQ(std_(f.TxtServidor.Text), std_(servidor));
    EXPECT_EQ(std_(f.TxtDbName.Text), "DEMO");
    f.bcAceptar_Click();
  };

  const std::optional<AppError> fuga =
      fallaQueVuelve([&] { bd.OpenServerADODB(false, 3, QString(), false, true); });
  EXPECT_FALSE(fuga.has_value()) << "the failure left the object: " << fuga->description().toStdString();
  ui.verify();
  EXPECT_EQ(acceso.veces, 1);
  EXPECT_FALSE(bd.gOpenFlag);
  EXPECT_EQ(std_(bd.gConnString), std_(cadena));
  EXPECT_EQ(bd.Cnn().state(), ado::adStateClosed);
}

} // namespace
