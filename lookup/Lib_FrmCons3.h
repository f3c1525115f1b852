#pragma once
// The list lookup window: the rows of a lookup query in a multi-column list,
// one search box per column above it and a button bar below. The opener sets
// the query and the options, shows the window modally and reads back the
// chosen value (or the marked rows). This class is the window's logic and the
// state of its controls, in twips; a VistaLista shows it (the Qt window, or a
// scripted one in tests) and feeds it the operator's events.
#include "lookup/VentanasConsulta.h"
#include "platform/AppError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace zv::startup {
class ModuloGlobal;
}
namespace zv::db {
class DB_Dll;
}
namespace zv::ado {
class Recordset;
}

namespace zv::lookup {

class Lib_FrmCons3;

// The display of the list window.
class VistaLista {
public:
  virtual ~VistaLista() = default;
  // Shows the window modally; returns once the logic has hidden it.
  virtual void mostrarModal() = 0;
  virtual void ocultar() = 0;
  // The controls' state changed: show it.
  virtual void actualizar() = 0;
  // Gives the focus to a control ("CmbSearch" with its index, "ListView1" ...).
  virtual void enfocar(const QString &control, int indice) = 0;
  // The maker's window set-up (Utilidades.PrepararVentana with false).
  virtual void prepararVentana() = 0;
  // Width of a text in the window's font, and width of the screen, in twips.
  virtual int anchoTexto(const QString &texto) = 0;
  virtual int anchoPantalla() = 0;
};

// Builds the display of a list window; empty: the Qt window (or none without
// a display, where showing the window counts as a cancel).
using FabricaVistaLista = std::function<std::unique_ptr<VistaLista>(Lib_FrmCons3 &)>;

// A control's place and size in twips, its caption and visibility.
struct ControlVentana {
  QString Name;
  QString Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
};

// One element of the CmbSearch array: the search box over column Index.
struct CajaBusquedaLista : ControlVentana {
  int Index = 0;
  QString Text;
  QString Tag; // the column's name
  int TabIndex = 0;
  quint32 BackColor = 0xFFFFFF; // VB colour (&HBBGGRR)
  QString ToolTipText;
};

struct BarraDesplazamiento : ControlVentana {
  int Max = 0;
  int Value = 0;
};

struct EncabezadoColumna {
  QString Text;
  int Width = 0;
};

// One row: the main text (column 1) and its sub-items (column 2 on).
struct FilaLista {
  QString Text;
  QStringList SubItems; // SubItems[0] is sub-item 1
  bool Checked = false;
  QVariant ForeColor; // empty: drawn normally
  bool Bold = false;

  QString SubItem(int i) const { return i >= 1 && i <= SubItems.size() ? SubItems.at(i - 1) : QString(); }
  void SetSubItem(int i, const QString &texto);
};

// ListView1 in report mode. Rows and headers change through the window's
// methods, which keep the count of changes that the view redraws on.
struct ListaConsulta : ControlVentana {
  QVector<EncabezadoColumna> ColumnHeaders;
  QVector<FilaLista> ListItems;
  bool Checkboxes = false;
  bool Sorted = false;
  int SortKey = 0;          // 0: main text, k: sub-item k
  bool Descendente = false; // the sort order; ascending until a header click flips it
  int SelectedItem = -1;    // 0-based; -1: none
  bool FontBold = true;
  int FontSize = 10;

  // Left of header i (1-based): the widths of the headers before it.
  int HeaderLeft(int i) const;
};

class Lib_FrmCons3 {
public:
  explicit Lib_FrmCons3(startup::ModuloGlobal &global, FabricaVistaLista fabricaVista = {});
  ~Lib_FrmCons3();
  Lib_FrmCons3(const Lib_FrmCons3 &) = delete;
  Lib_FrmCons3 &operator=(const Lib_FrmCons3 &) = delete;

  // ---- properties the opener sets and reads back ----------------------------------
  QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
  QString MuestraStock; // "SI" turns stock colouring on
  bool CfgUsaConsultaLIKE = false;
  bool OrdenarPorLwv = false;
  QString FiltroInicial;
  QString CampoBusqueda;
  QString sql;
  QString gConnString;
  QString CampoDevuelto;
  bool CheckBoxes = false;
  bool UsaCantidades = false;
  QString ValoresDefault;
  std::optional<QStringList> CmpsDevueltos; // nullopt: unset reference
  std::optional<QVariantList> Valores, Cantidades;
  QVariant ValorDevuelto{QString()};
  bool GrabarCfg = false;
  bool UsarUDBC = false;

  // ---- controls ---------------------------------------------------------------------
  QString Caption = QStringLiteral("Consulta...");
  ControlVentana Label1, CmdAceptar, CmdCancelar, CmdNueva, CmdNuevo, CmdTodos, Frame1, picFields;
  BarraDesplazamiento HScroll1;
  ListaConsulta ListView1;
  QVector<CajaBusquedaLista> CmbSearch; // element 0 exists from the start

  // The header text of the quantity column.
  static QString ColumnaCantidad() { return QStringLiteral("**Cantidad**"); }
  static constexpr quint32 ColorConFoco = 0xFFFF00;
  static constexpr quint32 ColorSinFoco = 0xFFFFFF;

