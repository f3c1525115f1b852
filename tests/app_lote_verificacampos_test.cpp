// The column list read from the schema catalogue.
#include "app/LoteRecodificacion.h"
#include "support/ConexionMock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zv;
using namespace zv::app;

namespace {

// The mock connection answering only the column catalogue: it keeps the
// restrictions asked for and fails the first `fallas` calls; a statement
// fails the test.
struct Catalogo {
  // NiceMock keeps gmock quiet about calls that have no expectation, so openSchema, answered only
  // through ON_CALL, adds no warnings.
  test::NiceMock<test::ConexionMock> conexion;
  ado::ResultSet columnas;
  QVariantList restricciones;
  // Stays -1 until openSchema is first called, so a test can tell whether the catalogue was asked
  // at all.
  int schemaPedido = -1;
  int fallas = 0;
  // Counts every openSchema call, failed ones included: one failure followed by one retry gives 2.
  int llamadas = 0;

  void agregar(const QString &nombre, int tipo) {
    // ORDINAL_POSITION is the row count plus one, so the first column added gets 1. The type goes
    // last, into DATA_TYPE, which is the column a test removes to break the read.
    columnas.rows.push_back({"DEMO", "dbo", "MA_CUENTAS", nombre, int(columnas.rows.size() + 1), tipo});
  }
  Catalogo() {
    // The header order must match the values agregar pushes, because each row's values are matched
    // to headers by position.
    for (const char *c :
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE"})
      columnas.columns.push_back(ado::Column{c, ado::adVarChar, 0, {}, false});
    conexion.estado.abierta = true;
    conexion.estado.base = "DEMO";
    // Each call records its schema and restrictions before deciding whether to fail, so even a
    // failed call leaves what it was asked. A success returns a new ResultSet built from columnas.
    ON_CALL(conexion, openSchema).WillByDefault([this](int schema, const QVariantList &r) {
      ++llamadas;
      schemaPedido = schema;
      restricciones = r;
      if (fallas > 0) {
        --fallas;
        throw AppError(err::Unspecified, "catalogo caido", "Proveedor");
      }
      return std::make_unique<ado::ResultSet>(columnas);
    });
    EXPECT_CALL(conexion, execute).Times(0);
  }
};

// Stands in for the error report: it records each routine named and answers from a scripted list.
struct Informe {
  explicit Informe(std::vector<int> r = {}) : respuestas(std::move(r)) {}
  std::vector<int> respuestas;
  std::vector<QString> rutinas;
  InformeRutina funcion() {
    return [this](const AppError &, const QString &rutina) {
      rutinas.push_back(rutina);
      // Answers are used front first, then 3 once they run out: Informe({4}) answers 4 to the
      // first report and 3 to every later one.
      const int r = respuestas.empty() ? 3 : respuestas.front();
      if (!respuestas.empty())
        respuestas.erase(respuestas.begin());
      return r;
    };
  }
};

// "codigo" is dropped as the excluded "CODIGO", and "ID" as the key, so three of the five names
// remain. tipos starts as "basura" to show that it is replaced, not appended to. 200, 11 and 3 are
// the ADO numbers for adVarChar, adBoolean and adInteger.
TEST(VerificaCampos, ListaEnOrdenDelCatalogoSinLasExcluidas) {
  Catalogo cnn;
  cnn.agregar("ID", ado::adInteger);
  cnn.agregar("codigo", ado::adVarChar); // compared without regard to case
  cnn.agregar("Descripcion", ado::adVarChar);
  cnn.agregar("Imputable", ado::adBoolean);
  cnn.agregar("Nivel", ado::adInteger);
  Informe informe;
  QString tipos = "basura";
  const QString lista =
      VerificaCampos(cnn.conexion, "DEMO", "MA_CUENTAS", "CODIGO", "", "ID", false, tipos, informe.funcion());
  EXPECT_EQ(lista.toStdString(), "Descripcion,Imputable,Nivel");
  EXPECT_EQ(tipos.toStdString(), "200,11,3");
  EXPECT_TRUE(informe.rutinas.empty());

  EXPECT_EQ(cnn.schemaPedido, ado::adSchemaColumns);
  // The restrictions are catalogue, schema, table and column. Schema and column are left null, so
  // every column of the table comes back.
  ASSERT_EQ(cnn.restricciones.size(), 4);
  EXPECT_EQ(cnn.restricciones[0].toString().toStdString(), "DEMO");
  EXPECT_TRUE(cnn.restricciones[1].isNull());
  EXPECT_EQ(cnn.restricciones[2].toString().toStdString(), "MA_CUENTAS");
  EXPECT_TRUE(cnn.restricciones[3].isNull());
}

// Every name gets brackets, with or without a space in it; the type list is unaffected.
TEST(VerificaCampos, ConCorchetes) {
  Catalogo cnn;
  cnn.agregar("CODIGO", ado::adVarChar);
  cnn.agregar("Cuenta Padre", ado::adVarChar);
  cnn.agregar("Nivel", ado::adInteger);
  QString tipos;
  EXPECT_EQ(
      VerificaCampos(cnn.conexion, "DEMO", "MA_CUENTAS", "CODIGO", "", "ID", true, tipos, {}).toStdString(),
      "[Cuenta Padre],[Nivel]");
  EXPECT_EQ(tipos.toStdString(), "200,3");
}

TEST(VerificaCampos, TablaSinColumnasDaTextoVacio) {
  Catalogo cnn;
  QString tipos = "x";
  EXPECT_TRUE(VerificaCampos(cnn.conexion, "DEMO", "NO_EXISTE", "", "", "", false, tipos, {}).isEmpty());
  // tipos is emptied too, not left as "x".
  EXPECT_TRUE(tipos.isEmpty());
}

TEST(VerificaCampos, FallaDelCatalogoSeInformaYReintentar) {
  Catalogo cnn;
  cnn.agregar("CODIGO", ado::adVarChar);
  cnn.agregar("Nivel", ado::adInteger);
  cnn.fallas = 1;
  Informe informe({4});
  QString tipos;
  EXPECT_EQ(
      VerificaCampos(cnn.conexion, "DEMO", "MA_CUENTAS", "CODIGO", "", "ID", false, tipos, informe.funcion())
          .toStdString(),
      "Nivel");
  // The first openSchema throws and the report is answered 4. The second call returns both rows,
  // and with CODIGO excluded only Nivel is left.
  EXPECT_EQ(cnn.llamadas, 2);
  ASSERT_EQ(informe.rutinas.size(), 1u);
  EXPECT_EQ(informe.rutinas[0].toStdString(), "VerificaCampos");
}

TEST(VerificaCampos, AbandonarDevuelveLoConstruido) {
  Catalogo cnn;
  cnn.agregar("CODIGO", ado::adVarChar);
  cnn.fallas = 1;
  Informe informe({3});
  QString tipos;
  EXPECT_TRUE(
      VerificaCampos(cnn.conexion, "DEMO", "MA_CUENTAS", "CODIGO", "", "ID", false, tipos, informe.funcion())
          .isEmpty());
  // Answer 3 stops at once: there is no second call, and nothing had been added to the list yet.
  EXPECT_EQ(cnn.llamadas, 1);
}

TEST(VerificaCampos, FilaSinColumnaSeInformaEIgnorarSigue) {
  Catalogo cnn;
  cnn.agregar("Descripcion", ado::adVarChar);
  cnn.agregar("Nivel", ado::adInteger);
  // A catalogue without DATA_TYPE: each row's read fails after its name.
  cnn.columnas.columns.removeLast();
  for (auto &fila : cnn.columnas.rows)
    fila.removeLast();
  // Each of the two rows fails its type read, so two reports come. Both are answered 5, and the
  // loop moves on to the next row each time.
  Informe informe({5, 5});
  QString tipos;
  const QString lista =
      VerificaCampos(cnn.conexion, "DEMO", "MA_CUENTAS", "CODIGO", "", "ID", false, tipos, informe.funcion());
  EXPECT_EQ(informe.rutinas.size(), 2u);
  // No type was read, so tipos stays empty even though names were listed.
  EXPECT_TRUE(tipos.isEmpty());
  // Both rows were visited: the name went in before the failing read.
  EXPECT_EQ(lista.toStdString(), "Descripcion,Nivel");
}

} // namespace
