// The lookup engine's query: from the caller's whole query, from the table's
// definition in "consultas.zvq", or from the table's own columns; the row
// limit, the bracketed condition and the special tables. The windows are left
// out here (their factory gives none), so only the query is looked at, and
// the queries that name demo tables are run on the demo.
#include "lookup/CatalogoConsultas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "support/EntornoDemo.h"

#include <QDir>
#include <QFile>

using namespace zv;
using lookup::Lib_ClsCons3;
using lookup::RegistroConsulta;

namespace {

// Every test gets a demo environment with the main database open and a fresh engine. ruta is the
// definitions file in the program folder, where catalogo and agregar write.
class Consulta : public ::testing::Test {
protected:
  test::EntornoDemo e;
  std::unique_ptr<Lib_ClsCons3> motor;
  QString ruta;

  void SetUp() override {
    ASSERT_TRUE(e.valido());
    e.abrirPrincipal();
    ruta = QDir(e.sistema.programFolder).filePath("consultas.zvq");
    // SetUp builds the engine after opening the database, and a test rebuilds it with crearMotor
    // when it needs a changed setting to take effect.
    crearMotor();
  }
  void crearMotor() {
    motor = std::make_unique<Lib_ClsCons3>(*e.g);
    motor->fabricaLista = [] { return std::unique_ptr<lookup::Lib_FrmCons3>(); };
    motor->fabricaArbol = [] { return std::unique_ptr<lookup::Lib_FrmCons3Tree>(); };
    // The engine is pointed at ruta. ElLimiteDeFilas builds a new engine after each configurar, so
    // the new limit is seen.
    motor->FijarMascaras(QString(), true, ruta);
  }
  void catalogo() { lookup::GrabaMascarasConsultas(*motor); }
  // Appends one record after whatever the file already holds. A record added after catalogo()
  // therefore comes after the catalogue's record for the same table.
  void agregar(const QString &tabla, const QString &campos, const QString &condicion = {}) {
    RegistroConsulta r;
    r.Nombre = "PRUEBA";
    r.Tabla = tabla;
    r.Campos = campos;
    r.Condicion = condicion;
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(r.aBytes());
  }
  void configurar(const QString &clave, const QString &valor) {
    // Deletes the old value first, so the key holds one value however often a loop sets it.
    e.ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
    e.ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('G', '" + clave + "', '" + valor + "')");
  }

  struct Pedido {
    Pedido(const char *s, const char *c = "", const char *d = "", const char *o = "")
        : sql(QString::fromUtf8(s)), campo(QString::fromUtf8(c)), donde(QString::fromUtf8(d)),
          opcional(QString::fromUtf8(o)) {}
    QString sql;
    QString campo;    // CampoBusqueda in
    QString donde;    // Where in
    QString opcional; // SentenciaOpcional
  };
  struct Resultado {
    QString consulta, campo, donde;
  };
  Resultado consultar(const Pedido &p) {
    // devueltos and CampoDevuelto are set as a main-window call would set them. campo and donde
    // are read back because ConsultaSearch rewrites them.
    std::optional<QStringList> devueltos = QStringList{"CODIGO"};
    QString clave, campo = p.campo, donde = p.donde, opcional = p.opcional, valores;
    bool arbol = false;
    motor->CampoDevuelto = "CODIGO";
    motor->ConsultaSearch(p.sql, devueltos, clave, campo, donde, opcional, arbol, valores);
    return {motor->UltimaConsulta(), campo, donde};
  }
};

TEST_F(Consulta, LasCuentasDelCatalogo) {
  catalogo();
  const Resultado r = consultar({"MA_CUENTAS"});
  // Without a configured limit, the query uses TOP 1000.
  EXPECT_EQ(r.consulta.toStdString(), "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION");
  EXPECT_EQ(r.campo.toStdString(), "DESCRIPCION");
  // It runs on the demo, ordered by description.
  ado::Recordset rs;
  QString sql = r.consulta;
  e.entorno->principal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
  ASSERT_FALSE(rs.eof());
  QStringList descripciones;
  for (; !rs.eof(); rs.moveNext())
    descripciones << rs.value("DESCRIPCION").toString();
  EXPECT_GT(descripciones.size(), 100);
  QStringList ordenadas = descripciones;
  // Sorted without regard to case, so the result can be compared with the order the server
  // returned.
  std::sort(ordenadas.begin(), ordenadas.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(descripciones, ordenadas);
  EXPECT_TRUE(descripciones.contains("Caja"));
}

TEST_F(Consulta, ElLimiteDeFilas) {
  catalogo();
  struct Caso {
    const char *valor, *top;
  } casos[] = {{"250", "250"}, {"abc", "1000"}, {"0", "1000"}, {"75 filas", "75"}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.valor);
    configurar("TopConsArt", c.valor);
    crearMotor();
    EXPECT_TRUE(consultar({"MA_CUENTAS"}).consulta.startsWith(QString("SELECT TOP %1 DESCRIPCION").arg(c.top)));
  }
}

TEST_F(Consulta, LaCondicionVaEntreParentesis) {
  // A whole query gets the condition as the caller's Where becomes it.
  struct Caso {
    const char *donde, *queda;
  } casos[] = {{"A=1", " WHERE  (A=1) "}, {"(A=1)", " WHERE (A=1)"}, {"X", " WHERE X"}, {"", ""}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.donde);
    const Resultado r = consultar({"SELECT * FROM MA_CUENTAS", "", c.donde});
    EXPECT_EQ(r.donde.toStdString(), c.queda);
    EXPECT_EQ(r.consulta.toStdString(), std::string("SELECT * FROM MA_CUENTAS") + c.queda);
  }
}

