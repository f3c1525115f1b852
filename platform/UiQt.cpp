/*
 * Shows the program's message boxes, input boxes and file dialogs as Qt widgets, turning a VB
 * button code into a BoxLayout and the clicked button back into a VB answer, with Spanish
 * captions. Dialogs belong to the given window, or else to the active modal or active window, and
 * take the given title, the title set by ponerTituloPrograma, or the application's names. File
 * dialogs take a VB-style filter rewritten by qtFilter and a default extension applied by
 * withDefaultExtension. Free helpers turn twips into pixels and Qt keys and modifiers into VB key
 * codes and shift states.
 */
#include "platform/UiQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>

namespace zv {

namespace {

// A box without a cancelling button cannot be dismissed by Esc or by closing
// its window; Qt would otherwise pick a button of its own for them.
class NoDismiss : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // A close request is ignored and consumed, so the window's close button does nothing.
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      auto *key = static_cast<QKeyEvent *>(event);
      // Accepting the ShortcutOverride keeps Esc from acting as a shortcut, so it arrives as a key
      // press, which is then consumed; other keys pass on.
      if (key->key() == Qt::Key_Escape) {
        event->accept();
        return event->type() == QEvent::KeyPress;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

} // namespace

UiQt::BoxLayout UiQt::layoutFor(int buttons) {
  using B = QMessageBox;
  BoxLayout l;
  // The low three bits choose the buttons; codes without a case (OK only, 6 or 7) get a single OK
  // that Esc also answers.
  switch (buttons & 7) {
  case vb::OKCancel:
    l.buttons = {B::Ok, B::Cancel};
    l.escapeButton = B::Cancel;
    break;
  case vb::AbortRetryIgnore:
    l.buttons = {B::Abort, B::Retry, B::Ignore};
    break;
  case vb::YesNoCancel:
    l.buttons = {B::Yes, B::No, B::Cancel};
    l.escapeButton = B::Cancel;
    break;
  // Yes/No, like Abort/Retry/Ignore, leaves escapeButton unset, so msgBox blocks Esc and closing
  // for them.
  case vb::YesNo:
    l.buttons = {B::Yes, B::No};
    break;
  case vb::RetryCancel:
    l.buttons = {B::Retry, B::Cancel};
    l.escapeButton = B::Cancel;
    break;
  default:
    l.buttons = {B::Ok};
    l.escapeButton = B::Ok;
    break;
  }
  // Bits 0x70 choose the icon; any other value leaves NoIcon.
  switch (buttons & 0x70) {
  case vb::Critical:
    l.icon = B::Critical;
    break;
  case vb::Question:
    l.icon = B::Question;
    break;
  case vb::Exclamation:
    l.icon = B::Warning;
    break;
  case vb::Information:
    l.icon = B::Information;
    break;
  default:
    break;
  }
  // A default past the buttons falls back to the first: OK/Cancel with the third-button flag gives
  // index 2, past its two buttons, so OK is the default.
  int index = (buttons & vb::DefaultButton3) ? 2 : (buttons & vb::DefaultButton2) ? 1 : 0;
  if (index >= l.buttons.size())
    index = 0;
  l.defaultButton = l.buttons.at(index);
  return l;
}

// Buttons outside the VB answers give 0, which msgBox reads as no button clicked.
int UiQt::answerFor(QMessageBox::StandardButton button) {
  switch (button) {
  case QMessageBox::Ok:
    return vb::OK;
  case QMessageBox::Cancel:
    return vb::Cancel;
  case QMessageBox::Abort:
    return vb::Abort;
  case QMessageBox::Retry:
    return vb::Retry;
  case QMessageBox::Ignore:
    return vb::Ignore;
  case QMessageBox::Yes:
    return vb::Yes;
  case QMessageBox::No:
    return vb::No;
  default:
    return 0;
  }
}

QString UiQt::captionFor(QMessageBox::StandardButton button) {
  switch (button) {
  case QMessageBox::Ok:
    return QStringLiteral("Aceptar");
  case QMessageBox::Cancel:
    return QStringLiteral("Cancelar");
  case QMessageBox::Abort:
    return QStringLiteral("Anular");
  case QMessageBox::Retry:
    return QStringLiteral("Reintentar");
  case QMessageBox::Ignore:
    return QStringLiteral("Omitir");
  case QMessageBox::Yes:
    return QString::fromUtf8("Sí");
  case QMessageBox::No:
    return QStringLiteral("No");
  default:
    return {};
  }
}

namespace {
// A function-local static, built on first call, holds the program title shared by
// ponerTituloPrograma and titleOrApplication.
QString &tituloPrograma() {
  static QString titulo;
  return titulo;
}
} // namespace

void UiQt::ponerTituloPrograma(const QString &titulo) { tituloPrograma() = titulo; }

// First non-empty of: the given title, the program title, Qt's application display name, the
// application name.
QString UiQt::titleOrApplication(const QString &title) {
  if (!title.isEmpty())
    return title;
  if (!tituloPrograma().isEmpty())
    return tituloPrograma();
  QString app = QGuiApplication::applicationDisplayName();
  return app.isEmpty() ? QCoreApplication::applicationName() : app;
}

// parent_ is a QPointer, so a destroyed parent reads as null and the search moves on to the active
// modal window, then the active window; a null result leaves the dialog without an owner.
QWidget *UiQt::owner() const {
  if (parent_)
    return parent_;
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return QApplication::activeWindow();
}

int UiQt::msgBox(const QString &text, int buttons, const QString &title) {
  const BoxLayout l = layoutFor(buttons);
  QMessageBox box(owner());
  box.setWindowTitle(titleOrApplication(title));
  box.setText(text);
  box.setIcon(l.icon);
  // Buttons are added in layout order, which is their order left to right, and relabelled with the
  // Spanish captions.
  for (QMessageBox::StandardButton b : l.buttons) {
    box.addButton(b);
    box.button(b)->setText(captionFor(b));
  }
  box.setDefaultButton(l.defaultButton);
  // The filter lives on the stack for the whole exec() and is installed only when the layout has
  // no escape button.
  NoDismiss noDismiss;
  if (l.escapeButton != QMessageBox::NoButton)
    box.setEscapeButton(l.escapeButton);
  else
    box.installEventFilter(&noDismiss);
  box.exec();
  const int answer = answerFor(box.standardButton(box.clickedButton()));
  if (answer)
    return answer;
  // Closed without a button (only possible where Esc has a meaning).
  return l.escapeButton != QMessageBox::NoButton ? answerFor(l.escapeButton) : answerFor(l.defaultButton);
}

std::optional<QString> UiQt::inputBox(const QString &prompt, const QString &title,
                                      const QString &defaultText) {
  QInputDialog dialog(owner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(titleOrApplication(title));
  dialog.setLabelText(prompt);
  dialog.setTextValue(defaultText);
  dialog.setOkButtonText(QStringLiteral("Aceptar"));
  dialog.setCancelButtonText(QStringLiteral("Cancelar"));
  // Cancel or close gives nullopt, so callers can tell it from OK on an empty field, which gives
  // an empty string.
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.textValue();
}

QString UiQt::qtFilter(const QString &filter) {
  QStringList parts = filter.split(u'|');
  if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
    parts.removeLast();
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts.at(i).trimmed();
    // A description without a pattern part (an odd number of parts) takes "*".
    QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
    patterns.replace(u';', u' ');
    patterns = patterns.simplified();
    if (patterns.isEmpty())
      patterns = QStringLiteral("*");
    // A pair with no description and only "*" adds nothing.
    if (description.isEmpty() && patterns == QStringLiteral("*"))
      continue;
    // A description that already shows its patterns is kept as it is.
    if (description.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")))
      out << description;
    else
      out << (description.isEmpty() ? patterns : description) + QStringLiteral(" (") + patterns +
                 QStringLiteral(")");
  }
  return out.join(QStringLiteral(";;"));
}

QString UiQt::withDefaultExtension(const QString &fileName, const QString &extension) {
  // With "htm": "informe" becomes "informe.htm", "informe." becomes "informe.htm", and
  // "informe.txt" or an empty name come back unchanged.
  QString ext = extension.trimmed();
  if (ext.startsWith(u'.'))
    ext.remove(0, 1);
  if (fileName.isEmpty() || ext.isEmpty())
    return fileName;
  if (!QFileInfo(fileName).suffix().isEmpty())
    return fileName;
  if (fileName.endsWith(u'.'))
    return fileName + ext;
  return fileName + u'.' + ext;
}

FileDialogResult UiQt::fileDialog(const FileDialogRequest &request) {
  QFileDialog dialog(owner(), titleOrApplication(request.title));
  // Qt's own dialog is forced on the offscreen platform; elsewhere the native one may be used.
  dialog.setOption(QFileDialog::DontUseNativeDialog, QGuiApplication::platformName() == "offscreen");
  const QString filter = qtFilter(request.filter);
  if (!filter.isEmpty())
    dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  QString ext = request.defaultExtension.trimmed();
  if (ext.startsWith(u'.'))
    ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // request.flag means confirm overwriting when saving and the file must exist when opening.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.flag);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.flag ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  if (!request.fileName.isEmpty())
    dialog.selectFile(request.fileName);
  // Cancel or no selection gives a default-built result.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  // The default extension is added again only when the chosen name still has no suffix.
  return {false, withDefaultExtension(dialog.selectedFiles().constFirst(), ext)};
}

bool UiQt::openDocument(const QString &target, int) {
  QString t = target.trimmed();
  // Callers quote a path with blanks for the shell; a URL or file name has no
  // such quotes.
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
    t = t.mid(1, t.size() - 2);
  if (t.isEmpty())
    return false;
  const QFileInfo file(t);
  // An existing path becomes an absolute file URL; anything else is parsed as user input, such as
  // a web address.
  const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl::fromUserInput(t);
  if (!url.isValid())
    return false;
  // showCode is not used; the injected opener, when set, takes the place of the desktop's.
  return abrirUrl_ ? abrirUrl_(url) : QDesktopServices::openUrl(url);
}

void UiQt::doEvents() { QCoreApplication::processEvents(); }

void UiQt::sendTab() {
  QWidget *target = QApplication::focusWidget();
  if (!target)
    target = QApplication::activeWindow();
  if (!target)
    return;
  // Both events are posted, not sent, so the Tab is handled by the event loop after this returns,
  // as a press followed by a release.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
}

QRect aPixeles(int left, int top, int width, int height) {
  // Integer division truncates: 1440 twips give 96 pixels, 20 twips give 1.
  return QRect(left / TwipsPorPixel, top / TwipsPorPixel, width / TwipsPorPixel, height / TwipsPorPixel);
}

int CodigoTeclaVb(int teclaQt, Qt::KeyboardModifiers modificadores) {
  const bool teclado = modificadores.testFlag(Qt::KeypadModifier);
  // Letters give 65-90 and digits 48-57, or 96-105 on the keypad; F1 gives 112 and F12 gives 123.
  if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z)
    return 65 + (teclaQt - Qt::Key_A);
  if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
    return (teclado ? 96 : 48) + (teclaQt - Qt::Key_0);
  if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F24)
    return 112 + (teclaQt - Qt::Key_F1);
  switch (teclaQt) {
  case Qt::Key_Backspace:
    return 8;
  case Qt::Key_Tab:
    return 9;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Escape:
    return 27;
  case Qt::Key_Space:
    return 32;
  case Qt::Key_PageUp:
    return 33;
  case Qt::Key_PageDown:
    return 34;
  case Qt::Key_End:
    return 35;
  case Qt::Key_Home:
    return 36;
  case Qt::Key_Left:
    return 37;
  case Qt::Key_Up:
    return 38;
  case Qt::Key_Right:
    return 39;
  case Qt::Key_Down:
    return 40;
  case Qt::Key_Insert:
    return 45;
  case Qt::Key_Delete:
    return 46;
  case Qt::Key_Asterisk:
    // The operator keys have codes only on the keypad: keypad plus gives 107, the main keyboard's
    // plus gives 0.
    return teclado ? 106 : 0;
  case Qt::Key_Plus:
    return teclado ? 107 : 0;
  case Qt::Key_Minus:
    return teclado ? 109 : 0;
  case Qt::Key_Period:
    return teclado ? 110 : 0;
  case Qt::Key_Slash:
    return teclado ? 111 : 0;
  default:
    return 0;
  }
}

int EstadoShiftVb(Qt::KeyboardModifiers modificadores) {
  // Each held modifier adds its value: Shift with Ctrl gives 3.
  return (modificadores.testFlag(Qt::ShiftModifier) ? 1 : 0) +
         (modificadores.testFlag(Qt::ControlModifier) ? 2 : 0) +
         (modificadores.testFlag(Qt::AltModifier) ? 4 : 0);
}

} // namespace zv
