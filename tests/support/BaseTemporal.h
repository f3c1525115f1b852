#pragma once
// A fresh database of the embedded engine, created in a temporary folder
// through the engine's own CREATE DATABASE and left open, for the engine's
// tests.
#include "platform/Proveedores.h"
#include "platform/sqlite/ConexionSqlite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
};

} // namespace zv::test