TEST_F(Consulta, LasDefinicionesDelArchivo) {
  catalogo();
  agregar("TA_UNA", "|NOMBRE|");
  agregar("TA_SIN_CAMPOS", "");
  // Each of these conditions is later either replaced or never read, because the catalogue's
  // record for the same table is found first.
  agregar("VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", "CODIGO > '1'"); // the catalogue's own record comes first
  agregar("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", "RUBRO = 3"); // likewise
  struct Caso {
    const char *nombre;
    Pedido pedido;
    const char *consulta;
    const char *campo;
  } casos[] = {
      {"clientes sin los dados de baja", {"VT_CLIENTES"},
       "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
       "RAZON_SOCIAL",
       "RAZON_SOCIAL"},
      {"proveedores con una condicion propia", {"vt_proveedores ", "", "ZONA = 2"},
       "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE  (ZONA = 2)  ORDER BY RAZON_SOCIAL",
       "RAZON_SOCIAL"},
      {"articulos desde su vista completa", {"V_MA_ARTICULOS"},
       "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
       "DESCRIPCION",
       "DESCRIPCION"},
      {"articulos con condicion", {"V_MA_ARTICULOS", "", "RUBRO=1"},
       "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE  (RUBRO=1)  ORDER BY DESCRIPCION",
       "DESCRIPCION"},
      {"tareas con blancos guardados", {"V_TA_TAREAS"},
       "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion", "Descripcion"},
      {"una columna con su campo de busqueda", {"TA_UNA", "NOMBRE"},
       "SELECT TOP 1000 NOMBRE FROM TA_UNA  with(nolock)  ORDER BY NOMBRE", "NOMBRE"},
      {"sin campos es todo", {"TA_SIN_CAMPOS", "CODIGO"},
       "SELECT TOP 1000 * FROM TA_SIN_CAMPOS  with(nolock)  ORDER BY CODIGO", "CODIGO"},
  };
  // The table name is matched without regard to case or blanks, and V_MA_ARTICULOS reads from
  // VT_MA_ARTICULOS. A caller's Where replaces the stored condition, and the search field comes
  // back as the first listed column.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nombre);
    const Resultado r = consultar(c.pedido);
    EXPECT_EQ(r.consulta.toStdString(), c.consulta);
    EXPECT_EQ(r.campo.toStdString(), c.campo);
  }
}

TEST_F(Consulta, UnaDefinicionDeUnaSolaColumnaPideConfigurarla) {
  agregar("TA_UNA", "|NOMBRE|");
  e.ui.expectMsg("Debe configurar la consulta para esta tabla", vb::OKOnly + vb::Information, "Aviso al operador",
                 vb::OK);
  motor->ValorDevuelto = "antes";
  // A one-column definition with no search field asks to be configured and yields no query. The
  // check below shows that CampoDevuelto and ValorDevuelto were left as they were.
  const Resultado r = consultar({"TA_UNA"});
  e.ui.verify();
  EXPECT_TRUE(r.consulta.isEmpty());
  // Nothing of the lookup's end ran.
  EXPECT_EQ(motor->CampoDevuelto.toStdString(), "CODIGO");
  EXPECT_EQ(motor->ValorDevuelto.toString().toStdString(), "antes");
}

