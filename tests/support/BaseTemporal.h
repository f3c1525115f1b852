#pragma once
// A fresh database of the embedded engine, created in a temporary folder
// through the engine's own CREATE DATABASE and left open, for the engine's
// tests.
#include "platform/Proveedores.h"
#include "platform/sqlite/ConexionSqlite.h"
#include "platform/sqlite/Intercalacion.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace zv::test {

class BaseTemporal : public ::testing::Test {
protected:
  QTemporaryDir dir;
  ProviderConfig config;
  std::unique_ptr<sqlite::ConexionSqlite> cn;

  // Creates database `nombre` and opens it with `cadena`.
  void crear(const QString &nombre, const QString &cadena) {
    ASSERT_TRUE(dir.isValid());
    config.dataFolder = dir.path();
    cn = std::make_unique<sqlite::ConexionSqlite>(config);
    cn->open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;UId=sa;Pwd=;"));
    cn->execute(QStringLiteral("CREATE DATABASE ") + nombre);
    cn->close();
    cn->open(cadena);
  }
  QString archivo(const QString &nombre) const { return dir.filePath(nombre + QStringLiteral(".sqlite")); }

  // Runs SQL straight on a database file, through a handle of its own with
  // the engine's comparison rules: each row as "a|b", or "ERROR: ..." when
  // the text does not prepare.
  static QStringList crudoEn(const QString &ruta, const QString &sql) {
    sqlite3 *h = nullptr;
    QStringList out;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite::registerComparisonRules(h), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
      out << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(h));
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      QStringList f;
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        f << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
      out << f.join(QLatin1Char('|'));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
  }
};

} // namespace zv::test
