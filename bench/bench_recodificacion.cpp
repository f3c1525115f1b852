// How much the recoder's own path costs over the SQLite work of a recode.
//
// Builds the demo company database with N journal lines, chooses P account
// pairs and recodes them on three copies of that database, each side in a
// process of its own, so that its processor time and peak memory are its own:
//  - "motor": the recoder's own engine (Lib_ClsRecodificacion's
//    ProcesoPrincipal) over a sheet holding the P pairs, on the main
//    database object opened on the demo, with no display: per row the
//    existence query, the column list of MA_CUENTAS, the pair's batch and
//    one execute of it; the closing witness question is answered No. Each
//    batch it runs must be the one worked out beforehand from the untouched
//    demo;
//  - "crudo", the plain floor: the same batches, translated to SQLite
//    beforehand with the engine's own translator, run straight through the
//    sqlite3 library with SQLite's default settings (prepare, step and
//    finalize of each statement; the journal triggers dropped and created
//    again, the plain way to switch them off and on);
//  - "afinado", the tuned floor: the same recode written by hand for
//    sqlite3. One transaction per pair (BEGIN IMMEDIATE, the existence
//    guard inside it); every statement prepared once and bound with the
//    pair's codes; the journal triggers kept from firing by the
//    connection's own switch (SQLITE_DBCONFIG_ENABLE_TRIGGER), which
//    changes no schema and so expires no statement; the new codes checked
//    up front against every column they go to, so that the run goes with
//    CHECK constraints off and each UPDATE as UPDATE OR ROLLBACK, which
//    spares SQLite its statement journal (as the engine does under
//    XACT_ABORT); a page cache that
//    holds what a pair touches, temporary storage in memory, WAL with
//    synchronous=FULL and a bounded automatic checkpoint (the settings
//    measured best, see AjustesAfinado; --afinado tries others). FULL
//    makes each COMMIT wait until the WAL is on the disk, so a pair counted
//    as recoded survives a power cut; NORMAL would not (in WAL mode it only
//    keeps the file consistent), and EXTRA adds nothing in WAL mode.
// The three copies must end with the same data, or the program fails.
//
// A measurement is R rounds. Each round copies the demo three times (after
// the engine switched its triggers once on it, see prepararDemo) and
// runs the sides one after the other, in an order that rotates from round
// to round, with the disk flushed before each. A side's times run from its
// open connection to the end of closing it: the close checkpoints what the
// WAL still holds, so no side leaves work unpaid. The verdict is the
// median, over the rounds, of each round's ratio of processor time
// (motor/afinado, motor/crudo); the median ratio of wall time is shown
// beside it, as a busy machine moves wall time a lot. Max memory is the
// peak resident set of the side's process (wait4), setup included.
//
// Build and run (Release):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target bench_recodificacion recodificador
//   build-bench/bench/bench_recodificacion [--asientos N] [--pares P]
//        [--repeticiones R] [--curva [--hasta N]] [--sin-renglones] [--carpeta DIR]
//        [--afinado cache=KB,mmap=BYTES,wal=PAGINAS,temp=0|1|2]
//   build-bench/bench/bench_recodificacion --importacion [--pares P]
//        [--cuentas C] [--asientos N] [--programa RUTA] [--carpeta DIR]
//
//   --asientos N      journal lines of the demo (default 1000000; 2000 with
//                     --importacion)
//   --pares P         pairs recoded (default 20; 10000 with --importacion);
//                     every tenth pair is a merge into an existing account
//   --repeticiones R  rounds per measurement (default 5; 3 with --curva and
//                     --importacion)
//   --sin-renglones   pairs of accounts no journal line names (the chart's
//                     upper levels), no merges: what a pair costs apart
//                     from its lines, to set beside --curva
//   --curva           time per pair against N: N = 100000, 200000, 500000,
//                     1000000, 2000000 and 5000000 up to --hasta (default
//                     5000000), with lines moved, time per pair and per
//                     1000 moved lines of each side
//   --afinado AJUSTES the tuned floor's page cache (KB), mmap size (bytes),
//                     automatic checkpoint (WAL pages; 0: only at the
//                     close) and temp_store, to try others than the
//                     measured best
//   --carpeta DIR     work folder (default: a temporary folder, removed at
//                     the end). Demos built there (DIR/base-N) are kept and
//                     reused by later runs; they are never modified.
//   --importacion     instead: the batch import of the real program. Adds
//                     accounts to a copy of the demo until the chart holds
//                     C (--cuentas, default 10000), writes files of 1, 1000,
//                     5000, 10000 and P pairs (an account to a new code) and
//                     runs `recodificador --lote FILE --solo-sql` on each,
//                     printing its processor time (user + system) and max
//                     memory. --programa names the program (default: the
//                     recodificador beside the bench's folder).
//
// A run needs about five times the demo's file on disk (the demo is some
// 170 MB for 1000000 lines), and room for the sides' WAL.
//
// Exit code 0 when every run ended with identical data in the copies, 1 on
// a mismatch or any failure, 2 for bad arguments.
#include "app/CampoValida.h"
#include "app/HojaRecodificacion.h"
#include "app/LoteRecodificacion.h"
#include "app/ProcesoPrincipal.h"
#include "db/DB_Dll.h"
#include "db/EntornoDB.h"
#include "db/demo/CrearDemo.h"
#include "platform/Ado.h"
#include "platform/AppError.h"
#include "platform/Kit.h"
#include "platform/Proveedores.h"
#include "platform/SistemaReal.h"
#include "platform/UiHeadless.h"
#include "platform/sqlite/TsqlTraductor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Reloj = std::chrono::steady_clock;
using zv::demo::CrearDemo;
namespace ado = zv::ado;
namespace app = zv::app;
namespace sq = zv::sqlite;

[[noreturn]] void fallar(const QString &texto) { throw std::runtime_error(texto.toStdString()); }

double segundos(Reloj::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time of the process (user and system), in seconds: on a busy
// machine it shows what each side costs apart from waiting for a processor.
double cpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The clocks of a side's timed stretch.
class Cronometro {
public:
  Cronometro() : c0_(cpu()), t0_(Reloj::now()) {}
  double procesador() const { return cpu() - c0_; }
  double pared() const { return segundos(Reloj::now() - t0_); }

private:
  double c0_;
  Reloj::time_point t0_;
};

double mediana(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// ---------------------------------------------------------------------------
// Plain sqlite3 helpers (the floors and the checks).

class Base {
public:
  // Read-write even for the checks: a WAL database needs its shared-memory
  // file, which a read-only handle may not create.
  explicit Base(const QString &archivo) {
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      const QString m = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("sin memoria");
      sqlite3_close_v2(db_);
      db_ = nullptr;
      fallar(QStringLiteral("No se pudo abrir %1: %2").arg(archivo, m));
    }
    // The engine's connection settings, so that both sides do the same work.
    char *msg = nullptr;
    if (sqlite3_exec(db_, "PRAGMA foreign_keys=ON; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                     &msg) != SQLITE_OK) {
      const QString m = QString::fromUtf8(msg ? msg : "");
      sqlite3_free(msg);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      fallar(QStringLiteral("No se pudo abrir %1: %2").arg(archivo, m));
    }
    sqlite3_busy_timeout(db_, 30000);
  }
  ~Base() { sqlite3_close_v2(db_); }
  Base(const Base &) = delete;
  Base &operator=(const Base &) = delete;

  sqlite3 *handle() const { return db_; }

  [[noreturn]] void error(const QByteArray &sql) const {
    fallar(QStringLiteral("SQLite: %1\n  en: %2")
               .arg(QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromUtf8(sql.left(300))));
  }

  sqlite3_stmt *preparar(const QByteArray &sql) const {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      error(sql);
    }
    return s;
  }

  void exec(const QByteArray &sql) const {
    char *msg = nullptr;
    if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      const QString m = QString::fromUtf8(msg ? msg : "");
      sqlite3_free(msg);
      fallar(QStringLiteral("SQLite: %1\n  en: %2").arg(m, QString::fromUtf8(sql.left(300))));
    }
  }

  // Rows of a query as texts (NULL as a null QString).
  QVector<QStringList> filas(const QByteArray &sql, const QStringList &valores = {}) const {
    sqlite3_stmt *s = preparar(sql);
    for (int i = 0; i < valores.size(); ++i) {
      const QByteArray v = valores[i].toUtf8();
      sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    QVector<QStringList> out;
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      QStringList f;
      for (int c = 0; c < n; ++c) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        f << (p ? QString::fromUtf8(p, sqlite3_column_bytes(s, c)) : QString());
      }
      out << f;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
      error(sql);
    return out;
  }

  qint64 entero(const QByteArray &sql, const QStringList &valores = {}) const {
    const auto f = filas(sql, valores);
    return f.isEmpty() ? 0 : f[0][0].toLongLong();
  }

private:
  sqlite3 *db_ = nullptr;
};

// ---------------------------------------------------------------------------
// Folders and copies.

QString archivoDemo(const QString &carpeta) { return CrearDemo::archivo(carpeta, CrearDemo::BaseEmpresa); }