TEST_F(Consulta, LaPrimeraDefinicionGanaAunqueDifieraEnMayusculasOBlancos) {
  agregar("  ta_dos", "|A|B|");
  agregar("TA_DOS", "|C|D|");
  // The first record wins, and its table name is used as it was written, in lower case.
  EXPECT_EQ(consultar({"TA_DOS"}).consulta.toStdString(), "SELECT TOP 1000 A,B FROM ta_dos  with(nolock)  ORDER BY A");
  // A record padded with zero bytes matches as a blank-padded one.
  QByteArray bytes = RegistroConsulta{"X", "TA_CERO", "|E|F|", {}}.aBytes();
  bytes.replace(100 + 7, 93, QByteArray(93, '\0'));
  // The file is replaced, so it holds only the zero-padded record.
  QFile::remove(ruta);
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  EXPECT_EQ(consultar({"TA_CERO"}).consulta.toStdString(), "SELECT TOP 1000 E,F FROM TA_CERO  with(nolock)  ORDER BY E");
}

TEST_F(Consulta, SinDefinicionLaConsultaSaleDeLasColumnas) {
  catalogo();
  e.ejecutar("CREATE TABLE TA_PRUEBA (ID int IDENTITY(1,1), CODIGO varchar(10), DESCRIPCION varchar(40), SALDO money)");
  e.ejecutar("CREATE TABLE TA_SIN_DESCRIPCION (ID int IDENTITY(1,1), CODIGO varchar(10), OTRO varchar(10))");
  e.ejecutar("CREATE TABLE v_mv_mutuales (ID int IDENTITY(1,1), CODIGO varchar(10))");
  struct Caso {
    const char *nombre;
    Pedido pedido;
    const char *consulta;
    const char *campo;
  } casos[] = {
      {"columnas al reves y la descripcion", {"TA_PRUEBA", "LO QUE SEA"},
       "SELECT TOP 1000 SALDO,DESCRIPCION,CODIGO FROM TA_PRUEBA  ORDER BY DESCRIPCION", "DESCRIPCION"},
      {"la primera columna sin descripcion", {"TA_SIN_DESCRIPCION", "", "A=1"},
       "SELECT TOP 1000 OTRO,CODIGO FROM TA_SIN_DESCRIPCION WHERE   (A=1)  ORDER BY CODIGO", "CODIGO"},
      {"el ID donde cuenta", {"v_mv_mutuales"}, "SELECT TOP 1000 CODIGO,ID FROM v_mv_mutuales  ORDER BY ID", "ID"},
      {"tablas con su lista fija", {"V_TA_STATUS"},
       "SELECT TOP 1000 Descripcion,Tipo,CodigoEstado FROM V_TA_STATUS  ORDER BY CodigoEstado", "CodigoEstado"},
      {"la sentencia opcional tal cual", {"TA_PRUEBA", "X", "A=1", "SELECT CODIGO FROM MA_CUENTAS"},
       "SELECT CODIGO FROM MA_CUENTAS", "X"},
  };
  // Columns from the table itself come in reverse order, with no with(nolock). DESCRIPCION, when
  // present, becomes the search field and the order, replacing whatever the caller asked for. A
  // SentenciaOpcional is returned as given, and the caller's field is kept.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nombre);
    const Resultado r = consultar(c.pedido);
    EXPECT_EQ(r.consulta.toStdString(), c.consulta);
    EXPECT_EQ(r.campo.toStdString(), c.campo);
  }
}

TEST_F(Consulta, SinArchivoDeDefinicionesTambienSaleDeLasColumnas) {
  // The file was removed while the program ran: the table's columns still
  // make a query that the window can load.
  e.ejecutar("CREATE TABLE TA_PRUEBA (ID int IDENTITY(1,1), CODIGO varchar(10), DESCRIPCION varchar(40))");
  // There is no catalogo() call here, so the query comes only from the table's columns.
  EXPECT_EQ(consultar({"TA_PRUEBA"}).consulta.toStdString(),
            "SELECT TOP 1000 DESCRIPCION,CODIGO FROM TA_PRUEBA  ORDER BY DESCRIPCION");
}

TEST_F(Consulta, UnaConsultaCompletaCasiTalCual) {
  struct Caso {
    const char *sql, *donde, *consulta;
  } casos[] = {
      {"SELECT * FROM V_MA_ARTICULOS", "", "SELECT * FROM VT_MA_ARTICULOS"},
      {"select CODIGO from MA_CUENTAS", "IMPUTABLE = 1", "select CODIGO from MA_CUENTAS WHERE  (IMPUTABLE = 1) "},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    // A whole query is kept as written, except that V_MA_ARTICULOS becomes VT_MA_ARTICULOS and a
    // Where is appended.
    EXPECT_EQ(consultar({c.sql, "", c.donde}).consulta.toStdString(), c.consulta);
  }
}

} // namespace
