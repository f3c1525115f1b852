// The list lookup window's Qt view: widgets named as the window's controls,
// placed from twips, passing the operator's events to the window's logic.
#include "lookup/Lib_FrmCons3Qt.h"

#include "platform/UiQt.h"

#include "platform/Kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace zv::lookup {


namespace {

// As the main window: 15 twips to a pixel at 96 dpi.
QRect aPixeles(const ControlVentana &c) { return zv::aPixeles(c.Left, c.Top, c.Width, c.Height); }

// VB colours are &HBBGGRR.
QColor colorVB(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

class Lib_FrmCons3Qt : public QDialog, public VistaLista {
public:
  explicit Lib_FrmCons3Qt(Lib_FrmCons3 &logica) : logica_(logica) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(logica_.Label1.Name);
    // Each button gets the caption and object name of its logic control, and its click goes
    // straight to the matching handler of the logic.
    CmdNuevo = boton(logica_.CmdNuevo, this, [this] { logica_.CmdNuevo_Click(); });
    CmdTodos = boton(logica_.CmdTodos, this, [this] { logica_.CmdTodos_Click(); });

    picFields = new QWidget(this);
    picFields->setObjectName(logica_.picFields.Name);
    // The list is a child of picFields, so the twips the logic gives for ListView1 are placed
    // relative to that panel, not to the dialog.
    ListView1 = new QTreeWidget(picFields);
    ListView1->setObjectName(logica_.ListView1.Name);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // labels are never edited
    ListView1->setSortingEnabled(false);                             // the logic keeps the order
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);
    // Keys pressed on the list go through eventFilter, so the logic sees them before the tree
    // widget does.
    ListView1->installEventFilter(this);
    // The new row's index goes to the logic. seleccionMostrada_ then records what the logic chose,
    // so the next lista() does not set the current item again. The handler is skipped while
    // actualizar is copying state in, so the view's own changes are not echoed back.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *actual) {
      if (sincronizando_ || !actual)
        return;
      logica_.SeleccionarFila(ListView1->indexOfTopLevelItem(actual));
      seleccionMostrada_ = logica_.ListView1.SelectedItem;
    });
    // Only a change to column 0 is a check box change, and only while the logic has check boxes
    // on. Other item changes, and those made by lista() itself, are ignored.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int columna) {
      if (sincronizando_ || columna != 0 || !logica_.ListView1.Checkboxes)
        return;
      logica_.ListView1_ItemCheck(ListView1->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    // The clicked row is selected in the logic first, so the double-click handler acts on that row
    // even if the current item differs.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
      logica_.SeleccionarFila(ListView1->indexOfTopLevelItem(item));
      logica_.ListView1_DblClick();
    });
    // Header sections count from 0 and the logic's columns count from 1. For example, a click on
    // section 0 reaches the logic as column 1.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int seccion) { logica_.ListView1_ColumnClick(seccion + 1); });
    // A width the operator drags is passed in twips. For example, 100 pixels reaches the logic as
    // 1500. Widths set by lista() are not passed back.
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this](int seccion, int, int ancho) {
      if (!sincronizando_)
        logica_.AnchoColumna(seccion + 1, ancho * TwipsPorPixel);
    });

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(logica_.HScroll1.Name);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int valor) {
      if (!sincronizando_)
        logica_.setHScroll(valor);
    });

    Frame1 = new QFrame(this);
    Frame1->setObjectName(logica_.Frame1.Name);
    Frame1->setFrameShape(QFrame::StyledPanel);
    CmdAceptar = boton(logica_.CmdAceptar, Frame1, [this] { logica_.CmdAceptar_Click(); });
    // As the default button, Aceptar is pressed by Enter when a focused child does not take the
    // key itself.
    CmdAceptar->setDefault(true);
    CmdCancelar = boton(logica_.CmdCancelar, Frame1, [this] { logica_.CmdCancelar_Click(); });
    CmdNueva = boton(logica_.CmdNueva, Frame1, [this] { logica_.CmdNueva_Click(); });

    // focusChanged is sent for every window of the application, so focoEn filters for this
    // dialog's widgets. The connection is kept so the destructor can cut it, since qApp outlives
    // the dialog.
    conexionFoco_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) { focoEn(ahora); });
    actualizar();
  }

  // The widgets outlive this part of the window while it is destroyed: what
  // they signal from here on must not reach the logic.
  ~Lib_FrmCons3Qt() override {
    // The flag is raised first, so any handler still reached during teardown returns without
    // touching the logic.
    sincronizando_ = true;
    disconnect(conexionFoco_);
    for (QObject *hijo : findChildren<QObject *>())
      disconnect(hijo, nullptr, this, nullptr);
  }

  // ---- VistaLista ------------------------------------------------------------------
  void mostrarModal() override {
    // The widgets are refreshed from the logic before exec blocks in the dialog's event loop until
    // done() or a hide ends it.
    actualizar();
    exec();
  }

  void ocultar() override {
    // A dialog on screen is closed with done() so that exec() in mostrarModal returns. A dialog
    // not on screen is only hidden.
    if (isVisible())
      done(QDialog::Rejected);
    else
      hide();
  }

  void actualizar() override {
    // A resize made below would enter resizeEvent and call the logic, which may call actualizar
    // again. The flag stops that nesting and mutes the widgets' signals until the copy ends.
    if (sincronizando_)
      return;
    sincronizando_ = true;
    setWindowTitle(logica_.Caption);
    // The logic's size in twips becomes pixels. For example, 9000 × 6000 twips gives 600 × 400
    // pixels.
    const QSize tamano(logica_.Width() / TwipsPorPixel, logica_.Height() / TwipsPorPixel);
    if (size() != tamano)
      resize(tamano);
    Label1->setText(logica_.Label1.Caption);
    colocar(Label1, logica_.Label1);
    for (auto [widget, control] : {std::pair{CmdNuevo, &logica_.CmdNuevo}, std::pair{CmdTodos, &logica_.CmdTodos},
                                   std::pair{CmdAceptar, &logica_.CmdAceptar},
                                   std::pair{CmdCancelar, &logica_.CmdCancelar},
                                   std::pair{CmdNueva, &logica_.CmdNueva}}) {
      widget->setText(control->Caption);
      colocar(widget, *control);
    }
    colocar(picFields, logica_.picFields);
    colocar(ListView1, logica_.ListView1);
    colocar(Frame1, logica_.Frame1);
    colocar(HScroll1, logica_.HScroll1);
    // A negative Max from the logic is clamped, so the range is never inverted.
    HScroll1->setRange(0, std::max(logica_.HScroll1.Max, 0));
    HScroll1->setValue(logica_.HScroll1.Value);
    // The search boxes are brought in line before the list, while the flag still mutes their
    // signals.
    cajas();
    lista();
    sincronizando_ = false;
  }

  // An empty name means the logic wants no focus change. A CmbSearch index outside the boxes made
  // gives a null widget from value(), so nothing is focused.
  void enfocar(const QString &control, int indice) override {
    if (control.isEmpty())
      return;
    QWidget *w = nullptr;
    if (control == QLatin1String("CmbSearch"))
      w = combos_.value(indice);
    else if (control == QLatin1String("ListView1"))
      w = ListView1;
    else
      w = findChild<QWidget *>(control);
    if (w)
      w->setFocus(Qt::OtherFocusReason);
  }

  void prepararVentana() override { kit::Utilidades::PrepararVentana(this, false); }

  int anchoTexto(const QString &texto) override {
    // The advance in pixels of the dialog's font is returned in twips, so the logic can size
    // columns in its own unit.
    return QFontMetrics(font()).horizontalAdvance(texto) * TwipsPorPixel;
  }

  int anchoPantalla() override {
    // Without any screen, a width of 1920 pixels is assumed. That reaches the logic as 28800
    // twips.
    QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    return (pantalla ? pantalla->geometry().width() : 1920) * TwipsPorPixel;
  }

