// The list lookup window's logic: loading the query's rows, the column
// widths file, searching and filtering by column, marking and choosing rows.
#include "lookup/Lib_FrmCons3.h"

#include "db/DB_Dll.h"
#include "db/TextoSql.h"
#include "lookup/Lib_FrmCons3Qt.h"
#include "platform/Ado.h"
#include "platform/Kit.h"
#include "platform/ProtocoloError.h"
#include "platform/Texto1252.h"
#include "startup/ModuloGlobal.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace zv::lookup {

using db::texto::contiene;
using kit::Utilidades;
using startup::RecortarBlancos;

namespace {

// kCajas and kLista are the control names that focus tracking and key routing compare against, and
// kFuente is the source given in raised errors.
const QString kFuente = QStringLiteral("Lib_FrmCons3");
const QString kCajas = QStringLiteral("CmbSearch");
const QString kLista = QStringLiteral("ListView1");

// Without a display nothing is shown: showing the window counts as a cancel.
class VistaNula : public VistaLista {
public:
  // mostrarModal returns at once, so visible_ is still true afterwards and MostrarModal treats the
  // showing as a cancel.
  void mostrarModal() override {}
  void ocultar() override {}
  void actualizar() override {}
  void enfocar(const QString &, int) override {}
  void prepararVentana() override {}
  // Fixed measures stand in for a display: 120 units a character, and a screen 1920 * 15 units
  // wide.
  int anchoTexto(const QString &texto) override { return int(texto.size()) * 120; }
  int anchoPantalla() override { return 1920 * 15; }
};

// Design sizes of the buttons; a narrow window halves them from these, so
// that resizing it again and again does not shrink them to nothing.
constexpr int kAnchoBoton = 1335;
constexpr int kAnchoNueva = 1815;

// The word after the first "from": the table the query reads.
QString nombreTabla(const QString &consulta) {
  // Example: " SELECT TOP 1000 A,B FROM VT_CLIENTES  with(nolock)" gives "VT_CLIENTES". The first
  // "from" in any case is used, blanks after it are skipped and the word runs to the next blank. A
  // query without "from" gives an empty name.
  const qsizetype p = consulta.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
  if (p < 0)
    return {};
  const qsizetype n = consulta.size();
  qsizetype i = p + 4;
  while (i < n && consulta.at(i).isSpace())
    ++i;
  qsizetype j = i;
  while (j < n && !consulta.at(j).isSpace())
    ++j;
  return RecortarBlancos(consulta.mid(i, j - i));
}

// Fields of a line of the width file: comma-separated, each one possibly
// between double quotes (the way the file's lines are written).
QStringList camposLinea(const QString &linea) {
  // Example: "\"VT_CLIENTES\",\"2400|1200|\"" gives VT_CLIENTES and 2400|1200|. Quoted fields keep
  // their text as written, unquoted ones are trimmed, and text between a closing quote and the
  // next comma is dropped. A missing closing quote takes the rest of the line, and an empty line
  // gives no fields.
  QStringList campos;
  const qsizetype n = linea.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && linea.at(i) == u' ')
      ++i;
    if (i < n && linea.at(i) == u'"') {
      qsizetype j = linea.indexOf(u'"', i + 1);
      if (j < 0)
        j = n;
      campos << linea.mid(i + 1, j - i - 1);
      i = j + 1;
      while (i < n && linea.at(i) != u',')
        ++i;
    } else {
      qsizetype j = linea.indexOf(u',', i);
      if (j < 0)
        j = n;
      campos << RecortarBlancos(linea.mid(i, j - i));
      i = j;
    }
    ++i; // the comma
  }
  return campos;
}

// This writes the form that camposLinea reads: both fields between double quotes, separated by a
// comma.
QString lineaAnchos(const QString &tabla, const QString &anchos) {
  return QLatin1Char('"') + tabla + QStringLiteral("\",\"") + anchos + QLatin1Char('"');
}

// A quantity with the given decimals and the workstation's decimal separator,
// no grouping; read back with Utilidades.ANumero, which takes either separator.
QString formatoCantidad(double valor, int decimales) {
  // For example, 2.5 with two decimals and "," as the separator gives "2,50".
  QString texto = QString::number(valor, 'f', decimales);
  const QString separador = kit::AyudaTeclado::SeparadorDecimal();
  if (!separador.isEmpty())
    texto.replace(u'.', separador.at(0));
  return texto;
}

// The character a key types into the search box; nothing for keys that type none.
std::optional<QChar> caracterDeTecla(int k) {
  // Codes 48 to 57 and 65 to 90 give their own characters, and 32 gives a blank. The keypad digits
  // 96 to 105 map to '0' to '9', so 99 gives '3'.
  if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90) || k == 32)
    return QChar(k);
  if (k >= 96 && k <= 105) // keypad digits
    return QChar(u'0' + (k - 96));
  switch (k) {
  case 106:
    return QChar(u'*');
  case 107:
    return QChar(u'+');
  case 109:
    return QChar(u'-');
  case 110:
    return QChar(u'.');
  case 111:
    return QChar(u'/');
  default:
    return std::nullopt;
  }
}

// This is raised when a row index falls outside the list.
[[noreturn]] void sinFila() {
  throw AppError(91, QStringLiteral("Object variable or With block variable not set"), kFuente);
}

} // namespace

// The index is one-based and missing sub-items are padded with empty strings: SetSubItem(3, "x")
// on a row without sub-items leaves "", "" and "x".
void FilaLista::SetSubItem(int i, const QString &texto) {
  if (i < 1)
    throw AppError(380, QStringLiteral("Invalid property value"), kFuente);
  while (SubItems.size() < i)
    SubItems << QString();
  SubItems[i - 1] = texto;
}

// This sums the widths of the columns before column i, which is one-based. HeaderLeft(1) is 0, and
// widths 2400 and 1200 give HeaderLeft(3) = 3600. Indexes past the last column add nothing more.
int ListaConsulta::HeaderLeft(int i) const {
  int left = 0;
  for (int k = 1; k < i && k <= ColumnHeaders.size(); ++k)
    left += ColumnHeaders.at(k - 1).Width;
  return left;
}

// ----------------------------------------------------------------- creation

