// The tree lookup window's Qt view: widgets named as the window's controls,
// passing the operator's events to the window's logic.
#include "lookup/Lib_FrmCons3TreeQt.h"

#include "platform/UiQt.h"

#include "platform/Ui.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <vector>

namespace zv::lookup {

namespace {

// The VB key code of a key the search box answers, 0 for any other.
int codigoTecla(int tecla) {
  // Only the keys that CmbSearch_KeyDown acts on get a nonzero code. The event filter checks for 0
  // before calling the logic, so every other key reaches the line edit untouched.
  switch (tecla) {
  case Qt::Key_Up:
    return vb::KeyUp;
  case Qt::Key_Down:
    return vb::KeyDown;
  case Qt::Key_PageUp:
    return 33;
  case Qt::Key_PageDown:
    return 34;
  case Qt::Key_F5:
    return vb::KeyF5;
  default:
    return 0;
  }
}

// The dialog is both the Qt window and the VistaArbol of one Lib_FrmCons3Tree. It reads the nodes,
// marks, selection and search text from the logic, and keeps only its own items built from them.
class Lib_FrmCons3TreeQt : public QDialog, public VistaArbol {
public:
  explicit Lib_FrmCons3TreeQt(Lib_FrmCons3Tree &logica) : logica_(logica) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(Lib_FrmCons3Tree::Caption());
    setModal(true);
    // Controls sit where they were drawn; resizing the window moves nothing.
    const Rectangulo cliente = Lib_FrmCons3Tree::Cliente();
    // The layout comes from the logic's rectangles, which are in twips; aPixeles turns each into a
    // pixel rectangle for Qt.
    resize(aPixeles(0, 0, cliente.Width, cliente.Height).size());

    const CajaBusqueda &caja = logica_.CmbSearch;
    combo_ = new QComboBox(this);
    combo_->setObjectName(caja.Name);
    combo_->setEditable(true);
    // Typed text is kept out of the drop-down list; the search text lives in
    // logica_.CmbSearch.Text.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setToolTip(caja.ToolTipText);
    combo_->setGeometry(aPixeles(caja.Left, caja.Top, caja.Width, caja.Height));
    // The filter sits on the line edit rather than on the combo, so Enter, Esc, the arrows, the
    // page keys and F5 are caught before the line edit consumes them.
    combo_->lineEdit()->installEventFilter(this);
    // textEdited fires only for the operator's typing, not for the setText in actualizar, so
    // writing the logic's text back into the box does not loop into escribirBusqueda.
    connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
      logica_.escribirBusqueda(t);
      actualizar();
    });
    // Choosing an entry from the drop-down does not raise textEdited, so the chosen text is copied
    // into the logic before its click event runs.
    connect(combo_, &QComboBox::activated, this, [this](int) {
      logica_.CmbSearch.Text = combo_->currentText();
      logica_.CmbSearch_Click();
      actualizar();
    });

