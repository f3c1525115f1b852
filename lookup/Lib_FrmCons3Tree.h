#pragma once
// The tree lookup window: the operator picks one node, or marks several, of a
// hierarchy of coded rows nested by their codes under one root. The families
// view has a query of its own; any other two-column query (code, description)
// is nested by code prefix. This class is the window's logic and the state of
// its controls; a VistaArbol shows it (the Qt window, or a scripted one in
// tests) and feeds it the operator's events.
#include "platform/AppError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zv::startup {
class ModuloGlobal;
}

namespace zv::lookup {

class Lib_FrmCons3Tree;

// Failures of the tree's node collection and of the rows taken from a query,
// with the numbers the window reports them under.
namespace errarbol {
constexpr long SubindiceFueraDeIntervalo = 9; // a column the query does not have
constexpr long ObjetoNoEstablecido = 91;      // a collection that is unset
constexpr long ElementoNoEncontrado = 35601;  // a parent key that is not in the tree
constexpr long ClaveRepetida = 35602;         // a key already in the tree
} // namespace errarbol

// A node of TreeV. Nodes are kept in insertion order; the root comes first.
struct NodoArbol {
  QString Key;
  QString Text;
  int Parent = -1; // index of the parent node; -1 for the root
  bool Checked = false;
  bool Expanded = false;
};

// The search box (element 0 of its control array).
struct CajaBusqueda {
  QString Name = QStringLiteral("CmbSearch");
  int Index = 0;
  QString Text;
  QString Tag;
  QString ToolTipText = QStringLiteral("F5 realiza nueva busqueda");
  int Left = 120, Top = 120, Width = 5895, Height = 315; // twips
};

struct BotonArbol {
  QString Name;
  QString Caption;
  int Left = 0, Top = 0, Width = 1695, Height = 495; // twips
  bool Default = false;
  bool Cancel = false;
};

struct Rectangulo {
  int Left = 0, Top = 0, Width = 0, Height = 0; // twips
};

// The display of the window.
class VistaArbol {
public:
  virtual ~VistaArbol() = default;
  // Shows the window modally; returns once the logic has hidden it.
  virtual void mostrarModal() = 0;
  virtual void ocultar() = 0;
  // Nodes, marks, the selection or the search box changed: show them.
  virtual void actualizar() = 0;
  virtual void enfocar(const QString &control) = 0;
};

// Builds the display of a tree window; empty: the Qt window.
using FabricaVistaArbol = std::function<std::unique_ptr<VistaArbol>(Lib_FrmCons3Tree &)>;

class Lib_FrmCons3Tree {
public:
  explicit Lib_FrmCons3Tree(startup::ModuloGlobal &global, const FabricaVistaArbol &fabricaVista = {});
  ~Lib_FrmCons3Tree();
  Lib_FrmCons3Tree(const Lib_FrmCons3Tree &) = delete;
  Lib_FrmCons3Tree &operator=(const Lib_FrmCons3Tree &) = delete;

  // ---- properties set by the opener and read back ------------------------------
  QString sql;
  QString CampoDevuelto;
  std::optional<QStringList> CmpsDevueltos; // nullopt = unset
  bool CheckBoxes = false;
  QString gConnString;
  QVariant ValorDevuelto{QString()};
  QString FiltroInicial, CampoBusqueda;
  bool OrdenarPorLwv = false;
  std::optional<QVariantList> Valores, Cantidades;
  bool UsaCantidades = false;

  // ---- controls ------------------------------------------------------------------
  static QString Caption() { return QStringLiteral("Consulta..."); }
  static Rectangulo Cliente() { return {0, 0, 6135, 5640}; }
  static Rectangulo RectanguloTreeV() { return {120, 555, 5895, 4320}; }
  CajaBusqueda CmbSearch;
  const BotonArbol CmdAceptar{
      QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"), 120, 5010, 1695, 495, true, false};
  const BotonArbol CmdCancelar{
      QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), 1920, 5010, 1695, 495, false, true};
  const BotonArbol CmdNueva{
      QStringLiteral("CmdNueva"), QStringLiteral("&Nueva Busqueda"), 3720, 5010, 1695, 495};

  // TreeV: its nodes, the selected one (-1: none), whether it shows check
  // boxes and how it draws its lines.
  const std::vector<NodoArbol> &Nodes() const { return nodos_; }
  int SelectedItem() const { return seleccionado_; }
  bool TreeVCheckBoxes() const { return casillas_; }
  int LineStyle() const { return lineStyle_; }
  int Style() const { return style_; }
  // Index of the node with that key (letter case ignored), -1 when none.
  int indiceNodo(const QString &key) const;
  // Key of a node's parent ("" for the root or an index out of range).
  QString clavePadre(int nodo) const;
  // Changes whenever nodes are added or removed, so that a view knows when to
  // build its items again.
  quint64 versionNodos() const { return version_; }

  bool visible() const { return visible_; }
  const QString &foco() const { return foco_; }
  VistaArbol *vista() const { return vista_.get(); }

  // ---- life of the window ------------------------------------------------------
  // Loads the window, shows it modally and returns once accept or cancel hid it.
  void MostrarModal();
  void Form_Load();
  void Form_Resize() {}
  void Form_Unload();
  void Hide();

  // ---- the operator's doings, each running the event the control raises --------
  // Types into the search box: its change event runs.
  void escribirBusqueda(const QString &texto);
  // Selects a node (-1: none).
  void seleccionar(int nodo);
  // Marks or unmarks a node's check box: TreeV_NodeCheck runs.
  void marcar(int nodo, bool marca);
  // A key the window answers itself: Enter presses the default button,
  // Esc the cancel button.
  void TeclaFormulario(int KeyCode);

  // ---- events --------------------------------------------------------------
  void CmbSearch_Change();
  void CmbSearch_Click();
  // Arrow and page keys move the focus to the tree and are not passed on
  // (KeyCode becomes 0); F5 filters the query by the box's text.
  void CmbSearch_KeyDown(int &KeyCode, int Shift);
  void TreeV_DblClick();
  void TreeV_NodeCheck(int nodo);
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdNueva_Click();

private:
  void ArmarTreeVFamilias();
  void ArmarTreeVAutomatico();
  // What both builders share: the root, the query's rows, one node per row.
  using Fila = std::vector<QVariant>;
  void armar(const QString &rutina, const QString &consulta,
             const std::function<QString(const std::vector<Fila> &, std::size_t)> &padreDe);
  void quitarNodos();
  void agregarNodo(const QString &clavePadre, const QString &clave, const QString &texto);
  QString padrePorPrefijo(const QString &clave) const;
  void buscar();
  void filtrar();
  bool esFamilias() const;
  void armarSegunConsulta();
  // Value of the accepted node: its key without the leading "A".
  QString valorDe(int nodo) const;
  // Column CampoDevuelto of the row whose trimmed `campo` is the value in
  // `tabla`; nullopt when there is none.
  std::optional<QString> columnaDevuelta(const QString &tabla, const QString &campo, const QString &valor);
  void agregarValor(const QVariant &valor);
  int reportar(const AppError &e, const QString &rutina);

  startup::ModuloGlobal &global_;
  std::unique_ptr<VistaArbol> vista_;
  std::vector<NodoArbol> nodos_;
  int seleccionado_ = -1;
  bool casillas_ = false;
  int lineStyle_ = 0;
  int style_ = 7;
  quint64 version_ = 0;
  bool visible_ = false;
  QString foco_;
  // The F5 filter's base query and order tail.
  QString baseConsulta_;
  QString colaOrden_;
};

} // namespace zv::lookup