// The company database and, with `todas`, the statistics one too (the real
// program opens both).
void copiarDemo(const QString &origen, const QString &destino, bool todas = false) {
  QDir(destino).removeRecursively();
  if (!QDir().mkpath(destino))
    fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(destino));
  QStringList bases{CrearDemo::BaseEmpresa};
  if (todas)
    bases << CrearDemo::BaseEstadisticas;
  for (const QString &base : bases) {
    const QString a = CrearDemo::archivo(origen, base);
    const QString b = CrearDemo::archivo(destino, base);
    if (!QFile::copy(a, b))
      fallar(QStringLiteral("No se pudo copiar %1 a %2").arg(a, b));
    // A journal left beside the file belongs to it.
    if (QFile::exists(a + QStringLiteral("-wal")) &&
        !QFile::copy(a + QStringLiteral("-wal"), b + QStringLiteral("-wal")))
      fallar(QStringLiteral("No se pudo copiar el diario de %1").arg(a));
  }
}

// The demo with n journal lines in `carpeta`/base-n, built once.
QString baseDemo(const QString &carpeta, int n) {
  const QString dir = QDir(carpeta).filePath(QStringLiteral("base-%1").arg(n));
  if (QFile::exists(archivoDemo(dir))) {
    Base b(archivoDemo(dir));
    const qint64 hay = b.entero("SELECT count(*) FROM MV_ASIENTOS");
    if (hay != n)
      fallar(QStringLiteral("%1 tiene %2 renglones, no %3: bórrelo o use otra carpeta")
                 .arg(archivoDemo(dir))
                 .arg(hay)
                 .arg(n));
    std::printf("Demo de %d renglones: ya estaba en %s\n", n, qPrintable(dir));
    return dir;
  }
  std::printf("Creando la demo de %d renglones en %s ...\n", n, qPrintable(dir));
  std::fflush(stdout);
  const Cronometro reloj;
  CrearDemo(dir, n).crear();
  std::printf("  hecha en %.1f s (procesador %.1f s, %.0f MB)\n", reloj.pared(), reloj.procesador(),
              double(QFileInfo(archivoDemo(dir)).size()) / 1e6);
  return dir;
}

// ---------------------------------------------------------------------------
// Child processes: each side, and the real program for the import.

struct Hijo {
  double procesador = 0; // user + system of the whole process
  double pared = 0;
  double memoriaMb = 0; // peak resident set
};

// Runs `argumentos` (the program first) to its end; standard output and
// error go to the named files when given. Fails unless it exits with 0.
Hijo lanzar(const QStringList &argumentos, const QString &salida = {}, const QString &errores = {}) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<QByteArray> textos;
  for (const QString &a : argumentos)
    textos.push_back(a.toLocal8Bit());
  std::vector<char *> argv;
  for (QByteArray &t : textos)
    argv.push_back(t.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  const QByteArray fSalida = QFile::encodeName(salida), fErrores = QFile::encodeName(errores);
  if (!salida.isEmpty())
    posix_spawn_file_actions_addopen(&acciones, 1, fSalida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!errores.isEmpty())
    posix_spawn_file_actions_addopen(&acciones, 2, fErrores.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto t0 = Reloj::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (rc != 0)
    fallar(
        QStringLiteral("No se pudo lanzar %1: %2").arg(argumentos[0], QString::fromLocal8Bit(strerror(rc))));
  int estado = 0;
  rusage uso{};
  if (wait4(pid, &estado, 0, &uso) != pid)
    fallar(QStringLiteral("No se pudo esperar a %1").arg(argumentos[0]));
  Hijo h;
  h.pared = segundos(Reloj::now() - t0);
  h.procesador = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                 double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
  h.memoriaMb = double(uso.ru_maxrss) / 1024.0;
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
    fallar(QStringLiteral("%1 terminó con %2%3")
               .arg(argumentos.join(QLatin1Char(' ')))
               .arg(WIFEXITED(estado) ? QStringLiteral("código %1").arg(WEXITSTATUS(estado))
                                      : QStringLiteral("la señal %1").arg(WTERMSIG(estado)))
               .arg(errores.isEmpty() ? QString() : QStringLiteral(" (ver %1)").arg(errores)));
  return h;
}

// ---------------------------------------------------------------------------
// The pairs and their batches, worked out on the untouched demo.

struct Par {
  app::ParRecodificacion datos;
  bool fusion = false;
  QString lote;            // the batch the recoder sends
  qint64 renglonesAct = 0; // journal lines of the current code before the run
  qint64 renglonesNvo = 0; // and of the new code (merges only)
};

// Handed to each side's process in a file.
void guardarPares(const QString &archivo, const std::vector<Par> &pares) {
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    fallar(QStringLiteral("No se pudo escribir %1").arg(archivo));
  QDataStream s(&f);
  s << quint32(pares.size());
  for (const Par &p : pares)
    s << p.datos.act << p.datos.nvo << p.datos.suc << p.datos.nvoExiste << p.datos.columnas << p.fusion
      << p.lote << p.renglonesAct << p.renglonesNvo;
}

std::vector<Par> leerPares(const QString &archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly))
    fallar(QStringLiteral("No se pudo leer %1").arg(archivo));
  QDataStream s(&f);
  quint32 n = 0;
  s >> n;
  std::vector<Par> pares(n);
  for (Par &p : pares)
    s >> p.datos.act >> p.datos.nvo >> p.datos.suc >> p.datos.nvoExiste >> p.datos.columnas >> p.fusion >>
        p.lote >> p.renglonesAct >> p.renglonesNvo;
  if (s.status() != QDataStream::Ok)
    fallar(QStringLiteral("%1 está dañado").arg(archivo));
  return pares;
}

std::unique_ptr<ado::Connection> conectar(const QString &carpeta) {
  zv::ProviderConfig cfg;
  cfg.dataFolder = carpeta;
  auto cnn = zv::createSqliteConnection(cfg);
  cnn->open(CrearDemo::cadenaConexion(CrearDemo::BaseEmpresa));
  return cnn;
}

const app::InformeRutina &informeQueFalla() {
  static const app::InformeRutina f = [](const zv::AppError &e, const QString &rutina) -> int {
    fallar(QStringLiteral("%1: error %2: %3").arg(rutina).arg(e.number()).arg(e.description()));
  };
  return f;
}

