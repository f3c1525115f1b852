/*
 * Tests for user login checks and access logging at start-up. ValidaUsuario is checked against
 * TA_USUARIOS. RegistraAccion writes one action row into V_MV_CPTEACCIONES. RegistraIngreso opens
 * a Control_Acceso row for the run, and RegistraEgreso or FinAplicacion closes it. Each test gets
 * a fresh demo environment with the main connection already open, seeds users through alta when it
 * needs them, sets gUsuarioLogeado and the environment's machine or executable name, then reads
 * the tables back through a separate direct connection.
 */
#include "support/EntornoDemo.h"

using namespace zv;

namespace {

// SetUp stops the test when the demo environment is not valid, and it opens the main connection,
// because every call below reads or writes tables on it.
class Acceso : public ::testing::Test {
protected:
  test::EntornoDemo e;
  void SetUp() override {
    ASSERT_TRUE(e.valido());
    e.abrirPrincipal();
  }
  // The name's apostrophes are doubled so names like D'ANGELO fit inside the SQL literal, but
  // sistema goes in unescaped. The password is passed through kit::Utilidades::Cifrar, and
  // ValidaUsuario accepts D'ANGELO with its plain password below, so it matches passwords stored
  // this way.
  void alta(const QString &nombre, const QString &sistema, const QString &clave) {
    e.ejecutar(QString("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES ('%1', '%2', '%3')")
                   .arg(QString(nombre).replace("'", "''"), sistema, kit::Utilidades::Cifrar(clave)));
  }
};

TEST_F(Acceso, ValidaUsuarioTabla) {
  // These two users belong to other systems: under the default executable name both are refused
  // below, even with their own passwords.
  alta("SOLOVMX", "VORMEX", "v");
  alta("OTROSIS", "OTRO", "o");
  alta("D'ANGELO", "QUMA", "clave");
  struct Caso {
    const char *usuario, *clave;
    bool valido;
  };
  // Neither the name's nor the password's letter case matters for ADMIN, and the name is trimmed.
  // DEMO passes with any password, including an empty one. An unknown name fails, and so does a
  // name built out of quotes, which is not treated as matching every row.
  for (const Caso c :
       {Caso{"ADMIN", "admin", true}, Caso{"admin", "ADMIN", true}, Caso{" ADMIN ", "admin", true},
        Caso{"ADMIN", "otra", false}, Caso{"ADMIN", "", false}, Caso{"NADIE", "", false},
        Caso{"demo", "", true}, Caso{"DEMO", "cualquiera", true}, Caso{"OTROSIS", "o", false},
        Caso{"SOLOVMX", "v", false}, Caso{"D'ANGELO", "clave", true}, Caso{"x' OR '1'='1", "", false}}) {
    // ValidaUsuario overwrites the logged user whenever it finds the name, so each case starts
    // from the same marker value.
    e.g->gUsuarioLogeado() = "antes";
    EXPECT_EQ(e.g->ValidaUsuario(c.usuario, c.clave), c.valido) << c.usuario << "/" << c.clave;
  }
  // A found user is taken as the logged one even when the password fails.
  e.g->gUsuarioLogeado() = "antes";
  e.g->ValidaUsuario("OPERADOR", "mala");
  EXPECT_EQ(e.g->gUsuarioLogeado(), "OPERADOR");
  e.g->gUsuarioLogeado() = "antes";
  // An unknown name leaves the marker untouched.
  e.g->ValidaUsuario("NADIE", "x");
  EXPECT_EQ(e.g->gUsuarioLogeado(), "antes");
}

// With the executable named VORMEX, only users registered for that system pass: SOLOVMX enters,
// and ADMIN, accepted under the default name, is refused.
TEST_F(Acceso, VormexSoloConSuSistema) {
  alta("SOLOVMX", "VORMEX", "v");
  e.sistema.exeName = "VORMEX";
  EXPECT_TRUE(e.g->ValidaUsuario("SOLOVMX", "v"));
  EXPECT_FALSE(e.g->ValidaUsuario("ADMIN", "admin"));
}

TEST_F(Acceso, RegistraAccionDelIntentoFallido) {
  e.g->gUsuarioLogeado() = "O'HARA";
  e.g->gParametroAdicional = "extra";
  // The first argument lands in TC and the seventh in Cuenta, as TipoDeAccion's call also shows.
  // With alta set and no error, the action type is "A".
  e.g->RegistraAccion("", "", "0", true, false, "Intento de inicio de sesion fallido", "", false);
  auto r =
      e.directa()->execute("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
                           "SYSTEMUSER, Proceso, ProcesoLote, Cuenta FROM V_MV_CPTEACCIONES");
  ASSERT_TRUE(r && r->rows.size() == 1);
  const auto &f = r->rows[0];
  // An empty TC is stored as four blanks: the code is right-aligned to width 4, the same way "FA"
  // becomes "  FA" below.
  EXPECT_EQ(f[0].toString(), "    ");
  EXPECT_EQ(f[1].toString(), "");
  EXPECT_EQ(f[2].toInt(), 0);
  EXPECT_EQ(f[3].toString(), "A");
  EXPECT_TRUE(f[4].toDateTime().isValid()) << f[4].toString().toStdString();
  // Unlike in Control_Acceso, the apostrophe in the user name is kept in this table.
  EXPECT_EQ(f[5].toString(), "O'HARA");
  EXPECT_EQ(f[6].toString(), "EQUIPO1");
  EXPECT_EQ(f[7].toString(), "Intento de inicio de sesion fallido");
  // Proceso is the process name, a blank, and then gParametroAdicional.
  EXPECT_EQ(f[8].toString(), "recodificador extra");
  EXPECT_EQ(f[9].toString(), "");
  EXPECT_EQ(f[10].toString(), "");
}

// Precedence of the flags: error wins and gives "ER" even with alta and modificacion set; then
// alta gives "A", then modificacion gives "M", and none of them gives "B".
TEST_F(Acceso, TipoDeAccion) {
  struct Caso {
    bool alta, modificacion, error;
    const char *tipo;
  };
  for (const Caso c : {Caso{true, true, true, "ER"}, Caso{true, true, false, "A"},
                       Caso{false, true, false, "M"}, Caso{false, false, false, "B"}}) {
    // The table is emptied each round so the check reads exactly one row.
    e.ejecutar("DELETE FROM V_MV_CPTEACCIONES");
    e.g->RegistraAccion("FA", "0001-00000001", "", c.alta, c.modificacion, "d", " 1.1.01.001 ", c.error);
    auto r = e.directa()->execute("SELECT Tipo_accion, TC, IdComplemento, Cuenta FROM V_MV_CPTEACCIONES");
    ASSERT_TRUE(r && r->rows.size() == 1);
    EXPECT_EQ(r->rows[0][0].toString(), c.tipo);
    EXPECT_EQ(r->rows[0][1].toString(), "  FA");
    // An empty IdComplemento is stored as 0, and the account is stored trimmed.
    EXPECT_EQ(r->rows[0][2].toInt(), 0);
    EXPECT_EQ(r->rows[0][3].toString(), "1.1.01.001");
  }
}

TEST_F(Acceso, IngresoYEgresoDeLaCorrida) {
  // Another run's open row must stay open.
  e.ejecutar("INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario) "
             "VALUES ('OTRA', 'OPERADOR', 'X', 'X', '2024-03-20 09:00:00', 'OPERADOR')");
  e.g->gUsuarioLogeado() = "Admin";
  // The machine name is trimmed and upper-cased: "pc01 " is stored as PC01, which is why the query
  // filters on 'PC01'.
  e.sistema.computer = "pc01 ";
  e.g->RegistraIngreso("");
  auto r =
      e.directa()->execute("SELECT Id, Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                           "FROM Control_Acceso WHERE Maquina = 'PC01'");
  ASSERT_TRUE(r && r->rows.size() == 1);
  const auto &f = r->rows[0];
  // gIdControlAcceso keeps the Id of the new row. The row inserted first came earlier, so this Id
  // must be above 1.
  EXPECT_EQ(e.g->gIdControlAcceso, f[0].toInt());
  EXPECT_GT(e.g->gIdControlAcceso, 1);
  // Usuario is upper-cased while NombreUsuario keeps the name as typed. An empty form name falls
  // back to the upper-cased process name.
  EXPECT_EQ(f[2].toString(), "ADMIN");
  EXPECT_EQ(f[3].toString(), "RECODIFICADOR");
  EXPECT_FALSE(f[4].toString().isEmpty());
  EXPECT_EQ(f[5].toString(), "21/03/24 10:15");
  EXPECT_EQ(f[6].toString(), "Admin");
  EXPECT_TRUE(f[7].isNull());

  // A fixed clock is installed so the exit time can be compared. RegistraEgreso updates only the
  // row whose Id is in gIdControlAcceso, and it drops the seconds: 18:02:30 is stored as 18:02.
  e.g->ahora = [] { return QDateTime(QDate(2024, 3, 21), QTime(18, 2, 30)); };
  e.g->RegistraEgreso();
  EXPECT_EQ(e.escalar(QString("SELECT EGRESO FROM Control_Acceso WHERE Id = %1").arg(e.g->gIdControlAcceso))
                .toString(),
            "21/03/24 18:02");
  EXPECT_TRUE(e.escalar("SELECT EGRESO FROM Control_Acceso WHERE Maquina = 'OTRA'").isNull());
}

TEST_F(Acceso, TareaSegunElMenu) {
  // The granted task whose menu entry runs this program names the task;
  // without one, the upper-cased executable name.
  e.g->gUsuarioLogeado() = "OPERADOR";
  e.g->RegistraIngreso("");
  const QString tarea = e.escalar("SELECT Tarea FROM Control_Acceso").toString();
  EXPECT_EQ(tarea, QString::fromUtf8("RECODIFICACIÓN DE CUENTAS"));
  // The table is emptied so the next read sees only the second run's row.
  e.ejecutar("DELETE FROM Control_Acceso");
  // The user is the same, but now a form is named. Formulario becomes the form upper-cased, and
  // Tarea falls back, so the task found in the first call depends on the form name passed.
  e.g->RegistraIngreso("VentanaSinTarea");
  auto r = e.directa()->execute("SELECT Formulario, Tarea FROM Control_Acceso");
  ASSERT_TRUE(r && r->rows.size() == 1);
  EXPECT_EQ(r->rows[0][0].toString(), "VENTANASINTAREA");
  EXPECT_EQ(r->rows[0][1].toString(), "RECODIFICADOR");
}

TEST_F(Acceso, ElApostrofeDelUsuarioSePierde) {
  e.g->gUsuarioLogeado() = "O'Hara";
  e.g->RegistraIngreso("");
  auto r = e.directa()->execute("SELECT Usuario, NombreUsuario FROM Control_Acceso");
  ASSERT_TRUE(r && r->rows.size() == 1);
  // The apostrophe is removed from both columns and from gUsuarioLogeado itself; the row is still
  // written, since an Id was assigned.
  EXPECT_EQ(r->rows[0][0].toString(), "OHARA");
  EXPECT_EQ(r->rows[0][1].toString(), "OHara");
  EXPECT_EQ(e.g->gUsuarioLogeado(), "OHara");
  EXPECT_GT(e.g->gIdControlAcceso, 0);
}

TEST_F(Acceso, ElMenuPrincipalNoSeRegistra) {
  // Under the executable name kx517tm, RegistraIngreso writes no row and gIdControlAcceso stays 0.
  e.sistema.exeName = "kx517tm";
  e.g->gUsuarioLogeado() = "ADMIN";
  e.g->RegistraIngreso("");
  EXPECT_EQ(e.escalar("SELECT COUNT(*) FROM Control_Acceso").toInt(), 0);
  EXPECT_EQ(e.g->gIdControlAcceso, 0);
}

TEST_F(Acceso, UsuarioVacioTomaElDeLaBase) {
  // An empty logged user is filled with DEMO, both in the row and in gUsuarioLogeado.
  e.g->gUsuarioLogeado() = "";
  e.g->RegistraIngreso("");
  EXPECT_EQ(e.escalar("SELECT Usuario FROM Control_Acceso").toString(), "DEMO");
  EXPECT_EQ(e.g->gUsuarioLogeado(), "DEMO");
}

TEST_F(Acceso, FinAplicacionCierraLaCorridaYLiberaLosObjetos) {
  // CartelGrabado records what the splash is told; here it must end with exactly one "liberar".
  test::CartelGrabado cartel;
  e.g->cartel = &cartel;
  e.g->gUsuarioLogeado() = "ADMIN";
  e.g->RegistraIngreso("");
  // FinAplicacion writes EGRESO on the run's row, drops the main connection from the environment,
  // and tells the splash to release itself.
  e.g->FinAplicacion();
  EXPECT_FALSE(e.escalar("SELECT EGRESO FROM Control_Acceso").isNull());
  EXPECT_FALSE(e.entorno->hayPrincipal());
  EXPECT_EQ(cartel.eventos, QStringList{"liberar"});
}

} // namespace
