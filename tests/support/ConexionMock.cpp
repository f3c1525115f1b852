/*
 * Gives tests a mocked connection whose default actions keep a small shared state (open flag,
 * string, database, timeout, isolation, cursor, transaction depth, errors), so code can run
 * against it without a server. Guion::en replaces several of those defaults with scripted ones
 * that log each call, refuse to open twice or act while closed, and answer executions and schema
 * requests from test data. Fallas::en forwards every call to a real connection and puts queued
 * failures in front of open, close, execute and schema calls. Defaults set later win, so
 * delegarEn, Guion::en and Fallas::en override what the constructor set, method by method.
 */
#include "support/ConexionMock.h"

namespace zv::test {

using ::testing::_;
using ::testing::Invoke;
using ::testing::ReturnRef;

namespace {
// Only the name is set; every other field keeps its default.
ado::Column columna(const QString &nombre) {
  ado::Column c;
  c.name = nombre;
  return c;
}

const QString kFuente = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
const QString kObjeto = QStringLiteral("ADODB.Connection");

// Clearing first leaves only this failure in the list, so code that reads errors() after catching
// sees the same number and description as the thrown error.
[[noreturn]] void lanzar(ado::ErrorList &errores, long numero, long nativo, const QString &descripcion,
                         const QString &estado) {
  errores.clear();
  ado::ErrorEntry e;
  e.number = numero;
  e.nativeError = nativo;
  e.description = descripcion;
  e.sqlState = estado;
  e.source = kFuente;
  errores.add(e);
  throw AppError(numero, descripcion, kFuente);
}
} // namespace

// -------------------------------------------------------------- ConexionMock

ConexionMock::ConexionMock() {
  // The lambdas hold the state by reference, so they work only while this mock lives; getters read
  // what setters wrote, e.g. setCommandTimeout(30) then commandTimeout() gives 30.
  Estado &e = estado;
  ON_CALL(*this, open).WillByDefault([&e](const QString &cs, const QString &, const QString &, long) {
    e.abierta = true;
    e.cadena = cs;
  });
  ON_CALL(*this, close).WillByDefault([&e] { e.abierta = false; });
  ON_CALL(*this, state).WillByDefault([&e] { return e.abierta ? ado::adStateOpen : ado::adStateClosed; });
  ON_CALL(*this, connectionString).WillByDefault([&e] { return e.cadena; });
  ON_CALL(*this, setDefaultDatabase).WillByDefault([&e](const QString &n) { e.base = n; });
  ON_CALL(*this, defaultDatabase).WillByDefault([&e] { return e.base; });
  ON_CALL(*this, setCommandTimeout).WillByDefault([&e](int s) { e.timeout = s; });
  ON_CALL(*this, commandTimeout).WillByDefault([&e] { return e.timeout; });
  ON_CALL(*this, setIsolationLevel).WillByDefault([&e](long l) { e.aislamiento = l; });
  ON_CALL(*this, isolationLevel).WillByDefault([&e] { return e.aislamiento; });
  ON_CALL(*this, setCursorLocation).WillByDefault([&e](int l) { e.cursor = l; });
  ON_CALL(*this, cursorLocation).WillByDefault([&e] { return e.cursor; });
  // By default an execution yields no result set, and a schema request likewise.
  ON_CALL(*this, execute).WillByDefault([](const QString &, long *, long) { return nullptr; });
  // Returns the new depth: a first begin gives 1, a nested one 2; commit and rollback each lower
  // it by one.
  ON_CALL(*this, beginTrans).WillByDefault([&e] { return ++e.nivel; });
  ON_CALL(*this, commitTrans).WillByDefault([&e] { --e.nivel; });
  ON_CALL(*this, rollbackTrans).WillByDefault([&e] { --e.nivel; });
  ON_CALL(*this, errors).WillByDefault(ReturnRef(e.errores));
  ON_CALL(*this, openSchema).WillByDefault([](int, const QVariantList &) { return nullptr; });
}

// The other connection is owned here in interna_, so the references bound by Invoke stay valid as
// long as the mock; from then on every method reaches it and estado is no longer read.
void ConexionMock::delegarEn(std::unique_ptr<ado::Connection> otra) {
  interna_ = std::move(otra);
  ado::Connection &o = *interna_;
  ON_CALL(*this, open).WillByDefault(Invoke(&o, &ado::Connection::open));
  ON_CALL(*this, close).WillByDefault(Invoke(&o, &ado::Connection::close));
  ON_CALL(*this, state).WillByDefault(Invoke(&o, &ado::Connection::state));
  ON_CALL(*this, connectionString).WillByDefault(Invoke(&o, &ado::Connection::connectionString));
  ON_CALL(*this, setDefaultDatabase).WillByDefault(Invoke(&o, &ado::Connection::setDefaultDatabase));
  ON_CALL(*this, defaultDatabase).WillByDefault(Invoke(&o, &ado::Connection::defaultDatabase));
  ON_CALL(*this, setCommandTimeout).WillByDefault(Invoke(&o, &ado::Connection::setCommandTimeout));
  ON_CALL(*this, commandTimeout).WillByDefault(Invoke(&o, &ado::Connection::commandTimeout));
  ON_CALL(*this, setIsolationLevel).WillByDefault(Invoke(&o, &ado::Connection::setIsolationLevel));
  ON_CALL(*this, isolationLevel).WillByDefault(Invoke(&o, &ado::Connection::isolationLevel));
  ON_CALL(*this, setCursorLocation).WillByDefault(Invoke(&o, &ado::Connection::setCursorLocation));
  ON_CALL(*this, cursorLocation).WillByDefault(Invoke(&o, &ado::Connection::cursorLocation));
  ON_CALL(*this, execute).WillByDefault(Invoke(&o, &ado::Connection::execute));
  ON_CALL(*this, beginTrans).WillByDefault(Invoke(&o, &ado::Connection::beginTrans));
  ON_CALL(*this, commitTrans).WillByDefault(Invoke(&o, &ado::Connection::commitTrans));
  ON_CALL(*this, rollbackTrans).WillByDefault(Invoke(&o, &ado::Connection::rollbackTrans));
  ON_CALL(*this, errors).WillByDefault(Invoke(&o, &ado::Connection::errors));
  ON_CALL(*this, openSchema).WillByDefault(Invoke(&o, &ado::Connection::openSchema));
}

// --------------------------------------------------------------------- Guion

std::shared_ptr<Guion> Guion::en(ConexionMock &cn) {
  auto g = std::make_shared<Guion>();
  ConexionMock::Estado &e = cn.estado;
  // The error both close and execute throw on a connection that is not open.
  auto cerrada = [] {
    return AppError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                    kObjeto);
  };
  ON_CALL(cn, open).WillByDefault(
      [g, &e](const QString &cs, const QString &user, const QString &clave, long) {
        g->registro << QStringLiteral("open:") + cs;
        // The attempt is logged before the check, so the log also shows opens that fail; a second
        // open throws and leaves the stored string as it was.
        if (e.abierta)
          throw AppError(err::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                         kObjeto);
        e.cadena = cs;
        g->usuarioAbierto = user;
        g->claveAbierta = clave;
        e.abierta = true;
      });
  ON_CALL(cn, close).WillByDefault([g, &e, cerrada] {
    g->registro << QStringLiteral("close");
    if (!e.abierta)
      throw cerrada();
    e.abierta = false;
  });
  // A non-empty cadenaReportada wins over the string actually opened, so a test can make the
  // connection report another one.
  ON_CALL(cn, connectionString).WillByDefault([g, &e] {
    return g->cadenaReportada.isEmpty() ? e.cadena : g->cadenaReportada;
  });
  // Every call is logged, but only executions on an open connection reach ejecutadas; respuesta
  // may set the affected count through n, which starts at 0, and without respuesta nothing is
  // returned.
  ON_CALL(cn, execute).WillByDefault([g, &e, cerrada](const QString &texto, long *afectados, long) {
    g->registro << QStringLiteral("exec:") + texto;
    if (!e.abierta)
      throw cerrada();
    g->ejecutadas << texto;
    long n = 0;
    auto r = g->respuesta ? g->respuesta(texto, &n) : nullptr;
    if (afectados)
      *afectados = n;
    return r;
  });
  ON_CALL(cn, beginTrans).WillByDefault([g, &e] {
    g->registro << QStringLiteral("begin");
    return ++e.nivel;
  });
  ON_CALL(cn, commitTrans).WillByDefault([g, &e] {
    g->registro << QStringLiteral("commit");
    --e.nivel;
  });
  ON_CALL(cn, rollbackTrans).WillByDefault([g, &e] {
    g->registro << QStringLiteral("rollback");
    --e.nivel;
  });
  ON_CALL(cn, openSchema).WillByDefault([g](int schema, const QVariantList &r) {
    return g->esquema(schema, r);
  });
  return g;
}