Lib_FrmCons3::Lib_FrmCons3(startup::ModuloGlobal &global, FabricaVistaLista fabricaVista)
    : global_(global), rs_(std::make_unique<ado::Recordset>()) {
  const auto control = [](ControlVentana &c, const char *nombre, const QString &caption, int left, int top,
                          int width, int height) {
    c.Name = QString::fromLatin1(nombre);
    c.Caption = caption;
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
  };
  control(Label1, "Label1", QStringLiteral("CONSULTA"), 60, 60, 8000, 285);
  control(CmdNuevo, "CmdNuevo", QStringLiteral("N&uevo"), 8060, 30, 1215, 345);
  control(CmdTodos, "CmdTodos", QStringLiteral("&Marcar"), 6845, 30, 1215, 345);
  control(picFields, "picFields", QString(), 0, 420, 9480, 5500);
  control(ListView1, "ListView1", QString(), 0, 360, 9360, 4300);
  control(HScroll1, "HScroll1", QString(), 0, 5100, 9480, 255);
  control(Frame1, "Frame1", QString(), 0, 5400, 9600, 615);
  control(CmdAceptar, "CmdAceptar", QStringLiteral("&Aceptar"), 100, 120, kAnchoBoton, 375);
  control(CmdCancelar, "CmdCancelar", QStringLiteral("&Cancelar"), 4130, 120, kAnchoBoton, 375);
  control(CmdNueva, "CmdNueva", QStringLiteral("&Nueva Busqueda"), 7650, 120, kAnchoNueva, 375);
  CajaBusquedaLista caja;
  // A single search box is made here, and Encolumnar copies it for every further column of the
  // query.
  control(caja, "CmbSearch", QString(), 0, 0, 1500, 315);
  caja.ToolTipText = QStringLiteral("F5 realiza nueva busqueda");
  CmbSearch.push_back(caja);

  // A supplied factory wins. The Qt view is made only when the application is a QApplication, and
  // otherwise the window runs on VistaNula. Form_Resize then lays the controls out for the
  // starting size.
  if (fabricaVista)
    vista_ = fabricaVista(*this);
  else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    vista_ = crearVistaListaQt(*this);
  if (!vista_)
    vista_ = std::make_unique<VistaNula>();
  Form_Resize();
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Failures caught by a trap are reported through AvisoError under the given routine name, and the
// handler gives back what AvisoError answers.
std::function<int(const AppError &)> Lib_FrmCons3::reporte(const QString &rutina) {
  return [this, rutina](const AppError &e) { return global_.AvisoError(e, std::nullopt, rutina); };
}

// With UsarUDBC set, the first call opens a private connection with the main one's settings. Later
// calls reuse it until Form_Unload closes it and clears UsarUDBC.
db::DB_Dll &Lib_FrmCons3::datos() {
  if (!UsarUDBC)
    return global_.principal();
  // A connection of its own to the same company database, opened like the
  // main one; the statistics object would reach another database.
  if (!udbc_) {
    db::DB_Dll &principal = global_.principal();
    udbc_ = std::make_unique<db::DB_Dll>(global_.entorno);
    udbc_->gProveedor = principal.gProveedor;
    udbc_->gServidor = principal.gServidor;
    udbc_->gDBName = principal.gDBName;
    udbc_->gUsuario = principal.gUsuario;
    udbc_->gUserPassWord = principal.gUserPassWord;
    udbc_->OpenServerADODB(false, ado::adUseClient, principal.gConnString, true, false);
  }
  return *udbc_;
}

void Lib_FrmCons3::refrescar() { vista_->actualizar(); }

int Lib_FrmCons3::AnchoPantalla() { return vista_->anchoPantalla(); }

// The column widths of every table are kept in one file in the program folder.
QString Lib_FrmCons3::ArchivoAnchos() const {
  return Utilidades::ConBarra(global_.entorno.sistema.carpetaPrograma()) + QStringLiteral("CONSULTASLEN.ZVQ");
}

// ------------------------------------------------------------- rows and headers

void Lib_FrmCons3::LimpiarLista() {
  // revision_ counts changes to rows and headers. Clearing the rows also clears the selection.
  ListView1.ListItems.clear();
  ListView1.SelectedItem = -1;
  ++revision_;
}

int Lib_FrmCons3::AgregarFila(const FilaLista &fila) {
  ListView1.ListItems.push_back(fila);
  ++revision_;
  // The index returned is zero-based, as MarcarFila and SeleccionarFila expect.
  return int(ListView1.ListItems.size()) - 1;
}

void Lib_FrmCons3::LimpiarEncabezados() {
  ListView1.ColumnHeaders.clear();
  ++revision_;
}

void Lib_FrmCons3::AgregarEncabezado(const QString &texto, int ancho) {
  ListView1.ColumnHeaders.push_back(EncabezadoColumna{texto, ancho});
  ++revision_;
}

// A row outside the list is ignored here, while FijarSubItem raises an error for it.
void Lib_FrmCons3::MarcarFila(int fila, bool marcada) {
  if (fila >= 0 && fila < ListView1.ListItems.size())
    ListView1.ListItems[fila].Checked = marcada;
}

void Lib_FrmCons3::FijarSubItem(int fila, int subItem, const QString &texto) {
  if (fila < 0 || fila >= ListView1.ListItems.size())
    sinFila();
  ListView1.ListItems[fila].SetSubItem(subItem, texto);
  ++revision_;
}

void Lib_FrmCons3::SeleccionarFila(int fila) {
  // -1 is accepted and means that no row is selected.
  if (fila >= -1 && fila < ListView1.ListItems.size())
    ListView1.SelectedItem = fila;
}

void Lib_FrmCons3::ListView1_ItemCheck(int fila, bool marcada) { MarcarFila(fila, marcada); }

void Lib_FrmCons3::DesmarcarTodas() {
  for (FilaLista &f : ListView1.ListItems)
    f.Checked = false;
  refrescar();
}

// p is one-based, as IndiceColumna returns it: 1 is the row's text and 2 is SubItem(1). A column
// that was not found (0) gives an empty value.
QString Lib_FrmCons3::ValorFila(int fila, int p) const {
  if (fila < 0 || fila >= ListView1.ListItems.size())
    return {};
  const FilaLista &f = ListView1.ListItems.at(fila);
  if (p == 1)
    return f.Text;
  if (p > 1)
    return f.SubItem(p - 1);
  return {};
}

// Row indexes are sorted stably, without regard to case, on column SortKey (0 is the row's text).
// The selection follows its row: rows b, a, c with b selected sorted ascending give a, b, c with
// row 1 selected.
void Lib_FrmCons3::ordenar() {
  if (!ListView1.Sorted)
    return;
  QVector<FilaLista> &filas = ListView1.ListItems;
  QVector<int> orden(filas.size());
  std::iota(orden.begin(), orden.end(), 0);
  const int clave = ListView1.SortKey;
  const bool descendente = ListView1.Descendente;
  const auto texto = [&](int i) -> QString {
    return clave == 0 ? filas.at(i).Text : filas.at(i).SubItem(clave);
  };
  std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
    const int c = texto(a).compare(texto(b), Qt::CaseInsensitive);
    return descendente ? c > 0 : c < 0;
  });
  QVector<FilaLista> ordenadas;
  ordenadas.reserve(filas.size());
  int seleccionada = -1;
  for (int i = 0; i < orden.size(); ++i) {
    ordenadas.push_back(filas.at(orden.at(i)));
    if (orden.at(i) == ListView1.SelectedItem)
      seleccionada = i;
  }
  filas = std::move(ordenadas);
  ListView1.SelectedItem = seleccionada;
  ++revision_;
}

