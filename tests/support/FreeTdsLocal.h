#pragma once
// Shared by the tests that reach the SQL Server driver on this machine only:
// the driver chosen as the program chooses it, a local port with nobody (or
// a silent listener) behind it, and an open that must come back.
#include "platform/AppError.h"
#include "platform/Proveedores.h"
#include "platform/odbc/OdbcMapping.h"

#include <QDir>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>

namespace zv::test {

// ZV_ODBC_SQLSERVER and ZV_ODBC_TDS_VERSION, as the program reads them.
inline ProviderConfig configuracionSqlServerLocal() {
  return providerConfigFromEnvironment(QDir::tempPath());
}

// Empty when the driver manager knows the configured driver; otherwise why
// the test cannot run.
inline QString motivoSinDriverSqlServer(const ProviderConfig &config) {
  const QString nombre = config.odbcSqlServerDriver.trimmed();
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    return QStringLiteral("the ODBC driver manager could not be started");
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  bool hallado = false;
  SQLCHAR descripcion[256];
  SQLCHAR atributos[1024];
  SQLSMALLINT largoDescripcion = 0, largoAtributos = 0;
  SQLUSMALLINT direccion = SQL_FETCH_FIRST;
  while (!hallado &&
         SQL_SUCCEEDED(SQLDrivers(env, direccion, descripcion, sizeof descripcion, &largoDescripcion,
                                  atributos, sizeof atributos, &largoAtributos))) {
    hallado = nombre.compare(QString::fromLocal8Bit(reinterpret_cast<const char *>(descripcion)),
                             Qt::CaseInsensitive) == 0;
    direccion = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (hallado)
    return {};
  return QStringLiteral("the ODBC driver \"%1\" is not registered with unixODBC (run scripts/instalar.sh, "
                        "or name another with ZV_ODBC_SQLSERVER)")
      .arg(nombre);
}

// A port of 127.0.0.1 taken from the system. Without `escucha` the socket is
// closed at once, so nothing listens there; with it the socket listens and
// never accepts: the connection is made and no server ever answers.
class PuertoLocal {
public:
  explicit PuertoLocal(bool escucha) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
      return;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&dir), &largo) != 0 ||
        (escucha && ::listen(fd_, 4) != 0)) {
      cerrar();
      return;
    }
    numero_ = ntohs(dir.sin_port);
    if (!escucha)
      cerrar();
  }
  ~PuertoLocal() { cerrar(); }
  PuertoLocal(const PuertoLocal &) = delete;
  PuertoLocal &operator=(const PuertoLocal &) = delete;
  int numero() const { return numero_; }

private:
  void cerrar() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  int numero_ = 0;
};

// Runs `abrir` and gives back its failure. An open that has not come back
// after far longer than any login time-out is a hang: the test program stops
// there, as waiting on would never end.
template <class F> std::optional<AppError> fallaQueVuelve(F abrir) {
  auto resultado = std::async(std::launch::async, [&]() -> std::optional<AppError> {
    try {
      abrir();
    } catch (const AppError &e) {
      return e;
    }
    return std::nullopt;
  });
  if (resultado.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
    std::fprintf(stderr, "The open did not come back within 3 minutes: it hangs.\n");
    std::abort();
  }
  return resultado.get();
}

inline std::optional<AppError> fallaAlAbrir(ado::Connection &cn, const QString &cadena) {
  return fallaQueVuelve([&] { cn.open(cadena); });
}

} // namespace zv::test
