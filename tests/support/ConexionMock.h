#pragma once
// The tests' one stand-in for a database connection: a GoogleMock mock of
// ado::Connection. Left to its default actions it keeps what is set on it
// (open or closed, the connection string, database, timeout, isolation,
// cursor), counts the transaction level, answers no query and keeps its own
// error list; a test changes any of that with ON_CALL or EXPECT_CALL. Use it
// as NiceMock<ConexionMock> unless every call is expected.
//
// Two helpers give it the behaviour several tests share:
//  - Guion: an in-memory server that records what it is asked, answers
//    queries through a handler and reports a fixed catalogue;
//  - Fallas: passes every call on to another connection and makes chosen
//    calls fail on demand with a given ADO number and native code, the way
//    a lost server does (the error list is replaced by one entry and the
//    call throws). The lost-connection handling is tested with it.
// Each helper is shared with the mock's actions, so it lives as long as the
// mock or the test that keeps it, whichever is longer.
#include "platform/Ado.h"

#include <QStringList>
#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <memory>

namespace zv::test {

using ::testing::NiceMock;

class ConexionMock : public ado::Connection {
public:
  ConexionMock();

  MOCK_METHOD(void, open, (const QString &, const QString &, const QString &, long), (override));
  MOCK_METHOD(void, close, (), (override));
  MOCK_METHOD(int, state, (), (const, override));
  MOCK_METHOD(QString, connectionString, (), (const, override));
  MOCK_METHOD(void, setDefaultDatabase, (const QString &), (override));
  MOCK_METHOD(QString, defaultDatabase, (), (const, override));
  MOCK_METHOD(void, setCommandTimeout, (int), (override));
  MOCK_METHOD(int, commandTimeout, (), (const, override));
  MOCK_METHOD(void, setIsolationLevel, (long), (override));
  MOCK_METHOD(long, isolationLevel, (), (const, override));
  MOCK_METHOD(void, setCursorLocation, (int), (override));
  MOCK_METHOD(int, cursorLocation, (), (const, override));
  MOCK_METHOD(std::unique_ptr<ado::ResultSet>, execute, (const QString &, long *, long), (override));
  MOCK_METHOD(int, beginTrans, (), (override));
  MOCK_METHOD(void, commitTrans, (), (override));
  MOCK_METHOD(void, rollbackTrans, (), (override));
  MOCK_METHOD(ado::ErrorList &, errors, (), (override));
  MOCK_METHOD(std::unique_ptr<ado::ResultSet>, openSchema, (int, const QVariantList &), (override));

  // What the default actions keep.
  struct Estado {
    bool abierta = false;
    QString cadena, base;
    int timeout = 30;
    int cursor = ado::adUseServer;
    long aislamiento = ado::adIsolationReadCommitted;
    int nivel = 0;
    ado::ErrorList errores;
  };
  Estado estado;

  // From now on every call's default action passes it on to `otra`, which
  // the mock keeps.
  void delegarEn(std::unique_ptr<ado::Connection> otra);
  ado::Connection &interna() { return *interna_; }

private:
  std::unique_ptr<ado::Connection> interna_;
};

// An in-memory server behind a mock.
class Guion {
public:
  // Answers a query or statement: the result set (or null) and the rows touched.
  using Respuesta = std::function<std::unique_ptr<ado::ResultSet>(const QString &texto, long *afectados)>;

  // Gives the mock the server's default actions.
  static std::shared_ptr<Guion> en(ConexionMock &cn);

  Respuesta respuesta;
  QStringList ejecutadas; // every executed text, in order
  QStringList registro;   // every call: "open:<cs>", "close", "begin", "commit", "rollback", "exec:<text>"
  QStringList tablas;     // the catalogue of tables (views included)
  QList<QPair<QString, QString>> columnas;   // (table, column) of the catalogue of columns
  QString catalogo = QStringLiteral("DEMO"); // the catalogue the columns belong to
  QVariantList ultimasRestricciones;
  QString cadenaReportada; // when set, the connection string reported instead of the one opened
  QString usuarioAbierto, claveAbierta;

private:
  std::unique_ptr<ado::ResultSet> esquema(int schema, const QVariantList &restrictions);
};

// Failures on demand in front of another connection.
class Fallas {
public:
  enum class Operacion { Abrir, Cerrar, Ejecutar, Esquema };

  // The mock passes every call on to `interna`, failing those asked for.
  static std::shared_ptr<Fallas> en(ConexionMock &cn, std::unique_ptr<ado::Connection> interna);

  // The next `veces` calls of the operation fail.
  Fallas &fallar(Operacion op, long numero, long nativo, int veces = 1,
                 const QString &descripcion = QStringLiteral("Falla provocada"),
                 const QString &sqlState = QStringLiteral("08S01"));
  // The next `veces` executions of a text that contains `contiene` fail.
  Fallas &fallarSi(const QString &contiene, long numero, long nativo, int veces = 1,
                   const QString &descripcion = QStringLiteral("Falla provocada"));
  // A failure of the object itself (3705, 3704 ...): nothing goes into the error list.
  Fallas &fallarSinLista(Operacion op, long numero, int veces = 1,
                         const QString &descripcion = QStringLiteral("Falla provocada"));
  int pendientes() const { return int(fallas_.size()); }

  int aperturas = 0, cierres = 0, ejecuciones = 0, fallasDadas = 0;
  QStringList cadenasAbiertas;

private:
  struct Falla {
    Operacion operacion = Operacion::Ejecutar;
    long numero = 0;
    long nativo = 0;
    QString descripcion;
    QString sqlState;
    QString soloSiContiene; // Ejecutar: fails only a text that contains this
    bool conLista = true;   // false: the call throws and leaves the error list alone
  };
  void talVezFallar(Operacion op, ado::ErrorList &errores, const QString &texto = {});
  std::deque<Falla> fallas_;
};

// A one-column result with the given rows (for scripted answers).
std::unique_ptr<ado::ResultSet> filas(const QString &columna, const QVariantList &valores);

} // namespace zv::test
