#pragma once
// Fixture of the data-access tests: scripted messages, a fake system in a
// temporary program folder, and a main database object whose connection is a
// mock that fails on demand in front of a mock playing a scripted in-memory
// server. The
// access dialog is played by `acceso` (cancelled when it has nothing to do).
#include "db/DB_Dll.h"
#include "db/frmAcceso.h"
#include "support/ConexionMock.h"
#include "support/FakeSistema.h"
#include "support/ScriptedUi.h"
#include "support/VistaAccesoGuionada.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zv::test {

struct EntornoPrueba : ::testing::Test {
  QTemporaryDir carpeta;
  FakeSistema sistema;
  ScriptedUi ui;
  std::vector<std::shared_ptr<Guion>> guiones;
  std::vector<std::shared_ptr<Fallas>> fallidas;
  std::vector<ConexionMock *> internas; // the scripted server of each connection
  GuionAcceso acceso;
  db::EntornoDB entorno{ui, sistema, [this] {
                          auto g = std::make_unique<NiceMock<ConexionMock>>();
                          guiones.push_back(Guion::en(*g));
                          internas.push_back(g.get());
                          auto f = std::make_unique<NiceMock<ConexionMock>>();
                          fallidas.push_back(Fallas::en(*f, std::move(g)));
                          return std::unique_ptr<ado::Connection>(std::move(f));
                        }};

  EntornoPrueba() {
    sistema.programFolder = carpeta.path();
    acceso.sinAccionFalla = false;
    acceso.en(entorno);
  }

  db::DB_Dll &bd() { return entorno.principal(); }
  // The main object's connections (created on first use).
  Guion &guion() {
    bd().Cnn();
    return *guiones.front();
  }
  // The scripted server the main object's connection passes its calls to.
  ado::Connection &interna() {
    bd().Cnn();
    return *internas.front();
  }
  Fallas &falla() {
    bd().Cnn();
    return *fallidas.front();
  }
  QString registroBases() const { return carpeta.path() + QStringLiteral("/BASES.TXT"); }
};

inline std::string std_(const QString &s) { return s.toStdString(); }

} // namespace zv::test