bool existe(ado::Connection &cnn, const QString &nvo) {
  ado::Recordset rs;
  rs.open(app::ConsultaExistencia(nvo), cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
  const bool hay = !rs.bof();
  rs.close();
  return hay;
}

// Current codes: the first P leaf accounts, in code order, that have journal
// lines. New codes: 9.9.99.001 onwards; every tenth pair instead merges into
// one of the last such accounts, which no other pair touches.
std::vector<Par> elegirPares(const QString &carpetaBase, int p, bool sinRenglones) {
  Base b(archivoDemo(carpetaBase));
  // Without lines: the accounts no journal line names (the chart's upper
  // levels), to show what a pair costs apart from its lines.
  const auto hojas =
      sinRenglones
          ? b.filas("SELECT c.CODIGO FROM MA_CUENTAS c WHERE NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE "
                    "a.CUENTA = c.CODIGO) AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE a.CABCUENTA = "
                    "c.CODIGO) ORDER BY c.CODIGO")
          : b.filas("SELECT c.CODIGO FROM MA_CUENTAS c "
                    "WHERE EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE a.CUENTA = c.CODIGO) "
                    "AND NOT EXISTS (SELECT 1 FROM MA_CUENTAS h WHERE h.CODIGO LIKE c.CODIGO || '.%') "
                    "ORDER BY c.CODIGO");
  const int fusiones = sinRenglones ? 0 : p / 10;
  if (p < 1 || p + fusiones > int(hojas.size()))
    fallar(QStringLiteral("La demo tiene %1 cuentas %2 renglones: no alcanzan para %3 pares")
               .arg(hojas.size())
               .arg(sinRenglones ? "sin" : "con")
               .arg(p));
  std::vector<Par> pares;
  int destino = int(hojas.size()) - 1;
  for (int i = 0; i < p; ++i) {
    Par par;
    par.datos.act = hojas[i][0];
    par.fusion = !sinRenglones && (i + 1) % 10 == 0;
    par.datos.nvo =
        par.fusion ? hojas[destino--][0] : QStringLiteral("9.9.99.%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    par.renglonesAct = b.entero("SELECT count(*) FROM MV_ASIENTOS WHERE CUENTA = ?1", {par.datos.act});
    par.renglonesNvo = b.entero("SELECT count(*) FROM MV_ASIENTOS WHERE CUENTA = ?1", {par.datos.nvo});
    pares.push_back(par);
  }

  // The batches as the recoder builds them, from the same queries.
  auto cnn = conectar(carpetaBase);
  for (Par &par : pares) {
    par.datos.nvoExiste = existe(*cnn, par.datos.nvo);
    if (par.datos.nvoExiste != par.fusion)
      fallar(QStringLiteral("El código nuevo %1 %2 en la demo")
                 .arg(par.datos.nvo, par.fusion ? "no existe" : "ya existe"));
    QString tipos;
    par.datos.columnas = app::VerificaCampos(*cnn, CrearDemo::BaseEmpresa, "MA_CUENTAS", "CODIGO", "", "ID",
                                             false, tipos, informeQueFalla());
    if (par.datos.columnas.isEmpty())
      fallar(QStringLiteral("MA_CUENTAS sin columnas"));
    par.lote = app::LotePar(par.datos);
  }
  cnn->close();
  return pares;
}

// What a side reports of its timed stretch: "pared" and "procesador", and
// parts of its own.
using Tiempos = QMap<QString, double>;

Tiempos correrMotor(const QString &carpeta, const std::vector<Par> &pares) {
  // The only message the run may show is the closing witness question; it
  // is answered No. Anything else is an error reported to the operator.
  QStringList inesperados;
  zv::UiHeadless ui([&](const QString &texto, int botones, const QString &titulo) {
    if (texto == app::Lib_ClsRecodificacion::PreguntaTestigo())
      return zv::vb::No;
    inesperados << zv::UiHeadless::line(titulo, texto);
    return (botones & 7) == zv::vb::AbortRetryIgnore ? zv::vb::Abort : zv::UiHeadless::defaultAnswer(botones);
  });
  zv::SistemaReal sistema(QStringList{QCoreApplication::applicationFilePath()});
  zv::ProviderConfig cfg;
  cfg.dataFolder = carpeta;
  zv::db::EntornoDB entorno(ui, sistema, zv::connectionFactory(cfg));
  zv::db::DB_Dll &bd = entorno.principal();
  bd.gServidor = QStringLiteral("SQLITE");
  bd.gDBName = bd.gUsuario = bd.gUserPassWord = CrearDemo::BaseEmpresa;
  entorno.valores.gUsuarioLogeado = QStringLiteral("ADMIN");
  bd.OpenServerADODB(false, 3, QString(), true, true);
  if (!bd.gOpenFlag)
    fallar(QStringLiteral("No se pudo abrir la demo de %1: %2")
               .arg(carpeta, inesperados.join(QLatin1String("; "))));

  app::ValidacionCuentas validacion(bd, ui);
  app::HojaRecodificacion hoja(ui, validacion);
  hoja.InicializaGrid2();
  app::Grilla &g = hoja.MSFlexGrid1;
  for (const Par &par : pares) {
    const int r = g.Rows() - 1;
    g.setTextMatrix(r, 0, par.datos.act);
    g.setTextMatrix(r, 2, par.datos.nvo);
    g.AddRow();
    // The merges are the operator's confirmed ones, as typing would leave them.
    if (par.fusion)
      hoja.ConfirmarFusion(par.datos.nvo);
  }

  zv::kit::DialogoArchivo dialogo(ui);
  app::Lib_ClsRecodificacion motor(hoja, bd, dialogo);
  QStringList lotes, informes;
  std::vector<Reloj::time_point> filas, mostrados;
  lotes.reserve(int(pares.size()));
  filas.reserve(pares.size() + 2);
  mostrados.reserve(pares.size());
  motor.CartelMostrar = [&](const QString &) { filas.push_back(Reloj::now()); };
  motor.MostrarSQL = [&](const QString &lote) {
    mostrados.push_back(Reloj::now());
    lotes << lote;
  };
  motor.SoloGenerar = [] { return false; };
  motor.InformarError = [&](const zv::AppError &e, const QString &rutina) {
    informes << QStringLiteral("%1: error %2: %3").arg(rutina).arg(e.number()).arg(e.description());
    return zv::vb::Abort;
  };
  motor.InformeVerificaCampos = motor.InformarError;

  Tiempos t;
  const Cronometro reloj;
  motor.ProcesoPrincipal();
  bd.Cnn().close();
  t[QStringLiteral("procesador")] = reloj.procesador();
  t[QStringLiteral("pared")] = reloj.pared();

  const app::ResumenRecodificacion &r = motor.Resumen();
  if (!informes.isEmpty() || !inesperados.isEmpty() || r.abandonado || r.conError != 0 ||
      r.procesados != int(pares.size()))
    fallar(QStringLiteral("La corrida del motor recodificó %1 de %2 pares (%3 con error%4): %5")
               .arg(r.procesados)
               .arg(pares.size())
               .arg(r.conError)
               .arg(r.abandonado ? QStringLiteral(", abandonada") : QString())
               .arg((informes + inesperados).join(QLatin1String("; "))));
  if (lotes.size() != int(pares.size()))
    fallar(QStringLiteral("El motor mostró %1 lotes para %2 pares").arg(lotes.size()).arg(pares.size()));
  for (std::size_t i = 0; i < pares.size(); ++i)
    if (lotes[int(i)] != pares[i].lote)
      fallar(QStringLiteral("El lote de %1 no es el previsto").arg(pares[i].datos.act));
  // One status line per row, the sheet's last empty row and the closing
  // blank one.
  if (filas.size() != pares.size() + 2)
    fallar(QStringLiteral("El motor mostró %1 líneas de estado para %2 pares")
               .arg(filas.size())
               .arg(pares.size()));
  Reloj::duration preparacion{}, ejecucion{};
  for (std::size_t i = 0; i < pares.size(); ++i) {
    preparacion += mostrados[i] - filas[i];
    ejecucion += filas[i + 1] - mostrados[i];
  }
  // From each row's status line to its batch being shown (existence query,
  // column list, batch), and from there to the next row (the execute).
  t[QStringLiteral("preparación")] = segundos(preparacion);
  t[QStringLiteral("ejecución")] = segundos(ejecucion);
  return t;
}

// ---------------------------------------------------------------------------
// The same statements straight through sqlite3: the plain floor.

struct Paso {
  enum Tipo {
    Sql,
    Si,
    Iniciar,
    Confirmar,
    Deshacer,
    ApagarDisparadores,
    EncenderDisparadores,
    Detener
  } tipo = Sql;
  QByteArray sql; // Sql: the text; Si: the condition
  bool usaTranCount = false;
  QString tabla;            // triggers
  std::vector<Paso> cuerpo; // Si: what runs when the condition holds
};

// " (a, b ...)": the columns an INSERT without a list fills when the table
// has an identity column, as the engine completes such an INSERT.
QString columnasSinIdentidad(const Base &b, const QString &tabla) {
  const auto sql =
      b.filas("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {tabla});
  if (sql.isEmpty() || !sql[0][0].contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
    return {};
  QStringList nombres;
  bool identidad = false;
  for (const QStringList &c : b.filas("SELECT name, pk, type, hidden FROM pragma_table_xinfo(?1)", {tabla})) {
    if (c[3] != QLatin1String("0"))
      continue;
    if (c[1] == QLatin1String("1") && c[2].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
      identidad = true;
      continue;
    }
    QString n = c[0];
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    nombres << QLatin1Char('"') + n + QLatin1Char('"');
  }
  if (!identidad || nombres.isEmpty())
    return {};
  return QStringLiteral(" (") + nombres.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void traducir(const Base &b, const std::vector<sq::Statement> &lista, std::vector<Paso> &out) {
  for (const sq::Statement &st : lista) {
    auto piezas = [&](std::vector<Paso> &destino) {
      for (const sq::SqlPiece &p : st.sql) {
        Paso paso;
        QString texto = p.text;
        if (p.insertColumnsAt >= 0)
          texto.insert(p.insertColumnsAt, columnasSinIdentidad(b, st.table));
        paso.sql = texto.toUtf8();
        paso.usaTranCount = p.usesTranCount;
        destino.push_back(paso);
      }
    };
    switch (st.kind) {
    case sq::Kind::Query:
    case sq::Kind::Insert:
    case sq::Kind::Update:
    case sq::Kind::Delete:
      piezas(out);
      break;
    case sq::Kind::BeginTran:
      out.push_back({Paso::Iniciar, {}, false, {}, {}});
      break;
    case sq::Kind::CommitTran:
      out.push_back({Paso::Confirmar, {}, false, {}, {}});
      break;
    case sq::Kind::RollbackTran:
      out.push_back({Paso::Deshacer, {}, false, {}, {}});
      break;
    case sq::Kind::DisableTriggers:
    case sq::Kind::EnableTriggers: {
      if (!st.names.isEmpty())
        fallar(QStringLiteral("Disparadores con nombre: no previsto en el banco"));
      Paso p;
      p.tipo = st.kind == sq::Kind::DisableTriggers ? Paso::ApagarDisparadores : Paso::EncenderDisparadores;
      p.tabla = st.table;
      out.push_back(p);
      break;
    }
    case sq::Kind::If: {
      if (st.body.size() > 1)
        fallar(QStringLiteral("IF con ELSE: no previsto en el banco"));
      Paso p;
      p.tipo = Paso::Si;
      p.sql = st.sql[0].text.toUtf8();
      p.usaTranCount = st.sql[0].usesTranCount;
      traducir(b, {st.body[0]}, p.cuerpo);
      out.push_back(std::move(p));
      break;
    }
    case sq::Kind::Block:
      traducir(b, st.body, out);
      break;
    case sq::Kind::RaiseError:
    case sq::Kind::Return:
      // Only a pair's guard raises and returns, when the accounts changed
      // under it: that never happens to the bench's own copy.
      out.push_back({Paso::Detener, {}, false, {}, {}});
      break;
    case sq::Kind::SetOption:
    case sq::Kind::NoOp:
      break;
    default:
      fallar(QStringLiteral("Sentencia no prevista en el banco: %1").arg(st.source.left(120)));
    }
  }
}

std::vector<Paso> traducirTexto(const Base &b, const QString &texto) {
  const sq::TsqlTraductor traductor;
  std::vector<Paso> pasos;
  for (const sq::Batch &lote : traductor.analizar(texto)) {
    if (lote.failed)
      fallar(QStringLiteral("El traductor rechaza el lote: %1").arg(lote.message));
    traducir(b, lote.statements, pasos);
  }
  return pasos;
}

class Crudo {
public:
  explicit Crudo(const Base &b) : b_(b) {}

  void correr(const std::vector<Paso> &pasos) {
    for (const Paso &p : pasos) {
      switch (p.tipo) {
      case Paso::Sql:
        paso(p);
        break;
      case Paso::Si:
        if (paso(p))
          correr(p.cuerpo);
        break;
      case Paso::Iniciar:
        if (nivel_++ == 0)
          b_.exec("BEGIN");
        break;
      case Paso::Confirmar:
        if (nivel_ == 0)
          fallar(QStringLiteral("COMMIT sin BEGIN"));
        if (--nivel_ == 0)
          b_.exec("COMMIT");
        break;
      case Paso::Deshacer:
        if (nivel_ > 0)
          b_.exec("ROLLBACK");
        nivel_ = 0;
        break;
      case Paso::Detener:
        fallar(QStringLiteral("La guarda de un par se disparó en la copia del banco"));
      case Paso::ApagarDisparadores: {
        // Kept aside and dropped, as one step.
        b_.exec("SAVEPOINT banco_trg");
        auto &guardados = apagados_[p.tabla.toUpper()];
        for (const QStringList &t :
             b_.filas("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE "
                      "NOCASE",
                      {p.tabla})) {
          guardados.push_back(t[1].toUtf8());
          QString n = t[0];
          n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
          b_.exec("DROP TRIGGER \"" + n.toUtf8() + '"');
        }
        b_.exec("RELEASE banco_trg");
        break;
      }
      case Paso::EncenderDisparadores: {
        b_.exec("SAVEPOINT banco_trg");
        auto &guardados = apagados_[p.tabla.toUpper()];
        for (const QByteArray &sql : guardados)
          b_.exec(sql);
        guardados.clear();
        b_.exec("RELEASE banco_trg");
        break;
      }
      }
    }
  }

private:
  // Prepares, runs and finalizes one statement; the first column of its
  // last row, for a condition.
  bool paso(const Paso &p) {
    sqlite3_stmt *s = b_.preparar(p.sql);
    if (p.usaTranCount)
      sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, "$zv_trancount"), nivel_);
    qint64 v = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
      b_.error(p.sql);
    return v != 0;
  }

  const Base &b_;
  int nivel_ = 0;
  std::map<QString, std::vector<QByteArray>> apagados_;
};

Tiempos correrCrudo(const QString &carpeta, const std::vector<Par> &pares) {
  std::optional<Base> b(std::in_place, archivoDemo(carpeta));
  // Translated before the clock starts.
  std::vector<std::vector<Paso>> consultas, lotes;
  for (const Par &par : pares) {
    consultas.push_back(traducirTexto(*b, app::ConsultaExistencia(par.datos.nvo)));
    lotes.push_back(traducirTexto(*b, par.lote));
  }
  const Cronometro traducir;
  for (const Par &par : pares)
    (void)sq::TsqlTraductor().analizar(par.lote);
  const double traduccion = traducir.pared();
  Crudo crudo(*b);
  Reloj::duration consulta{}, lote{};
  const Cronometro reloj;
  for (std::size_t i = 0; i < pares.size(); ++i) {
    const auto a = Reloj::now();
    crudo.correr(consultas[i]);
    const auto c = Reloj::now();
    crudo.correr(lotes[i]);
    const auto d = Reloj::now();
    consulta += c - a;
    lote += d - c;
  }
  b.reset();
  Tiempos t;
  t[QStringLiteral("procesador")] = reloj.procesador();
  t[QStringLiteral("pared")] = reloj.pared();
  t[QStringLiteral("consulta")] = segundos(consulta);
  t[QStringLiteral("lote")] = segundos(lote);
  // Analysing the batches: what the engine adds on each execute.
  t[QStringLiteral("traducción")] = traduccion;
  return t;
}

// ---------------------------------------------------------------------------
// The tuned floor.

struct AjustesAfinado {
  // Measured at 100000 and 1000000 lines, 20 pairs. A cache that holds
  // what a pair touches saves a fifth of the processor time over 64 MB;
  // memory-mapped reads added nothing with it (and 120 MB of memory);
  // checkpointing every 100000 WAL pages (about 400 MB) beat every 1000 or
  // 10000 and matched checkpointing only at the close, which lets the WAL
  // grow without bound; temporary storage in memory beat files. UPDATE OR
  // ROLLBACK alone still has SQLite keep its statement journal, as the
  // length checks call length(); with the checks off as well (the codes
  // checked up front, see correrAfinado) the journal goes, and a recode of
  // 1000000 lines takes some 15% less.
  int cacheKb = 262144;      // PRAGMA cache_size, in KB
  qint64 mmapBytes = 0;      // PRAGMA mmap_size
  int puntoControl = 100000; // PRAGMA wal_autocheckpoint, in pages; 0: only at the close
  int temporal = 2;          // PRAGMA temp_store (2: memory)

  QString texto() const {
    return QStringLiteral("cache=%1,mmap=%2,wal=%3,temp=%4")
        .arg(cacheKb)
        .arg(mmapBytes)
        .arg(puntoControl)
        .arg(temporal);
  }
  static std::optional<AjustesAfinado> leer(const QString &texto) {
    AjustesAfinado a;
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QStringList kv = parte.split(QLatin1Char('='));
      bool ok = kv.size() == 2;
      const qint64 v = ok ? kv[1].toLongLong(&ok) : 0;
      if (!ok || v < 0)
        return std::nullopt;
      if (kv[0] == QLatin1String("cache") && v <= std::numeric_limits<int>::max())
        a.cacheKb = int(v);
      else if (kv[0] == QLatin1String("mmap"))
        a.mmapBytes = v;
      else if (kv[0] == QLatin1String("wal") && v <= std::numeric_limits<int>::max())
        a.puntoControl = int(v);
      else if (kv[0] == QLatin1String("temp") && v <= 2)
        a.temporal = int(v);
      else
        return std::nullopt;
    }
    return a;
  }
};

// One statement prepared once and run once per pair, with ?1 the current
// code and ?2 the new one (and ?3 a key, for the settings).
class Sentencia {
public:
  Sentencia(sqlite3 *db, const QByteArray &sql) : db_(db), sql_(sql) {
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr) !=
        SQLITE_OK)
      error();
    parametros_ = sqlite3_bind_parameter_count(s_);
  }
  ~Sentencia() { sqlite3_finalize(s_); }
  Sentencia(const Sentencia &) = delete;
  Sentencia &operator=(const Sentencia &) = delete;

  // Binds what the statement takes of `valores` and steps it to its end;
  // the first column of the first row, if any.
  qint64 correr(std::initializer_list<const QByteArray *> valores) {
    int i = 0;
    for (const QByteArray *v : valores)
      if (++i <= parametros_)
        sqlite3_bind_text(s_, i, v->constData(), int(v->size()), SQLITE_STATIC);
    qint64 primero = 0;
    bool hay = false;
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW)
      if (!hay) {
        hay = true;
        primero = sqlite3_column_int64(s_, 0);
      }
    if (rc != SQLITE_DONE)
      error();
    sqlite3_reset(s_);
    return primero;
  }

