// DB_Dll on the embedded demo database.
#include "db/DB_Dll.h"
#include "support/DemoTemporal.h"
#include "support/FakeSistema.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// One DemoTemporal serves every test of the suite. It is created before the first test and deleted
// after the last, while each test gets a fresh fake system, scripted UI and environment.
struct SobreDemo : ::testing::Test {
  static inline DemoTemporal *demo = nullptr;
  static void SetUpTestSuite() { demo = new DemoTemporal(20); }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }

  FakeSistema sistema;
  ScriptedUi ui;
  // demo is read here, while the test object is being built. gtest runs SetUpTestSuite before
  // building any test object of the suite, so the pointer is already set by then.
  db::EntornoDB entorno{ui, sistema, connectionFactory(demo->config())};
  // Declared after entorno, so the environment exists when this reference is bound; every test
  // works on this main object.
  db::DB_Dll &bd = entorno.principal();

  void SetUp() override {
    ASSERT_TRUE(demo->valida());
    sistema.programFolder = demo->carpeta();
  }
  // Server, database, user and password all take the same name, which is why the connection string
  // in AbreLaBaseDemo ends with Database =DEMO;UId=DEMO;Pwd=DEMO. The logged user goes to the
  // environment's values instead, and gEsAdmin is judged from it.
  void abrir(const QString &base, const QString &usuario, bool muestraError = true) {
    bd.gServidor = QStringLiteral("SQLITE");
    bd.gDBName = bd.gUsuario = bd.gUserPassWord = base;
    entorno.valores.gUsuarioLogeado = usuario;
    bd.OpenServerADODB(false, 3, QString(), true, muestraError);
  }
};

} // namespace

TEST_F(SobreDemo, AbreLaBaseDemo) {
  abrir(QStringLiteral("DEMO"), QStringLiteral("ADMIN"));
  EXPECT_TRUE(bd.gOpenFlag);
  EXPECT_EQ(bd.Cnn().state(), ado::adStateOpen);
  EXPECT_EQ(bd.gConnString.toStdString(),
            "PROVIDER=SQLOLEDB;Server=SQLITE;Database =DEMO;UId=DEMO;Pwd=DEMO;");
}

// The same object is reopened for each user, with the connection closed in between. ADMIN comes
// out as an administrator; OPERADOR and the unknown NADIE do not.
TEST_F(SobreDemo, AdministradorSegunTA_USUARIOS) {
  abrir(QStringLiteral("DEMO"), QStringLiteral("ADMIN"));
  EXPECT_TRUE(bd.gEsAdmin);
  bd.Cnn().close();
  abrir(QStringLiteral("DEMO"), QStringLiteral("OPERADOR"));
  EXPECT_FALSE(bd.gEsAdmin);
  bd.Cnn().close();
  abrir(QStringLiteral("DEMO"), QStringLiteral("NADIE"));
  EXPECT_FALSE(bd.gEsAdmin);
  bd.Cnn().close();
  // The user's name is looked up through LTRIM(RTRIM(...)): letter case
  // still does not count.
  abrir(QStringLiteral("DEMO"), QStringLiteral("admin"));
  EXPECT_TRUE(bd.gEsAdmin);
}

// Runs from both starting values so that a leftover gEsAdmin cannot pass by chance: a base without
// TA_USUARIOS must leave the flag untouched either way.
TEST_F(SobreDemo, SinTablaDeUsuariosQuedaComoEstaba) {
  for (bool antes : {true, false}) {
    bd.gEsAdmin = antes;
    abrir(QStringLiteral("ZI_RODUVARUDUVU"), QStringLiteral("OPERADOR"));
    ASSERT_TRUE(bd.gOpenFlag);
    ASSERT_FALSE(bd.ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    EXPECT_EQ(bd.gEsAdmin, antes);
    bd.Cnn().close();
  }
}

// Keys padded with blanks still match, an unknown key finds nothing, and DatosTabla answers an
// empty string when no row matches. Table, view and field names are matched without regard to
// letter case.
TEST_F(SobreDemo, BusquedasYEsquema) {
  abrir(QStringLiteral("DEMO"), QStringLiteral("ADMIN"));
  EXPECT_TRUE(bd.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("   1.1.01.001   "),
                               QStringLiteral("CODIGO")));
  EXPECT_FALSE(
      bd.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("9.9.99"), QStringLiteral("CODIGO")));
  // an apostrophe in the key finds nothing instead of every row
  EXPECT_FALSE(bd.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("x' or '1'='1"),
                                QStringLiteral("CODIGO")));
  EXPECT_EQ(bd.DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("1.1.01.001"),
                          QStringLiteral("Descripcion"), QStringLiteral("CODIGO"))
                .toString()
                .toStdString(),
            "Caja");
  EXPECT_EQ(bd.DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("x' or '1'='1"),
                          QStringLiteral("Descripcion"), QStringLiteral("CODIGO"))
                .toString()
                .toStdString(),
            "");
  EXPECT_TRUE(bd.ExisteTablaDB(QStringLiteral("ta_usuarios")));
  EXPECT_TRUE(bd.ExisteTablaDB(QStringLiteral("ss_ma_cuentas"))); // a view counts
  EXPECT_FALSE(bd.ExisteTablaDB(QStringLiteral("NO_EXISTE")));
  EXPECT_TRUE(bd.ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("codigo")));
  EXPECT_FALSE(bd.ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_EXISTE")));
}

// A non-administrator still reads MA_CUENTAS. A statement written against @Admin_MA_CUENTAS runs
// with no error and reports one affected row through the pointer.
TEST_F(SobreDemo, UnNoAdministradorVeLasVistasRestringidas) {
  abrir(QStringLiteral("DEMO"), QStringLiteral("OPERADOR"));
  ASSERT_FALSE(bd.gEsAdmin);
  EXPECT_TRUE(
      bd.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("1.1.01.001"), QStringLiteral("CODIGO")));
  QString sql =
      QStringLiteral("UPDATE @Admin_MA_CUENTAS SET Descripcion = Descripcion WHERE CODIGO = '1.1.01.001'");
  long afectados = 0;
  bd.EjecutaConsultaSQL(sql, &afectados);
  EXPECT_EQ(bd.Cnn().errors().count(), 0);
  EXPECT_EQ(afectados, 1);
}
