// The access dialog's Qt view: widgets named as the dialog's controls, each
// passing the operator's events to the dialog's logic.
#include "db/FrmAccesoQt.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zv::db {

namespace {

// Both the dialog and the view that the logic object drives. It keeps no copy of the values:
// actualizar copies them from logica_'s controls into the widgets, and the slots write the
// operator's changes straight back into those controls.
class FrmAccesoQt : public QDialog, public VistaAcceso {
public:
  // Each widget gets the object name of the logic control it shows, so enfocar can find a widget
  // by that control's name. The closing call to actualizar fills the new widgets with the logic's
  // current values.
  explicit FrmAccesoQt(frmAcceso &logica) : logica_(logica) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(frmAcceso::Caption());
    setModal(true);

    auto *rejilla = new QGridLayout;
    int fila = 0;
    // Puts one labelled line edit on the next grid row and records the pair in cajas_, so cajas_
    // keeps the order in which the boxes are added. The event filter lets eventFilter see Enter
    // and focus events. caja is captured by reference, so each slot writes into the logic's own
    // box.
    auto agregar = [&](CajaTexto &caja, const QString &etiqueta) {
      auto *edit = new QLineEdit(this);
      edit->setObjectName(caja.Name);
      edit->setToolTip(caja.ToolTipText);
      edit->installEventFilter(this);
      auto *label = new QLabel(etiqueta, this);
      label->setBuddy(edit);
      rejilla->addWidget(label, fila, 0);
      rejilla->addWidget(edit, fila, 1);
      ++fila;
      cajas_.push_back({&caja, edit});
      // textEdited fires only when the operator edits the text, never on setText. The copy that
      // actualizar writes back therefore does not send the text to the logic a second time.
      connect(edit, &QLineEdit::textEdited, this, [this, &caja](const QString &t) {
        logica_.setText(caja, t);
        actualizar();
      });
      return edit;
    };
    agregar(logica_.TxtUserId, QStringLiteral("Usuario"));
    // Only this box is masked; agregar returns the edit so that the caller can change its echo
    // mode.
    agregar(logica_.TxtUserPassword, QStringLiteral("Contraseña"))->setEchoMode(QLineEdit::Password);
    agregar(logica_.TxtDbName, QStringLiteral("Base de datos"));
    agregar(logica_.TxtServidor, QStringLiteral("Servidor"));
    agregar(logica_.TxtPuerto, QStringLiteral("Puerto"));

    cbo_ = new QComboBox(this);
    cbo_->setObjectName(logica_.CboPlataformaDB.Name);
    rejilla->addWidget(new QLabel(QStringLiteral("Plataforma"), this), fila, 0);
    rejilla->addWidget(cbo_, fila, 1);
    // Clearing, refilling or setting the index inside actualizar also emits this signal, and
    // clearing emits -1. The flag stops those echoes from overwriting the logic's ListIndex.
    connect(cbo_, &QComboBox::currentIndexChanged, this, [this](int i) {
      if (!sincronizando_)
        logica_.CboPlataformaDB.ListIndex = i;
    });

