// The maker's table editor: the model that turns edited cells into INSERT,
// UPDATE and DELETE statements by column type, and its dialog.
#include "platform/PlanillaTabla.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

// Long texts and binary values cannot be compared in a WHERE clause.
bool comparable(const ado::Column &c) {
  // A column may appear in a WHERE clause only when it is neither a long type nor binary.
  // columnaClave and condicion both use this test.
  return !ado::isLongType(c.type) && ado::typeKind(c.type) != ado::TypeKind::Binary;
}

// Gives the cell text that the grid shows and that Editar compares against. Invalid or NULL gives
// an empty string, doubles use up to 15 significant digits, booleans give "1" or "0", dates use
// year-month-day text and byte arrays give upper-case hex after "0x". For example, 2.5 gives "2.5"
// and true gives "1".
QString mostrar(const QVariant &v) {
  if (!v.isValid() || v.isNull())
    return {};
  switch (v.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float:
    return QString::number(v.toDouble(), 'g', 15);
  case QMetaType::Bool:
    return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::QDateTime:
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  case QMetaType::QDate:
    return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  case QMetaType::QByteArray:
    return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
  default:
    return v.toString();
  }
}

// Shows the row one-based, so row index 0 appears as "fila 2"'s predecessor "fila 1". It never
// returns, so valorEscrito's switch cases can end with a call to it.
[[noreturn]] void tipoIncorrecto(const QString &columna, int fila, const QString &texto, const QString &que) {
  throw AppError(13,
                 QStringLiteral("El valor \"%1\" de la fila %2, columna %3, no es %4")
                     .arg(texto, QString::number(fila + 1), columna, que),
                 QStringLiteral("PlanillaTabla"));
}

} // namespace

// Every value in INSERT, UPDATE and WHERE text goes through ado::sqlLiteral, so all statements
// share one literal format.
QString PlanillaTablaModelo::Literal(const QVariant &v) { return ado::sqlLiteral(v); }

// Doubles any closing bracket inside the name before bracketing it. A column named a]b becomes
// [a]]b], so the name cannot close the quoting early.
QString PlanillaTablaModelo::NombreSql(const QString &nombre) {
  QString n = nombre;
  n.replace(u']', QStringLiteral("]]"));
  return u'[' + n + u']';
}

// Accepts one to three dot-separated parts, ignoring surrounding blanks. Each part is either a
// plain identifier (a letter, underscore, # or @ first, then also digits and $) or a bracketed
// name with no closing bracket inside. For example, "dbo.Clientes" and "[Mi tabla]" pass, while
// "Clientes; DROP" fails on the blank and the semicolon.
bool PlanillaTablaModelo::NombreTablaValido(const QString &tabla) {
  static const QRegularExpression patron(QStringLiteral(
      "^(?:[A-Za-z_#@][A-Za-z0-9_#@$]*|\\[[^\\]]+\\])(?:\\.(?:[A-Za-z_#@][A-Za-z0-9_#@$]*|\\[[^\\]]+\\]))"
      "{0,2}$"));
  return patron.match(tabla.trimmed()).hasMatch();
}

// The name is checked first because it goes into the SELECT text unquoted. A failed check or a
// missing result set throws before any state changes, so the previous table, columns and rows stay
// as they were.
void PlanillaTablaModelo::Cargar(const QString &tabla) {
  if (!NombreTablaValido(tabla))
    throw AppError(3001, QStringLiteral("Nombre de tabla no válido: \"%1\"").arg(tabla),
                   QStringLiteral("PlanillaTabla"));
  std::unique_ptr<ado::ResultSet> rs = cn_.execute(QStringLiteral("SELECT * FROM ") + tabla.trimmed());
  if (!rs)
    throw AppError(err::CommandError, QStringLiteral("La tabla %1 no devolvió filas").arg(tabla),
                   QStringLiteral("PlanillaTabla"));
  // State is replaced only after the query succeeds. Deleted rows are dropped too, so pending
  // changes from a previous load are lost.
  tabla_ = tabla.trimmed();
  columnas_ = rs->columns;
  filas_.clear();
  borradas_.clear();
  for (const QVector<QVariant> &r : rs->rows) {
    Fila f;
    f.original = r;
    // Each row's original values are padded or cut to the column count, so later at(column) calls
    // stay in range. The texts start empty and the edit flags start unset.
    f.original.resize(columnas_.size());
    f.texto.resize(columnas_.size());
    f.editado = QVector<bool>(columnas_.size(), false);
    filas_.append(f);
  }
}