// Restrictions are kept for tests to inspect; an empty or missing one matches anything, others
// compare without case. Tables filter only on position 2; columns on 0, 2 and 3. With tablas
// {"CLIENTES","VENTAS"} and restrictions {null, null, "clientes"} one row comes back, {catalogo,
// "CLIENTES"}. Any other schema number gives a result with no columns and no rows.
std::unique_ptr<ado::ResultSet> Guion::esquema(int schema, const QVariantList &restrictions) {
  ultimasRestricciones = restrictions;
  auto r = std::make_unique<ado::ResultSet>();
  auto restriccion = [&](int i) { return restrictions.value(i).toString(); };
  auto coincide = [](const QString &r, const QString &v) {
    return r.isEmpty() || r.compare(v, Qt::CaseInsensitive) == 0;
  };
  if (schema == ado::adSchemaTables) {
    r->columns = {columna(QStringLiteral("TABLE_CATALOG")), columna(QStringLiteral("TABLE_NAME"))};
    for (const QString &t : tablas)
      if (coincide(restriccion(2), t))
        r->rows.push_back({catalogo, t});
  } else if (schema == ado::adSchemaColumns) {
    r->columns = {columna(QStringLiteral("TABLE_CATALOG")), columna(QStringLiteral("TABLE_NAME")),
                  columna(QStringLiteral("COLUMN_NAME"))};
    for (const auto &[t, c] : columnas)
      if (coincide(restriccion(0), catalogo) && coincide(restriccion(2), t) && coincide(restriccion(3), c))
        r->rows.push_back({catalogo, t, c});
  }
  return r;
}