private:
  [[noreturn]] void error() const {
    fallar(QStringLiteral("SQLite: %1\n  en: %2")
               .arg(QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromUtf8(sql_.left(300))));
  }
  sqlite3 *db_;
  QByteArray sql_;
  sqlite3_stmt *s_ = nullptr;
  int parametros_ = 0;
};

Tiempos correrAfinado(const QString &carpeta, const std::vector<Par> &pares, const AjustesAfinado &ajustes) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(archivoDemo(carpeta)).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const QString m = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sin memoria");
    sqlite3_close_v2(db);
    fallar(QStringLiteral("No se pudo abrir %1: %2").arg(archivoDemo(carpeta), m));
  }
  auto exec = [&](const QByteArray &sql) {
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      const QString m = QString::fromUtf8(msg ? msg : "");
      sqlite3_free(msg);
      fallar(QStringLiteral("SQLite: %1\n  en: %2").arg(m, QString::fromUtf8(sql)));
    }
  };
  sqlite3_busy_timeout(db, 30000);
  {
    // The connection's trigger switch silences every trigger, so the floor
    // is the same recode only while the journal's are the only ones.
    Sentencia otros(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name <> "
                        "'MV_ASIENTOS' COLLATE NOCASE");
    if (otros.correr({}) != 0)
      fallar(QStringLiteral("La demo tiene disparadores fuera de MV_ASIENTOS: el piso afinado no los prevé"));
  }

  // The declared length of every column the recode writes a new code to
  // (MA_CUENTAS.CODIGO, the referencing columns, TA_CONFIGURACION.VALOR).
  qint64 largoMinimo = std::numeric_limits<qint64>::max();
  {
    Sentencia largo(db,
                    "SELECT CAST(substr(type, instr(type, '(') + 1) AS INTEGER) FROM pragma_table_info(?1) "
                    "WHERE name = ?2 COLLATE NOCASE AND instr(type, '(') > 0");
    std::vector<std::pair<QByteArray, QByteArray>> escritas{{"MA_CUENTAS", "CODIGO"},
                                                            {"TA_CONFIGURACION", "VALOR"}};
    for (const app::PasoTabla &p : app::PasosTablas())
      if (p.condicion != app::CondicionPaso::ConSucursal)
        escritas.emplace_back(p.tabla.toUtf8(), p.columna.toUtf8());
    for (const auto &[t, c] : escritas) {
      const qint64 n = largo.correr({&t, &c});
      if (n > 0)
        largoMinimo = std::min(largoMinimo, n);
    }
  }
  // Codes checked here against every length: then SQLite need not check
  // them, and with no check calling length() and a failure rolling back the
  // whole pair (OR ROLLBACK), it keeps no copy of the pages an UPDATE
  // changes to undo that statement alone.
  bool codigosCaben = true;
  for (const Par &par : pares)
    codigosCaben = codigosCaben && par.datos.nvo.toUcs4().size() <= largoMinimo;
  const QByteArray actualizar = codigosCaben ? "UPDATE OR ROLLBACK " : "UPDATE ";

  const Cronometro reloj;
  if (codigosCaben)
    exec("PRAGMA ignore_check_constraints=ON");
  exec("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA temp_store=" +
       QByteArray::number(ajustes.temporal) + "; PRAGMA cache_size=-" + QByteArray::number(ajustes.cacheKb) +
       "; PRAGMA mmap_size=" + QByteArray::number(ajustes.mmapBytes) +
       "; PRAGMA wal_autocheckpoint=" + QByteArray::number(ajustes.puntoControl));
  int apagados = -1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &apagados);
  if (apagados != 0)
    fallar(QStringLiteral("SQLite no apagó los disparadores de la conexión"));

  QByteArray columnas;
  {
    sqlite3_stmt *s = nullptr;
    const char *sql =
        "SELECT group_concat('\"' || name || '\"', ',') FROM (SELECT name FROM "
        "pragma_table_info('MA_CUENTAS') WHERE upper(name) NOT IN ('ID', 'CODIGO') ORDER BY cid)";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW)
      fallar(QStringLiteral("No se leyeron las columnas de MA_CUENTAS: %1").arg(sqlite3_errmsg(db)));
    columnas = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  {
    Sentencia comenzar(db, "BEGIN IMMEDIATE"), confirmar(db, "COMMIT"), deshacer(db, "ROLLBACK");
    // The accounts as the pair was built for: the current one there, the
    // new one there exactly when it is a merge.
    Sentencia guarda(db, "SELECT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = ?1) + 2 * EXISTS (SELECT 1 "
                         "FROM MA_CUENTAS WHERE CODIGO = ?2)");
    Sentencia copiar(db, "INSERT INTO MA_CUENTAS (CODIGO," + columnas + ") SELECT ?2," + columnas +
                             " FROM MA_CUENTAS WHERE CODIGO = ?1");
    // The referencing columns in the batch's order; those of a new
    // account's own data only when the pair is not a merge.
    std::vector<std::pair<std::unique_ptr<Sentencia>, bool>> columnasRef;
    for (const app::PasoTabla &p : app::PasosTablas()) {
      if (p.condicion == app::CondicionPaso::ConSucursal)
        continue;
      const QByteArray t = p.tabla.toUtf8(), c = p.columna.toUtf8();
      columnasRef.emplace_back(
          std::make_unique<Sentencia>(db, actualizar + t + " SET " + c + " = ?2 WHERE " + c + " = ?1"),
          p.condicion == app::CondicionPaso::NvoNoExiste);
    }
    Sentencia clave(db, actualizar + "TA_CONFIGURACION SET VALOR = ?2 WHERE CLAVE = ?3 AND VALOR = ?1");
    std::vector<QByteArray> claves;
    for (const QString &k : app::ClavesConfiguracion())
      claves.push_back(k.toUtf8());
    Sentencia borrarAdicional(db, "DELETE FROM MA_CUENTASADIC WHERE CODIGO = ?1");
    Sentencia borrarCuenta(db, "DELETE FROM MA_CUENTAS WHERE CODIGO = ?1");

    for (const Par &par : pares) {
      const QByteArray act = par.datos.act.toUtf8(), nvo = par.datos.nvo.toUtf8();
      comenzar.correr({});
      const qint64 hay = guarda.correr({&act, &nvo});
      if (hay != (par.fusion ? 3 : 1)) {
        deshacer.correr({});
        fallar(QStringLiteral("La guarda de %1 se disparó en la copia del piso afinado").arg(par.datos.act));
      }
      if (!par.fusion)
        copiar.correr({&act, &nvo});
      for (auto &[s, soloNueva] : columnasRef)
        if (!soloNueva || !par.fusion)
          s->correr({&act, &nvo});
      for (const QByteArray &k : claves)
        clave.correr({&act, &nvo, &k});
      borrarAdicional.correr({&act});
      borrarCuenta.correr({&act});
      confirmar.correr({});
    }
  }
  if (sqlite3_close(db) != SQLITE_OK)
    fallar(QStringLiteral("No se pudo cerrar la copia del piso afinado: %1").arg(sqlite3_errmsg(db)));
  Tiempos t;
  t[QStringLiteral("procesador")] = reloj.procesador();
  t[QStringLiteral("pared")] = reloj.pared();
  return t;
}