// The key is the first auto-increment column, or else the first comparable column named ID in any
// letter case. -1 means there is no key, and condicion then matches on every comparable column.
int PlanillaTablaModelo::columnaClave() const {
  for (int i = 0; i < columnas_.size(); ++i)
    if (columnas_[i].autoIncrement)
      return i;
  for (int i = 0; i < columnas_.size(); ++i)
    if (columnas_[i].name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && comparable(columnas_[i]))
      return i;
  return -1;
}

// Auto-increment and binary columns are refused here, and mostrar also makes them read-only in the
// grid.
bool PlanillaTablaModelo::Editable(int columna) const {
  const ado::Column &c = columnas_.at(columna);
  return !c.autoIncrement && ado::typeKind(c.type) != ado::TypeKind::Binary;
}

QString PlanillaTablaModelo::Texto(int fila, int columna) const {
  const Fila &f = filas_.at(fila);
  // An edited cell shows the operator's text as typed; any other cell shows its original value
  // formatted by mostrar.
  return f.editado.at(columna) ? f.texto.at(columna) : mostrar(f.original.at(columna));
}

void PlanillaTablaModelo::Editar(int fila, int columna, const QString &texto) {
  if (!Editable(columna))
    throw AppError(err::OperationNotAllowed,
                   QStringLiteral("La columna %1 no se puede modificar").arg(columnas_.at(columna).name),
                   QStringLiteral("PlanillaTabla"));
  Fila &f = filas_[fila];
  // An edit that returns a cell to its starting state clears the flag instead of recording the
  // text. For a new row the starting state is empty text; for a loaded row it is the original's
  // display form. So typing "2.5" back into a cell that showed 2.5 produces no UPDATE.
  if (f.nueva ? texto.isEmpty() : texto == mostrar(f.original.at(columna))) {
    f.editado[columna] = false; // back to what it was
    f.texto[columna].clear();
    return;
  }
  f.editado[columna] = true;
  f.texto[columna] = texto;
}

// A new row starts with null originals and no edits and is appended last. The returned index is
// its position, which the dialog uses to select it.
int PlanillaTablaModelo::AgregarFila() {
  Fila f;
  f.nueva = true;
  f.original = QVector<QVariant>(columnas_.size());
  f.texto.resize(columnas_.size());
  f.editado = QVector<bool>(columnas_.size(), false);
  filas_.append(f);
  return int(filas_.size()) - 1;
}

void PlanillaTablaModelo::BorrarFila(int fila) {
  if (fila < 0 || fila >= filas_.size())
    return;
  // Later rows shift up. Only rows that came from the table are kept for a DELETE; a new row
  // simply disappears.
  Fila f = filas_.takeAt(fila);
  if (!f.nueva)
    borradas_.append(f);
}

// Changes are pending when a loaded row was removed or any cell carries the edited flag. A new row
// with nothing typed into it does not count.
bool PlanillaTablaModelo::HayCambios() const {
  if (!borradas_.isEmpty())
    return true;
  for (const Fila &f : filas_)
    if (f.editado.contains(true))
      return true;
  return false;
}

