// The main window: loading (the start-up) and unloading (the end), its
// layout and resizing, the toolbar's commands and the notice of the start-up.
#include "app/FrmDIZavadodare.h"

#include "app/CampoValida.h"
#include "app/HojaQt.h"
#include "app/ImportacionPares.h"
#include "app/Principal.h"
#include "platform/PlanillaTabla.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/Kit.h"
#include "platform/ProtocoloError.h"
#include "platform/Proveedores.h"
#include "platform/SistemaReal.h"
#include "platform/UiQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace zv::app {

namespace {
// The window's client area as designed, in pixels.
const QSize kDiseno(FrmDIZavadodare::AnchoClienteTwips / TwipsPorPixel,
                    FrmDIZavadodare::AltoClienteTwips / TwipsPorPixel);

// Of what the window grows in height, the share of the sheet; the SQL text
// below it takes the rest.
int crecimientoHoja(int alto) { return alto * 2 / 3; }

// The width the sheet needs to show all its columns, none cut: each column
// as wide as the sheet sets it, or as its title in the fixed row when that
// is wider (as the view shows them), plus the frame and room for the
// vertical scroll bar that many rows bring.
int anchoParaColumnas(const QTableWidget *grilla, const Grilla &g) {
  int ancho = 0;
  for (int c = 0; c < g.Cols(); ++c) {
    int titulo = 0;
    if (g.FixedRows() > 0) {
      // As Qt measures a cell's text, and the grid line the cell gives up.
      QStyleOptionViewItem op;
      op.initFrom(grilla);
      op.text = g.TextMatrix(0, c);
      op.features = QStyleOptionViewItem::HasDisplay;
      op.font = grilla->font();
      titulo = grilla->style()->sizeFromContents(QStyle::CT_ItemViewItem, &op, QSize(), grilla).width() + 1;
    }
    ancho += std::max(g.ColWidth(c) / TwipsPorPixel, titulo);
  }
  return ancho + 2 * grilla->frameWidth() +
         grilla->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grilla);
}
} // namespace


// ---------------------------------------------------------------- CartelDisplay

Dll_Display &CartelDisplay::instancia() {
  if (!display_)
    display_ = std::make_unique<Dll_Display>(fabrica_);
  return *display_;
}

void CartelDisplay::CartelInicio(const QString &Titulo, bool PermiteCancelar) {
  instancia().CartelInicio(Titulo, PermiteCancelar);
}

void CartelDisplay::CartelMostrar(bool &Cancelado, const std::optional<QVariant> &L1,
                                  const std::optional<QVariant> &l2, const std::optional<QVariant> &l3) {
  instancia().CartelMostrar(Cancelado, L1, l2, l3);
}

void CartelDisplay::CartelCerrar() { instancia().CartelCerrar(); }

// ---------------------------------------------------------------- SkinFramework

bool SkinFramework::LoadSkin(const QString &archivo, const QString &definicion) {
  ArchivoSkin = archivo;
  Definicion = definicion;
  return false; // no facility reads these skin files here
}

void SkinFramework::ApplyWindow(QWidget *) { Aplicado = false; }

// ---------------------------------------------------------------- the window

QString FrmDIZavadodare::TextoAdvertencia() {
  return QStringLiteral("Se recomienda no cambiar el codigo de una cuenta en bases de datos con muchos "
                        "movimientos,este proceso puede demorar varios minutos, incluso horas dependiendo de "
                        "la base.");
}

