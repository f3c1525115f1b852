// The recode sheet's logic: the grid of code pairs, its floating in-cell
// editor, the moves between cells and the check of what is typed.
#include "app/HojaRecodificacion.h"

#include "platform/Kit.h"
#include "platform/ProtocoloError.h"

#include <algorithm>

namespace zv::app {

// ------------------------------------------------------------------ Grilla

namespace {
QStringList filaVacia(int columnas) {
  QStringList f;
  f.resize(columnas);
  return f;
}
} // namespace

// Every column starts 1200 wide, and there is always at least one row below the fixed ones. The
// current row and the top row start on the first non-fixed row: with the defaults (2, 4, 1) there
// are two rows and row 1 is current.
Grilla::Grilla(int filas, int columnas, int filasFijas)
    : anchos_(columnas, 1200), cols_(columnas), fijas_(filasFijas) {
  celdas_.resize(std::max(filas, filasFijas + 1));
  for (QStringList &f : celdas_)
    f = filaVacia(cols_);
  fila_ = fijas_;
  filaSuperior_ = fijas_;
}

void Grilla::comprobarFila(int fila) const {
  if (fila < 0 || fila >= Rows())
    throw AppError(ErrFilaInvalida, QStringLiteral("Invalid Row value"), Name);
}

void Grilla::comprobarColumna(int col) const {
  if (col < 0 || col >= cols_)
    throw AppError(ErrColumnaInvalida, QStringLiteral("Invalid Column value"), Name);
}

// A grid must keep at least one non-fixed row. With one fixed row, setRows(1) throws and
// setRows(2) leaves the header plus one row. Added rows are empty, and the current column is left
// as it is.
void Grilla::setRows(int filas) {
  if (filas <= fijas_)
    throw AppError(ErrFilaInvalida, QStringLiteral("Invalid Row value"), Name);
  const int antes = Rows();
  celdas_.resize(filas);
  for (int r = antes; r < filas; ++r)
    celdas_[r] = filaVacia(cols_);
  // Shrinking pulls the current row onto the last remaining row (current row 5, setRows(3) gives
  // 2), and the top row is clamped again.
  fila_ = std::min(fila_, filas - 1);
  setTopRow(filaSuperior_);
}

void Grilla::setRowSinEventos(int fila) {
  comprobarFila(fila);
  fila_ = fila;
}

void Grilla::setColSinEventos(int col) {
  comprobarColumna(col);
  col_ = col;
}

// The top row stays between the first non-fixed row and the last row.
void Grilla::setTopRow(int fila) { filaSuperior_ = std::clamp(fila, fijas_, Rows() - 1); }

QString Grilla::TextMatrix(int fila, int col) const {
  comprobarFila(fila);
  comprobarColumna(col);
  return celdas_[fila][col];
}

void Grilla::setTextMatrix(int fila, int col, const QString &texto) {
  comprobarFila(fila);
  comprobarColumna(col);
  celdas_[fila][col] = texto;
}

int Grilla::ColWidth(int col) const {
  comprobarColumna(col);
  return anchos_[col];
}

void Grilla::setColWidth(int col, int ancho) {
  comprobarColumna(col);
  anchos_[col] = ancho;
}

// There is no horizontal scrolling (LeftCol is 0), so the offset is the sum of the widths to the
// left. With every column at 1200 and column 2 current, it is 2400.
int Grilla::CellLeft() const {
  int x = 0;
  for (int c = LeftCol(); c < col_; ++c)
    x += anchos_[c];
  return x;
}

// Fixed rows sit at their own place. A scrollable row is placed below the fixed rows, counted from
// the top row: with 1 fixed row, top row 3, current row 5 and RowHeight 240, it is (1+5-3)*240 =
// 720.
int Grilla::CellTop() const {
  if (fila_ < fijas_)
    return fila_ * RowHeight;
  return (fijas_ + fila_ - filaSuperior_) * RowHeight;
}

// Only texts are emptied. The row count, the widths and the current cell stay.
void Grilla::Clear() {
  for (QStringList &f : celdas_)
    for (QString &c : f)
      c.clear();
}

// indice may equal Rows() to append. The current row index is not shifted, so inserting at Row()
// leaves the current cell on the new empty row.
void Grilla::AddItem(const QString &texto, int indice) {
  if (indice < fijas_ || indice > Rows())
    throw AppError(ErrFilaInvalida, QStringLiteral("Invalid Row value"), Name);
  QStringList fila = filaVacia(cols_);
  fila[0] = texto;
  celdas_.insert(indice, fila);
}

void Grilla::AddRow() { setRows(Rows() + 1); }

void Grilla::RemoveItem(int indice) {
  if (indice < fijas_ || indice >= Rows())
    throw AppError(ErrFilaInvalida, QStringLiteral("Invalid Row value"), Name);
  // With one fixed row, the last scrollable row can never be removed, only emptied.
  if (Rows() - fijas_ <= 1)
    throw AppError(ErrUltimaFila, QStringLiteral("Cannot remove last non-fixed row"), Name);
  celdas_.remove(indice);
  // Removing the last row pulls the current row up onto the new last one.
  fila_ = std::min(fila_, Rows() - 1);
  setTopRow(filaSuperior_);
}

// ------------------------------------------------------- HojaRecodificacion

namespace {

// Sets the current flag for the duration of a call.
class Bandera {
public:
  // The previous value is kept and restored, so a nested use does not clear a flag an outer call
  // still needs.
  explicit Bandera(bool &b) : b_(b), antes_(b) { b_ = true; }
  ~Bandera() { b_ = antes_; }

private:
  bool &b_;
  bool antes_;
};

} // namespace

HojaRecodificacion::HojaRecodificacion(UiServices &ui, Validador &validador, AnchoTexto ancho)
    : ui_(ui), validador_(validador), ancho_(std::move(ancho)) {
  // Each character counts 120, so InicializaGrid2's widths become 2400, 3600, 1800 and 480.
  if (!ancho_)
    ancho_ = [](const QString &t) { return int(t.size()) * 120; };
  EsTeclaDeSalida = &kit::AyudaTeclado::EsTeclaDeSalida;
  SeparadorDecimal = &kit::AyudaTeclado::SeparadorDecimal;
  // The report captures this, which is one reason the sheet cannot be copied.
  InformarError = [this](const AppError &e, const QString &rutina) {
    return kit::Utilidades(&ui_).InformarError(e, rutina);
  };
}

int HojaRecodificacion::informe(const AppError &e, const QString &rutina, bool saltarCinco) {
  // With saltarCinco, InvalidArgument errors are answered Ignore with no report. Otherwise the
  // answer is InformarError's, or Abort when none is set.
  if (saltarCinco && e.number() == err::InvalidArgument)
    return vb::Ignore;
  return InformarError ? InformarError(e, rutina) : vb::Abort;
}

void HojaRecodificacion::InicializaGrid2() {
  Grilla &g = MSFlexGrid1;
  // Clear empties the header row too, so the titles are written again after it. setRows(2) cuts
  // the sheet back to the header and one empty row.
  g.Clear();
  g.setRows(2);
  g.setColWidth(0, ancho_(QString(20, 'X')));
  g.setColWidth(1, ancho_(QString(30, 'X')));
  g.setColWidth(2, ancho_(QString(15, 'X')));
  g.setColWidth(3, ancho_(QString(4, 'X')));
  g.setTextMatrix(0, 0, QStringLiteral("Codigo"));
  g.setTextMatrix(0, 1, QStringLiteral("Descripcion"));
  g.setTextMatrix(0, 2, QStringLiteral("Codigo Nuevo"));
  g.setTextMatrix(0, 3, QStringLiteral("Sucursal"));
  ModoDestino = 3;
  fusionesConfirmadas_.clear();
}

void HojaRecodificacion::ConfirmarFusion(const QString &codigo) {
  // Codes are compared trimmed and upper-cased, so " ab1 " and "AB1" count as one confirmation.
  const QString c = codigo.trimmed().toUpper();
  if (!fusionesConfirmadas_.contains(c))
    fusionesConfirmadas_ << c;
}

bool HojaRecodificacion::FusionConfirmada(const QString &codigo) const {
  return fusionesConfirmadas_.contains(codigo.trimmed().toUpper());
}

void HojaRecodificacion::posicionarEditor(EditorCelda &edt, const Grilla &grilla) {
  // The editor is placed at the grid's origin plus the current cell's offset. CellTop already
  // counts rows scrolled away.
  edt.Left = grilla.Left + grilla.CellLeft();
  edt.Top = grilla.Top + grilla.CellTop();
  edt.Width = grilla.CellWidth();
  edt.Height = grilla.CellHeight();
}

void HojaRecodificacion::MsflexGridEdt(Grilla &grilla, EditorCelda &edt, int keyAscii) {
  // The description is written by the validation only.
  if (grilla.Name.compare(QLatin1String("MsFlexGrid1"), Qt::CaseInsensitive) == 0 && grilla.Col() == 1)
    return;
  // Control keys and space (a double click passes 32) open the editor on the cell's own text, with
  // the caret at its end, capped at 1000. A printable key replaces the text with just that
  // character: typing 'A' on "123" gives "A" with SelStart 1.
  if (keyAscii >= 0 && keyAscii <= 32) {
    edt.Text = grilla.Text();
    edt.SelStart = std::min<int>(1000, int(edt.Text.size()));
  } else {
    edt.Text = QString(QChar(keyAscii));
    edt.SelStart = 1;
  }
  posicionarEditor(edt, grilla);
  // A new editing session must be validated again, so an earlier acceptance is forgotten.
  if (&edt == &txtedit)
    aceptado_.reset();
  edt.Visible = true;
  textpropiedades(edt, grilla.Col());
  if (&edt == &txtedit)
    darFocoEditor();
}

// Column 1 clears only DataField; Tag and MaxLength keep what the previous column set. Column 3
// has no Tag, so CmdConsultar does nothing there. Columns past 3 are left untouched.
void HojaRecodificacion::textpropiedades(EditorCelda &texto, int columna) {
  switch (columna) {
  case 0:
    texto.DataField = QStringLiteral("Codigo");
    texto.Tag = QStringLiteral("MA_CUENTAS");
    texto.MaxLength = 15;
    break;
  case 1:
    texto.DataField.clear();
    break;
  case 2:
    texto.DataField = QStringLiteral("CodigoNVO");
    texto.Tag = QStringLiteral("MA_CUENTAS");
    texto.MaxLength = 15;
    break;
  case 3:
    texto.DataField = QStringLiteral("SucursalNVA");
    texto.Tag.clear();
    texto.MaxLength = 0;
    break;
  default:
    break;
  }
}

void HojaRecodificacion::EditKeyCode(Grilla &grilla, EditorCelda &edt, int keyCode, int) {
  // The text was validated by the key that got here; the focus moves below
  // write it back as it is.
  Bandera salida(porTeclaDeSalida_);
  // Each step runs on its own through the trap, whose handler reports errors through informe with
  // InvalidArgument skipped.
  Trampa t([this](const AppError &e) { return informe(e, QStringLiteral("EditKeyCode"), true); });
  // On the sheet's own grid, moves raise LeaveCell and EnterCell. On any other grid they are plain
  // moves.
  auto fila = [&](int f) {
    if (&grilla == &MSFlexGrid1)
      setRow(f);
    else
      grilla.setRowSinEventos(f);
  };
  auto columna = [&](int c) {
    if (&grilla == &MSFlexGrid1)
      setCol(c);
    else
      grilla.setColSinEventos(c);
  };

  switch (keyCode) {
  case vb::KeyReturn:
    // Giving the grid the focus writes the editor's text into the cell (porTeclaDeSalida_ skips a
    // second validation) and hides the editor. Only after that does the cell move.
    t([&] { darFocoGrilla(); });
    t([&] { ceder(); });
    t([&] {
      // From column 2, Return goes to column 0 of the next row, adding a row at the end: with 4
      // rows on row 3 it makes row 4. From column 0 it goes to column 2. Other columns stay.
      if (grilla.Col() == 2) {
        if (grilla.Row() < grilla.Rows() - 1) {
          fila(grilla.Row() + 1);
        } else {
          grilla.AddRow();
          fila(grilla.Rows() - 1);
        }
        columna(0);
      } else if (grilla.Col() == 0) {
        columna(2);
      }
    });
    break;
  case vb::KeyEscape:
    // The editor is hidden before the focus moves, so GotFocus writes nothing and the cell keeps
    // its value.
    t([&] { edt.Visible = false; });
    t([&] { darFocoGrilla(); });
    break;
  case vb::KeyUp:
    t([&] { darFocoGrilla(); });
    t([&] { ceder(); });
    t([&] {
      if (grilla.Row() > grilla.FixedRows())
        fila(grilla.Row() - 1);
    });
    break;
  case vb::KeyDown:
    t([&] { darFocoGrilla(); });
    t([&] { ceder(); });
    t([&] {
      // Down, unlike Return, adds no row at the last row. It also returns to column 0.
      if (grilla.Row() < grilla.Rows() - 1) {
        fila(grilla.Row() + 1);
        columna(0);
      }
    });
    break;
  default:
    break;
  }
  // Keep the current cell in sight.
  t([&] {
    // The grid scrolls only downward, one row per call.
    if (grilla.Height < grilla.CellTop() + grilla.CellHeight())
      grilla.setTopRow(grilla.TopRow() + 1);
  });
}

void HojaRecodificacion::MsflexKey(Grilla &grilla, int keyCode) {
  Trampa t([this](const AppError &e) { return informe(e, QStringLiteral("MSFlexGrid1_KeyDown"), false); });
  switch (keyCode) {
  case vb::KeyDelete:
    t([&] {
      // Above two rows the current row is removed; at two it is only emptied, since RemoveItem
      // refuses the last non-fixed row.
      if (grilla.Rows() > 2)
        grilla.RemoveItem(grilla.Row());
      else
        LimpiaFila(grilla, grilla.Row(), 0);
    });
    break;
  case vb::KeyEnd:
    t([&] { ui_.sendTab(); });
    break;
  case vb::KeyInsert:
    // The empty row is inserted at the current index, so the current cell lands on it.
    t([&] { grilla.AddItem(QString(), grilla.Row()); });
    break;
  default:
    break;
  }
}

void HojaRecodificacion::LimpiaFila(Grilla &grilla, int fila, int primeraColumna) {
  for (int c = primeraColumna; c < grilla.Cols(); ++c)
    grilla.setTextMatrix(fila, c, QString());
}

// ------------------------------------------------------------- grid events

void HojaRecodificacion::MSFlexGrid1_KeyPress(int &keyAscii) {
  MsflexGridEdt(MSFlexGrid1, txtedit, keyAscii);
}

// 32 makes the editor open on the cell's existing text.
void HojaRecodificacion::MSFlexGrid1_DblClick() { MsflexGridEdt(MSFlexGrid1, txtedit, 32); }

void HojaRecodificacion::MSFlexGrid1_Click() {
  ControlActivo = &txtedit;
  textpropiedades(txtedit, MSFlexGrid1.Col());
}

void HojaRecodificacion::MSFlexGrid1_EnterCell() {
  ControlActivo = &txtedit;
  // A closed editor drops any old text, so it cannot carry into the new cell.
  if (!txtedit.Visible)
    txtedit.Text.clear();
  textpropiedades(txtedit, MSFlexGrid1.Col());
}

void HojaRecodificacion::MSFlexGrid1_LeaveCell() {
  // This runs before the row or column changes, so the text lands in the cell being left.
  if (txtedit.Visible)
    volcarEditor();
}

void HojaRecodificacion::MSFlexGrid1_GotFocus() {
  ControlActivo = &txtedit;
  textpropiedades(txtedit, MSFlexGrid1.Col());
  if (txtedit.Visible)
    volcarEditor();
}

void HojaRecodificacion::MSFlexGrid1_KeyDown(int &keyCode, int) {
  ControlActivo = &txtedit;
  textpropiedades(txtedit, MSFlexGrid1.Col());
  MsflexKey(MSFlexGrid1, keyCode);
}

// ----------------------------------------------------------- editor events

void HojaRecodificacion::txtedit_GotFocus() {
  ControlActivo = &txtedit;
  textpropiedades(txtedit, MSFlexGrid1.Col());
  txtedit.BackColor = gColorFondo;
  txtedit.ForeColor = gColorLetra;
}

void HojaRecodificacion::txtedit_KeyDown(int &keyCode, int) {
  // Keys that are not exit keys are left to KeyPress.
  if (!EsTeclaDeSalida || !EsTeclaDeSalida(keyCode))
    return;
  // A refused value keeps the editor open with its text.
  aceptado_.reset();
  // HayError true means refused: the editor stays open and nothing is recorded as accepted.
  if (validar())
    return;
  // The acceptance is recorded before the move. If the key does not leave the editor, a later
  // focus change writes the text without validating it again.
  aceptado_ = txtedit.Text;
  EditKeyCode(MSFlexGrid1, txtedit, keyCode, 0);
}

void HojaRecodificacion::CmdConsultar(const std::function<QString()> &consulta) {
  ControlActivo = &txtedit;
  // A closed editor takes the current cell's rules, as it would on opening
  // there: right after the start no cell event has set them yet.
  if (!txtedit.Visible)
    textpropiedades(txtedit, MSFlexGrid1.Col());
  // A column without a Tag has no lookup. An empty result still goes through validation as an
  // empty text.
  if (txtedit.Tag.trimmed().isEmpty())
    return;
  const QString codigo = consulta ? consulta().trimmed() : QString();
  txtedit.Text = codigo;
  txtedit.SelStart = int(codigo.size());
  posicionarEditor(txtedit, MSFlexGrid1);
  aceptado_.reset();
  txtedit.Visible = true;
  darFocoEditor();
  // The code is then confirmed exactly as a typed value followed by Enter.
  int enter = vb::KeyReturn;
  txtedit_KeyDown(enter, 0);
}

void HojaRecodificacion::txtedit_KeyPress(int &keyAscii) {
  // Both code columns keep their level dots ("1.1.01.099"): turning them into
  // the decimal separator would make a new account code impossible to type.
  if (MSFlexGrid1.Col() <= 0 || MSFlexGrid1.Col() == 2)
    return;
  // Only ',' and '.' are turned into the separator's first character. With ",", typing '.' into
  // "12" gives ',', and into "12,5" gives 0, which refuses it.
  if (keyAscii != ',' && keyAscii != '.')
    return;
  const QString separador = SeparadorDecimal ? SeparadorDecimal() : QString();
  if (separador.isEmpty())
    return;
  keyAscii = separador.at(0).unicode();
  // At most one separator in the field.
  if (txtedit.Text.trimmed().contains(separador.at(0)))
    keyAscii = 0;
}

void HojaRecodificacion::ceder() {
  if (Repintar)
    Repintar();
  ui_.doEvents();
}

bool HojaRecodificacion::validar() {
  // The view is repainted first so the validation's messages show the row they are about.
  if (Repintar)
    Repintar();
  // validando_ stays set while the validation runs, so a focus change raised by its message box
  // does not start a second validation through volcarEditor.
  Bandera enCurso(validando_);
  HayError = validador_.CampoValida(*this, txtedit);
  return HayError;
}

// ------------------------------------------------------------------- focus

void HojaRecodificacion::volcarEditor() {
  if (!txtedit.Visible)
    return;
  // Behind an exit key the text was already validated, so it is written as it is.
  if (!porTeclaDeSalida_) {
    // The editor is being left by a click or a focus change: its text must
    // pass the same validation as with an exit key before it reaches a cell.
    if (validando_)
      return;
    // A text an exit key accepted and the operator has not changed since skips the validation.
    const bool yaAceptado = aceptado_ && *aceptado_ == txtedit.Text;
    if (!yaAceptado && validar()) {
      // A refused text is dropped: the editor hides and the cell keeps its value.
      txtedit.Visible = false;
      aceptado_.reset();
      return;
    }
  }
  MSFlexGrid1.setText(txtedit.Text);
  txtedit.Visible = false;
  aceptado_.reset();
}

void HojaRecodificacion::darFocoGrilla() {
  // GotFocus runs only on a real change, so a visible editor is never written twice.
  if (foco_ == Foco::Grilla)
    return;
  foco_ = Foco::Grilla;
  MSFlexGrid1_GotFocus();
}

void HojaRecodificacion::darFocoEditor() {
  if (foco_ == Foco::Editor)
    return;
  foco_ = Foco::Editor;
  txtedit_GotFocus();
}

void HojaRecodificacion::darFocoOtro() {
  // Only leaving the editor writes it. A move from the grid to another control changes nothing
  // else.
  const bool desdeEditor = foco_ == Foco::Editor;
  foco_ = Foco::Otro;
  if (desdeEditor)
    volcarEditor();
}

void HojaRecodificacion::setRow(int fila) {
  // Staying on the same row raises no events.
  if (fila == MSFlexGrid1.Row())
    return;
  MSFlexGrid1.TextMatrix(fila, MSFlexGrid1.Col()); // refuses a row out of range before any event
  // The editor is written into the old cell before the row changes.
  MSFlexGrid1_LeaveCell();
  MSFlexGrid1.setRowSinEventos(fila);
  MSFlexGrid1_EnterCell();
}

void HojaRecodificacion::setCol(int col) {
  if (col == MSFlexGrid1.Col())
    return;
  // A column out of range throws here, before any event.
  MSFlexGrid1.TextMatrix(MSFlexGrid1.Row(), col);
  MSFlexGrid1_LeaveCell();
  MSFlexGrid1.setColSinEventos(col);
  MSFlexGrid1_EnterCell();
}

void HojaRecodificacion::moverA(int fila, int col) {
  // Row and column move separately, each with its own LeaveCell and EnterCell: going from (1,0) to
  // (2,2) raises both twice.
  setRow(fila);
  setCol(col);
}

// -------------------------------------------------------- operator actions

void HojaRecodificacion::clicCelda(int fila, int col) {
  // The focus comes first so a visible editor is validated and written before the move. A click on
  // the header row only takes the focus.
  darFocoGrilla();
  if (fila < MSFlexGrid1.FixedRows())
    return;
  moverA(fila, col);
  MSFlexGrid1_Click();
}

void HojaRecodificacion::dobleClicCelda(int fila, int col) {
  clicCelda(fila, col);
  // After the move, 32 opens the editor on the clicked cell's text.
  MSFlexGrid1_DblClick();
}

void HojaRecodificacion::teclaGrilla(int keyCode, int keyAscii) {
  darFocoGrilla();
  int k = keyCode;
  MSFlexGrid1_KeyDown(k, 0);
  if (keyAscii) {
    int a = keyAscii;
    // A key with a character opens the editor and skips the arrow navigation.
    MSFlexGrid1_KeyPress(a);
    return;
  }
  // A KeyDown handler may have moved the focus away, and then the arrows do nothing.
  if (foco_ != Foco::Grilla)
    return;
  // The grid's own arrow navigation.
  const Grilla &g = MSFlexGrid1;
  // Moves stop at the edges and, unlike Down in the editor, keep the column.
  if (k == vb::KeyLeft && g.Col() > 0)
    setCol(g.Col() - 1);
  else if (k == vb::KeyRight && g.Col() < g.Cols() - 1)
    setCol(g.Col() + 1);
  else if (k == vb::KeyUp && g.Row() > g.FixedRows())
    setRow(g.Row() - 1);
  else if (k == vb::KeyDown && g.Row() < g.Rows() - 1)
    setRow(g.Row() + 1);
}

void HojaRecodificacion::teclaEditor(int keyCode) {
  int k = keyCode;
  txtedit_KeyDown(k, 0);
}

void HojaRecodificacion::teclear(const QString &texto) {
  for (QChar ch : texto) {
    int a = ch.unicode();
    // Typing "12" on the grid: '1' opens the editor as "1" and gives it the focus, then '2' is
    // inserted, giving "12". In column 1 the editor never opens, so every character is dropped.
    if (foco_ != Foco::Editor || !txtedit.Visible) {
      // A character typed on the grid opens the editor with it.
      darFocoGrilla();
      MSFlexGrid1_KeyPress(a);
      continue;
    }
    txtedit_KeyPress(a);
    // 0 means txtedit_KeyPress refused the character.
    if (a == 0)
      continue;
    QString &t = txtedit.Text;
    // The caret is clamped in case SelStart is outside the current text.
    const int pos = std::clamp(txtedit.SelStart, 0, int(t.size()));
    // Backspace removes the character before the caret; at position 0 it does nothing.
    if (a == 8) {
      if (pos > 0) {
        t.remove(pos - 1, 1);
        txtedit.SelStart = pos - 1;
      }
      continue;
    }
    // A full field drops the character, for example a sixteenth one in a code column.
    if (txtedit.MaxLength > 0 && t.size() >= txtedit.MaxLength)
      continue;
    t.insert(pos, QChar(a));
    txtedit.SelStart = pos + 1;
  }
}

} // namespace zv::app
