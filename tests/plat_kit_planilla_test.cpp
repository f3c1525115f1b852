/*
 * Tests the table-editing model and its dialog against a scripted connection. The model loads a
 * table with SELECT *, keeps edits, added rows and deleted rows as pending changes, and turns them
 * into DELETE, UPDATE and INSERT statements. Those statements are keyed on an identity column or a
 * column named Id, or else on every former value except long text. Grabar runs them in one
 * transaction, rolls back unless each statement touched exactly one row, and then reloads. The
 * dialog mirrors the model in a grid and asks before deleting or closing with changes.
 * PlanillaTabla opens its own connection through a factory and shows load errors as a message.
 */
#include "platform/PlanillaTabla.h"
#include "support/ConexionMock.h"
#include "support/ScriptedUi.h"

#include "support/AplicacionQt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <deque>

using zv::AppError;
using zv::PlanillaTablaModelo;
namespace ado = zv::ado;

namespace {

// The mock connection playing a server that records what it is asked to run
// and answers from queues: each SELECT takes the next result set (none left:
// no such table), each other statement touches the next count of rows (1 when
// none is left), and a statement that contains `failOn` fails.
class Servidor {
public:
  // Used front first, one per SELECT, so a save that reloads needs a second result queued.
  std::deque<ado::ResultSet> results;
  std::deque<long> affected;
  QString failOn;

  // abierta: the connection comes open, as the table's model gets it.
  explicit Servidor(bool abierta = true) : guion_(zv::test::Guion::en(*cn_)) {
    // failOn is checked before anything else, so a SELECT containing it fails too.
    guion_->respuesta = [this](const QString &text, long *n) -> std::unique_ptr<ado::ResultSet> {
      if (!failOn.isEmpty() && text.contains(failOn))
        throw AppError(zv::err::IntegrityViolation, "Violation of PRIMARY KEY constraint", "SQLOLEDB");
      if (text.startsWith("SELECT")) {
        if (results.empty())
          throw AppError(zv::err::InvalidObject, "Invalid object name", "SQLOLEDB");
        auto rs = std::make_unique<ado::ResultSet>(results.front());
        results.pop_front();
        return rs;
      }
      *n = affected.empty() ? 1 : affected.front();
      if (!affected.empty())
        affected.pop_front();
      return nullptr;
    };
    // Opening here is recorded in the script's log. Clearing the log afterwards makes begins,
    // commits and rollbacks count only what the model does.
    if (abierta) {
      cn_->open(QString(), {}, {}, -1);
      guion_->registro.clear();
    }
  }

  ado::Connection &cn() { return *cn_; }
  // The connection for whoever opens and keeps it; this object still answers.
  std::unique_ptr<ado::Connection> entregar() { return std::move(cn_); }