FrmDIZavadodare::FrmDIZavadodare(startup::ModuloGlobal &global, Validador *validador, QWidget *parent)
    : QWidget(parent), global_(global) {
  setObjectName(QStringLiteral("FrmDIZavadodare"));
  setWindowTitle(Titulo());
  resize(kDiseno);
  // Smaller than designed, the controls would overlap.
  setMinimumSize(kDiseno);

  UtilKit1 = new UtilKit(this, QStringLiteral("UtilKit1"));
  UtilKit1->setGeometry(aPixeles(-120, 0, 8055, 975));
  // The commands behind the buttons are not part of this window yet.
  for (const UtilKitModelo::Boton &b : UtilKit1->modelo().Botones())
    UtilKit1->setBotonHabilitado(b.clave, false);

  Label1 = new QLabel(TextoAdvertencia(), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setGeometry(aPixeles(75, 1035, 7785, 585));

  MSFlexGrid1 = new QTableWidget(1, 4, this);
  MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->horizontalHeader()->hide(); // row 0 is the grid's own fixed row
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setGeometry(aPixeles(15, 1695, 7920, 3600));

  txtedit = new QLineEdit(this);
  txtedit->setObjectName(QStringLiteral("txtedit"));
  txtedit->setGeometry(aPixeles(1110, 2085, 855, 285));
  txtedit->hide();

  CmdBuscar = new QPushButton(QStringLiteral("&Cargar Archivo"), this);
  CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
  CmdBuscar->setGeometry(aPixeles(120, 5400, 1935, 255));

  LblMuestra = new QLabel(QStringLiteral("Label1"), this);
  LblMuestra->setObjectName(QStringLiteral("LblMuestra"));
  LblMuestra->setGeometry(aPixeles(2250, 5400, 5100, 315));

  TxtSQL = new QPlainTextEdit(QStringLiteral("sql\n"), this);
  TxtSQL->setObjectName(QStringLiteral("TxtSQL"));
  TxtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TxtSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TxtSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
  TxtSQL->setGeometry(aPixeles(120, 5760, 7815, 1455));

  ChkGeneraSentencia = new QCheckBox(QStringLiteral("Solamente generar sentencia SQL "), this);
  ChkGeneraSentencia->setObjectName(QStringLiteral("ChkGeneraSentencia"));
  ChkGeneraSentencia->setGeometry(aPixeles(120, 7200, 5175, 255));

  ChkSimular = new QCheckBox(QStringLiteral("Simular (sin cambios)"), this);
  ChkSimular->setObjectName(QStringLiteral("ChkSimular"));
  ChkSimular->setToolTip(QStringLiteral("Ejecuta cada par y lo deshace: muestra cuántas filas cambiaría."));
  ChkSimular->setGeometry(aPixeles(5400, 7200, 2535, 255));

  if (validador) {
    hoja_ =
        std::make_unique<HojaRecodificacion>(global_.entorno.ui, *validador, HojaQt::AnchoSegunFuente(this));
    // The sheet's view filters its widgets' events before the key preview
    // below, so that it is installed first.
    vistaHoja_ = new HojaQt(*hoja_, MSFlexGrid1, txtedit, this);
    hoja_->Repintar = [this] { mostrarHoja(); };
    proceso_ = std::make_unique<Lib_ClsRecodificacion>(*hoja_, global_.principal(), Dialogo());
    proceso_->CartelMostrar = [this](const QString &m) { CartelMostrar(m); };
    proceso_->MostrarSQL = [this](const QString &lote) { TxtSQL->setPlainText(lote); };
    proceso_->SoloGenerar = [this] { return ChkGeneraSentencia->isChecked(); };
    proceso_->Simular = [this] { return ChkSimular->isChecked(); };
    proceso_->buscarReferencias = true;
    proceso_->cartel = global_.cartel;
    // The notice shows how far a save is, with its cancel button.
    proceso_->progreso = global_.cartel;
    proceso_->InformarError = [this](const AppError &e, const QString &rutina) {
      return hoja_->InformarError ? hoja_->InformarError(e, rutina) : vb::Abort;
    };
    proceso_->InformeVerificaCampos = [this](const AppError &e, const QString &rutina) {
      return global_.AvisoError(e, std::nullopt, rutina);
    };
    proceso_->carpetaPrograma = global_.entorno.sistema.carpetaPrograma();
    proceso_->tituloVentana = Titulo();
    for (const UtilKitModelo::Boton &b : UtilKit1->modelo().Botones())
      UtilKit1->setBotonHabilitado(b.clave, true);
    UtilKit1->modelo().AlPulsar = [this](QString &boton) { UtilKit1_click(boton); };
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    AbrirPlanilla = [this](const QString &tabla, const QString &cadena, const QString &titulo) {
      PlanillaTabla(global_.entorno.fabricaConexiones, global_.entorno.ui).Abrir(tabla, cadena, titulo);
    };
    Descargar = [this] { close(); };

    // The window opens wide enough for the sheet's columns in this font: a
    // sheet made by the same rules tells how wide they are.
    HojaRecodificacion muestra(global_.entorno.ui, *validador, HojaQt::AnchoSegunFuente(this));
    muestra.InicializaGrid2();
    const int falta = anchoParaColumnas(MSFlexGrid1, muestra.MSFlexGrid1) - MSFlexGrid1->width();
    if (falta > 0)
      resize(width() + falta, height());
  }

  // Key preview: every key pressed in any control reaches the window first.
  installEventFilter(this);
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

FrmDIZavadodare::~FrmDIZavadodare() = default;

void FrmDIZavadodare::Form_Load() {
  global_.IniciarAplicacion();

  const QString skin = kit::Utilidades::ConBarra(global_.entorno.sistema.carpetaPrograma()) +
                       QStringLiteral("Styles/Office2007.cjstyles");
  if (SkinFramework1.LoadSkin(skin, QStringLiteral("NormalBlue.ini")))
    SkinFramework1.ApplyWindow(this);
  SkinFramework1.Options = SkinFramework1.Options | 1;

  kit::Utilidades::PrepararVentana(this, false);
  global_.DecoraVentana(this);

  if (hoja_) {
    hoja_->gColorFondo = long(global_.gColorFondo);
    hoja_->gColorLetra = long(global_.gColorLetra);
    // The notice may have been given at start-up only.
    proceso_->cartel = global_.cartel;
    proceso_->progreso = global_.cartel;
    InicializaGrid2();
  }
}

kit::DialogoArchivo &FrmDIZavadodare::Dialogo() {
  if (!dialogo_)
    dialogo_ = std::make_unique<kit::DialogoArchivo>(global_.entorno.ui);
  return *dialogo_;
}

void FrmDIZavadodare::InicializaGrid2() {
  if (!hoja_)
    return;
  hoja_->InicializaGrid2();
  mostrarHoja();
}

void FrmDIZavadodare::CmdBuscar_Click() {
  if (!hoja_)
    return;
  app::CmdBuscar_Click(*hoja_, Dialogo());
  mostrarHoja();
}

void FrmDIZavadodare::CmdConsultar() {
  if (!hoja_)
    return;
  hoja_->CmdConsultar([this]() -> QString {
    auto *motor = dynamic_cast<lookup::Lib_ClsCons3 *>(&global_.motorConsultas());
    if (!motor)
      throw AppError(err::InvalidArgument, QStringLiteral("No hay un motor de consultas"), QStringLiteral("CmdConsultar"));
    motor->CampoDevuelto = QStringLiteral("CODIGO");
    std::optional<QStringList> devueltos;
    QString clave, campo, donde, opcional, valores;
    bool arbol = false;
    motor->ConsultaSearch(QStringLiteral("MA_CUENTAS"), devueltos, clave, campo, donde, opcional, arbol, valores);
    return kit::Utilidades::SinNulo(motor->ValorDevuelto);
  });
  mostrarHoja();
}

void FrmDIZavadodare::UtilKit1_click(QString &Boton) {
  if (!hoja_)
    return;
  auto informe = [this](const AppError &e) {
    if (e.number() == err::InvalidArgument)
      return vb::Ignore;
    return hoja_->InformarError ? hoja_->InformarError(e, QStringLiteral("UtilKit1_click")) : vb::Abort;
  };
  Trampa t(informe);
  t([&] {
    // Cancelling an empty sheet closes the program.
    if (Boton.compare(QLatin1String("CANCELAR"), Qt::CaseInsensitive) == 0 &&
        hoja_->MSFlexGrid1.TextMatrix(1, 0).trimmed().isEmpty())
      Boton = QStringLiteral("CERRAR");
  });
  if (!t)
    return;
  const QString clave = Boton.toUpper();
  if (clave == QLatin1String("NUEVO")) {
    t([&] { InicializaGrid2(); });
  } else if (clave == QLatin1String("BORRAR")) {
  } else if (clave == QLatin1String("GRABAR")) {
    t([&] { proceso_->ProcesoPrincipal(); });
    // Whatever the run's end, the sheet starts again empty; unless the
    // check of the sheet stopped it before anything ran, so that the
    // operator can mend the rows it named, or it was a simulation, which
    // the operator may want to run for real next.
    if (!proceso_->Resumen().sinEjecutar && !proceso_->Resumen().simulado) {
      Trampa despues(informe);
      despues([&] { InicializaGrid2(); });
    }
  } else if (clave == QLatin1String("PLANILLA")) {
    t([&] {
      const QString cadena = global_.principal().gConnString;
      if (AbrirPlanilla)
        AbrirPlanilla(QStringLiteral("MA_CUENTAS"), cadena, QStringLiteral("Maestro de Cuentas"));
    });
  } else if (clave == QLatin1String("CONSULTAR")) {
    t([&] { CmdConsultar(); });
  } else if (clave == QLatin1String("REPORTE")) {
    // The impact of the sheet beyond what the recode changes.
    t([&] { proceso_->BuscarReferencias(); });
  } else if (clave == QLatin1String("CERRAR")) {
    t([&] {
      if (Descargar)
        Descargar();
    });
  } else if (clave == QLatin1String("CANCELAR")) {
    int respuesta = vb::No;
    t([&] {
      respuesta = global_.entorno.ui.msgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                            vb::YesNo + vb::Question + vb::DefaultButton2,
                                            QStringLiteral("Aviso al Operador"));
    });
    if (t && respuesta == vb::Yes)
      t([&] { InicializaGrid2(); });
  }
  if (vistaHoja_)
    vistaHoja_->refrescar();
}

void FrmDIZavadodare::Form_Unload(int &Cancel) {
  Cancel = 0;
  global_.FinAplicacion();
  global_.entorno.sistema.terminar(0);
}

void FrmDIZavadodare::Form_KeyDown(int &KeyCode, int Shift) {
  Q_UNUSED(Shift);
  UtilKit1->TeclaPulsada(KeyCode);
}

void FrmDIZavadodare::CartelMostrar(const QString &Mensaje) {
  LblMuestra->setText(Mensaje);
  LblMuestra->repaint();
}

void FrmDIZavadodare::mostrarHoja() {
  if (vistaHoja_)
    vistaHoja_->refrescar();
}

bool FrmDIZavadodare::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Esc during a save stops it before its next pair.
    if (proceso_ && proceso_->Corriendo() && tecla->key() == Qt::Key_Escape) {
      proceso_->PedirCancelacion();
      return true;
    }
    int codigo = CodigoTeclaVb(tecla->key());
    if (codigo != 0) {
      int shift = 0;
      if (tecla->modifiers() & Qt::ShiftModifier)
        shift |= 1;
      if (tecla->modifiers() & Qt::ControlModifier)
        shift |= 2;
      if (tecla->modifiers() & Qt::AltModifier)
        shift |= 4;
      Form_KeyDown(codigo, shift);
      if (codigo == 0)
        return true; // the toolbar used the key up
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

void FrmDIZavadodare::resizeEvent(QResizeEvent *evento) {
  QWidget::resizeEvent(evento);
  const int dx = std::max(0, width() - kDiseno.width());
  const int dy = std::max(0, height() - kDiseno.height());
  const int dyHoja = crecimientoHoja(dy);
  auto colocar = [](QWidget *w, QRect r, int mover, int ancho, int alto) {
    r.translate(0, mover);
    r.setWidth(r.width() + ancho);
    r.setHeight(r.height() + alto);
    w->setGeometry(r);
  };
  colocar(UtilKit1, aPixeles(-120, 0, 8055, 975), 0, dx, 0);
  colocar(Label1, aPixeles(75, 1035, 7785, 585), 0, dx, 0);
  colocar(MSFlexGrid1, aPixeles(15, 1695, 7920, 3600), 0, dx, dyHoja);
  colocar(CmdBuscar, aPixeles(120, 5400, 1935, 255), dyHoja, 0, 0);
  colocar(LblMuestra, aPixeles(2250, 5400, 5100, 315), dyHoja, dx, 0);
  colocar(TxtSQL, aPixeles(120, 5760, 7815, 1455), dyHoja, dx, dy - dyHoja);
  colocar(ChkGeneraSentencia, aPixeles(120, 7200, 5175, 255), dy, 0, 0);
  colocar(ChkSimular, aPixeles(5400, 7200, 2535, 255), dy, 0, 0);
}

void FrmDIZavadodare::closeEvent(QCloseEvent *evento) {
  evento->accept();
  int cancelar = 0;
  Form_Unload(cancelar);
}

// ---------------------------------------------------------------- the program's run

int EjecutarPrograma(int argc, char **argv) {
  QApplication aplicacion(argc, argv);
  // Qt's own texts (standard buttons, file dialogs, context menus) in Spanish.
  InstalarTraduccionQt(aplicacion);
  // Not the application's display name: Qt would append it to every window
  // title. Boxes without a title of their own take the program's.
  UiQt::ponerTituloPrograma(FrmDIZavadodare::Titulo());
  SistemaReal sistema(argc, argv);
  UiQt ui;
  db::EntornoDB entorno(ui, sistema,
                        connectionFactory(providerConfigFromEnvironment(sistema.carpetaPrograma())));
  startup::ModuloGlobal global(entorno);
  entorno.reporteCentral = [&](const AppError &e, const QString &rutina) {
    return global.AvisoError(e, std::nullopt, rutina);
  };
  CartelDisplay cartel;
  global.cartel = &cartel;
  std::unique_ptr<lookup::Lib_ClsCons3> motor;
  global.motorConsultas = [&]() -> startup::MotorConsultas & {
    if (!motor)
      motor = std::make_unique<lookup::Lib_ClsCons3>(global);
    return *motor;
  };
  ValidacionCuentas validacion(global.principal(), ui);
  FrmDIZavadodare ventana(global, &validacion);
  ventana.Form_Load();
  ventana.show();
  return aplicacion.exec();
}

} // namespace zv::app
