#pragma once
// The list lookup window over a fresh demo database, shown through a
// scripted view: each showing runs the next action of the test's queue, which
// plays the operator (types, presses keys and buttons).
#include "lookup/Lib_FrmCons3.h"
#include "support/EntornoDemo.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace zv::test {

class VistaListaGuionada : public lookup::VistaLista {
public:
  using Accion = std::function<void(lookup::Lib_FrmCons3 &)>;
  // Every letter is this wide, so that column widths can be told in letters.
  static constexpr int TwipsPorLetra = 100;

  VistaListaGuionada(lookup::Lib_FrmCons3 &f, std::deque<Accion> &acciones, const int &pantalla)
      : f_(f), acciones_(acciones), pantalla_(pantalla) {}

  void mostrarModal() override {
    ++mostrada;
    if (acciones_.empty()) {
      ADD_FAILURE() << "la ventana de lista se mostro sin una accion prevista";
      return;
    }
    Accion a = std::move(acciones_.front());
    acciones_.pop_front();
    a(f_);
  }
  void ocultar() override { ++ocultada; }
  void actualizar() override {}
  void enfocar(const QString &control, int indice) override {
    enfocado = control;
    indiceEnfocado = indice;
  }
  void prepararVentana() override { ++preparada; }
  int anchoTexto(const QString &texto) override { return int(texto.size()) * TwipsPorLetra; }
  int anchoPantalla() override { return pantalla_; }

  int mostrada = 0, ocultada = 0, preparada = 0;
  QString enfocado;
  int indiceEnfocado = -1;

private:
  lookup::Lib_FrmCons3 &f_;
  std::deque<Accion> &acciones_;
  const int &pantalla_;
};

// The demo with its main database object open, and list windows made on it.
class ListaDemo : public ::testing::Test {
protected:
  EntornoDemo e;
  std::deque<VistaListaGuionada::Accion> acciones;
  int pantalla = 1920 * 15;
  VistaListaGuionada *ultimaVista = nullptr;

  void SetUp() override {
    ASSERT_TRUE(e.valido());
    e.abrirPrincipal();
  }

  std::unique_ptr<lookup::Lib_FrmCons3> ventana() {
    return std::make_unique<lookup::Lib_FrmCons3>(*e.g, [this](lookup::Lib_FrmCons3 &f) {
      auto v = std::make_unique<VistaListaGuionada>(f, acciones, pantalla);
      ultimaVista = v.get();
      return v;
    });
  }
  lookup::FabricaLista fabrica() {
    return [this] { return ventana(); };
  }

  // The engine's query for the chart of accounts.
  static QString consultaCuentas() {
    return QStringLiteral("SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION");
  }
  std::unique_ptr<lookup::Lib_FrmCons3> cuentas() {
    auto w = ventana();
    w->sql = consultaCuentas();
    w->CampoDevuelto = QStringLiteral("CODIGO");
    return w;
  }

  // Texts of one column of the list (1: main text, k > 1: sub-item k - 1).
  static QStringList columna(const lookup::Lib_FrmCons3 &w, int p) {
    QStringList textos;
    for (int i = 0; i < w.ListView1.ListItems.size(); ++i)
      textos << w.ValorFila(i, p);
    return textos;
  }
  static QString seleccionada(const lookup::Lib_FrmCons3 &w) {
    return w.ValorFila(w.ListView1.SelectedItem, 1);
  }
  // The rows a query gives on the demo, column by column of the first.
  QStringList filas(const QString &consulta) const {
    auto cn = e.directa();
    auto r = cn->execute(consulta);
    QStringList textos;
    if (r)
      for (const auto &fila : r->rows)
        textos << fila.value(0).toString();
    return textos;
  }
};

} // namespace zv::test