// -------------------------------------------------------------------- Fallas

std::shared_ptr<Fallas> Fallas::en(ConexionMock &cn, std::unique_ptr<ado::Connection> interna) {
  auto f = std::make_shared<Fallas>();
  cn.delegarEn(std::move(interna));
  // This refers to the connection cn now owns, so it lives as long as cn.
  ado::Connection &o = cn.interna();
  ON_CALL(cn, open).WillByDefault(
      [f, &o](const QString &cs, const QString &user, const QString &clave, long op) {
        ++f->aperturas;
        f->cadenasAbiertas << cs;
        // The check comes before forwarding so an injected failure stops the real call; the
        // counters and cadenasAbiertas still grow when the call fails.
        f->talVezFallar(Operacion::Abrir, o.errors());
        o.open(cs, user, clave, op);
      });
  ON_CALL(cn, close).WillByDefault([f, &o] {
    ++f->cierres;
    f->talVezFallar(Operacion::Cerrar, o.errors());
    o.close();
  });
  ON_CALL(cn, execute).WillByDefault([f, &o](const QString &texto, long *afectados, long op) {
    ++f->ejecuciones;
    f->talVezFallar(Operacion::Ejecutar, o.errors(), texto);
    return o.execute(texto, afectados, op);
  });
  ON_CALL(cn, openSchema).WillByDefault([f, &o](int schema, const QVariantList &r) {
    f->talVezFallar(Operacion::Esquema, o.errors());
    return o.openSchema(schema, r);
  });
  return f;
}

Fallas &Fallas::fallar(Operacion op, long numero, long nativo, int veces, const QString &descripcion,
                       const QString &sqlState) {
  // Each call queues `veces` separate entries, each used up by one failing call: veces = 2 makes
  // the next two matching calls fail and the third go through.
  for (int i = 0; i < veces; ++i)
    fallas_.push_back({op, numero, nativo, descripcion, sqlState, {}});
  return *this;
}

Fallas &Fallas::fallarSi(const QString &contiene, long numero, long nativo, int veces,
                         const QString &descripcion) {
  // These entries fire only on executions whose text holds `contiene`, without regard to case, and
  // report SQL state 08S01.
  for (int i = 0; i < veces; ++i)
    fallas_.push_back({Operacion::Ejecutar, numero, nativo, descripcion, QStringLiteral("08S01"), contiene});
  return *this;
}

Fallas &Fallas::fallarSinLista(Operacion op, long numero, int veces, const QString &descripcion) {
  // Entries with conLista false throw without touching the error list.
  for (int i = 0; i < veces; ++i)
    fallas_.push_back({op, numero, 0, descripcion, QString(), {}, false});
  return *this;
}

// Takes the first queued entry, in queue order, that matches the operation and, if it has one, the
// text, removes it and throws; the loop never goes on after the erase because both paths after it
// throw. When nothing matches it returns and the real call proceeds.
void Fallas::talVezFallar(Operacion op, ado::ErrorList &errores, const QString &texto) {
  for (auto it = fallas_.begin(); it != fallas_.end(); ++it) {
    if (it->operacion != op)
      continue;
    if (!it->soloSiContiene.isEmpty() && !texto.contains(it->soloSiContiene, Qt::CaseInsensitive))
      continue;
    const Falla f = *it;
    fallas_.erase(it);
    ++fallasDadas;
    if (!f.conLista)
      throw AppError(f.numero, f.descripcion, kObjeto);
    lanzar(errores, f.numero, f.nativo, f.descripcion, f.sqlState);
  }
}

// A one-column result with one row per value, in the given order; an empty list gives the column
// and no rows.
std::unique_ptr<ado::ResultSet> filas(const QString &nombreColumna, const QVariantList &valores) {
  auto r = std::make_unique<ado::ResultSet>();
  r->columns = {columna(nombreColumna)};
  for (const QVariant &v : valores)
    r->rows.push_back({v});
  return r;
}

} // namespace zv::test