    const Rectangulo r = Lib_FrmCons3Tree::RectanguloTreeV();
    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("TreeV"));
    arbol_->setHeaderHidden(true);
    arbol_->setColumnCount(1);
    arbol_->setGeometry(aPixeles(r.Left, r.Top, r.Width, r.Height));
    arbol_->installEventFilter(this);
    connect(arbol_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *actual, QTreeWidgetItem *) {
              // While actualizar clears the tree or sets the current item, sincronizando_ is true;
              // without this check those programmatic changes would reach the logic as the
              // operator's selections.
              if (!sincronizando_)
                logica_.seleccionar(indice(actual));
            });
    connect(arbol_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
      // Check-state changes are dropped while syncing and whenever the logic shows no check boxes.
      if (sincronizando_ || !logica_.TreeVCheckBoxes())
        return;
      const int i = indice(item);
      const bool marca = item->checkState(0) == Qt::Checked;
      // itemChanged also fires for text and other data changes. Comparing with the node's Checked
      // forwards only real toggles to marcar.
      if (i >= 0 && logica_.Nodes()[std::size_t(i)].Checked != marca) {
        logica_.marcar(i, marca);
        actualizar();
      }
    });
    connect(arbol_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
      // The clicked node is selected in the logic first, so TreeV_DblClick sees it as the
      // selection whatever order Qt emits its signals in.
      logica_.seleccionar(indice(item));
      logica_.TreeV_DblClick();
    });

    auto boton = [&](const BotonArbol &b) {
      auto *p = new QPushButton(b.Caption, this);
      p->setObjectName(b.Name);
      p->setGeometry(aPixeles(b.Left, b.Top, b.Width, b.Height));
      p->setAutoDefault(true);
      // Default follows the logic's flag, so only CmdAceptar is the dialog's default button.
      p->setDefault(b.Default);
      return p;
    };
    connect(boton(logica_.CmdAceptar), &QPushButton::clicked, this, [this] { logica_.CmdAceptar_Click(); });
    connect(boton(logica_.CmdCancelar), &QPushButton::clicked, this, [this] { logica_.CmdCancelar_Click(); });
    // Nueva can change the search box and the nodes, so the view is refreshed after it.
    connect(boton(logica_.CmdNueva), &QPushButton::clicked, this, [this] {
      logica_.CmdNueva_Click();
      actualizar();
    });
    setTabOrder(combo_, arbol_);
  }

  // The items are built before exec starts the modal loop. exec blocks until ocultar calls done.
  void mostrarModal() override {
    actualizar();
    combo_->setFocus();
    exec();
  }

  // done ends the modal loop and makes exec return; a window that is not showing is just hidden.
  void ocultar() override {
    if (isVisible())
      done(QDialog::Accepted);
    else
      hide();
  }

  // The item tree is rebuilt only when the logic's node version or its check-box setting changed.
  // Otherwise only expansion, marks, the current item and the search text are copied.
  void actualizar() override {
    sincronizando_ = true;
    const std::vector<NodoArbol> &nodos = logica_.Nodes();
    const bool casillas = logica_.TreeVCheckBoxes();
    if (version_ != logica_.versionNodos() || casillas != casillas_) {
      arbol_->clear();
      items_.clear();
      for (std::size_t i = 0; i < nodos.size(); ++i) {
        const NodoArbol &n = nodos[i];
        // A parent index that is -1, or that points at an item not yet built, puts the item at top
        // level. Children nest correctly only because parents come earlier in the node vector.
        auto *item = n.Parent >= 0 && n.Parent < int(items_.size()) ? new QTreeWidgetItem(items_[n.Parent])
                                                                    : new QTreeWidgetItem(arbol_);
        item->setText(0, n.Text);
        // The node's index is stored under UserRole, so indice maps any item back to the logic's
        // node vector.
        item->setData(0, Qt::UserRole, int(i));
        if (casillas)
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        items_.push_back(item);
      }
      version_ = logica_.versionNodos();
      casillas_ = casillas;
    }
    for (std::size_t i = 0; i < nodos.size() && i < items_.size(); ++i) {
      // Expansion only goes one way: a node marked Expanded is reopened on every refresh, while
      // one not marked is never collapsed here.
      if (nodos[i].Expanded && !items_[i]->isExpanded())
        items_[i]->setExpanded(true);
      if (casillas)
        items_[i]->setCheckState(0, nodos[i].Checked ? Qt::Checked : Qt::Unchecked);
    }
    const int sel = logica_.SelectedItem();
    QTreeWidgetItem *actual = sel >= 0 && sel < int(items_.size()) ? items_[sel] : nullptr;
    // The current item is set, and scrolled to, only when it differs, so a refresh does not move
    // the view needlessly.
    if (arbol_->currentItem() != actual) {
      arbol_->setCurrentItem(actual);
      if (actual)
        arbol_->scrollToItem(actual);
    }
    // Comparing first avoids setText when the text is already equal, since setText would move the
    // cursor to the end.
    if (combo_->lineEdit()->text() != logica_.CmbSearch.Text)
      combo_->lineEdit()->setText(logica_.CmbSearch.Text);
    sincronizando_ = false;
  }

  void enfocar(const QString &control) override {
    // Widgets carry the logic's control names, so "TreeV" finds the tree and "CmbSearch" the
    // combo; an unknown name does nothing.
    if (QWidget *w = findChild<QWidget *>(control))
      w->setFocus();
  }

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() == QEvent::KeyPress) {
      auto *tecla = static_cast<QKeyEvent *>(evento);
      const int k = tecla->key();
      // Enter presses the default button and Esc the cancel button, also
      // from the search box, which would keep them otherwise.
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        logica_.TeclaFormulario(vb::KeyReturn);
        return true;
      }
      if (k == Qt::Key_Escape) {
        logica_.TeclaFormulario(vb::KeyEscape);
        return true;
      }
      // The arrow, page and F5 keys are translated only for the search box; on the tree they keep
      // their usual Qt behaviour.
      if (objeto == combo_->lineEdit()) {
        int codigo = codigoTecla(k);
        if (codigo != 0) {
          // Modifiers are packed as Shift 1, Ctrl 2, Alt 4; for example, Ctrl+Shift+F5 passes 3.
          const int shift = (tecla->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                            (tecla->modifiers() & Qt::ControlModifier ? 2 : 0) |
                            (tecla->modifiers() & Qt::AltModifier ? 4 : 0);
          logica_.CmbSearch_KeyDown(codigo, shift);
          actualizar();
          // The key is swallowed when the logic zeroed KeyCode, or when it is F5. An arrow left
          // nonzero still goes on to the line edit.
          if (codigo == 0 || k == Qt::Key_F5)
            return true;
        }
      }
    }
    return QDialog::eventFilter(objeto, evento);
  }

  // Esc on another control and the window's close button cancel.
  void reject() override { logica_.CmdCancelar_Click(); }

private:
  // A null item gives -1, the logic's "no node".
  int indice(QTreeWidgetItem *item) const { return item ? item->data(0, Qt::UserRole).toInt() : -1; }

  Lib_FrmCons3Tree &logica_;
  QComboBox *combo_ = nullptr;
  QTreeWidget *arbol_ = nullptr;
  std::vector<QTreeWidgetItem *> items_;
  // The version starts at the largest value while the logic's counter starts at 0, so the first
  // actualizar always builds the items.
  quint64 version_ = ~quint64(0);
  bool casillas_ = false;
  bool sincronizando_ = false;
};

} // namespace

std::unique_ptr<VistaArbol> crearVistaArbolQt(Lib_FrmCons3Tree &logica) {
  return std::make_unique<Lib_FrmCons3TreeQt>(logica);
}

} // namespace zv::lookup