// Text and other kinds keep the untrimmed text as a literal, so spaces survive and empty text is
// written as an empty string rather than NULL. All other kinds are trimmed, and blank text becomes
// NULL.
QString PlanillaTablaModelo::valorEscrito(int fila, int columna) const {
  const ado::Column &c = columnas_.at(columna);
  const QString texto = filas_.at(fila).texto.at(columna);
  const QString t = texto.trimmed();
  const ado::TypeKind clase = ado::typeKind(c.type);
  if (clase == ado::TypeKind::Text || clase == ado::TypeKind::Other)
    return Literal(texto);
  if (t.isEmpty())
    return QStringLiteral("NULL");
  switch (clase) {
  case ado::TypeKind::Integer:
  case ado::TypeKind::Fractional: {
    // Accepts an optional sign, then digits with an optional comma or point fraction, or a
    // fraction alone. The value is then normalised: comma becomes point, a leading plus and a
    // trailing point are dropped, and a missing leading zero is added. For example, "+,5" becomes
    // ".5" and then "0.5", "-.25" becomes "-0.25", and "12." becomes "12".
    static const QRegularExpression numero(QStringLiteral("^[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)$"));
    if (!numero.match(t).hasMatch())
      tipoIncorrecto(c.name, fila, texto, QStringLiteral("un número"));
    QString n = t;
    n.replace(u',', u'.');
    if (n.startsWith(u'+'))
      n.remove(0, 1);
    if (n.endsWith(u'.'))
      n.chop(1);
    if (n.startsWith(u'.') || n.startsWith(QStringLiteral("-.")))
      n.insert(n.indexOf(u'.'), u'0');
    return n;
  }
  case ado::TypeKind::Boolean: {
    // Yes and no words in English and Spanish, in any letter case and with or without the accent
    // on sí, map to 1 and 0. Anything else is rejected.
    const QString l = t.toLower();
    if (l == u"1" || l == u"true" || l == u"verdadero" || l == QString::fromUtf8("sí") || l == u"si")
      return QStringLiteral("1");
    if (l == u"0" || l == u"false" || l == u"falso" || l == u"no")
      return QStringLiteral("0");
    tipoIncorrecto(c.name, fila, texto, QStringLiteral("sí o no"));
  }
  case ado::TypeKind::Date: {
    // Formats are tried in order, and the first valid parse wins. Formats without hours are parsed
    // as a date only, the others as a date and time.
    for (const char *formato :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",
          "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-ddTHH:mm:ss"}) {
      const QString f = QString::fromLatin1(formato);
      if (!f.contains(u'H')) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
          return Literal(d);
        continue;
      }
      const QDateTime dt = QDateTime::fromString(t, f);
      if (dt.isValid())
        return Literal(dt);
    }
    tipoIncorrecto(c.name, fila, texto, QStringLiteral("una fecha"));
  }
  default:
    // Any remaining kind of column is reported as not modifiable.
    tipoIncorrecto(c.name, fila, texto, QStringLiteral("modificable"));
  }
}

// Matches rows on the values as loaded, not as edited: only the key column when there is one,
// otherwise every comparable column. NULL originals use IS NULL, because = NULL matches nothing.
// It throws when no column qualifies, for example in a table of only long text and binary columns
// with no key.
QString PlanillaTablaModelo::condicion(const Fila &f) const {
  QStringList partes;
  const int clave = columnaClave();
  for (int i = 0; i < columnas_.size(); ++i) {
    if (clave >= 0 ? i != clave : !comparable(columnas_[i]))
      continue;
    const QString n = NombreSql(columnas_[i].name);
    const QVariant &v = f.original.at(i);
    partes << (v.isNull() || !v.isValid() ? n + QStringLiteral(" IS NULL")
                                          : n + QStringLiteral(" = ") + Literal(v));
  }
  if (partes.isEmpty())
    throw AppError(err::OperationNotAllowed,
                   QStringLiteral("Las filas de %1 no se pueden distinguir para modificarlas").arg(tabla_),
                   QStringLiteral("PlanillaTabla"));
  return partes.join(QStringLiteral(" AND "));
}

// Deletes come first, then updates in row order, with inserts collected separately and appended
// last. Rows with no edited cell produce nothing, and an insert names only the edited columns.
// valorEscrito can throw here, so one invalid cell stops everything before anything runs.
QStringList PlanillaTablaModelo::Sentencias() const {
  QStringList out;
  for (const Fila &f : borradas_)
    out << QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabla_, condicion(f));
  QStringList inserciones;
  for (int r = 0; r < filas_.size(); ++r) {
    const Fila &f = filas_[r];
    QStringList nombres, valores;
    for (int c = 0; c < columnas_.size(); ++c)
      if (f.editado.at(c)) {
        nombres << NombreSql(columnas_[c].name);
        valores << valorEscrito(r, c);
      }
    if (nombres.isEmpty())
      continue;
    if (f.nueva) {
      inserciones << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(tabla_, nombres.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    } else {
      QStringList asignaciones;
      for (int i = 0; i < nombres.size(); ++i)
        asignaciones << nombres[i] + QStringLiteral(" = ") + valores[i];
      out << QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                 .arg(tabla_, asignaciones.join(QStringLiteral(", ")), condicion(f));
    }
  }
  return out + inserciones;
}