    auto *cabecera = new QLabel(QStringLiteral("Conexiones registradas"), this);
    lista_ = new QListWidget(this);
    lista_->setObjectName(logica_.lstBases.Name);
    lista_->installEventFilter(this);
    // The handler reads ListIndex, so the index is set first. The refresh afterwards shows
    // whatever the handler changed in the boxes or the lists.
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
      logica_.lstBases.ListIndex = lista_->row(item);
      logica_.lstBases_Click();
      actualizar();
    });
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
      logica_.lstBases.ListIndex = lista_->row(item);
      logica_.lstBases_DblClick();
    });
    // Covers moves made with the keyboard. A value of -1 arrives when the list is emptied, and the
    // flag filters out changes made by actualizar itself.
    connect(lista_, &QListWidget::currentRowChanged, this, [this](int fila) {
      if (sincronizando_ || fila < 0)
        return;
      logica_.lstBases.ListIndex = fila;
      logica_.lstBases_KeyDown(0);
      actualizar();
    });

    // With autoDefault off, a focused button does not become the dialog's default, so Enter is
    // left to eventFilter and does not press a button.
    auto boton = [&](const QString &nombre, const QString &texto) {
      auto *b = new QPushButton(texto, this);
      b->setObjectName(nombre);
      b->setAutoDefault(false);
      return b;
    };
    aceptar_ = boton(QStringLiteral("bcAceptar"), QStringLiteral("Conectar"));
    auto *cancelar = boton(QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"));
    auto *registrar = boton(QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"));
    auto *acceso = boton(QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"));
    connect(aceptar_, &QPushButton::clicked, this, [this] { logica_.bcAceptar_Click(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { logica_.bcCancelar_Click(); });
    connect(registrar, &QPushButton::clicked, this, [this] {
      logica_.CmdRegistrar_Click();
      actualizar();
    });
    connect(acceso, &QPushButton::clicked, this, [this] { logica_.CmdLineaComando_Click(); });

    auto *enlace = new QLabel(this);
    enlace->setObjectName(QStringLiteral("Label8"));
    // The shown text is HTML-escaped so that it cannot add markup. The "#" target is never opened;
    // linkActivated only calls the logic's handler.
    enlace->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(logica.direccionWeb().toHtmlEscaped()));
    enlace->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(enlace, &QLabel::linkActivated, this, [this] { logica_.Label8_Click(); });

    auto *botones = new QHBoxLayout;
    botones->addWidget(aceptar_);
    botones->addWidget(cancelar);
    botones->addWidget(registrar);
    botones->addWidget(acceso);

    auto *derecha = new QVBoxLayout;
    derecha->addWidget(cabecera);
    derecha->addWidget(lista_);

    auto *arriba = new QHBoxLayout;
    arriba->addLayout(rejilla);
    arriba->addLayout(derecha);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);
    todo->addWidget(enlace);
    actualizar();
  }

  // exec blocks until done ends the dialog. The refresh comes first so the dialog opens with the
  // logic's latest values.
  void mostrarModal() override {
    actualizar();
    exec();
  }

  // While the dialog is shown, done ends a running exec with a result that follows the logic's
  // Aceptar flag. Otherwise the window is only hidden.
  void ocultar() override {
    if (isVisible())
      done(logica_.Aceptar ? QDialog::Accepted : QDialog::Rejected);
    else
      hide();
  }

  // adjustSize runs first so that frameGeometry has the final size before it is centred. Without a
  // primary screen the dialog keeps its position.
  void centrar() override {
    adjustSize();
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
      QRect r = frameGeometry();
      r.moveCenter(pantalla->availableGeometry().center());
      move(r.topLeft());
    }
  }

  // Copies the logic into the widgets with sincronizando_ raised. Texts are written only when they
  // differ, so the cursor in an unchanged box stays where it is. The combo is refilled when its
  // item count differs from the logic's list, and the list is refilled only when its texts differ.
  void actualizar() override {
    sincronizando_ = true;
    for (auto &[caja, edit] : cajas_) {
      if (edit->text() != caja->Text) {
        QSignalBlocker b(edit);
        edit->setText(caja->Text);
      }
      // A hint is shown selected so that typing replaces it.
      if (caja->SelLength > 0 && caja->SelStart == 0 && caja->Text == frmAcceso::pista(caja->Name))
        edit->setSelection(0, caja->SelLength);
    }
    if (cbo_->count() != logica_.CboPlataformaDB.List.size()) {
      cbo_->clear();
      cbo_->addItems(logica_.CboPlataformaDB.List);
    }
    cbo_->setCurrentIndex(logica_.CboPlataformaDB.ListIndex);
    QStringList actuales;
    for (int i = 0; i < lista_->count(); ++i)
      actuales << lista_->item(i)->text();
    if (actuales != logica_.lstBases.List) {
      lista_->clear();
      lista_->addItems(logica_.lstBases.List);
    }
    if (lista_->currentRow() != logica_.lstBases.ListIndex)
      lista_->setCurrentRow(logica_.lstBases.ListIndex);
    sincronizando_ = false;
  }

  // Widgets are looked up by the control names given in the constructor; a name that matches no
  // widget is ignored.
  void enfocar(const QString &control) override {
    if (QWidget *w = findChild<QWidget *>(control))
      w->setFocus();
  }

protected:
  // Enter in any box goes to Txt_KeyPress with 13 as the key code and is consumed, so the dialog
  // itself never sees it. A focus arriving in the first box, the user id, calls its GotFocus
  // handler. Every other event passes on unchanged.
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() == QEvent::KeyPress) {
      auto *tecla = static_cast<QKeyEvent *>(evento);
      const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
      for (auto &[caja, edit] : cajas_) {
        if (edit == objeto && enter) {
          logica_.Txt_KeyPress(*caja, 13);
          return true;
        }
      }
    } else if (evento->type() == QEvent::FocusIn) {
      if (!cajas_.empty() && cajas_.front().second == objeto) {
        logica_.TxtUserId_GotFocus();
        actualizar();
      }
    }
    return QDialog::eventFilter(objeto, evento);
  }

  // Escape and closing the window both reach reject. They are sent to the logic's cancel handler
  // instead of closing the dialog directly.
  void reject() override { logica_.bcCancelar_Click(); }

private:
  frmAcceso &logica_;
  // Pairs the logic's boxes with their edits, in creation order. eventFilter takes the front pair
  // as the user id box.
  std::vector<std::pair<CajaTexto *, QLineEdit *>> cajas_;
  QComboBox *cbo_ = nullptr;
  QListWidget *lista_ = nullptr;
  QPushButton *aceptar_ = nullptr;
  // Raised only while actualizar runs.
  bool sincronizando_ = false;
};

} // namespace

// The view is returned as its interface and holds a reference to logica, so logica must outlive
// the view.
std::unique_ptr<VistaAcceso> crearVistaAccesoQt(frmAcceso &logica) {
  return std::make_unique<FrmAccesoQt>(logica);
}

} // namespace zv::db
