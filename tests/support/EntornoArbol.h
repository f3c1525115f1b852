#pragma once
// The tree lookup window over a fresh demo database, with scripted messages
// and a scripted view whose showing runs the test's actions.
#include "lookup/Lib_FrmCons3Tree.h"
#include "support/EntornoDemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Values in failure messages as their type and text.
inline void PrintTo(const QVariant &v, std::ostream *os) {
  *os << v.typeName() << "(" << v.toString().toStdString() << ")";
}
inline void PrintTo(const QVariantList &l, std::ostream *os) {
  *os << "{";
  for (const QVariant &v : l) {
    *os << " ";
    PrintTo(v, os);
  }
  *os << " }";
}

namespace zv::test {

// The window shown without a display: showing it runs the test's action.
class VistaArbolGuionada : public lookup::VistaArbol {
public:
  using Accion = std::function<void(lookup::Lib_FrmCons3Tree &)>;
  VistaArbolGuionada(lookup::Lib_FrmCons3Tree &f, Accion &accion, int &ocultada, QStringList &focos)
      : f_(f), accion_(accion), ocultada_(ocultada), focos_(focos) {}
  void mostrarModal() override {
    if (accion_)
      accion_(f_);
  }
  void ocultar() override { ++ocultada_; }
  void actualizar() override {}
  void enfocar(const QString &control) override { focos_ << control; }

private:
  lookup::Lib_FrmCons3Tree &f_;
  Accion &accion_;
  int &ocultada_;
  QStringList &focos_;
};

class ArbolDemo : public ::testing::Test {
protected:
  EntornoDemo e;
  VistaArbolGuionada::Accion accion; // what the operator does while the window shows
  int ocultada = 0;                  // times the logic hid the window
  QStringList focos;                 // controls the logic gave the focus to

  void SetUp() override {
    ASSERT_TRUE(e.valido());
    e.abrirPrincipal();
  }

  std::unique_ptr<lookup::Lib_FrmCons3Tree> ventana(const QString &sql, bool casillas = false,
                                                    const QString &campo = QString()) {
    auto w = std::make_unique<lookup::Lib_FrmCons3Tree>(*e.g, [this](lookup::Lib_FrmCons3Tree &f) {
      return std::make_unique<VistaArbolGuionada>(f, accion, ocultada, focos);
    });
    w->sql = sql;
    w->CheckBoxes = casillas;
    w->CampoDevuelto = campo;
    return w;
  }

  // A table of codes and descriptions read in the order given.
  void tabla(const QList<QPair<QString, QString>> &filas, const QString &nombre = QStringLiteral("T_ARBOL")) {
    auto cn = e.directa();
    try {
      cn->execute(QStringLiteral("DROP TABLE ") + nombre);
    } catch (const AppError &) {
      // not there yet
    }
    cn->execute(
        QStringLiteral("CREATE TABLE ") + nombre +
        QStringLiteral(" (Orden int NOT NULL, CODIGO varchar(20) NULL, Descripcion varchar(60) NULL)"));
    int orden = 0;
    for (const auto &[codigo, descripcion] : filas)
      cn->execute(QStringLiteral("INSERT INTO %1 (Orden, CODIGO, Descripcion) VALUES (%2, %3, %4)")
                      .arg(nombre)
                      .arg(++orden)
                      .arg(ado::sqlLiteral(codigo), ado::sqlLiteral(descripcion)));
  }
  static QString consultaTabla() {
    return QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL ORDER BY Orden");
  }

  // The tree below its root as "key<parent key", in node order.
  static QStringList forma(const lookup::Lib_FrmCons3Tree &w) {
    QStringList r;
    for (int i = 1; i < int(w.Nodes().size()); ++i)
      r << w.Nodes()[std::size_t(i)].Key + QLatin1Char('<') + w.clavePadre(i);
    return r;
  }
  static int nodo(const lookup::Lib_FrmCons3Tree &w, const QString &key) {
    const int i = w.indiceNodo(key);
    EXPECT_GE(i, 0) << "no node " << key.toStdString();
    return i;
  }
  static QString seleccionado(const lookup::Lib_FrmCons3Tree &w) {
    const int i = w.SelectedItem();
    return i < 0 ? QStringLiteral("(ninguno)") : w.Nodes()[std::size_t(i)].Key;
  }

  // An error report of the window, as AvisoError shows it.
  void esperarAviso(long numero, const QString &descripcion, const QString &fuente, const QString &rutina,
                    int respuesta) {
    e.ui.expectMsg(QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2").arg(numero).arg(descripcion), 18,
                   fuente + QStringLiteral(" - ") + rutina + QStringLiteral(" Aviso al operador!!! - 2 "),
                   respuesta);
  }
};

} // namespace zv::test
