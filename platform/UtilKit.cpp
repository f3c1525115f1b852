// The maker's toolbar: the buttons' model and key handling, and its QToolBar.
#include "platform/UtilKit.h"

#include "platform/Ui.h"

#include <QAction>
#include <QStyle>
#include <QToolButton>

namespace zv {

// The eight buttons in toolbar order, each with its key, caption and default function key; UtilKit
// makes one action per entry in this order.
UtilKitModelo::UtilKitModelo()
    : botones_{{QStringLiteral("NUEVO"), QStringLiteral("Nuevo"), vb::KeyF2},
               {QStringLiteral("BORRAR"), QStringLiteral("Borrar"), vb::KeyF3},
               {QStringLiteral("GRABAR"), QStringLiteral("Grabar"), vb::KeyF5},
               {QStringLiteral("PLANILLA"), QStringLiteral("Planilla"), vb::KeyF6},
               {QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), vb::KeyF4},
               {QStringLiteral("REPORTE"), QStringLiteral("Reporte"), vb::KeyF7},
               {QStringLiteral("CERRAR"), QStringLiteral("Cerrar"), vb::KeyF12},
               {QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), vb::KeyF9}} {}

UtilKitModelo::Boton *UtilKitModelo::buscar(const QString &clave) {
  // Only the argument is trimmed and case is ignored, so " grabar " finds GRABAR; the pointer
  // refers into botones_.
  for (Boton &b : botones_)
    if (b.clave.compare(clave.trimmed(), Qt::CaseInsensitive) == 0)
      return &b;
  return nullptr;
}

const UtilKitModelo::Boton *UtilKitModelo::buscar(const QString &clave) const {
  // Reuses the non-const search, which changes nothing.
  return const_cast<UtilKitModelo *>(this)->buscar(clave);
}

void UtilKitModelo::cambio() {
  // Setters call this only on a real change, except setTecla, which always does.
  if (avisoCambio)
    avisoCambio();
}

bool UtilKitModelo::Existe(const QString &clave) const { return buscar(clave) != nullptr; }

void UtilKitModelo::setVisible(const QString &clave, bool visible) {
  if (Boton *b = buscar(clave); b && b->visible != visible) {
    b->visible = visible;
    cambio();
  }
}

bool UtilKitModelo::Visible(const QString &clave) const {
  const Boton *b = buscar(clave);
  return b && b->visible;
}

void UtilKitModelo::setHabilitado(const QString &clave, bool habilitado) {
  if (Boton *b = buscar(clave); b && b->habilitado != habilitado) {
    b->habilitado = habilitado;
    cambio();
  }
}

bool UtilKitModelo::Habilitado(const QString &clave) const {
  const Boton *b = buscar(clave);
  return b && b->habilitado;
}

void UtilKitModelo::setTecla(const QString &clave, int tecla) {
  Boton *b = buscar(clave);
  if (!b)
    return;
  // A key belongs to one button only.
  if (tecla != 0)
    for (Boton &otro : botones_)
      if (&otro != b && otro.tecla == tecla)
        otro.tecla = 0;
  b->tecla = tecla;
  cambio();
}

int UtilKitModelo::Tecla(const QString &clave) const {
  const Boton *b = buscar(clave);
  return b ? b->tecla : 0;
}

QString UtilKitModelo::Titulo(const QString &clave) const {
  const Boton *b = buscar(clave);
  return b ? b->titulo : QString();
}

QString UtilKitModelo::NombreTecla(int tecla) {
  // Only F1 to F12 have a name; any other key gives an empty string, and Ayuda then shows the
  // caption alone.
  if (tecla >= vb::KeyF1 && tecla <= vb::KeyF12)
    return QStringLiteral("F%1").arg(tecla - vb::KeyF1 + 1);
  return {};
}

QString UtilKitModelo::Ayuda(const QString &clave) const {
  const Boton *b = buscar(clave);
  if (!b)
    return {};
  const QString tecla = NombreTecla(b->tecla);
  // With the default keys GRABAR gives "Grabar (F5)".
  return tecla.isEmpty() ? b->titulo : b->titulo + QStringLiteral(" (") + tecla + u')';
}