// The result is the one-based column whose trimmed title matches without regard to case, or 0.
// Titles are compared, so a renamed PRECIO column is found only by its configured title.
int Lib_FrmCons3::IndiceColumna(const QString &Columna) const {
  const QString buscada = RecortarBlancos(Columna);
  for (int i = 0; i < ListView1.ColumnHeaders.size(); ++i)
    if (RecortarBlancos(ListView1.ColumnHeaders.at(i).Text).compare(buscada, Qt::CaseInsensitive) == 0)
      return i + 1;
  return 0;
}

// Search box i searches column i. The result is the one-based number of the first row whose cell
// starts with the trimmed value, or 0. An empty value matches the first row.
int Lib_FrmCons3::Busqueda(int Clave, const QString &QueValor) const {
  const QString valor = RecortarBlancos(QueValor);
  const QVector<FilaLista> &filas = ListView1.ListItems;
  for (int i = 0; i < filas.size(); ++i) {
    const QString celda = RecortarBlancos(Clave == 0 ? filas.at(i).Text : filas.at(i).SubItem(Clave));
    if (celda.left(valor.size()).compare(valor, Qt::CaseInsensitive) == 0)
      return i + 1;
  }
  return 0;
}

// ------------------------------------------------------------------ loading

void Lib_FrmCons3::Cargar() {
  // A window loads once, and Form_Unload clears cargada_ so that the next showing loads again.
  if (!cargada_)
    Form_Load();
}