protected:
  // Only key presses are handled here. A key with no code in the logic's scheme is left to Qt. Any
  // other key first reports the focused control, so the logic knows where it was pressed, and the
  // logic's answer decides whether the key is consumed.
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() != QEvent::KeyPress)
      return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const int codigo = CodigoTeclaVb(tecla->key(), tecla->modifiers());
    if (codigo == 0)
      return false;
    focoEn(static_cast<QWidget *>(objeto));
    return logica_.Tecla(codigo, EstadoShiftVb(tecla->modifiers()));
  }

  // Keys that reach the window itself (the focus on a button): F12 first.
  void keyPressEvent(QKeyEvent *evento) override {
    // Only F12 is offered to the logic here. If the code reads zero after the logic has seen it,
    // the key is taken as handled. Otherwise the dialog's default handling runs, which turns Esc
    // into reject().
    int codigo = CodigoTeclaVb(evento->key(), evento->modifiers());
    if (codigo == vb::KeyF12) {
      logica_.Form_KeyDown(codigo, EstadoShiftVb(evento->modifiers()));
      if (codigo == 0) {
        evento->accept();
        return;
      }
    }
    QDialog::keyPressEvent(evento);
  }

  void showEvent(QShowEvent *evento) override {
    QDialog::showEvent(evento);
    // Once the window is on screen, the control the logic names takes the focus.
    enfocar(logica_.foco(), logica_.focoIndice());
  }

  void resizeEvent(QResizeEvent *evento) override {
    QDialog::resizeEvent(evento);
    // The operator's resizes reach the logic in twips. A resize made by actualizar is not passed
    // back.
    if (!sincronizando_)
      logica_.Redimensionar(width() * TwipsPorPixel, height() * TwipsPorPixel);
  }

  // Esc on a button and the window's close box: the cancel button.
  void reject() override {
    // While the logic counts the window as visible, closing goes through its cancel handler. The
    // dialog closes itself only otherwise.
    if (logica_.visible())
      logica_.CmdCancelar_Click();
    else
      QDialog::reject();
  }