// All statements run in one transaction. Each DELETE or UPDATE must affect exactly one row: zero
// means the row changed since loading, and more than one means the condition is ambiguous. Either
// case throws and rolls back; inserts are not checked.
void PlanillaTablaModelo::Grabar() {
  const QStringList sentencias = Sentencias();
  if (sentencias.isEmpty())
    return;
  cn_.beginTrans();
  try {
    for (const QString &s : sentencias) {
      // The count starts at -1, so if the connection leaves it untouched, neither check below
      // fires.
      long afectadas = -1;
      cn_.execute(s, &afectadas);
      if (s.startsWith(QStringLiteral("INSERT")))
        continue;
      if (afectadas == 0)
        throw AppError(
            err::CommandError,
            QStringLiteral("La fila ya no está como se leyó (otro usuario pudo cambiarla o borrarla)"),
            QStringLiteral("PlanillaTabla"));
      if (afectadas > 1)
        throw AppError(
            err::CommandError,
            QStringLiteral("La fila no se distingue de otras: se cambiarían %1 filas").arg(afectadas),
            QStringLiteral("PlanillaTabla"));
    }
    cn_.commitTrans();
  } catch (...) {
    // A failing rollback is swallowed so that the rethrow carries the statement's error.
    try {
      cn_.rollbackTrans();
    } catch (...) {
      // the first failure is the one to report
    }
    throw;
  }
  // After the commit, reloading replaces all rows with the table's current contents. This clears
  // edit flags and deleted rows and brings in values the database filled, such as new
  // auto-increment keys.
  Cargar(tabla_);
}

// ------------------------------------------------------------ the window

PlanillaTablaDialogo::PlanillaTablaDialogo(PlanillaTablaModelo &modelo, UiServices &ui, const QString &titulo,
                                           QWidget *parent)
    : QDialog(parent), modelo_(modelo), ui_(ui) {
  setObjectName(QStringLiteral("PlanillaTabla"));
  setWindowTitle(titulo);
  auto *layout = new QVBoxLayout(this);
  grilla_ = new QTableWidget(this);
  grilla_->setObjectName(QStringLiteral("Grilla"));
  grilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(grilla_);
  auto *botones = new QHBoxLayout;
  const QList<QPair<QString, std::function<void()>>> acciones = {
      {QStringLiteral("Agregar"), [this] { Agregar(); }},
      {QStringLiteral("Borrar"), [this] { Borrar(); }},
      {QStringLiteral("Grabar"), [this] { Grabar(); }},
      {QStringLiteral("Cerrar"), [this] { Cerrar(); }}};
  for (const auto &a : acciones) {
    auto *b = new QPushButton(a.first, this);
    // Each button's object name is "Boton" plus its caption, for example "BotonGrabar".
    // autoDefault is off so that Enter does not press one of them.
    b->setObjectName(QStringLiteral("Boton") + a.first);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, a.second);
    botones->addWidget(b);
  }
  botones->addStretch();
  layout->addLayout(botones);
  // Changes made while mostrar fills the grid are ignored through llenando_. An operator edit goes
  // to the model; a refused edit is reported, and the grid is rebuilt so the cell shows the
  // model's text again.
  connect(grilla_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (llenando_)
      return;
    try {
      modelo_.Editar(item->row(), item->column(), item->text());
    } catch (const AppError &e) {
      ui_.msgBox(e.description(), vb::Exclamation, windowTitle());
      mostrar();
    }
  });
  resize(720, 480);
  mostrar();
}