// ---------------------------------------------------------------------------
// Digests of the copies.

quint64 mezclar(quint64 h, const void *datos, int n) {
  const auto *p = static_cast<const unsigned char *>(datos);
  for (int i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Row count and a digest of every value of a table, in rowid order.
QPair<qint64, quint64> huella(const Base &b, const QString &tabla) {
  QString n = tabla;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  sqlite3_stmt *s = b.preparar("SELECT * FROM \"" + n.toUtf8() + "\" ORDER BY rowid");
  const int columnas = sqlite3_column_count(s);
  quint64 h = 14695981039346656037ull;
  qint64 filas = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++filas;
    for (int c = 0; c < columnas; ++c) {
      const unsigned char tipo = static_cast<unsigned char>(sqlite3_column_type(s, c));
      h = mezclar(h, &tipo, 1);
      if (tipo == SQLITE_NULL)
        continue;
      const void *v = sqlite3_column_blob(s, c);
      const int largo = sqlite3_column_bytes(s, c);
      h = mezclar(h, &largo, int(sizeof largo));
      if (largo > 0)
        h = mezclar(h, v, largo);
    }
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE)
    b.error("SELECT * FROM " + n.toUtf8());
  return {filas, h};
}

// ---------------------------------------------------------------------------
// The copies must hold the same data, and the recode must have happened.

struct Estado {
  QVector<QStringList> esquema;
  std::map<QString, QPair<qint64, quint64>> tablas;
  qint64 disparadores = 0; // on MV_ASIENTOS
};

Estado estado(const Base &b) {
  Estado e;
  e.esquema = b.filas("SELECT type, name, tbl_name, sql FROM sqlite_master "
                      "WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name");
  for (const QStringList &t : b.filas("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    e.tablas[t[0]] = huella(b, t[0]);
  e.disparadores = b.entero("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                            "'MV_ASIENTOS' COLLATE NOCASE");
  return e;
}

const char *const Lados[] = {"motor", "crudo", "afinado"};

void comparar(const std::map<QString, QString> &copias, const std::vector<Par> &pares,
              qint64 disparadoresBase) {
  QStringList diferencias;
  std::map<QString, Estado> estados;
  for (const auto &[lado, carpeta] : copias) {
    estados[lado] = estado(Base(archivoDemo(carpeta)));
    if (estados[lado].disparadores != disparadoresBase)
      diferencias << QStringLiteral("los disparadores de MV_ASIENTOS no volvieron en la copia %1").arg(lado);
  }
  const Estado &m = estados.at(QStringLiteral("motor"));
  for (const auto &[lado, e] : estados) {
    if (lado == QLatin1String("motor"))
      continue;
    if (e.esquema != m.esquema)
      diferencias << QStringLiteral("los objetos del esquema (motor y %1)").arg(lado);
    for (const auto &[tabla, h] : m.tablas) {
      const auto otra = e.tablas.find(tabla);
      if (otra == e.tablas.end() || otra->second != h)
        diferencias << QStringLiteral("%1 (%2 filas en el motor, %3 en %4, contenido distinto)")
                           .arg(tabla)
                           .arg(h.first)
                           .arg(otra == e.tablas.end() ? -1 : otra->second.first)
                           .arg(lado);
    }
  }
  // The recode itself, checked on the engine's copy.
  const Base a(archivoDemo(copias.at(QStringLiteral("motor"))));
  for (const Par &par : pares) {
    const QString &act = par.datos.act, &nvo = par.datos.nvo;
    if (a.entero("SELECT count(*) FROM MA_CUENTAS WHERE CODIGO = ?1", {act}) != 0 ||
        a.entero("SELECT count(*) FROM MV_ASIENTOS WHERE CUENTA = ?1 OR CABCUENTA = ?1", {act}) != 0)
      diferencias << QStringLiteral("el código %1 sigue en MA_CUENTAS o MV_ASIENTOS").arg(act);
    if (a.entero("SELECT count(*) FROM MA_CUENTAS WHERE CODIGO = ?1", {nvo}) != 1)
      diferencias << QStringLiteral("el código %1 no quedó una vez en MA_CUENTAS").arg(nvo);
    const qint64 esperados = par.renglonesAct + (par.fusion ? par.renglonesNvo : 0);
    const qint64 hay = a.entero("SELECT count(*) FROM MV_ASIENTOS WHERE CUENTA = ?1", {nvo});
    if (hay != esperados)
      diferencias
          << QStringLiteral("%1 tiene %2 renglones, se esperaban %3").arg(nvo).arg(hay).arg(esperados);
  }
  if (!diferencias.isEmpty())
    fallar(QStringLiteral("LAS COPIAS DIFIEREN: ") + diferencias.join(QStringLiteral("; ")));
}

// ---------------------------------------------------------------------------
// A measurement: rounds of the three sides, each in its own process.

struct Opciones {
  int asientos = 1000000;
  int pares = 20;
  int repeticiones = 5;
  bool curva = false;
  bool sinRenglones = false;
  int hasta = 5000000;
  bool importacion = false;
  int cuentas = 10000;
  QString programa;
  QString carpeta;
  AjustesAfinado afinado;
};

struct Ronda {
  std::map<QString, Tiempos> tiempos;
  std::map<QString, double> memoriaMb;
};

struct Medida {
  int renglones = 0;
  int pares = 0;
  int fusiones = 0;
  qint64 movidos = 0; // journal lines whose account changes
  std::vector<Ronda> rondas;

  double tiempo(const QString &lado, const QString &clave) const {
    std::vector<double> v;
    for (const Ronda &r : rondas)
      v.push_back(r.tiempos.at(lado).value(clave));
    return mediana(v);
  }
  // The median of each round's own ratio.
  double razon(const QString &a, const QString &b, const QString &clave) const {
    std::vector<double> v;
    for (const Ronda &r : rondas) {
      const double y = r.tiempos.at(b).value(clave);
      v.push_back(y > 0 ? r.tiempos.at(a).value(clave) / y : 0.0);
    }
    return mediana(v);
  }
  double memoria(const QString &lado) const {
    double m = 0;
    for (const Ronda &r : rondas)
      m = std::max(m, r.memoriaMb.at(lado));
    return m;
  }
};

Tiempos leerTiempos(const QString &archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    fallar(QStringLiteral("No se pudo leer %1").arg(archivo));
  Tiempos t;
  QTextStream s(&f);
  while (!s.atEnd()) {
    const QStringList kv = s.readLine().split(QLatin1Char('\t'));
    if (kv.size() == 2)
      t[kv[0]] = kv[1].toDouble();
  }
  if (!t.contains(QStringLiteral("procesador")))
    fallar(QStringLiteral("%1 no trae tiempos").arg(archivo));
  return t;
}

// The engine may leave a lasting mark on a file the first time it switches
// its triggers (their switchable form): a copy of the demo gets it here,
// once, so that every side starts from the same schema and none pays for it.
QString prepararDemo(const QString &carpeta, const QString &base) {
  const QString dir = QDir(carpeta).filePath(QStringLiteral("preparada"));
  copiarDemo(base, dir);
  auto cnn = conectar(dir);
  for (const char *sql : {"BEGIN TRANSACTION", "ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL",
                          "ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL", "COMMIT TRANSACTION"})
    cnn->execute(QString::fromLatin1(sql));
  cnn->close();
  return dir;
}

Medida medir(const QString &carpeta, const QString &demo, int renglones, const Opciones &o) {
  const QString base = prepararDemo(carpeta, demo);
  const std::vector<Par> pares = elegirPares(base, o.pares, o.sinRenglones);
  const QString archivoPares = QDir(carpeta).filePath(QStringLiteral("pares.bin"));
  guardarPares(archivoPares, pares);
  qint64 disparadores = 0;
  {
    Base b(archivoDemo(base));
    disparadores = b.entero("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                            "'MV_ASIENTOS' COLLATE NOCASE");
  }
  Medida m;
  m.renglones = renglones;
  m.pares = o.pares;
  for (const Par &par : pares) {
    m.movidos += par.renglonesAct;
    m.fusiones += par.fusion;
  }
  std::map<QString, QString> copias;
  for (const char *lado : Lados)
    copias[QLatin1String(lado)] = QDir(carpeta).filePath(QLatin1String(lado));
  for (int r = 0; r < o.repeticiones; ++r) {
    for (const auto &[lado, dir] : copias)
      copiarDemo(base, dir);
    Ronda ronda;
    QStringList orden;
    const int n = int(std::size(Lados));
    for (int i = 0; i < n; ++i)
      orden << QLatin1String(Lados[(r + i) % n]);
    for (const QString &lado : orden) {
      // No side pays for writing back what came before it.
      ::sync();
      const QString resultado = QDir(carpeta).filePath(QStringLiteral("tiempos-%1.txt").arg(lado));
      const Hijo h =
          lanzar({QCoreApplication::applicationFilePath(), QStringLiteral("--lado"), lado,
                  QStringLiteral("--copia"), copias.at(lado), QStringLiteral("--archivo-pares"), archivoPares,
                  QStringLiteral("--resultado"), resultado, QStringLiteral("--afinado"), o.afinado.texto()},
                 {}, QDir(carpeta).filePath(QStringLiteral("errores-%1.txt").arg(lado)));
      ronda.tiempos[lado] = leerTiempos(resultado);
      ronda.memoriaMb[lado] = h.memoriaMb;
    }
    comparar(copias, pares, disparadores);
    auto t = [&](const char *lado, const char *clave) {
      return ronda.tiempos.at(QLatin1String(lado)).value(QLatin1String(clave));
    };
    std::printf("  N=%d P=%d ronda %d (%s): procesador/pared/MB motor %.3f/%.3f/%.0f, crudo %.3f/%.3f/%.0f, "
                "afinado %.3f/%.3f/%.0f; motor/afinado %.3f, motor/crudo %.3f; datos idénticos\n",
                renglones, o.pares, r + 1, qPrintable(orden.join(QStringLiteral(", "))),
                t("motor", "procesador"), t("motor", "pared"), ronda.memoriaMb.at(QStringLiteral("motor")),
                t("crudo", "procesador"), t("crudo", "pared"), ronda.memoriaMb.at(QStringLiteral("crudo")),
                t("afinado", "procesador"), t("afinado", "pared"),
                ronda.memoriaMb.at(QStringLiteral("afinado")),
                t("motor", "procesador") / std::max(1e-9, t("afinado", "procesador")),
                t("motor", "procesador") / std::max(1e-9, t("crudo", "procesador")));
    std::fflush(stdout);
    m.rondas.push_back(std::move(ronda));
  }
  for (const auto &[lado, dir] : copias)
    QDir(dir).removeRecursively();
  QDir(base).removeRecursively();
  return m;
}

void informar(const Medida &m, const AjustesAfinado &ajustes) {
  const QString pc = QStringLiteral("procesador"), pa = QStringLiteral("pared");
  std::printf(
      "\nN = %d renglones, P = %d pares (%d fusiones), %lld renglones cambian de cuenta; mediana de %d "
      "rondas\n",
      m.renglones, m.pares, m.fusiones, static_cast<long long>(m.movidos), int(m.rondas.size()));
  std::printf("  %-9s %13s %10s %15s %18s\n", "", "procesador s", "pared s", "memoria máx MB",
              "procesador ms/par");
  for (const char *lado : Lados)
    std::printf("  %-9s %13.3f %10.3f %15.1f %18.2f\n", lado, m.tiempo(QLatin1String(lado), pc),
                m.tiempo(QLatin1String(lado), pa), m.memoria(QLatin1String(lado)),
                1000 * m.tiempo(QLatin1String(lado), pc) / m.pares);
  std::printf("  motor (pared): consulta, columnas y lote %.3f, ejecución %.3f\n",
              m.tiempo(QStringLiteral("motor"), QStringLiteral("preparación")),
              m.tiempo(QStringLiteral("motor"), QStringLiteral("ejecución")));
  std::printf("  crudo (pared): consulta %.3f, lote %.3f; traducir los lotes (lo que el motor hace en cada "
              "execute) %.3f\n",
              m.tiempo(QStringLiteral("crudo"), QStringLiteral("consulta")),
              m.tiempo(QStringLiteral("crudo"), QStringLiteral("lote")),
              m.tiempo(QStringLiteral("crudo"), QStringLiteral("traducción")));
  std::printf("  afinado: %s\n", qPrintable(ajustes.texto()));
  const double af = m.razon(QStringLiteral("motor"), QStringLiteral("afinado"), pc);
  const double cr = m.razon(QStringLiteral("motor"), QStringLiteral("crudo"), pc);
  std::printf("  razón (mediana de las rondas)  procesador   pared\n");
  std::printf("  motor/afinado                  %10.3f %7.3f   meta <= 1.10: %s\n", af,
              m.razon(QStringLiteral("motor"), QStringLiteral("afinado"), pa),
              af <= 1.10 ? "cumple" : "NO cumple");
  std::printf("  motor/crudo                    %10.3f %7.3f   meta <= 0.667 (1.5 veces más rápido): %s\n",
              cr, m.razon(QStringLiteral("motor"), QStringLiteral("crudo"), pa),
              cr <= 1 / 1.5 ? "cumple" : "NO cumple");
  std::fflush(stdout);
}

void tabla(const char *titulo, const std::vector<Medida> &medidas, const QString &clave) {
  std::printf("\n%s\n", titulo);
  // The same accounts at every N: their lines grow with N, so a flat time
  // per 1000 moved lines says the cost follows the lines moved.
  std::printf("  %9s %9s | %-29s | %-29s | %-15s\n", "", "", "ms por par", "ms por 1000 renglones movidos",
              "razón (mediana)");
  std::printf("  %9s %9s | %9s %9s %9s | %9s %9s %9s | %7s %7s\n", "N", "movidos", "motor", "crudo",
              "afinado", "motor", "crudo", "afinado", "m/afin", "m/crudo");
  for (const Medida &m : medidas) {
    std::printf("  %9d %9lld |", m.renglones, static_cast<long long>(m.movidos));
    for (const char *lado : Lados)
      std::printf(" %9.2f", 1000 * m.tiempo(QLatin1String(lado), clave) / m.pares);
    std::printf(" |");
    for (const char *lado : Lados)
      std::printf(" %9.3f",
                  m.movidos > 0 ? 1e6 * m.tiempo(QLatin1String(lado), clave) / double(m.movidos) : 0.0);
    std::printf(" | %7.3f %7.3f\n", m.razon(QStringLiteral("motor"), QStringLiteral("afinado"), clave),
                m.razon(QStringLiteral("motor"), QStringLiteral("crudo"), clave));
  }
  std::fflush(stdout);
}

// One side, in the process the measurement started for it.
int correrLado(const QString &lado, const QString &copia, const QString &archivoPares,
               const QString &resultado, const AjustesAfinado &ajustes) {
  const std::vector<Par> pares = leerPares(archivoPares);
  Tiempos t;
  if (lado == QLatin1String("motor"))
    t = correrMotor(copia, pares);
  else if (lado == QLatin1String("crudo"))
    t = correrCrudo(copia, pares);
  else if (lado == QLatin1String("afinado"))
    t = correrAfinado(copia, pares, ajustes);
  else
    fallar(QStringLiteral("Lado desconocido: %1").arg(lado));
  QFile f(resultado);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    fallar(QStringLiteral("No se pudo escribir %1").arg(resultado));
  QTextStream s(&f);
  for (auto i = t.cbegin(); i != t.cend(); ++i)
    s << i.key() << '\t' << QString::number(i.value(), 'g', 10) << '\n';
  return 0;
}

// ---------------------------------------------------------------------------
// The import: the real program in batch mode over a chart of C accounts.

// Adds leaf accounts as the demo writes its own (level 4 under the demo's
// level-3 accounts, with their group and type) until the chart holds
// `cuentas`.
void agrandarPlan(const QString &archivo, int cuentas) {
  Base b(archivo);
  const auto padres = b.filas("SELECT CODIGO, Rubro, Tipo FROM MA_CUENTAS WHERE Nivel = 3 ORDER BY CODIGO");
  qint64 hay = b.entero("SELECT count(*) FROM MA_CUENTAS");
  b.exec("BEGIN");
  sqlite3_stmt *s = b.preparar(
      "INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, Descripcion, Imputable, Nivel, Rubro, Tipo, Moneda, "
      "AjustaInflacion, CentroCosto, Confidencial, FechaAlta, Observaciones) "
      "VALUES (?1, ?2, 1, 4, ?3, ?4, 'ARS', ?5, ?6, 0, '2020-01-01 00:00:00', NULL)");
  for (int k = 100; k <= 999 && hay < cuentas; ++k)
    for (int i = 0; i < padres.size() && hay < cuentas; ++i) {
      const QStringList &p = padres[i];
      const QByteArray codigo = (p[0] + QStringLiteral(".%1").arg(k, 3, 10, QLatin1Char('0'))).toUtf8();
      const QByteArray descripcion = QStringLiteral("Cuenta agregada %1").arg(codigo).toUtf8();
      const QByteArray rubro = p[1].toUtf8(), tipo = p[2].toUtf8();
      sqlite3_bind_text(s, 1, codigo.constData(), int(codigo.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, descripcion.constData(), int(descripcion.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 3, rubro.constData(), int(rubro.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, tipo.constData(), int(tipo.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 5, codigo.startsWith("1.2.01") || codigo.startsWith("3.1") ? 1 : 0);
      sqlite3_bind_int(s, 6, codigo.startsWith("5.2") ? 1 : 0);
      if (sqlite3_step(s) != SQLITE_DONE) {
        sqlite3_finalize(s);
        b.error("INSERT INTO MA_CUENTAS");
      }
      hay += sqlite3_changes(b.handle());
      sqlite3_reset(s);
    }
  sqlite3_finalize(s);
  b.exec("COMMIT");
  if (hay < cuentas)
    fallar(QStringLiteral("El plan llegó a %1 cuentas, no a %2").arg(hay).arg(cuentas));
}

int importacion(const QString &carpeta, const Opciones &o) {
  QString programa = o.programa;
  if (programa.isEmpty())
    programa =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../recodificador"));
  programa = QFileInfo(programa).absoluteFilePath();
  if (!QFileInfo(programa).isExecutable())
    fallar(QStringLiteral("No está el programa %1 (--programa)").arg(programa));
  const QString base = baseDemo(carpeta, o.asientos);
  const QString dir = QDir(carpeta).filePath(QStringLiteral("importacion-%1").arg(o.cuentas));
  copiarDemo(base, dir, true);
  agrandarPlan(archivoDemo(dir), o.cuentas);
  QStringList codigos;
  {
    Base b(archivoDemo(dir));
    // New leaves first: the chart's own accounts are few.
    for (const QStringList &f : b.filas("SELECT CODIGO FROM MA_CUENTAS ORDER BY Imputable DESC, ID DESC"))
      codigos << f[0];
  }
  std::vector<int> tamanos{1, 1000, 5000, 10000, o.pares};
  std::sort(tamanos.begin(), tamanos.end());
  tamanos.erase(std::unique(tamanos.begin(), tamanos.end()), tamanos.end());
  qputenv("ZV_DATOS", QFile::encodeName(dir));
  const QString conexion = QStringLiteral("@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;"
                                          "@Password=admin;");
  std::printf(
      "\nImportación: %s --lote PARES --solo-sql, plan de %d cuentas, demo de %d renglones; mediana de %d "
      "corridas\n",
      qPrintable(programa), int(codigos.size()), o.asientos, o.repeticiones);
  std::printf("  %7s %13s %10s %15s %22s\n", "pares", "procesador s", "pared s", "memoria máx MB",
              "KB por par sobre 1 par");
  double memoriaUno = 0;
  std::optional<double> diezMil; // the goal's size
  for (int p : tamanos) {
    if (p > codigos.size() || p > 100000) {
      std::printf("  %7d: no hay cuentas para tantos pares\n", p);
      continue;
    }
    const QString archivo = QDir(dir).filePath(QStringLiteral("pares-%1.txt").arg(p));
    {
      QFile f(archivo);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        fallar(QStringLiteral("No se pudo escribir %1").arg(archivo));
      QTextStream s(&f);
      for (int i = 0; i < p; ++i)
        s << codigos[i] << ','
          << QStringLiteral("9.9.%1.%2")
                 .arg(i / 1000, 2, 10, QLatin1Char('0'))
                 .arg(i % 1000, 3, 10, QLatin1Char('0'))
          << '\n';
    }
    const QString salida = QDir(dir).filePath(QStringLiteral("salida.sql"));
    const QString errores = QDir(dir).filePath(QStringLiteral("errores.txt"));
    std::vector<double> proc, pared;
    double memoria = 0;
    for (int r = 0; r < o.repeticiones; ++r) {
      const Hijo h =
          lanzar({programa, QStringLiteral("--lote"), archivo, QStringLiteral("--solo-sql"), conexion},
                 salida, errores);
      // Every pair's batch ends in a GO line.
      QFile f(salida);
      int lotes = 0;
      if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        while (!f.atEnd())
          lotes += f.readLine().trimmed() == "GO";
      if (lotes != p)
        fallar(QStringLiteral("El programa generó %1 lotes para %2 pares (ver %3)")
                   .arg(lotes)
                   .arg(p)
                   .arg(errores));
      proc.push_back(h.procesador);
      pared.push_back(h.pared);
      memoria = std::max(memoria, h.memoriaMb);
    }
    if (p == 1)
      memoriaUno = memoria;
    std::printf("  %7d %13.3f %10.3f %15.1f %22s\n", p, mediana(proc), mediana(pared), memoria,
                p > 1 && memoriaUno > 0
                    ? qPrintable(QString::number(1024 * (memoria - memoriaUno) / (p - 1), 'f', 2))
                    : "");
    std::fflush(stdout);
    if (p == 10000)
      diezMil = mediana(proc);
  }
  std::printf("  meta: 10000 pares en <= 2 s de procesador: %s\n", !diezMil          ? "no medida"
                                                                   : *diezMil <= 2.0 ? "cumple"
                                                                                     : "NO cumple");
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication qapp(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Compara la recodificación del programa con la misma hecha directamente en SQLite."));
  const QCommandLineOption ayuda({QStringLiteral("h"), QStringLiteral("ayuda"), QStringLiteral("help")},
                                 QStringLiteral("Muestra esta ayuda."));
  const QCommandLineOption asientos(QStringLiteral("asientos"),
                                    QStringLiteral("Renglones de asientos de la demo (1000000; 2000 con "
                                                   "--importacion)."),
                                    QStringLiteral("N"));
  const QCommandLineOption pares(QStringLiteral("pares"),
                                 QStringLiteral("Pares a recodificar (20; 10000 con --importacion)."),
                                 QStringLiteral("P"));
  const QCommandLineOption repeticiones(
      QStringLiteral("repeticiones"), QStringLiteral("Rondas por medida (5; 3 con --curva o --importacion)."),
      QStringLiteral("R"));
  const QCommandLineOption curva(QStringLiteral("curva"),
                                 QStringLiteral("Tiempo por par según N, de 100000 renglones a --hasta."));
  const QCommandLineOption sinRenglones(
      QStringLiteral("sin-renglones"),
      QStringLiteral(
          "Pares de cuentas que ningún renglón nombra: lo que un par cuesta aparte de sus renglones."));
  const QCommandLineOption hasta(QStringLiteral("hasta"), QStringLiteral("Último N de la curva (5000000)."),
                                 QStringLiteral("N"));
  const QCommandLineOption afinado(
      QStringLiteral("afinado"),
      QStringLiteral("Ajustes del piso afinado: cache=KB,mmap=BYTES,wal=PAGINAS,temp=0|1|2."),
      QStringLiteral("AJUSTES"));
  const QCommandLineOption carpeta(QStringLiteral("carpeta"),
                                   QStringLiteral("Carpeta de trabajo; las demos hechas allí se reutilizan."),
                                   QStringLiteral("DIR"));
  const QCommandLineOption importar(
      QStringLiteral("importacion"),
      QStringLiteral("Mide la importación del programa en modo lote con --solo-sql."));
  const QCommandLineOption cuentas(QStringLiteral("cuentas"),
                                   QStringLiteral("Cuentas del plan para --importacion (10000)."),
                                   QStringLiteral("C"));
  const QCommandLineOption programa(QStringLiteral("programa"),
                                    QStringLiteral("El recodificador para --importacion (el de la carpeta de "
                                                   "arriba)."),
                                    QStringLiteral("RUTA"));
  // The measurement's own call for one side.
  QCommandLineOption lado(QStringLiteral("lado"), QStringLiteral("Un lado."), QStringLiteral("LADO"));
  QCommandLineOption copia(QStringLiteral("copia"), QStringLiteral("Su copia."), QStringLiteral("DIR"));
  QCommandLineOption archivoPares(QStringLiteral("archivo-pares"), QStringLiteral("Sus pares."),
                                  QStringLiteral("ARCHIVO"));
  QCommandLineOption resultado(QStringLiteral("resultado"), QStringLiteral("Sus tiempos."),
                               QStringLiteral("ARCHIVO"));
  for (QCommandLineOption *x : {&lado, &copia, &archivoPares, &resultado})
    x->setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOptions({ayuda, asientos, pares, repeticiones, curva, sinRenglones, hasta, afinado, carpeta,
                     importar, cuentas, programa, lado, copia, archivoPares, resultado});

  auto uso = [&](const QString &motivo) {
    std::fprintf(stderr, "%s\n\n%s", qPrintable(motivo), qPrintable(parser.helpText()));
    return 2;
  };
  if (!parser.parse(qapp.arguments()))
    return uso(QStringLiteral("Opciones inválidas: %1").arg(parser.errorText()));
  if (parser.isSet(ayuda)) {
    std::printf("%s", qPrintable(parser.helpText()));
    return 0;
  }
  if (!parser.positionalArguments().isEmpty())
    return uso(QStringLiteral("Sobra: %1").arg(parser.positionalArguments().join(QLatin1Char(' '))));

  Opciones o;
  o.curva = parser.isSet(curva);
  o.sinRenglones = parser.isSet(sinRenglones);
  o.importacion = parser.isSet(importar);
  if (o.importacion) {
    o.asientos = zv::demo::RenglonesPorDefecto;
    o.pares = 10000;
  }
  if (o.curva || o.importacion)
    o.repeticiones = 3;
  auto numero = [&](const QCommandLineOption &opcion, int minimo, int &destino) {
    if (!parser.isSet(opcion))
      return true;
    bool ok = false;
    const int v = parser.value(opcion).toInt(&ok);
    if (!ok || v < minimo)
      return false;
    destino = v;
    return true;
  };
  if (!numero(asientos, 2, o.asientos) || !numero(pares, 1, o.pares) ||
      !numero(repeticiones, 1, o.repeticiones) || !numero(hasta, 2, o.hasta) ||
      !numero(cuentas, 1, o.cuentas))
    return uso(QStringLiteral("Un número de las opciones no vale."));
  if (parser.isSet(afinado)) {
    const auto a = AjustesAfinado::leer(parser.value(afinado));
    if (!a)
      return uso(QStringLiteral("--afinado espera cache=KB,mmap=BYTES,wal=PAGINAS,temp=0|1|2"));
    o.afinado = *a;
  }
  o.programa = parser.value(programa);
  if (parser.isSet(carpeta)) {
    if (parser.value(carpeta).isEmpty())
      return uso(QStringLiteral("--carpeta vacía"));
    o.carpeta = QDir(parser.value(carpeta)).absolutePath();
  }

  try {
    if (parser.isSet(lado))
      return correrLado(parser.value(lado), parser.value(copia), parser.value(archivoPares),
                        parser.value(resultado), o.afinado);

    std::optional<QTemporaryDir> temporal;
    QString dir = o.carpeta;
    if (dir.isEmpty()) {
      temporal.emplace();
      if (!temporal->isValid())
        fallar(QStringLiteral("No se pudo crear una carpeta temporal"));
      dir = temporal->path();
    } else if (!QDir().mkpath(dir)) {
      fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(dir));
    }
    std::printf("Carpeta de trabajo: %s\n", qPrintable(dir));
    if (o.importacion)
      return importacion(dir, o);

    const QString base = baseDemo(dir, o.asientos);
    const Medida principal = medir(dir, base, o.asientos, o);
    informar(principal, o.afinado);

    if (o.curva) {
      std::vector<Medida> porRenglones;
      for (int n : {100000, 200000, 500000, 1000000, 2000000, 5000000}) {
        if (n > o.hasta)
          continue;
        if (n == o.asientos) {
          porRenglones.push_back(principal);
          continue;
        }
        const QString otra = baseDemo(dir, n);
        porRenglones.push_back(medir(dir, otra, n, o));
        informar(porRenglones.back(), o.afinado);
      }
      tabla(qPrintable(QStringLiteral("Tiempo de procesador por par según N (P = %1)").arg(o.pares)),
            porRenglones, QStringLiteral("procesador"));
      tabla(qPrintable(QStringLiteral("Tiempo de pared por par según N (P = %1)").arg(o.pares)), porRenglones,
            QStringLiteral("pared"));
    }
    return 0;
  } catch (const zv::AppError &e) {
    std::fprintf(stderr, "ERROR %ld: %s\n", e.number(), qPrintable(e.description()));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "ERROR: %s\n", e.what());
  }
  return 1;
}