void UtilKitModelo::setStyleBar(int estilo) {
  if (styleBar_ != estilo) {
    styleBar_ = estilo;
    cambio();
  }
}

bool UtilKitModelo::TeclaPulsada(int &keyCode) {
  // A zero code counts as a key already used.
  if (keyCode == 0)
    return false;
  // Only a visible, enabled button answers its key; the key is copied before Pulsar runs the
  // callbacks, and on success keyCode is zeroed to mark the key as used.
  for (const Boton &b : botones_)
    if (b.tecla == keyCode && b.visible && b.habilitado) {
      const QString clave = b.clave;
      if (!Pulsar(clave))
        return false;
      keyCode = 0;
      return true;
    }
  return false;
}

bool UtilKitModelo::Pulsar(const QString &clave) {
  const Boton *b = buscar(clave);
  // While a button's command runs (it may let events through), further
  // presses are not started on top of it.
  if (!b || !b->visible || !b->habilitado || enCurso_)
    return false;
  QString boton = b->clave;
  enCurso_ = true;
  // Fin clears enCurso_ when Pulsar returns, also when a callback throws, so a failed command does
  // not lock the buttons.
  struct Fin {
    bool &f;
    ~Fin() { f = false; }
  } fin{enCurso_};
  // The toolbar's notice runs before the caller's AlPulsar.
  if (avisoPulsado)
    avisoPulsado(boton);
  if (AlPulsar)
    AlPulsar(boton);
  return true;
}

// ---------------------------------------------------------------- UtilKit

namespace {
QStyle::StandardPixmap icono(const QString &clave) {
  // Matches the exact uppercase keys of the model; any other key, CANCELAR among them, gets the
  // cancel icon.
  if (clave == QLatin1String("NUEVO"))
    return QStyle::SP_FileIcon;
  if (clave == QLatin1String("BORRAR"))
    return QStyle::SP_TrashIcon;
  if (clave == QLatin1String("GRABAR"))
    return QStyle::SP_DialogSaveButton;
  if (clave == QLatin1String("PLANILLA"))
    return QStyle::SP_FileDialogDetailedView;
  if (clave == QLatin1String("CONSULTAR"))
    return QStyle::SP_FileDialogContentsView;
  if (clave == QLatin1String("REPORTE"))
    return QStyle::SP_FileDialogInfoView;
  if (clave == QLatin1String("CERRAR"))
    return QStyle::SP_DialogCloseButton;
  return QStyle::SP_DialogCancelButton;
}
} // namespace

UtilKit::UtilKit(QWidget *parent, const QString &nombre) : QToolBar(parent) {
  setObjectName(nombre);
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const UtilKitModelo::Boton &b : modelo_.Botones()) {
    QAction *a = addAction(style()->standardIcon(icono(b.clave)), b.titulo);
    a->setObjectName(QStringLiteral("Boton") + b.clave);
    a->setData(b.clave);
    const QString clave = b.clave;
    // A triggered action goes through the model, so hidden, disabled or busy buttons are refused
    // the same way as keys.
    connect(a, &QAction::triggered, this, [this, clave] { modelo_.Pulsar(clave); });
    acciones_ << a;
  }
  // The model's notices are wired once the actions exist, and refrescar runs once so the actions
  // start with the model's state.
  modelo_.avisoPulsado = [this](const QString &clave) { emit buttonClicked(clave); };
  modelo_.avisoCambio = [this] { refrescar(); };
  refrescar();
}

QAction *UtilKit::accion(const QString &clave) const {
  for (QAction *a : acciones_)
    if (a->data().toString().compare(clave.trimmed(), Qt::CaseInsensitive) == 0)
      return a;
  return nullptr;
}

void UtilKit::refrescar() {
  for (QAction *a : acciones_) {
    const QString clave = a->data().toString();
    a->setVisible(modelo_.Visible(clave));
    a->setEnabled(modelo_.Habilitado(clave));
    a->setToolTip(modelo_.Ayuda(clave));
    if (auto *boton = qobject_cast<QToolButton *>(widgetForAction(a)))
      boton->setAutoRaise(modelo_.StyleBar() != 0);
  }
}

} // namespace zv
