#pragma once
// User-interface services on Qt widgets: message boxes, input boxes and file
// dialogs with the VB codes the system's code uses.
#include "platform/Ui.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>

class QWidget;

namespace zv {

// The windows are laid out in twips; at the 96 dots per inch they were made
// for, 15 twips make a pixel.
constexpr int TwipsPorPixel = 15;
QRect aPixeles(int left, int top, int width, int height);

// The VB key code of a Qt key, 0 when it has none; with the keypad modifier,
// digits and operators get the keypad's own codes (96 to 111).
int CodigoTeclaVb(int teclaQt, Qt::KeyboardModifiers modificadores = {});
// The VB shift state: 1 Shift, 2 Ctrl, 4 Alt, added up.
int EstadoShiftVb(Qt::KeyboardModifiers modificadores);

class UiQt : public UiServices {
public:
  // Hands an address to the application that shows it; true when one took it.
  using AbrirUrl = std::function<bool(const QUrl &)>;

  // parent: window the dialogs belong to; the active window when null.
  // abrirUrl: how documents are opened; the desktop's own way when empty.
  explicit UiQt(QWidget *parent = nullptr, AbrirUrl abrirUrl = {})
      : parent_(parent), abrirUrl_(std::move(abrirUrl)) {}

  int msgBox(const QString &text, int buttons, const QString &title) override;
  std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                  const QString &defaultText) override;
  FileDialogResult fileDialog(const FileDialogRequest &request) override;
  bool openDocument(const QString &target, int showCode) override;
  void doEvents() override;
  void sendTab() override;

  // How a VB button code shows as a Qt message box.
  struct BoxLayout {
    QList<QMessageBox::StandardButton> buttons; // left to right
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton; // none: Esc does nothing
  };
  static BoxLayout layoutFor(int buttons);
  static int answerFor(QMessageBox::StandardButton button);      // VB answer 1-7, 0 if none
  static QString captionFor(QMessageBox::StandardButton button); // Spanish caption

  // "Desc|pat|Desc|pat|" as Qt's "Desc (pat);;Desc (pat)".
  static QString qtFilter(const QString &filter);
  // The name with the default extension (".htm" or "htm") when it has none.
  static QString withDefaultExtension(const QString &fileName, const QString &extension);
  // The title, or the program's title when empty.
  static QString titleOrApplication(const QString &title);
  // The program's title for boxes given none. Kept here and not as Qt's
  // application display name, which Qt appends to every window title.
  static void ponerTituloPrograma(const QString &titulo);

private:
  QWidget *owner() const;
  QPointer<QWidget> parent_;
  AbrirUrl abrirUrl_;
};

} // namespace zv