  const QStringList &executed() const { return guion_->ejecutadas; }
  int begins() const { return int(guion_->registro.count("begin")); }
  int commits() const { return int(guion_->registro.count("commit")); }
  int rollbacks() const { return int(guion_->registro.count("rollback")); }

private:
  // Declared before guion_ because the constructor builds guion_ from *cn_, and members are
  // initialised in declaration order.
  std::unique_ptr<zv::test::NiceMock<zv::test::ConexionMock>> cn_ =
      std::make_unique<zv::test::NiceMock<zv::test::ConexionMock>>();
  std::shared_ptr<zv::test::Guion> guion_;
};

ado::Column col(const char *name, int type, bool identity = false) {
  ado::Column c;
  c.name = name;
  c.type = type;
  c.autoIncrement = identity;
  return c;
}

// MA_CUENTAS-like rows with no identity and no ID column.
ado::ResultSet cuentas() {
  // The second row is all nulls after its text, so former values must be written as IS NULL. Notas
  // is long text and is never compared.
  ado::ResultSet rs;
  rs.columns = {col("Codigo", ado::adVarChar), col("Descripcion", ado::adVarChar),
                col("Saldo", ado::adNumeric), col("Alta", ado::adDBTimeStamp),
                col("Notas", ado::adLongVarChar)};
  rs.rows = {{"1.1.01", "Caja", 10.5, QDateTime(QDate(2024, 3, 9), QTime(8, 30)), "larga"},
             {"1.1.02", "Banco O'Higgins", QVariant(), QVariant(), QVariant()}};
  return rs;
}

// Numero is the identity column, so it becomes the key and cannot be edited or inserted.
ado::ResultSet conIdentidad() {
  ado::ResultSet rs;
  rs.columns = {col("Numero", ado::adInteger, true), col("Nombre", ado::adVarWChar),
                col("Activo", ado::adBoolean)};
  rs.rows = {{7, "Uno", true}, {9, "Dos", false}};
  return rs;
}

// Texto writes numbers with a point, timestamps as yyyy-MM-dd HH:mm:ss and nulls as empty.
TEST(PlanillaTablaModelo, LoadsRowsAndShowsValues) {
  Servidor cn;
  cn.results.push_back(cuentas());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("MA_CUENTAS");
  EXPECT_EQ(cn.executed(), QStringList({"SELECT * FROM MA_CUENTAS"}));
  EXPECT_EQ(m.Filas(), 2);
  EXPECT_EQ(m.Columnas(), 5);
  EXPECT_EQ(m.Texto(0, 2), "10.5");
  EXPECT_EQ(m.Texto(0, 3), "2024-03-09 08:30:00");
  EXPECT_EQ(m.Texto(1, 2), "");
  EXPECT_FALSE(m.HayCambios());
  EXPECT_TRUE(m.Sentencias().isEmpty());
}

// Cargar refuses a bad name before running anything. A schema prefix, a bracketed name with a
// space and a temporary #name are accepted.
TEST(PlanillaTablaModelo, RejectsUnsafeTableNames) {
  Servidor cn;
  PlanillaTablaModelo m(cn.cn());
  for (const char *t : {"", "MA_CUENTAS; DROP TABLE X", "a b", "x'--", "MA_CUENTAS WHERE 1=1"})
    EXPECT_THROW(m.Cargar(t), AppError) << t;
  EXPECT_TRUE(cn.executed().isEmpty());
  for (const char *t : {"MA_CUENTAS", "dbo.MA_CUENTAS", "[Mi Tabla]", "#tmp"})
    EXPECT_TRUE(PlanillaTablaModelo::NombreTablaValido(t)) << t;
}

// With no key, the WHERE lists every former value except the long text, with nulls as IS NULL.
// Statements come in row order, so row 0 is listed first even though it was edited second.
// "1234,5" becomes 1234.5, and apostrophes are doubled.
TEST(PlanillaTablaModelo, UpdateByAllFormerComparableValues) {
  Servidor cn;
  cn.results.push_back(cuentas());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("MA_CUENTAS");
  m.Editar(1, 1, "Banco D'Elía");
  m.Editar(0, 2, "1234,5");
  EXPECT_EQ(
      m.Sentencias(),
      QStringList(
          {"UPDATE MA_CUENTAS SET [Saldo] = 1234.5 WHERE [Codigo] = '1.1.01' AND [Descripcion] = 'Caja' "
           "AND [Saldo] = 10.5 AND [Alta] = '2024-03-09 08:30:00'",
           QString::fromUtf8("UPDATE MA_CUENTAS SET [Descripcion] = 'Banco D''Elía' WHERE [Codigo] = "
                             "'1.1.02' AND [Descripcion] = 'Banco O''Higgins' AND [Saldo] IS NULL "
                             "AND [Alta] IS NULL")}));
}

// A change is measured against the loaded value, so typing the old text back clears it.
TEST(PlanillaTablaModelo, EditingBackToTheFormerValueIsNoChange) {
  Servidor cn;
  cn.results.push_back(cuentas());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("MA_CUENTAS");
  m.Editar(0, 1, "Cajas");
  EXPECT_TRUE(m.HayCambios());
  m.Editar(0, 1, "Caja");
  EXPECT_FALSE(m.HayCambios());
}

// Deletes come first, then updates, then inserts. The insert leaves out the identity column, "no"
// and "Sí" become 0 and 1, and the empty added row is not written. Filas is 3: two loaded rows,
// minus the deleted one, plus two added.
TEST(PlanillaTablaModelo, IdentityKeyInsertAndDelete) {
  Servidor cn;
  cn.results.push_back(conIdentidad());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("TA_PRUEBA");
  EXPECT_FALSE(m.Editable(0));
  EXPECT_THROW(m.Editar(0, 0, "8"), AppError);
  m.Editar(0, 2, "no");
  m.BorrarFila(1);
  const int nueva = m.AgregarFila();
  m.Editar(nueva, 1, "Tres");
  m.Editar(nueva, 2, "Sí");
  const int vacia = m.AgregarFila(); // left empty: not inserted
  (void)vacia;
  EXPECT_EQ(m.Filas(), 3);
  EXPECT_EQ(m.Sentencias(), QStringList({"DELETE FROM TA_PRUEBA WHERE [Numero] = 9",
                                         "UPDATE TA_PRUEBA SET [Activo] = 0 WHERE [Numero] = 7",
                                         "INSERT INTO TA_PRUEBA ([Nombre], [Activo]) VALUES ('Tres', 1)"}));
}

// With no identity column, a column named Id becomes the sole key.
TEST(PlanillaTablaModelo, ColumnNamedIdIsTheKey) {
  Servidor cn;
  ado::ResultSet rs;
  rs.columns = {col("Nombre", ado::adVarChar), col("Id", ado::adInteger)};
  rs.rows = {{"a", 1}};
  cn.results.push_back(rs);
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("T");
  m.Editar(0, 0, "b");
  EXPECT_EQ(m.Sentencias(), QStringList({"UPDATE T SET [Nombre] = 'b' WHERE [Id] = 1"}));
}

// Values are checked when Sentencias builds the statements, not at Editar. For the number column,
// a comma is the decimal mark, a thousands point is refused and empty means NULL. For the text
// column, empty stays ''. Dates in dd/MM/yyyy become ISO text.
TEST(PlanillaTablaModelo, TypedValuesMustSuitTheirColumns) {
  struct Caso {
    int columna;
    const char *texto;
    const char *valor; // nullptr: refused
  } casos[] = {{2, "12", "12"},
               {2, "-0,5", "-0.5"},
               {2, ",5", "0.5"},
               {2, "", "NULL"},
               {2, "doce", nullptr},
               {2, "1.234,5", nullptr},
               {3, "09/03/2024", "'2024-03-09'"},
               {3, "2024-03-09 10:15", "'2024-03-09 10:15:00'"},
               {3, "ayer", nullptr},
               {1, "", "''"}};
  for (const auto &c : casos) {
    Servidor cn;
    cn.results.push_back(cuentas());
    PlanillaTablaModelo m(cn.cn());
    m.Cargar("MA_CUENTAS");
    m.Editar(0, c.columna, c.texto);
    if (!c.valor) {
      EXPECT_THROW(m.Sentencias(), AppError) << c.texto;
      continue;
    }
    const QStringList s = m.Sentencias();
    ASSERT_EQ(s.size(), 1) << c.texto;
    EXPECT_TRUE(s[0].contains(" = " + QString(c.valor) + " WHERE")) << s[0].toStdString();
  }
}

// The second queued result answers the reload after the commit, so Texto shows the saved name.
TEST(PlanillaTablaModelo, SaveRunsInATransactionAndReloads) {
  Servidor cn;
  cn.results.push_back(conIdentidad());
  ado::ResultSet despues = conIdentidad();
  despues.rows[0][1] = "Uno bis";
  cn.results.push_back(despues);
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("TA_PRUEBA");
  m.Editar(0, 1, "Uno bis");
  m.Grabar();
  EXPECT_EQ(cn.executed(), QStringList({"SELECT * FROM TA_PRUEBA",
                                        "UPDATE TA_PRUEBA SET [Nombre] = 'Uno bis' WHERE [Numero] = 7",
                                        "SELECT * FROM TA_PRUEBA"}));
  EXPECT_EQ(cn.begins(), 1);
  EXPECT_EQ(cn.commits(), 1);
  EXPECT_EQ(cn.rollbacks(), 0);
  EXPECT_FALSE(m.HayCambios());
  EXPECT_EQ(m.Texto(0, 1), "Uno bis");
}

// Three cases make the save fail: the UPDATE touches 0 rows, it touches 2 rows, or the INSERT
// throws. Only the UPDATE's count is queued, and later statements default to 1. Each case rolls
// back once, and the edits stay pending.
TEST(PlanillaTablaModelo, FailedOrAmbiguousSaveIsUndoneAndKeepsEdits) {
  struct Caso {
    long afectadas;
    QString falla;
  } casos[] = {{0, {}}, {2, {}}, {1, "INSERT"}};
  for (const auto &c : casos) {
    Servidor cn;
    cn.results.push_back(cuentas());
    cn.affected = {c.afectadas};
    cn.failOn = c.falla;
    PlanillaTablaModelo m(cn.cn());
    m.Cargar("MA_CUENTAS");
    m.Editar(0, 1, "Caja chica");
    const int r = m.AgregarFila();
    m.Editar(r, 0, "1.1.03");
    EXPECT_THROW(m.Grabar(), AppError) << c.afectadas;
    EXPECT_EQ(cn.rollbacks(), 1);
    EXPECT_EQ(cn.commits(), 0);
    EXPECT_TRUE(m.HayCambios());
    EXPECT_EQ(m.Texto(0, 1), "Caja chica");
  }
}

// The bad number is found before the transaction opens, so only the loading SELECT ever ran.
TEST(PlanillaTablaModelo, BadValueStopsBeforeAnythingRuns) {
  Servidor cn;
  cn.results.push_back(cuentas());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("MA_CUENTAS");
  m.Editar(0, 1, "ok");
  m.Editar(1, 2, "xx");
  EXPECT_THROW(m.Grabar(), AppError);
  EXPECT_EQ(cn.executed().size(), 1);
  EXPECT_EQ(cn.begins(), 0);
}

// Every dialog test needs the one shared QApplication to exist first.
QApplication &app() { return zv::test::aplicacionQt(); }

// Two results are queued: the load and the reload after saving. Grid edits go into the model,
// Borrar asks before deleting, and Grabar sends the DELETE and then the UPDATE after the first
// SELECT.
TEST(PlanillaTablaDialogo, GridEditsGoThroughTheModel) {
  app();
  Servidor cn;
  cn.results.push_back(conIdentidad());
  cn.results.push_back(conIdentidad());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("TA_PRUEBA");
  zv::test::ScriptedUi ui;
  zv::PlanillaTablaDialogo d(m, ui, "Maestro de Prueba");
  EXPECT_EQ(d.windowTitle(), "Maestro de Prueba");
  QTableWidget *g = d.tabla();
  ASSERT_EQ(g->rowCount(), 2);
  ASSERT_EQ(g->columnCount(), 3);
  EXPECT_EQ(g->horizontalHeaderItem(1)->text(), "Nombre");
  EXPECT_EQ(g->item(1, 1)->text(), "Dos");
  // Cells of the identity column are shown read-only.
  EXPECT_FALSE(g->item(0, 0)->flags() & Qt::ItemIsEditable);
  for (const char *b : {"BotonAgregar", "BotonBorrar", "BotonGrabar", "BotonCerrar"})
    EXPECT_NE(d.findChild<QPushButton *>(b), nullptr) << b;

  g->item(1, 1)->setText("Dos bis");
  g->setCurrentCell(0, 1);
  ui.expectMsg(QString::fromUtf8("¿Borra la fila seleccionada?"), 4 + 32 + 256, "Maestro de Prueba",
               zv::vb::Yes);
  d.findChild<QPushButton *>("BotonBorrar")->click();
  EXPECT_EQ(g->rowCount(), 1);
  d.findChild<QPushButton *>("BotonGrabar")->click();
  EXPECT_EQ(cn.executed().mid(1, 2),
            QStringList({"DELETE FROM TA_PRUEBA WHERE [Numero] = 7",
                         "UPDATE TA_PRUEBA SET [Nombre] = 'Dos bis' WHERE [Numero] = 9"}));
  ui.verify();
}

// Closing with changes asks first. Cancel keeps the dialog open; No closes it without writing
// anything.
TEST(PlanillaTablaDialogo, ClosingWithChangesAsks) {
  app();
  Servidor cn;
  cn.results.push_back(conIdentidad());
  PlanillaTablaModelo m(cn.cn());
  m.Cargar("TA_PRUEBA");
  zv::test::ScriptedUi ui;
  zv::PlanillaTablaDialogo d(m, ui, "T");
  d.show();
  d.tabla()->item(0, 1)->setText("cambio");
  ui.expectMsg(QString::fromUtf8("¿Desea grabar los cambios?"), 3 + 32, "T", zv::vb::Cancel);
  d.Cerrar();
  EXPECT_TRUE(d.isVisible());
  ui.expectMsg(QString::fromUtf8("¿Desea grabar los cambios?"), 3 + 32, "T", zv::vb::No);
  d.Cerrar();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(cn.executed().size(), 1); // nothing written
  ui.verify();
}

TEST(PlanillaTabla, OpensItsOwnConnectionAndReportsFailures) {
  app();
  // Starts closed because PlanillaTabla opens the connection it receives from the factory.
  Servidor cn(false);
  cn.results.push_back(conIdentidad());
  zv::test::ScriptedUi ui;
  zv::PlanillaTabla p([&cn] { return cn.entregar(); }, ui);
  // The timer runs once the dialog's loop has started and closes the modal dialog, so Abrir can
  // return.
  QTimer::singleShot(0, [] {
    if (QWidget *w = QApplication::activeModalWidget())
      static_cast<QDialog *>(w)->done(0);
  });
  EXPECT_TRUE(p.Abrir("TA_PRUEBA", "Provider=SQLOLEDB;Data Source=SRV", "Maestro de Cuentas"));

  // No result is queued, so the load's SELECT fails. Abrir shows the error's description with the
  // given title and returns false.
  Servidor vacia(false); // no such table
  zv::PlanillaTabla q([&vacia] { return vacia.entregar(); }, ui);
  ui.expectMsg("Invalid object name", 16, "Maestro de Cuentas", zv::vb::OK);
  EXPECT_FALSE(q.Abrir("MA_CUENTAS", "cs", "Maestro de Cuentas"));
  ui.verify();
}

} // namespace
