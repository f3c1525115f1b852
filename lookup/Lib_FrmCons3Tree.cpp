// The tree lookup window's logic: the nodes built from the families query or
// nested by code prefix, and choosing or marking them.
#include "lookup/Lib_FrmCons3Tree.h"

#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3TreeQt.h"
#include "platform/Kit.h"
#include "platform/ProtocoloError.h"
#include "platform/Ui.h"
#include "startup/ModuloGlobal.h"
#include "startup/Parametros.h"

#include <QApplication>

namespace zv::lookup {

using startup::RecortarBlancos;

namespace {

// Without a display nothing can be shown: the lookup ends as it began.
class VistaNula : public VistaArbol {
public:
  void mostrarModal() override {}
  void ocultar() override {}
  void actualizar() override {}
  void enfocar(const QString &) override {}
};

// The root's key. Every other node key is this letter followed by the row's code, which valorDe
// strips again.
const QString kRaiz = QStringLiteral("A");
const QString kFuenteArbol = QStringLiteral("TreeV");
const QString kFuenteVentana = QStringLiteral("Lib_FrmCons3Tree");

bool contiene(const QString &texto, const QString &buscado) {
  return texto.contains(buscado, Qt::CaseInsensitive);
}

bool igual(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether the text begins with the prefix, letter case ignored; every text
// begins with an empty prefix, a null one included.
bool empieza(const QString &texto, const QString &prefijo) {
  return prefijo.isEmpty() || texto.startsWith(prefijo, Qt::CaseInsensitive);
}

// The families' hierarchy: the third column is the greatest shorter, smaller
// code, which is the parent wherever each level's code extends its parent's.
QString consultaFamilias() {
  return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
         QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
         QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                        "Len(LTrim(RTrim(b.IdFamilia)))) ") +
         QStringLiteral(
             " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
             "ORDER BY IdFamilia");
}

// A cell of the rows taken from a query, as the rows' table would give it.
const QVariant &celda(const std::vector<std::vector<QVariant>> &filas, std::size_t fila,
                      std::size_t columna) {
  // A row or column outside what the query returned raises the window's out-of-range error rather
  // than reading past the vectors.
  if (fila >= filas.size() || columna >= filas[fila].size())
    throw AppError(errarbol::SubindiceFueraDeIntervalo,
                   QStringLiteral("El subíndice está fuera del intervalo"), kFuenteVentana);
  return filas[fila][columna];
}

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(startup::ModuloGlobal &global, const FabricaVistaArbol &fabricaVista)
    : global_(global) {
  // A factory supplied by the caller wins. Without one, the Qt view is made only when a
  // QApplication runs. When neither gives a view, the null view keeps every later call harmless.
  if (fabricaVista)
    vista_ = fabricaVista(*this);
  else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    vista_ = crearVistaArbolQt(*this);
  if (!vista_)
    vista_ = std::make_unique<VistaNula>();
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

int Lib_FrmCons3Tree::reportar(const AppError &e, const QString &rutina) {
  return global_.AvisoError(e, std::nullopt, rutina);
}

// A linear, case-insensitive search over the nodes in insertion order. It returns -1 when no key
// matches.
int Lib_FrmCons3Tree::indiceNodo(const QString &key) const {
  for (std::size_t i = 0; i < nodos_.size(); ++i)
    if (igual(nodos_[i].Key, key))
      return int(i);
  return -1;
}

QString Lib_FrmCons3Tree::clavePadre(int nodo) const {
  // Returns a null string for an index out of range or for a node without a parent, such as the
  // root.
  if (nodo < 0 || nodo >= int(nodos_.size()) || nodos_[nodo].Parent < 0)
    return {};
  return nodos_[nodos_[nodo].Parent].Key;
}

// ------------------------------------------------------------ window life

void Lib_FrmCons3Tree::MostrarModal() {
  // The nodes are built before the window counts as visible. visible_ stays true only while the
  // view's modal loop runs.
  Form_Load();
  visible_ = true;
  vista_->actualizar();
  vista_->mostrarModal();
  visible_ = false;
}

void Lib_FrmCons3Tree::Hide() {
  visible_ = false;
  vista_->ocultar();
}

void Lib_FrmCons3Tree::Form_Load() {
  // Each step runs inside t, whose handler reports a failure under FORM_LOAD.
  Trampa t([this](const AppError &e) { return reportar(e, QStringLiteral("FORM_LOAD")); });
  t([&] { Valores = QVariantList(); });
  t([&] { quitarNodos(); });
  // The check box mode is taken once per load. Changing CheckBoxes later has no effect on marking
  // until the next load.
  t([&] { casillas_ = CheckBoxes; });
  t([&] { armarSegunConsulta(); });
  vista_->actualizar();
}

void Lib_FrmCons3Tree::Form_Unload() {
  Trampa t([this](const AppError &e) {
    return global_.entorno.ui.msgBox(e.description(), vb::Critical | vb::OKOnly,
                                     QStringLiteral("Aviso al Operador"));
  });
  t([&] { quitarNodos(); });
  vista_->actualizar();
}

bool Lib_FrmCons3Tree::esFamilias() const { return contiene(sql, QStringLiteral("v_ta_familias")); }

void Lib_FrmCons3Tree::armarSegunConsulta() {
  if (esFamilias())
    ArmarTreeVFamilias();
  else
    ArmarTreeVAutomatico();
}

// ------------------------------------------------------------ nodes

void Lib_FrmCons3Tree::quitarNodos() {
  // version_ changes whenever the nodes do, so a view can tell that it must rebuild.
  nodos_.clear();
  seleccionado_ = -1;
  ++version_;
}

void Lib_FrmCons3Tree::agregarNodo(const QString &clavePadre, const QString &clave, const QString &texto) {
  int padre = -1;
  // A null parent key makes a top-level node. A non-null key that no node has is an error, as is a
  // key already present regardless of case.
  if (!clavePadre.isNull()) {
    padre = indiceNodo(clavePadre);
    if (padre < 0)
      throw AppError(errarbol::ElementoNoEncontrado, QStringLiteral("No se encontró el elemento"),
                     kFuenteArbol);
  }
  if (indiceNodo(clave) >= 0)
    throw AppError(errarbol::ClaveRepetida, QStringLiteral("La clave no es única en la colección"),
                   kFuenteArbol);
  nodos_.push_back(NodoArbol{clave, texto, padre});
  ++version_;
}

// The node with the longest key that begins the given key; the first of
// equal length wins, and the root always qualifies.
QString Lib_FrmCons3Tree::padrePorPrefijo(const QString &clave) const {
  // Each node key that begins the given key competes, and a strictly longer one replaces the best.
  // For example, with nodes A, A01 and A0102, the key A010203 gets A0102. With no nodes at all,
  // the root key is still returned.
  int mejor = -1;
  for (std::size_t i = 0; i < nodos_.size(); ++i) {
    const QString &k = nodos_[i].Key;
    if (empieza(clave, k) && (mejor < 0 || k.size() > nodos_[mejor].Key.size()))
      mejor = int(i);
  }
  return mejor >= 0 ? nodos_[mejor].Key : kRaiz;
}

void Lib_FrmCons3Tree::armar(const QString &rutina, const QString &consulta,
                             const std::function<QString(const std::vector<Fila> &, std::size_t)> &padreDe) {
  Trampa t([this, rutina](const AppError &e) { return reportar(e, rutina); });
  db::DB_Dll &db = global_.principal();
  t([&] { quitarNodos(); });
  t([&] {
    lineStyle_ = 1;
    style_ = 7;
  });
  // The root carries the window caption, has no parent and starts expanded, so the first level is
  // visible.
  t([&] { agregarNodo(QString(), kRaiz, Caption()); });
  t([&] { nodos_.at(0).Expanded = true; });
  // The query goes as a copy: the data-access object writes its resolved
  // text back, and `sql` keeps what the window was given.
  QString texto = consulta;
  ado::Recordset rs;
  t([&] { db.AbrirRecordset(texto, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); });
  bool vacia = false;
  t([&] { vacia = rs.eof(); });
  // When the query fails or returns no rows, the tree holds only the root.
  if (!t || vacia)
    return;
  // The cursor is walked to its last row and back before recordCount is read below.
  t([&] { rs.moveFirst(); });
  t([&] { rs.moveLast(); });
  t([&] { rs.moveFirst(); });
  std::vector<Fila> filas;
  t([&] {
    const long n = rs.recordCount();
    const int columnas = rs.fieldCount();
    std::vector<Fila> leidas;
    // At most recordCount rows are read, and reading stops early at the end of the cursor.
    for (long i = 0; i < n && !rs.eof(); ++i) {
      Fila fila;
      for (int c = 0; c < columnas; ++c)
        fila.push_back(rs.value(c));
      leidas.push_back(std::move(fila));
      rs.moveNext();
    }
    filas = std::move(leidas);
  });
  // The recordset is closed before any node is added. Later steps work only on the rows held in
  // memory.
  t([&] { db.CierraRecordset(rs); });
  // The loop checks t before each row. Each row becomes a node keyed by the root letter plus its
  // code. For example, code 0102 with description TORNILLOS gives key A0102 and text "0102 -
  // TORNILLOS".
  for (std::size_t i = 0; i < filas.size() && t; ++i) {
    t([&] {
      const QString codigo = kit::Utilidades::SinNulo(celda(filas, i, 0));
      const QString rotulo = codigo + QStringLiteral(" - ") + kit::Utilidades::SinNulo(celda(filas, i, 1));
      agregarNodo(padreDe(filas, i), kRaiz + codigo, rotulo);
    });
  }
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
  sql = consultaFamilias();
  armar(QStringLiteral("ArmarTreeVFamilias"), sql, [](const std::vector<Fila> &filas, std::size_t i) {
    const QVariant &relativo = celda(filas, i, 2);
    // A family without a shorter, smaller code hangs from the root. The query orders by IdFamilia
    // and the parent's code is smaller, so the parent node already exists when its child is added.
    return relativo.isNull() ? kRaiz : kRaiz + kit::Utilidades::SinNulo(relativo);
  });
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
  // The parent is the longest node key already added that begins this row's key. For example, rows
  // 01 then 0102 put A0102 under A01. A child read before its parent hangs from a shorter prefix
  // instead.
  armar(QStringLiteral("ArmarTreeVAutomatico"), sql, [this](const std::vector<Fila> &filas, std::size_t i) {
    return padrePorPrefijo(kRaiz + kit::Utilidades::SinNulo(celda(filas, i, 0)));
  });
}

// ------------------------------------------------------------ operator

void Lib_FrmCons3Tree::escribirBusqueda(const QString &texto) {
  // An unchanged text starts no search.
  if (CmbSearch.Text == texto)
    return;
  CmbSearch.Text = texto;
  CmbSearch_Change();
}

void Lib_FrmCons3Tree::seleccionar(int nodo) {
  // Any index outside the nodes clears the selection instead of keeping a stale one.
  seleccionado_ = nodo >= 0 && nodo < int(nodos_.size()) ? nodo : -1;
}

void Lib_FrmCons3Tree::marcar(int nodo, bool marca) {
  // Marks are ignored unless the load turned check boxes on. A new mark is then pushed down the
  // node's subtree.
  if (!casillas_ || nodo < 0 || nodo >= int(nodos_.size()))
    return;
  nodos_[nodo].Checked = marca;
  TreeV_NodeCheck(nodo);
}

void Lib_FrmCons3Tree::TeclaFormulario(int KeyCode) {
  if (KeyCode == vb::KeyReturn)
    CmdAceptar_Click();
  else if (KeyCode == vb::KeyEscape)
    CmdCancelar_Click();
}

// ------------------------------------------------------------ search box

void Lib_FrmCons3Tree::CmbSearch_Change() { buscar(); }

void Lib_FrmCons3Tree::CmbSearch_Click() { buscar(); }

// The first node, in insertion order, whose code or description begins with
// the box's text is selected and brought into view.
void Lib_FrmCons3Tree::buscar() {
  ignorarFalla([&] {
    const QString buscado = CmbSearch.Text;
    for (std::size_t i = 0; i < nodos_.size(); ++i) {
      const QString &texto = nodos_[i].Text;
      const int guion = int(texto.indexOf(QLatin1Char('-')));
      const QString codigo = guion < 0 ? QString() : RecortarBlancos(texto.left(guion));
      const QString descripcion = guion < 0 ? RecortarBlancos(texto) : RecortarBlancos(texto.mid(guion + 1));
      // For example, with text "0102 - TORNILLOS" and a search for "torn", the code 0102 fails and
      // the description matches regardless of case. An empty search matches the first node, the
      // root.
      if (empieza(codigo, buscado) || empieza(descripcion, buscado)) {
        seleccionado_ = int(i);
        // Every ancestor of the match is expanded, so the view can show it.
        for (int p = nodos_[i].Parent; p >= 0; p = nodos_[p].Parent)
          nodos_[p].Expanded = true;
        break;
      }
    }
  });
  vista_->actualizar();
}

void Lib_FrmCons3Tree::CmbSearch_KeyDown(int &KeyCode, int) {
  switch (KeyCode) {
  case vb::KeyDown:
  case vb::KeyUp:
  case 34: // page down
  case 33: // page up
    foco_ = QStringLiteral("TreeV");
    vista_->enfocar(foco_);
    // Setting the code to zero tells the caller the key was used to move the focus to the tree.
    KeyCode = 0;
    break;
  case vb::KeyF5:
    filtrar();
    break;
  default:
    break;
  }
}

// F5: one more condition on the description, before the query's ORDER BY.
// A query without one is taken whole as the base.
void Lib_FrmCons3Tree::filtrar() {
  ignorarFalla([&] { colaOrden_.clear(); });
  ignorarFalla([&] { CmbSearch.Tag = QStringLiteral("Descripcion"); });
  ignorarFalla([&] {
    // For example, with "SELECT ... FROM T ORDER BY X" and typed text "ab", the base becomes
    // "SELECT ... FROM T ". The rebuilt query is "SELECT ... FROM T where Descripcion like '%ab%'
    // ORDER BY X". A second F5 joins its condition with " and ".
    const int orden = int(sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive));
    if (contiene(sql, QStringLiteral("order")) && orden >= 0) {
      colaOrden_ = sql.mid(orden);
      baseConsulta_ = sql.left(orden);
    } else {
      baseConsulta_ = sql;
    }
  });
  ignorarFalla([&] {
    // The typed text goes between apostrophes: its own are doubled so that it
    // stays one literal, and a description holding one is still found.
    sql = baseConsulta_ +
          (contiene(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ")) +
          CmbSearch.Tag + QStringLiteral(" like '%") + startup::ModuloGlobal::Comillas(CmbSearch.Text) +
          QStringLiteral("%' ") + colaOrden_;
  });
  ignorarFalla([&] {
    // The search box is cleared and the search run again, since its text is now part of the query.
    CmbSearch.Text.clear();
    CmbSearch_Change();
  });
  ignorarFalla([&] { baseConsulta_ = sql; });
  // The tree is rebuilt from the new query. Each step above runs under ignorarFalla, so one step's
  // failure does not stop the next.
  ignorarFalla([&] { Form_Load(); });
}

// ------------------------------------------------------------ tree

void Lib_FrmCons3Tree::TreeV_DblClick() { CmdAceptar_Click(); }

// The node's mark goes down its subtree, six levels at most.
void Lib_FrmCons3Tree::TreeV_NodeCheck(int nodo) {
  if (nodo < 0 || nodo >= int(nodos_.size()))
    return;
  // Level by level: a node takes its parent's mark once the parent has it.
  std::vector<char> enNivel(nodos_.size(), 0);
  // Each pass copies marks from the nodes reached in the previous pass to their children. Nodes
  // more than six levels below the checked node keep their own marks. The loop ends early when a
  // level has no children.
  enNivel[nodo] = 1;
  for (int profundidad = 0; profundidad < 6; ++profundidad) {
    std::vector<char> siguiente(nodos_.size(), 0);
    bool alguno = false;
    for (std::size_t i = 0; i < nodos_.size(); ++i) {
      const int padre = nodos_[i].Parent;
      if (padre >= 0 && enNivel[padre]) {
        nodos_[i].Checked = nodos_[padre].Checked;
        siguiente[i] = 1;
        alguno = true;
      }
    }
    if (!alguno)
      break;
    enNivel = std::move(siguiente);
  }
  vista_->actualizar();
}

// ------------------------------------------------------------ buttons

QString Lib_FrmCons3Tree::valorDe(int nodo) const { return nodos_.at(nodo).Key.mid(1); }

std::optional<QString> Lib_FrmCons3Tree::columnaDevuelta(const QString &tabla, const QString &campo,
                                                         const QString &valor) {
  db::DB_Dll &db = global_.principal();
  ado::Recordset rs;
  // Returns nothing when the value is not in the table. Otherwise returns the text of the field
  // named by CampoDevuelto, with null read as empty.
  if (!db.ExisteEnTabla(tabla, valor, campo, &rs, 8, QString(), true))
    return std::nullopt;
  const QString dato = kit::Utilidades::SinNulo(rs.field(CampoDevuelto).value());
  db.CierraRecordset(rs);
  return dato;
}

void Lib_FrmCons3Tree::agregarValor(const QVariant &valor) {
  // Valores must hold a list. Form_Load gives it an empty one, and cancel resets it, after which
  // adding raises the object-not-set error.
  if (!Valores)
    throw AppError(errarbol::ObjetoNoEstablecido,
                   QStringLiteral("Variable de objeto o bloque With no establecido"), kFuenteVentana);
  Valores->append(valor);
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
  Trampa t([this](const AppError &e) { return reportar(e, QStringLiteral("CmdAceptar_Click")); });
  const bool familia = igual(CampoDevuelto, QStringLiteral("IDFAMILIA"));
  const bool posicion = igual(CampoDevuelto, QStringLiteral("IDPOSICION"));
  const bool codigo = igual(CampoDevuelto, QStringLiteral("CODIGO"));
  // With check boxes, every checked node adds a value to Valores. A family or code is added
  // trimmed. A position is added only when MA_POSICIONES has it.
  if (casillas_) {
    for (std::size_t i = 0; i < nodos_.size() && t; ++i) {
      if (!nodos_[i].Checked)
        continue;
      t([&] {
        const QString valor = valorDe(int(i));
        if (familia || codigo) {
          agregarValor(RecortarBlancos(valor));
        } else if (posicion) {
          if (const auto dato =
                  columnaDevuelta(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), valor))
            agregarValor(*dato);
        }
      });
    }
  } else if (seleccionado_ >= 0) {
    // With nothing selected nothing is returned.
    t([&] {
      const QString valor = valorDe(seleccionado_);
      if (familia) {
        ValorDevuelto =
            columnaDevuelta(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), valor)
                .value_or(QString());
      } else if (posicion) {
        ValorDevuelto = columnaDevuelta(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), valor)
                            .value_or(QString());
      } else if (codigo) {
        // A code is looked up among cost centres first, then among accounts. When neither has it,
        // the result is an empty string.
        auto dato = columnaDevuelta(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), valor);
        if (!dato)
          dato = columnaDevuelta(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), valor);
        ValorDevuelto = dato.value_or(QString());
      }
    });
  }
  // The window is hidden in every case, including when a CampoDevuelto outside the three kinds set
  // nothing.
  t([&] { Hide(); });
}

void Lib_FrmCons3Tree::CmdCancelar_Click() {
  // Each return value is cleared in its own guarded step, so one failure still lets the window
  // hide.
  ignorarFalla([&] { ValorDevuelto = QString(); });
  ignorarFalla([&] { CmpsDevueltos.reset(); });
  ignorarFalla([&] { Valores.reset(); });
  ignorarFalla([&] { Hide(); });
}

void Lib_FrmCons3Tree::CmdNueva_Click() {
  // The tree is rebuilt from the current query without reloading. Valores and the search box are
  // left as they were.
  ignorarFalla([&] { armarSegunConsulta(); });
  vista_->actualizar();
}

} // namespace zv::lookup