  // ---- life of the window --------------------------------------------------------------
  // First reference: loads the window unless it was loaded already.
  void Cargar();
  // Loading: builds columns and rows from the current sql (again on F5 and
  // "Nueva Busqueda").
  void Form_Load();
  // Shows the window modally; returns once accept or cancel hid it.
  void MostrarModal();
  void Hide();
  void Form_Unload();
  void DesmarcarTodas();

  int Width() const { return ancho_; }
  int Height() const { return alto_; }
  // Sets the window's size in twips; the layout follows.
  void Redimensionar(int ancho, int alto);
  int AnchoPantalla();

  // ---- public methods of the window --------------------------------------------------
  void Leer(long Cdesde = 0, long Cuantas = 0);
  void Encolumnar();
  void CalcularAncho();
  int IndiceColumna(const QString &Columna) const;
  int Busqueda(int Clave, const QString &QueValor) const;

  // ---- the list's rows and headers -----------------------------------------------------
  void LimpiarLista();
  int AgregarFila(const FilaLista &fila); // returns the row's index
  void LimpiarEncabezados();
  void AgregarEncabezado(const QString &texto, int ancho);
  void MarcarFila(int fila, bool marcada);
  void FijarSubItem(int fila, int subItem, const QString &texto);
  // Counts every change of rows or headers, so that a view redraws them.
  int revisionLista() const { return revision_; }

  // ---- events ------------------------------------------------------------------------
  void Form_Resize();
  void Form_KeyDown(int &KeyCode, int Shift);
  void CmbSearch_GotFocus(int Index);
  void CmbSearch_LostFocus(int Index);
  void CmbSearch_Change(int Index);
  void CmbSearch_Click(int Index);
  void CmbSearch_KeyDown(int Index, int &KeyCode, int Shift);
  void ListView1_KeyDown(int &KeyCode, int Shift);
  void ListView1_DblClick();
  void ListView1_ColumnClick(int Columna); // 1-based
  void ListView1_BeforeLabelEdit(int &Cancel);
  void ListView1_AfterLabelEdit(int &Cancel);
  void HScroll1_Change();
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdNueva_Click();
  void CmdNuevo_Click();
  void CmdTodos_Click();

  // ---- what the operator does, as the view reports it --------------------------------------
  // A search box's text changes as when typed: its change event runs.
  void setTextoBusqueda(int indice, const QString &texto);
  // A key pressed on the window: the window sees it first, then the control
  // with the focus, then the default and cancel buttons. True when it was
  // used up; otherwise the control handles it itself.
  bool Tecla(int KeyCode, int Shift = 0);
  // The same, with the list's own handling of a key left to it (arrows,
  // Home, End, and Space on check boxes), for use without a display.
  void Pulsar(int KeyCode, int Shift = 0);
  // The program moves the focus: events run and the view follows.
  void SetFocus(const QString &control, int indice = 0);
  // The view reports where the focus went.
  void FocoRecibido(const QString &control, int indice = 0);
  // The operator selects a row, marks it, or widens a column (1-based).
  void SeleccionarFila(int fila);
  void ListView1_ItemCheck(int fila, bool marcada);
  void AnchoColumna(int columna, int ancho);
  void setHScroll(int valor);

  // ---- state -------------------------------------------------------------------------
  bool visible() const { return visible_; }
  bool cargada() const { return cargada_; }
  const QString &foco() const { return foco_; }
  int focoIndice() const { return focoIndice_; }
  int ultimaCaja() const { return ultimaCaja_; }
  const QString &Tabla() const { return tabla_; }
  const QString &ConsultaBase() const { return consultaBase_; }
  const QString &ConsultaInicial() const { return consultaInicial_; }
  bool EsArticulo() const { return articulo_; }
  int FilasLeidas() const { return filasLeidas_; }
  // The row's value for column p (1: main text, p > 1: sub-item p - 1); a
  // column that is not there gives empty text.
  QString ValorFila(int fila, int p) const;
  // Path of the column-width file.
  QString ArchivoAnchos() const;
  VistaLista *vista() const { return vista_.get(); }

private:
  void LeerAnchos();
  void GrabarAnchos();
  void ordenar();
  void refrescar();
  void cambiarFoco(const QString &control, int indice);
  void filtrar(int Index); // F5
  void informarFaltante(); // F12
  void teclaLista(int KeyCode, int Shift);
  QVariant colorFila();
  db::DB_Dll &datos();
  std::function<int(const AppError &)> reporte(const QString &rutina);

  startup::ModuloGlobal &global_;
  std::unique_ptr<VistaLista> vista_;
  std::unique_ptr<ado::Recordset> rs_;
  std::unique_ptr<db::DB_Dll> udbc_;
  int ancho_ = 9600;
  int alto_ = 6600;
  bool cargada_ = false;
  bool visible_ = false;
  bool articulo_ = false;
  int ultimaCaja_ = 0;
  QString foco_;
  int focoIndice_ = 0;
  QString consultaBase_;
  QString consultaInicial_;
  QString tabla_;
  int filasLeidas_ = 0;
  int revision_ = 0;
};

} // namespace zv::lookup