// Rebuilds the whole grid from the model each time. llenando_ is set for the duration so the
// itemChanged handler does not feed the model's own texts back into Editar.
void PlanillaTablaDialogo::mostrar() {
  llenando_ = true;
  grilla_->clear();
  grilla_->setColumnCount(modelo_.Columnas());
  grilla_->setRowCount(modelo_.Filas());
  QStringList cabeceras;
  for (int c = 0; c < modelo_.Columnas(); ++c)
    cabeceras << modelo_.NombreColumna(c);
  grilla_->setHorizontalHeaderLabels(cabeceras);
  for (int r = 0; r < modelo_.Filas(); ++r)
    for (int c = 0; c < modelo_.Columnas(); ++c) {
      auto *item = new QTableWidgetItem(modelo_.Texto(r, c));
      if (!modelo_.Editable(c))
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grilla_->setItem(r, c, item);
    }
  llenando_ = false;
}

void PlanillaTablaDialogo::Agregar() {
  const int fila = modelo_.AgregarFila();
  mostrar();
  // Moves the cursor to the first cell of the new row, which is always the last row.
  grilla_->setCurrentCell(fila, 0);
}

void PlanillaTablaDialogo::Borrar() {
  // currentRow is -1 when nothing is selected. Grid rows match model rows because mostrar builds
  // them in the model's order.
  const int fila = grilla_->currentRow();
  if (fila < 0 || fila >= modelo_.Filas())
    return;
  if (ui_.msgBox(QStringLiteral("¿Borra la fila seleccionada?"),
                 vb::YesNo + vb::Question + vb::DefaultButton2, windowTitle()) != vb::Yes)
    return;
  modelo_.BorrarFila(fila);
  mostrar();
}

// When saving fails, shows the error and returns false. The model's edits remain, so the operator
// can correct them, and Cerrar uses the result to stay open.
bool PlanillaTablaDialogo::Grabar() {
  try {
    modelo_.Grabar();
  } catch (const AppError &e) {
    ui_.msgBox(QStringLiteral("No se grabaron los cambios.\r\n") + e.description(), vb::Critical,
               windowTitle());
    return false;
  }
  mostrar();
  return true;
}

// Closing with pending changes asks first: Cancel keeps the dialog open, Yes closes only if saving
// succeeds, and No discards the changes. It calls QDialog::reject directly because reject is
// overridden to come here, so Escape and the window's close also get the question.
void PlanillaTablaDialogo::Cerrar() {
  if (modelo_.HayCambios()) {
    const int r = ui_.msgBox(QStringLiteral("¿Desea grabar los cambios?"), vb::YesNoCancel + vb::Question,
                             windowTitle());
    if (r == vb::Cancel)
      return;
    if (r == vb::Yes && !Grabar())
      return;
  }
  QDialog::reject();
}

void PlanillaTablaDialogo::reject() { Cerrar(); }

// -------------------------------------------------------------- opening

bool PlanillaTabla::Abrir(const QString &tabla, ado::Connection &conexion, const QString &titulo) {
  // The model lives only for this call. A load failure is shown with the given title, or with
  // TituloError when the title is empty, and no dialog opens.
  PlanillaTablaModelo modelo(conexion);
  try {
    modelo.Cargar(tabla);
  } catch (const AppError &e) {
    ui_.msgBox(e.description(), vb::Critical, titulo.isEmpty() ? TituloError() : titulo);
    return false;
  }
  PlanillaTablaDialogo dialogo(modelo, ui_, titulo);
  dialogo.exec();
  return true;
}

// Returns false without a message when there is no factory or it yields no connection. Opening
// errors are shown like load errors, and the connection is closed after the editor returns.
bool PlanillaTabla::Abrir(const QString &tabla, const QString &cadenaConexion, const QString &titulo) {
  if (!fabrica_)
    return false;
  std::unique_ptr<ado::Connection> cn;
  try {
    cn = fabrica_();
    if (!cn)
      return false;
    cn->open(cadenaConexion);
  } catch (const AppError &e) {
    ui_.msgBox(e.description(), vb::Critical, titulo.isEmpty() ? TituloError() : titulo);
    return false;
  }
  const bool ok = Abrir(tabla, *cn, titulo);
  try {
    cn->close();
  } catch (const AppError &) {
    // the editor is done; a failing close changes nothing for the operator
  }
  return ok;
}

} // namespace zv
