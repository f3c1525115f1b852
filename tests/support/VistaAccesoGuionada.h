#pragma once
// The access dialog shown without a display, played by the test: each showing
// runs the next action of `acciones`, which fills the boxes and presses a
// button; once they are used up, `siempre` runs at every showing; with
// neither, "Cancelar" is pressed, which fails the test when `sinAccionFalla`.
#include "db/EntornoDB.h"
#include "db/frmAcceso.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace zv::test {

struct GuionAcceso {
  using Accion = std::function<void(db::frmAcceso &)>;
  std::deque<Accion> acciones;
  Accion siempre;
  bool sinAccionFalla = true;
  int veces = 0; // how many times the dialog was shown

  // The environment's access dialogs are played by this script.
  void en(db::EntornoDB &entorno);
};

class VistaAccesoGuionada : public db::VistaAcceso {
public:
  VistaAccesoGuionada(db::frmAcceso &f, GuionAcceso &guion) : f_(f), guion_(guion) {}
  void mostrarModal() override {
    ++guion_.veces;
    if (!guion_.acciones.empty()) {
      GuionAcceso::Accion a = std::move(guion_.acciones.front());
      guion_.acciones.pop_front();
      a(f_);
    } else if (guion_.siempre) {
      guion_.siempre(f_);
    } else {
      if (guion_.sinAccionFalla)
        ADD_FAILURE() << "el dialogo de acceso se mostro sin una accion prevista";
      f_.bcCancelar_Click();
    }
  }
  void ocultar() override {}
  void centrar() override {}
  void actualizar() override {}
  void enfocar(const QString &) override {}

private:
  db::frmAcceso &f_;
  GuionAcceso &guion_;
};

inline void GuionAcceso::en(db::EntornoDB &entorno) {
  entorno.fabricaVistaAcceso = [this](db::frmAcceso &f) -> std::unique_ptr<db::VistaAcceso> {
    return std::make_unique<VistaAccesoGuionada>(f, *this);
  };
}

// Types a user and password (and a database, when given) into the dialog
// and presses "Conectar".
inline GuionAcceso::Accion conectarCon(const QString &usuario, const QString &clave,
                                       const QString &base = {}) {
  return [=](db::frmAcceso &f) {
    f.setText(f.TxtUserId, usuario);
    f.setText(f.TxtUserPassword, clave);
    if (!base.isEmpty())
      f.setText(f.TxtDbName, base);
    f.bcAceptar_Click();
  };
}

} // namespace zv::test