void Lib_FrmCons3::Form_Load() {
  // The flag is set before anything else, so a failing load is not repeated by Cargar. Each later
  // step runs under the trap built from reporte.
  cargada_ = true;
  Trampa t(reporte(QStringLiteral("FORM_LOAD")));
  // An article query turns on stock colours and the F12 shortage report.
  t([&] { articulo_ = contiene(sql, QStringLiteral("articulos")); });
  t([&] {
    Valores = QVariantList();
    Cantidades = QVariantList();
  });
  t([&] {
    LimpiarLista();
    ListView1.FontBold = true;
    ListView1.FontSize = 10;
  });
  bool sinConsulta = false;
  t([&] { sinConsulta = RecortarBlancos(sql).isEmpty(); });
  // With no query there is nothing to read: the list stays empty, and Valores and Cantidades are
  // already reset.
  if (sinConsulta) {
    t([&] { vista_->prepararVentana(); });
    refrescar();
    return;
  }
  t([&] { sql = QLatin1Char(' ') + sql; });
  t([&] { tabla_ = nombreTabla(sql); });
  t([&] {
    // consultaInicial_ keeps the first load's query for "Nueva Busqueda", and consultaBase_ keeps
    // the current one that F5 filters narrow.
    if (consultaInicial_.isEmpty())
      consultaInicial_ = sql;
    consultaBase_ = sql;
  });
  // The data layer may rewrite the text it is given (restricted views); the
  // window keeps its own query as it was, for the filters built on it.
  t([&] {
    QString consulta = sql;
    datos().AbrirRecordset(consulta, *rs_, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
  });
  t([&] { ListView1.Checkboxes = CheckBoxes; });
  t([&] { Encolumnar(); });
  t([&] { Leer(); });
  t([&] {
    // Without Sorted set, ordenar leaves the rows in the order they were read.
    if (OrdenarPorLwv)
      ListView1.Sorted = true;
    ordenar();
  });
  t([&] {
    if (!ListView1.ListItems.isEmpty())
      ListView1.SelectedItem = 0;
  });
  // This goes through setTextoBusqueda so that the search runs and selects the first matching row.
  t([&] {
    if (!RecortarBlancos(FiltroInicial).isEmpty())
      setTextoBusqueda(0, FiltroInicial);
  });
  // The recordset is closed before the widths are set: LeerAnchos overrides the widths Encolumnar
  // measured, and CalcularAncho places the boxes and sizes the window from them.
  t([&] { datos().CierraRecordset(*rs_); });
  t([&] { LeerAnchos(); });
  t([&] { CalcularAncho(); });
  t([&] { vista_->prepararVentana(); });
  // A close that failed inside the data layer is tried again directly on the recordset.
  if (rs_->state() != ado::adStateClosed)
    ignorarFalla([&] { rs_->close(); });
  refrescar();
}

// A column's width in characters is its defined size, or 12 for currency and numeric columns, kept
// between 0 and 60. A size of 100 gives 60, which VistaNula measures as 7200 units.
void Lib_FrmCons3::Encolumnar() {
  try {
    LimpiarEncabezados();
    int t = CmbSearch.at(0).TabIndex;
    const bool articulos = contiene(sql, QStringLiteral("V_MA_ARTICULOS")) ||
                           contiene(sql, QStringLiteral("STK_MA_ARTICULOS"));
    const int columnas = rs_->fieldCount();
    for (int i = 0; i < columnas; ++i) {
      const ado::Field campo = rs_->field(i);
      long w = campo.definedSize();
      if (campo.type() == ado::adCurrency || campo.type() == ado::adNumeric)
        w = 12;
      if (i > 0) {
        // Boxes of an earlier load stay; only the missing ones are made.
        while (CmbSearch.size() <= i) {
          // A new box copies box 0, takes the next index, starts blank and unfocused, and follows
          // it in tab order.
          CajaBusquedaLista caja = CmbSearch.at(0);
          caja.Index = int(CmbSearch.size());
          caja.Text.clear();
          caja.BackColor = ColorSinFoco;
          CmbSearch.push_back(caja);
        }
        CmbSearch[i].TabIndex = t + 1;
        ++t;
      }
      // The box keeps the real field name in Tag, which F5 filters use even when the title shown
      // is a configured one.
      CmbSearch[i].Tag = campo.name();
      CmbSearch[i].Visible = true;
      w = std::clamp(w, 0L, 60L);
      QString titulo = campo.name();
      // On article queries, PRECIO1 to PRECIO8 take their titles from the configuration: PRECIO3
      // shows Cfg("NOM_PCLASE3").
      if (articulos) {
        const QString nombre = campo.name().toUpper();
        if (nombre.size() == 7 && nombre.startsWith(QLatin1String("PRECIO")) && nombre.at(6) >= u'1' &&
            nombre.at(6) <= u'8')
          titulo = global_.Cfg(QStringLiteral("NOM_PCLASE") + nombre.at(6));
      } else if (ValoresDefault == QLatin1String("@10")) {
        // On other queries, ValoresDefault "@10" widens every column by 10 characters.
        w += 10;
      }
      AgregarEncabezado(titulo, vista_->anchoTexto(QString(int(w), u'X')));
    }
  } catch (const AppError &e) {
    // A failure is shown in a message, and the headers and boxes made before it are kept.
    global_.entorno.ui.msgBox(e.description(), vb::OKOnly, global_.entorno.tituloPorDefecto());
  }
}

// For the current row: PUNTOPEDIDO 0 and Stock 5 give level 1, 10 and 15 give level 2, and 10 and
// 5 give level 3. Any other pair, such as equal values or no stock with no reorder point, gives
// level 4. A query without these columns gives no colour, and other failures are raised.
QVariant Lib_FrmCons3::colorFila() {
  try {
    const double pp = Utilidades::ANumero(Utilidades::SinNulo(rs_->value(QStringLiteral("PUNTOPEDIDO"))));
    const double st = Utilidades::ANumero(Utilidades::SinNulo(rs_->value(QStringLiteral("Stock"))));
    if (pp == 0 && st > 0)
      return StkNivel1;
    if (pp > 0 && st > pp)
      return StkNivel2;
    if (pp > 0 && st < pp)
      return StkNivel3;
    return StkNivel4;
  } catch (const AppError &e) {
    if (e.number() == err::ItemNotFound)
      return {};
    throw;
  }
}

void Lib_FrmCons3::Leer(long, long) {
  Trampa t(reporte(QStringLiteral("FORM_LOAD")));
  filasLeidas_ = 0;
  bool vacio = true;
  // A recordset at both BOF and EOF has no rows.
  t([&] { vacio = rs_->bof() && rs_->eof(); });
  if (vacio)
    return;
  const bool conStock = MuestraStock.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
  const bool conDefectos = !RecortarBlancos(ValoresDefault).isEmpty();
  while (t) {
    // A cursor that cannot say where it stands ends the reading: going on
    // would report the same failure for ever.
    bool fin = true;
    t([&] { fin = rs_->eof(); });
    if (fin || !t)
      break;
    ++filasLeidas_;
    QVariant color;
    if (articulo_)
      t([&] { color = colorFila(); });
    int fila = -1;
    t([&] {
      FilaLista nueva;
      nueva.Text = RecortarBlancos(Utilidades::SinNulo(rs_->value(0)));
      fila = AgregarFila(nueva);
    });
    if (fila < 0)
      break;
    // Nothing adds rows before this row is finished, so the reference stays valid until the next
    // pass.
    FilaLista &f = ListView1.ListItems[fila];
    // Without default values nothing can start marked: the returned column is
    // not even looked for.
    if (CheckBoxes && conDefectos)
      t([&] {
        // A row starts marked when its returned value appears anywhere in ValoresDefault, without
        // regard to case. This is a text search, so "A0" is also found in "A01,A02".
        const QString valor = RecortarBlancos(Utilidades::SinNulo(rs_->value(CampoDevuelto)));
        if (!valor.isEmpty() && ValoresDefault.contains(valor, Qt::CaseInsensitive))
          f.Checked = true;
      });
    t([&] {
      const int columnas = rs_->fieldCount();
      // The first column is the row's text, and column i becomes SubItem(i).
      for (int i = 1; i < columnas; ++i)
        f.SetSubItem(i, Utilidades::CodigoFijo(Utilidades::SinNulo(rs_->value(i))));
    });
    // Colour is applied only when MuestraStock is "SI", the query is an article query and
    // colorFila gave a value that is not blank.
    if (conStock && articulo_ && !RecortarBlancos(Utilidades::SinNulo(color)).isEmpty())
      ignorarFalla([&] {
        f.ForeColor = color;
        f.Bold = true;
      });
    // A failed move ends the reading rather than repeat the same row.
    if (!t([&] { rs_->moveNext(); }))
      break;
  }
  ++revision_;
}

// ------------------------------------------------------------------- widths

void Lib_FrmCons3::CalcularAncho() {
  // Each box sits over its column and is 50 units narrower than it. The scroll range is 60% of the
  // area plus 480: an area of 10000 gives 6288, and areas over 32700 give 32700. The window is the
  // list plus 280 wide, or the screen less 480 when the list plus 360 reaches the screen. Its
  // height stays as it is.
  int total = 0;
  for (int i = 1; i <= ListView1.ColumnHeaders.size(); ++i) {
    const int ancho = ListView1.ColumnHeaders.at(i - 1).Width;
    if (i - 1 < CmbSearch.size()) {
      CmbSearch[i - 1].Left = ListView1.Left + ListView1.HeaderLeft(i);
      CmbSearch[i - 1].Width = ancho - 50;
    }
    total += ancho;
  }
  ListView1.Width = total + 360;
  picFields.Width = total + 360;
  HScroll1.Width = total;
  HScroll1.Max = picFields.Width <= 32700 ? qRound((picFields.Width + 480) * 0.6) : 32700;
  const int pantalla = AnchoPantalla();
  Redimensionar(ListView1.Width + 360 >= pantalla ? pantalla - 480 : ListView1.Width + 280, alto_);
}

void Lib_FrmCons3::Redimensionar(int ancho, int alto) {
  // An unchanged size does nothing, so repeated calls do not lay the window out again.
  if (ancho == ancho_ && alto == alto_)
    return;
  ancho_ = ancho;
  alto_ = alto;
  Form_Resize();
  refrescar();
}

// Everything is derived from ancho_ and alto_. The button widths start again from the design sizes
// on each call, so halving them never accumulates.
void Lib_FrmCons3::Form_Resize() {
  const int H = alto_;
  const int W = ancho_;
  picFields.Height = H - Frame1.Height - 480;
  ListView1.Height = picFields.Height - Frame1.Height - 600;
  picFields.Width = W - 120;
  ListView1.Width = picFields.Width - 20;
  Frame1.Top = H - Frame1.Height - 520;
  HScroll1.Top = picFields.Height - HScroll1.Height - 120;
  HScroll1.Width = W - 120;
  Frame1.Left = 0;
  Frame1.Width = W;
  CmdAceptar.Width = kAnchoBoton;
  CmdCancelar.Width = kAnchoBoton;
  CmdAceptar.Left = Frame1.Left + 100;
  CmdCancelar.Left = (Frame1.Width - CmdCancelar.Width) / 2;
  // "Nueva Busqueda" is wider than "Cancelar": placed by its own width, it
  // is not cut at the window's edge.
  CmdNueva.Left = Frame1.Width - (CmdNueva.Width + 150);
  if (!CmdNueva.Visible) {
    // Example: with "Nueva Busqueda" hidden and a frame 2000 wide, 1335 + 1335 + 400 is more than
    // 2000. Both buttons become 667 wide, and "Cancelar" sits at 2000 - (667 + 150) = 1183.
    if (CmdAceptar.Width + CmdCancelar.Width + 400 > Frame1.Width) {
      CmdAceptar.Width = CmdAceptar.Width / 2;
      CmdCancelar.Width = CmdAceptar.Width;
      CmdAceptar.Left = Frame1.Left + 100;
      CmdCancelar.Left = Frame1.Width - (CmdCancelar.Width + 150);
      CmdNueva.Left = CmdCancelar.Left;
    } else {
      // When there is room, "Cancelar" takes the hidden button's place at the right edge.
      CmdCancelar.Left = CmdNueva.Left;
    }
  }
  Label1.Width = ListView1.Width - CmdNuevo.Width;
  // The title strip ends in "Nuevo", with "Marcar" before it.
  CmdNuevo.Left = Label1.Left + Label1.Width;
  CmdTodos.Left = CmdNuevo.Left - CmdTodos.Width;
}

void Lib_FrmCons3::setHScroll(int valor) {
  // The value is kept between 0 and Max, and a negative Max counts as 0.
  HScroll1.Value = std::clamp(valor, 0, std::max(HScroll1.Max, 0));
  HScroll1_Change();
}

void Lib_FrmCons3::HScroll1_Change() {
  // Scrolling moves the whole field area left by the scroll value.
  picFields.Left = -HScroll1.Value;
  refrescar();
}

void Lib_FrmCons3::AnchoColumna(int columna, int ancho) {
  if (columna >= 1 && columna <= ListView1.ColumnHeaders.size())
    ListView1.ColumnHeaders[columna - 1].Width = ancho;
}

// Every line for this query's table is applied, so the last one wins. A width needs a bar after
// it. A line with fewer widths than there are columns raises an error that the catch absorbs,
// keeping the widths set before it and reading no further lines.
void Lib_FrmCons3::LeerAnchos() {
  texto1252::Lector lector;
  try {
    const QString ruta = ArchivoAnchos();
    if (!QFileInfo(ruta).isFile())
      return;
    // tabla_ itself is renamed, so saving widths and the "Nuevo" button also use VT_MA_ARTICULOS
    // afterwards.
    if (tabla_.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
      tabla_ = QStringLiteral("VT_MA_ARTICULOS");
    lector.abrir(ruta);
    while (!lector.fin()) {
      const QStringList campos = camposLinea(lector.leerLinea());
      if (campos.isEmpty() || campos.at(0).compare(tabla_, Qt::CaseInsensitive) != 0)
        continue;
      QString anchos = campos.value(1);
      for (int i = 1; i <= ListView1.ColumnHeaders.size(); ++i) {
        const qsizetype barra = anchos.indexOf(u'|');
        if (barra < 0)
          throw AppError(err::InvalidArgument, QStringLiteral("Invalid procedure call or argument"), kFuente);
        const int ancho = qRound(Utilidades::ANumero(anchos.left(barra)));
        ListView1.ColumnHeaders[i - 1].Width = ancho;
        if (i - 1 < CmbSearch.size()) {
          CmbSearch[i - 1].Left = ListView1.Left + ListView1.HeaderLeft(i);
          // Here a box takes the column's full width, while CalcularAncho makes it 50 units
          // narrower.
          CmbSearch[i - 1].Width = ancho;
        }
        anchos = anchos.mid(barra + 1);
      }
    }
    lector.cerrar();
  } catch (const AppError &) {
    // Widths are a convenience: a short or damaged line keeps what it gave.
    lector.cerrar();
  }
  ++revision_;
}

// The other tables' lines are copied into the auxiliary file in their order, blank lines are
// dropped, and this table's line goes last. Widths 2400 and 1200 for VT_CLIENTES are written as
// "VT_CLIENTES","2400|1200|". A failed rename raises the access error, and the old file stays.
void Lib_FrmCons3::GrabarAnchos() {
  const QString ruta = ArchivoAnchos();
  const QString auxiliar = Utilidades::ConBarra(global_.entorno.sistema.carpetaPrograma()) +
                           QStringLiteral("CONSULTASLEN.AUX");
  QStringList lineas;
  if (QFileInfo(ruta).isFile())
    lineas = texto1252::leerLineas(ruta);
  texto1252::Escritor salida;
  salida.abrir(auxiliar, false);
  for (const QString &linea : lineas) {
    if (RecortarBlancos(linea).isEmpty())
      continue;
    const QStringList campos = camposLinea(linea);
    if (campos.value(0).compare(tabla_, Qt::CaseInsensitive) != 0)
      salida.escribirLinea(lineaAnchos(campos.value(0), campos.value(1)));
  }
  QString anchos;
  for (const EncabezadoColumna &h : ListView1.ColumnHeaders)
    anchos += QString::number(h.Width) + QLatin1Char('|');
  salida.escribirLinea(lineaAnchos(tabla_, anchos));
  salida.cerrar();
  // The new file takes the old one's place in one step: there is no moment
  // in which the other tables' widths are gone.
  std::error_code fallo;
  std::filesystem::rename(auxiliar.toStdString(), ruta.toStdString(), fallo);
  if (fallo)
    throw AppError(texto1252::ErrAccesoArchivo,
                   QStringLiteral("Error de acceso a la ruta o el archivo: %1 (%2)")
                       .arg(ruta, QString::fromLocal8Bit(fallo.message())),
                   kFuente);
}

// ------------------------------------------------------------ showing it

void Lib_FrmCons3::MostrarModal() {
  // The view returns when the window is hidden. The first search box has the focus when the window
  // appears.
  Cargar();
  visible_ = true;
  SetFocus(kCajas, 0);
  refrescar();
  vista_->mostrarModal();
  // Closed some other way than by its buttons: as a cancel.
  if (visible_)
    CmdCancelar_Click();
}

void Lib_FrmCons3::Hide() {
  // Clearing visible_ tells MostrarModal that a button ended the showing.
  visible_ = false;
  vista_->ocultar();
}

void Lib_FrmCons3::Form_Unload() {
  try {
    // Clearing UsarUDBC makes the next load use the main connection unless the caller sets it
    // again.
    UsarUDBC = false;
    if (GrabarCfg)
      GrabarAnchos();
    LimpiarLista();
  } catch (const AppError &e) {
    // A failure to save the widths or clear the rows is shown as a critical message, and the
    // connection is still closed after it.
    global_.entorno.ui.msgBox(e.description(), vb::OKOnly + vb::Critical, QStringLiteral("Aviso al Operador"));
  }
  ignorarFalla([&] {
    if (udbc_ && udbc_->gCnn && udbc_->gCnn->state() != ado::adStateClosed)
      udbc_->gCnn->close();
  });
  udbc_.reset();
  // The next Cargar loads the query again.
  cargada_ = false;
  refrescar();
}

// ------------------------------------------------------------------ focus

void Lib_FrmCons3::cambiarFoco(const QString &control, int indice) {
  // An unchanged focus does nothing. Leaving a box gives it the unfocused colour, and entering one
  // gives it the focused colour and makes it the box that typing on the list goes to.
  if (foco_ == control && focoIndice_ == indice)
    return;
  if (foco_ == kCajas)
    CmbSearch_LostFocus(focoIndice_);
  foco_ = control;
  focoIndice_ = indice;
  if (foco_ == kCajas)
    CmbSearch_GotFocus(indice);
}

void Lib_FrmCons3::SetFocus(const QString &control, int indice) {
  cambiarFoco(control, indice);
  // SetFocus also moves the view's focus, while FocoRecibido is for a focus change the view has
  // already made.
  vista_->enfocar(control, indice);
  refrescar();
}

void Lib_FrmCons3::FocoRecibido(const QString &control, int indice) {
  cambiarFoco(control, indice);
  refrescar();
}

// ---------------------------------------------------------- search boxes

void Lib_FrmCons3::CmbSearch_GotFocus(int Index) {
  if (Index < 0 || Index >= CmbSearch.size())
    return;
  CmbSearch[Index].BackColor = ColorConFoco;
  ultimaCaja_ = Index;
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index) {
  if (Index >= 0 && Index < CmbSearch.size())
    CmbSearch[Index].BackColor = ColorSinFoco;
}

void Lib_FrmCons3::setTextoBusqueda(int indice, const QString &texto) {
  // Setting the same text again runs no search.
  if (indice < 0 || indice >= CmbSearch.size() || CmbSearch.at(indice).Text == texto)
    return;
  CmbSearch[indice].Text = texto;
  CmbSearch_Change(indice);
}

void Lib_FrmCons3::CmbSearch_Change(int Index) {
  if (Index < 0 || Index >= CmbSearch.size())
    return;
  // The first row whose cell in this box's column starts with the text is selected. Without a
  // match, the selection stays where it was.
  const int n = Busqueda(Index, RecortarBlancos(CmbSearch.at(Index).Text));
  if (n != 0)
    SeleccionarFila(n - 1);
  refrescar();
}

void Lib_FrmCons3::CmbSearch_Click(int Index) { CmbSearch_Change(Index); }

void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int &KeyCode, int) {
  switch (KeyCode) {
  // F5 filters on this box's column. The arrow and page keys go to the list, and the focus moves
  // there. A zeroed KeyCode tells Tecla that the key was handled.
  case vb::KeyF5:
    KeyCode = 0;
    filtrar(Index);
    break;
  case vb::KeyDown:
  case vb::KeyUp:
  case 33: // page up
  case 34: // page down
  {
    int tecla = KeyCode;
    KeyCode = 0;
    ListView1_KeyDown(tecla, 0);
    SetFocus(kLista);
    break;
  }
  default:
    break;
  }
}

// The query becomes consultaBase_ with this box's column tested by LIKE, followed by its ORDER BY
// or GROUP BY tail, and the window loads again. Each filter is built on the last one. Example:
// "... WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL" with "PEREZ" in the first box gives "...
// WHERE Dada_De_Baja = 0 and RAZON_SOCIAL like 'PEREZ%' ORDER BY RAZON_SOCIAL".
void Lib_FrmCons3::filtrar(int Index) {
  if (Index < 0 || Index >= CmbSearch.size())
    return;
  // The option lists have no query of their own to filter: F5 would replace
  // their rows with the failure of a query made of the condition alone.
  if (RecortarBlancos(consultaInicial_).isEmpty())
    return;
  QString cola;
  ignorarFalla([&] {
    if (!contiene(sql, QStringLiteral("order")))
      return;
    const qsizetype p = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    // Any "order" without "order by" is raised here and absorbed, so no tail is split off.
    if (p < 0)
      throw AppError(err::InvalidArgument, QStringLiteral("Invalid procedure call or argument"), kFuente);
    cola = sql.mid(p);
    consultaBase_ = sql.left(p);
  });
  ignorarFalla([&] {
    // A GROUP BY comes before the ORDER BY, so its tail also carries the ordering.
    const qsizetype p = sql.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (p < 0)
      return;
    const QString resto = sql.mid(p);
    if (!RecortarBlancos(resto).isEmpty()) {
      cola = resto;
      consultaBase_ = sql.left(p);
    }
  });
  QString prefijo;
  ignorarFalla([&] {
    // A base that names article columns with a table prefix gets the same prefix on the filtered
    // column. The v_ma prefix wins when both appear.
    if (contiene(consultaBase_, QStringLiteral("stk_ma_articulos.")))
      prefijo = QStringLiteral("stk_ma_articulos.");
    if (contiene(consultaBase_, QStringLiteral("v_ma_articulos.")))
      prefijo = QStringLiteral("v_ma_articulos.");
  });
  QString union_;
  ignorarFalla([&] {
    // A query that already has a WHERE anywhere gets " and " instead.
    union_ = contiene(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
  });
  // The typed text goes between apostrophes: its own apostrophes are doubled
  // so that it stays one value and finds the rows that hold them.
  ignorarFalla([&] {
    const CajaBusquedaLista &caja = CmbSearch.at(Index);
    if (CfgUsaConsultaLIKE) {
      QString palabras = caja.Text;
      // With LIKE searching, blanks become wildcards, so "JUAN PEREZ" matches "%JUAN%PEREZ%".
      palabras.replace(u' ', u'%');
      sql = consultaBase_ + union_ + prefijo + caja.Tag + QStringLiteral(" like '%") +
            startup::ModuloGlobal::Comillas(palabras) + QStringLiteral("%' ") + cola;
    } else {
      // Otherwise '*' becomes '%', and the box shows the converted text, which runs a search
      // before the query is built from it.
      setTextoBusqueda(Index, Utilidades::Reemplazar(caja.Text, QStringLiteral("*"), QStringLiteral("%")));
      sql = consultaBase_ + union_ + prefijo + CmbSearch.at(Index).Tag + QStringLiteral(" like '") +
            startup::ModuloGlobal::Comillas(CmbSearch.at(Index).Text) + QStringLiteral("%' ") + cola;
    }
  });
  // The box is emptied once the query holds its text.
  ignorarFalla([&] { setTextoBusqueda(Index, QString()); });
  ignorarFalla([&] {
    consultaBase_ = sql;
    Form_Load();
  });
}

// ----------------------------------------------------------------- keys

bool Lib_FrmCons3::Tecla(int KeyCode, int Shift) {
  // The form sees the key first (F12), then the focused box or the list. Return and Escape still
  // left act as the Accept and Cancel buttons. The result is true when the key was used.
  int tecla = KeyCode;
  Form_KeyDown(tecla, Shift);
  if (tecla != 0) {
    if (foco_ == kCajas)
      CmbSearch_KeyDown(focoIndice_, tecla, Shift);
    else if (foco_ == kLista)
      ListView1_KeyDown(tecla, Shift);
  }
  // The default and cancel buttons.
  if (tecla == vb::KeyReturn) {
    tecla = 0;
    CmdAceptar_Click();
  } else if (tecla == vb::KeyEscape) {
    tecla = 0;
    CmdCancelar_Click();
  }
  refrescar();
  return tecla == 0;
}

void Lib_FrmCons3::Pulsar(int KeyCode, int Shift) {
  if (Tecla(KeyCode, Shift))
    return;
  // Keys not used so far move the selection or toggle a mark when the list has the focus.
  if (foco_ == kLista)
    teclaLista(KeyCode, Shift);
  refrescar();
}

void Lib_FrmCons3::teclaLista(int KeyCode, int) {
  const int filas = int(ListView1.ListItems.size());
  if (filas == 0)
    return;
  // Up and Down stay inside the list. From no selection (-1), either of them selects the first
  // row.
  int &sel = ListView1.SelectedItem;
  switch (KeyCode) {
  case vb::KeyUp:
    sel = std::max(0, sel - 1);
    break;
  case vb::KeyDown:
    sel = std::min(filas - 1, sel + 1);
    break;
  case vb::KeyHome:
    sel = 0;
    break;
  case vb::KeyEnd:
    sel = filas - 1;
    break;
  case 32:
    if (ListView1.Checkboxes && sel >= 0)
      ListView1.ListItems[sel].Checked = !ListView1.ListItems[sel].Checked;
    break;
  default:
    break;
  }
}

void Lib_FrmCons3::Form_KeyDown(int &KeyCode, int) {
  // Only article lists report shortages.
  if (KeyCode != vb::KeyF12 || !articulo_)
    return;
  KeyCode = 0;
  informarFaltante();
}

void Lib_FrmCons3::informarFaltante() {
  const int fila = ListView1.SelectedItem;
  if (fila < 0 || fila >= ListView1.ListItems.size())
    return;
  // The article is taken from the columns titled idarticulo and Descripcion. When one of them is
  // missing, its value is empty.
  const QString id = ValorFila(fila, IndiceColumna(QStringLiteral("idarticulo")));
  const QString descripcion = ValorFila(fila, IndiceColumna(QStringLiteral("Descripcion")));
  const int respuesta = global_.entorno.ui.msgBox(
      QStringLiteral("Desea informar el articulo ") + RecortarBlancos(id) + QLatin1Char(' ') +
          RecortarBlancos(descripcion) + QStringLiteral("\r\n") + QStringLiteral("como un faltante de stock?"),
      vb::YesNo + vb::Question, QStringLiteral("Atención!"));
  if (respuesta != vb::Yes)
    return;
  db::DB_Dll &principal = global_.principal();
  const auto texto = [](const QString &t) { return startup::ModuloGlobal::Comillas(t); };
  // Each value is quoted with Comillas, and the article id goes through CodigoFijo with 25 before
  // it is stored.
  QString sentencia =
      QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('") +
      texto(startup::ModuloGlobal::FormatoFechaHora(global_.ahora())) + QStringLiteral("','") +
      texto(Utilidades::CodigoFijo(RecortarBlancos(id), 25)) + QStringLiteral("','") +
      texto(RecortarBlancos(descripcion)) + QStringLiteral("','") + texto(principal.gUsuario) +
      QStringLiteral("')");
  principal.EjecutaConsultaSQL(sentencia);
}

void Lib_FrmCons3::ListView1_KeyDown(int &KeyCode, int Shift) {
  const int tecla = KeyCode;
  // Space on a check-box list is left to the list control.
  if (tecla == 32 && CheckBoxes)
    return; // the list toggles the row's check box itself
  Trampa t(reporte(QStringLiteral("ListView1_KeyDown")));
  if (tecla == vb::KeyReturn) {
    KeyCode = 0;
    t([&] { CmdAceptar_Click(); });
    return;
  }
  // Insert and Shift+Insert set the quantity, and Delete lowers it, only when the caller turned on
  // UsaCantidades.
  const bool insertar = tecla == vb::KeyInsert && (Shift == 1 || Shift == 0);
  const bool borrar = tecla == vb::KeyDelete && Shift == 0;
  if (UsaCantidades && (insertar || borrar)) {
    KeyCode = 0;
    int c = -1;
    // The one-based column number less one is the sub-item index: a quantity in the fourth column
    // is SubItem(3). A missing column or the first column is rejected by fila.
    t([&] { c = IndiceColumna(ColumnaCantidad()) - 1; });
    const auto fila = [&]() -> int {
      const int sel = ListView1.SelectedItem;
      if (sel < 0 || sel >= ListView1.ListItems.size())
        sinFila();
      if (c < 1)
        throw AppError(380, QStringLiteral("Invalid property value"), kFuente);
      return sel;
    };
    // Shift+Insert asks for the quantity and offers the current one. An answer that reads as zero
    // is replaced before formatting. The result is written with two decimals, and the row is
    // marked.
    if (tecla == vb::KeyInsert && Shift == 1) {
      int sel = -1;
      QString entrada;
      t([&] {
        sel = fila();
        entrada = global_.entorno.ui
                      .inputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                QStringLiteral("Carga de Datos"), ListView1.ListItems.at(sel).SubItem(c))
                      .value_or(QString());
      });
      t([&] {
        if (Utilidades::ANumero(entrada) == 0)
          entrada = QStringLiteral("0.######");
      });
      t([&] { FijarSubItem(fila(), c, formatoCantidad(Utilidades::ANumero(entrada), 2)); });
      t([&] { MarcarFila(fila(), true); });
    } else if (tecla == vb::KeyInsert) {
      // Insert adds one, written with one decimal, and marks the row.
      t([&] {
        const int sel = fila();
        FijarSubItem(sel, c, formatoCantidad(Utilidades::ANumero(ListView1.ListItems.at(sel).SubItem(c)) + 1, 1));
      });
      t([&] { MarcarFila(fila(), true); });
    } else {
      // Delete subtracts one. When the result is at or below zero, the row is unmarked and shows
      // "0.00": "1.0" becomes "0.0" and then "0.00".
      t([&] {
        const int sel = fila();
        FijarSubItem(sel, c, formatoCantidad(Utilidades::ANumero(ListView1.ListItems.at(sel).SubItem(c)) - 1, 1));
      });
      t([&] {
        const int sel = fila();
        if (Utilidades::ANumero(ListView1.ListItems.at(sel).SubItem(c)) <= 0) {
          MarcarFila(sel, false);
          FijarSubItem(sel, c, QStringLiteral("0.00"));
        }
      });
    }
    refrescar();
    return;
  }
  // Typing on the list goes on in the last search box used.
  const bool retroceso = tecla == 8;
  // Backspace (8) removes the last character. Typing characters adds them to the last search box
  // used, or to the first box, which runs the search and moves the focus into that box.
  const std::optional<QChar> caracter = caracterDeTecla(tecla);
  if (!retroceso && !caracter)
    return;
  KeyCode = 0;
  t([&] {
    const int i = ultimaCaja_ >= 0 && ultimaCaja_ < CmbSearch.size() ? ultimaCaja_ : 0;
    QString texto = CmbSearch.at(i).Text;
    if (retroceso)
      texto.chop(1);
    else
      texto += *caracter;
    setTextoBusqueda(i, texto);
    SetFocus(kCajas, i);
  });
}

void Lib_FrmCons3::ListView1_DblClick() { CmdAceptar_Click(); }

void Lib_FrmCons3::ListView1_ColumnClick(int Columna) {
  ignorarFalla([&] {
    // Header 1 sorts on the row's text. Each click reverses the direction, even when it is a
    // different column.
    ListView1.SortKey = Columna - 1;
    ListView1.Descendente = !ListView1.Descendente;
    ListView1.Sorted = true;
    ordenar();
  });
  refrescar();
}

// Row texts are never edited in place.
void Lib_FrmCons3::ListView1_BeforeLabelEdit(int &Cancel) { Cancel = 1; }
void Lib_FrmCons3::ListView1_AfterLabelEdit(int &Cancel) { Cancel = 1; }

// --------------------------------------------------------------- buttons

void Lib_FrmCons3::CmdAceptar_Click() {
  // With check boxes, the value of the returned column is added to Valores for every marked row,
  // and that column defaults to the first header. Otherwise the selected row gives one value for
  // each field in CmpsDevueltos, and ValorDevuelto is the CampoDevuelto value or else the last of
  // those. With no row selected, ValorDevuelto is an empty string.
  Trampa t(reporte(QStringLiteral("CmdAceptar_Click")));
  if (CheckBoxes) {
    t([&] {
      if (CampoDevuelto.isEmpty() && !ListView1.ColumnHeaders.isEmpty())
        CampoDevuelto = ListView1.ColumnHeaders.at(0).Text;
    });
    t([&] {
      if (!Valores)
        Valores = QVariantList();
      const int p = IndiceColumna(CampoDevuelto);
      for (int i = 0; i < ListView1.ListItems.size(); ++i)
        if (ListView1.ListItems.at(i).Checked)
          Valores->append(ValorFila(i, p));
    });
  } else {
    const int sel = ListView1.SelectedItem;
    QVariant valor{QString()};
    if (sel >= 0 && sel < ListView1.ListItems.size()) {
      t([&] {
        if (!CmpsDevueltos)
          return;
        if (!Valores)
          Valores = QVariantList();
        for (const QString &nombre : *CmpsDevueltos) {
          valor = ValorFila(sel, IndiceColumna(nombre));
          Valores->append(valor);
        }
      });
      t([&] {
        if (!RecortarBlancos(CampoDevuelto).isEmpty())
          valor = ValorFila(sel, IndiceColumna(CampoDevuelto));
      });
    }
    t([&] { ValorDevuelto = valor; });
  }
  t([&] { Hide(); });
  refrescar();
}

void Lib_FrmCons3::CmdCancelar_Click() {
  // A cancel leaves Valores and CmpsDevueltos unset, while an accept with nothing marked leaves an
  // empty list. Cantidades is kept.
  ignorarFalla([&] { ValorDevuelto = QString(); });
  ignorarFalla([&] {
    CmpsDevueltos.reset();
    Valores.reset();
  });
  ignorarFalla([&] { Hide(); });
  refrescar();
}

void Lib_FrmCons3::CmdNueva_Click() {
  // The query of the first load comes back, which drops every F5 filter.
  ignorarFalla([&] { sql = consultaInicial_; });
  ignorarFalla([&] { Form_Load(); });
  ignorarFalla([&] { SetFocus(kCajas, 0); });
}

void Lib_FrmCons3::CmdNuevo_Click() {
  ignorarFalla([&] {
    const QString tabla = RecortarBlancos(tabla_);
    // A window without a table (the option lists) has no master program.
    if (tabla.isEmpty())
      return;
    const auto es = [&](const char *nombre) { return tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    // Any other table opens the generic tables program with its own name as the parameter. Clients
    // and suppliers share one program and differ by "1" and "0".
    QString programa = QStringLiteral("SHELL:V_TA_TABLAS");
    QString parametro = tabla;
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD")) {
    } else if (es("VT_CLIENTES")) {
      programa = QStringLiteral("SHELL:V_MA_CLIENTES");
      parametro = QStringLiteral("1");
    } else if (es("VT_PROVEEDORES")) {
      programa = QStringLiteral("SHELL:V_MA_CLIENTES");
      parametro = QStringLiteral("0");
    } else if (es("V_TA_Tecnicos")) {
      programa = QStringLiteral("SHELL:V_TA_Tecnicos");
      parametro.clear();
    } else if (es("V_TA_VENDEDORES")) {
      programa = QStringLiteral("SHELL:V_TA_VENDEDORES");
      parametro.clear();
    } else if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) {
      programa = QStringLiteral("SHELL:V_MA_ARTICULOS");
      parametro.clear();
    }
    qint32 tarea = 0;
    global_.MenuExes(programa, parametro, tarea);
  });
}

void Lib_FrmCons3::CmdTodos_Click() {
  // Each mark is reversed, so marked rows become unmarked and unmarked rows become marked.
  for (FilaLista &f : ListView1.ListItems)
    f.Checked = !f.Checked;
  refrescar();
}

} // namespace zv::lookup