private:
  template <typename F> QPushButton *boton(const ControlVentana &control, QWidget *padre, F alPulsar) {
    auto *b = new QPushButton(control.Caption, padre);
    b->setObjectName(control.Name);
    connect(b, &QPushButton::clicked, this, alPulsar);
    return b;
  }

  static void colocar(QWidget *w, const ControlVentana &c) {
    w->setGeometry(aPixeles(c));
    w->setVisible(c.Visible);
  }

  // Walks up from the newly focused widget to the dialog. A search box is reported by its index.
  // For example, focus in the line edit of the third box reaches that combo on the first step and
  // is reported as ("CmbSearch", 2). The list or a button is reported by object name, and only
  // when it belongs to this window.
  void focoEn(QWidget *ahora) {
    for (QWidget *w = ahora; w && w != this; w = w->parentWidget()) {
      for (int i = 0; i < combos_.size(); ++i)
        if (combos_.at(i) == w) {
          logica_.FocoRecibido(QStringLiteral("CmbSearch"), i);
          return;
        }
      if (w == ListView1 || qobject_cast<QPushButton *>(w)) {
        if (w->window() == this)
          logica_.FocoRecibido(w->objectName());
        return;
      }
    }
  }

  void cajas() {
    // Boxes are only ever added, one per CmbSearch entry of the logic. When the logic has fewer
    // entries, the extra boxes are hidden, not deleted.
    while (combos_.size() < logica_.CmbSearch.size()) {
      const int indice = int(combos_.size());
      auto *c = new QComboBox(picFields);
      c->setObjectName(QStringLiteral("CmbSearch"));
      // Every box shares the object name CmbSearch, so the Index property is what tells them
      // apart.
      c->setProperty("Index", indice);
      c->setEditable(true);
      c->setInsertPolicy(QComboBox::NoInsert);
      c->installEventFilter(this);
      // An editable combo's keys arrive at its line edit, so both carry the filter.
      c->lineEdit()->installEventFilter(this);
      // textEdited fires only for the operator's typing, not for setEditText below. The index is
      // captured by value, so each box reports its own position.
      connect(c->lineEdit(), &QLineEdit::textEdited, this,
              [this, indice](const QString &texto) { logica_.setTextoBusqueda(indice, texto); });
      combos_.push_back(c);
    }
    for (int i = 0; i < combos_.size(); ++i) {
      QComboBox *c = combos_.at(i);
      if (i >= logica_.CmbSearch.size()) {
        c->hide();
        continue;
      }
      const CajaBusquedaLista &caja = logica_.CmbSearch.at(i);
      colocar(c, caja);
      c->setToolTip(caja.ToolTipText);
      // Text is written only when it differs, so the cursor of a box being typed in is not reset.
      // The blocker keeps this write from reaching the logic.
      if (c->currentText() != caja.Text) {
        QSignalBlocker bloqueo(c->lineEdit());
        c->setEditText(caja.Text);
      }
      QPalette paleta = c->lineEdit()->palette();
      // The VB colour is read as &HBBGGRR. For example, 0x00FFFF gives red 255, green 255 and blue
      // 0.
      paleta.setColor(QPalette::Base, colorVB(caja.BackColor));
      c->lineEdit()->setPalette(paleta);
    }
  }

  void lista() {
    const ListaConsulta &lv = logica_.ListView1;
    QFont fuente = ListView1->font();
    fuente.setBold(lv.FontBold);
    fuente.setPointSize(lv.FontSize);
    ListView1->setFont(fuente);
    // Items are rebuilt only when the logic's list revision or its check box mode has changed.
    // Otherwise only widths, the sort mark, check states and the selection are refreshed.
    if (revision_ != logica_.revisionLista() || casillas_ != lv.Checkboxes) {
      revision_ = logica_.revisionLista();
      casillas_ = lv.Checkboxes;
      ListView1->clear();
      QStringList titulos;
      for (const EncabezadoColumna &h : lv.ColumnHeaders)
        titulos << h.Text;
      // One column is kept even when the logic has no headers, so item text still shows.
      ListView1->setColumnCount(std::max<int>(1, int(titulos.size())));
      ListView1->setHeaderLabels(titulos);
      QList<QTreeWidgetItem *> items;
      items.reserve(lv.ListItems.size());
      for (const FilaLista &f : lv.ListItems) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, f.Text);
        // Sub-item k-1 goes to column k, after the main text in column 0.
        for (int k = 1; k <= f.SubItems.size(); ++k)
          item->setText(k, f.SubItems.at(k - 1));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (lv.Checkboxes) {
          flags |= Qt::ItemIsUserCheckable;
          item->setCheckState(0, f.Checked ? Qt::Checked : Qt::Unchecked);
        }
        item->setFlags(flags);
        // A row with a valid ForeColor gets that colour and, if Bold or the list font asks, a bold
        // font on each of its columns.
        if (f.ForeColor.isValid()) {
          const QColor color = colorVB(quint32(kit::Utilidades::AEntero(kit::Utilidades::SinNulo(f.ForeColor))));
          for (int k = 0; k <= f.SubItems.size(); ++k) {
            item->setForeground(k, color);
            QFont negrita = fuente;
            negrita.setBold(f.Bold || fuente.bold());
            item->setFont(k, negrita);
          }
        }
        items << item;
      }
      ListView1->addTopLevelItems(items);
      // After a rebuild no item is current, and -2 matches no selection value, so the block below
      // always applies the logic's selection.
      seleccionMostrada_ = -2;
    }
    for (int i = 0; i < lv.ColumnHeaders.size(); ++i)
      ListView1->header()->resizeSection(i, lv.ColumnHeaders.at(i).Width / TwipsPorPixel);
    ListView1->header()->setSortIndicatorShown(lv.Sorted);
    if (lv.Sorted)
      ListView1->header()->setSortIndicator(lv.SortKey, lv.Descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Marks are copied row by row without a rebuild. The raised flag keeps itemChanged from
    // sending them back.
    if (lv.Checkboxes)
      for (int i = 0; i < lv.ListItems.size() && i < ListView1->topLevelItemCount(); ++i) {
        const Qt::CheckState estado = lv.ListItems.at(i).Checked ? Qt::Checked : Qt::Unchecked;
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) != estado)
          item->setCheckState(0, estado);
      }
    if (seleccionMostrada_ != lv.SelectedItem) {
      seleccionMostrada_ = lv.SelectedItem;
      // A negative SelectedItem clears the current item. An index past the rows also gives a null
      // item.
      QTreeWidgetItem *item = lv.SelectedItem >= 0 ? ListView1->topLevelItem(lv.SelectedItem) : nullptr;
      ListView1->setCurrentItem(item);
      if (item)
        ListView1->scrollToItem(item);
    }
  }

  Lib_FrmCons3 &logica_;
  QLabel *Label1 = nullptr;
  QPushButton *CmdNuevo = nullptr, *CmdTodos = nullptr, *CmdAceptar = nullptr, *CmdCancelar = nullptr,
              *CmdNueva = nullptr;
  QWidget *picFields = nullptr;
  QTreeWidget *ListView1 = nullptr;
  QScrollBar *HScroll1 = nullptr;
  QFrame *Frame1 = nullptr;
  QVector<QComboBox *> combos_;
  // Starting at -1 makes the first lista() compare unequal and build the items.
  int revision_ = -1;
  bool casillas_ = false;
  // -2 is neither a row nor -1, so the first selection the logic holds is always shown.
  int seleccionMostrada_ = -2;
  bool sincronizando_ = false;
  QMetaObject::Connection conexionFoco_;
};

} // namespace

std::unique_ptr<VistaLista> crearVistaListaQt(Lib_FrmCons3 &logica) {
  return std::make_unique<Lib_FrmCons3Qt>(logica);
}

} // namespace zv::lookup
