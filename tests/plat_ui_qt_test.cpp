/*
 * Checks UiQt in two ways. The pure mappings are called directly: a message-box code to its
 * buttons, icon and defaults, buttons to answers and Spanish captions, pipe-separated filters to
 * Qt filters, and a path to one with a default extension. msgBox, inputBox and fileDialog really
 * show their dialogs and block in a modal loop, so whenModal is called first; it queues a timer
 * that finds the dialog once shown and answers it from inside that loop. openDocument is checked
 * through an injected opener callback, so the tests see the address it receives and decide whether
 * it reports success.
 */
#include "platform/UiQt.h"

#include "support/AplicacionQt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

using zv::UiQt;
namespace vb = zv::vb;
using B = QMessageBox;

namespace {

// Returns the shared QApplication; each widget test calls it first so the application exists
// before any widget or dialog is made.
QApplication &app() { return zv::test::aplicacionQt(); }

// Acts on the next modal dialog once it is shown.
void whenModal(std::function<void(QWidget *)> act) {
  // The retry closure is held in a shared pointer that it captures itself, so every rescheduled
  // timer still reaches it after whenModal has returned.
  auto attempt = std::make_shared<std::function<void(int)>>();
  *attempt = [act, attempt](int left) {
    // Acts only on a visible modal widget. Otherwise it retries every 10 ms, up to 300 more times
    // (about three seconds), and then records a failure instead of waiting forever.
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
      act(w);
    } else if (left > 0) {
      QTimer::singleShot(10, [attempt, left] { (*attempt)(left - 1); });
    } else {
      ADD_FAILURE() << "no modal dialog appeared";
    }
  };
  // The first try is queued with zero delay, so it runs only once the caller's dialog is
  // processing events.
  QTimer::singleShot(0, [attempt] { (*attempt)(300); });
}

// What the box showed, copied out before the box is closed.
struct Seen {
  QString title, text;
  QStringList captions;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box and clicks the button with that answer.
int clickAnswer(UiQt &ui, int code, int answer, Seen *seen = nullptr, const QString &title = "T") {
  // Clicks the button whose answer equals the wanted one and returns what msgBox gave back. When
  // no button has that answer, it records a failure and rejects the box, so msgBox still returns
  // instead of blocking the test.
  whenModal([=](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    if (seen) {
      seen->title = box->windowTitle();
      seen->text = box->text();
      seen->icon = box->icon();
      for (QAbstractButton *b : box->buttons())
        seen->captions << b->text();
    }
    for (QAbstractButton *b : box->buttons())
      if (UiQt::answerFor(box->standardButton(b)) == answer) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button answers " << answer;
    box->reject();
  });
  return ui.msgBox("texto", code, title);
}

// Sends one key to the dialog and returns msgBox's answer. If the key left the box open, as Esc
// does on a box without a cancel button, the default button is clicked so the call returns; that
// is why Esc on code 4 gives Yes.
int pressKey(UiQt &ui, int code, Qt::Key key) {
  whenModal([=](QWidget *w) {
    QTest::keyClick(w, key);
    if (w->isVisible()) // Esc without meaning: leave through the default button
      if (auto *box = qobject_cast<QMessageBox *>(w))
        box->defaultButton()->click();
  });
  return ui.msgBox("texto", code, "T");
}

// A code adds up a button set (0 to 5), an icon (16, 32, 48 or 64) and a default choice (256 for
// the second button, 512 for the third). For 3 + 32 + 256 that is Yes/No/Cancel, Question, default
// No, while 512 on a one-button box still defaults to Ok. Escape goes to Cancel where there is
// one, to Ok on an Ok-only box, and otherwise to no button.
TEST(UiQtLayout, ButtonsIconsAndDefaults) {
  struct Caso {
    int code;
    QList<B::StandardButton> buttons;
    B::Icon icon;
    B::StandardButton def, esc;
  } casos[] = {
      {0, {B::Ok}, B::NoIcon, B::Ok, B::Ok},
      {1 + 48, {B::Ok, B::Cancel}, B::Warning, B::Ok, B::Cancel},
      {2 + 16, {B::Abort, B::Retry, B::Ignore}, B::Critical, B::Abort, B::NoButton},
      {2 + 16 + 512, {B::Abort, B::Retry, B::Ignore}, B::Critical, B::Ignore, B::NoButton},
      {3 + 32 + 256, {B::Yes, B::No, B::Cancel}, B::Question, B::No, B::Cancel},
      {4 + 32 + 256, {B::Yes, B::No}, B::Question, B::No, B::NoButton},
      {4 + 64, {B::Yes, B::No}, B::Information, B::Yes, B::NoButton},
      {5 + 16, {B::Retry, B::Cancel}, B::Critical, B::Retry, B::Cancel},
      {0 + 512, {B::Ok}, B::NoIcon, B::Ok, B::Ok},
  };
  for (const auto &c : casos) {
    const UiQt::BoxLayout l = UiQt::layoutFor(c.code);
    EXPECT_EQ(l.buttons, c.buttons) << c.code;
    EXPECT_EQ(l.icon, c.icon) << c.code;
    EXPECT_EQ(l.defaultButton, c.def) << c.code;
    EXPECT_EQ(l.escapeButton, c.esc) << c.code;
  }
}

// Answer values run from 1 for Ok to 7 for No, each with a Spanish caption; NoButton answers 0.
TEST(UiQtLayout, AnswersAndCaptions) {
  struct Caso {
    B::StandardButton b;
    int answer;
    const char *caption;
  } casos[] = {{B::Ok, 1, "Aceptar"},    {B::Cancel, 2, "Cancelar"},
               {B::Abort, 3, "Anular"},  {B::Retry, 4, "Reintentar"},
               {B::Ignore, 5, "Omitir"}, {B::Yes, 6, "Sí"},
               {B::No, 7, "No"}};
  for (const auto &c : casos) {
    EXPECT_EQ(UiQt::answerFor(c.b), c.answer);
    EXPECT_EQ(UiQt::captionFor(c.b), QString::fromUtf8(c.caption));
  }
  EXPECT_EQ(UiQt::answerFor(B::NoButton), 0);
}

// Each description|pattern pair becomes "description (patterns)", with ';' between patterns turned
// into spaces. Pairs are joined by ";;", a trailing '|' adds nothing, a space before '|' is
// dropped, and a description without a pattern gets (*).
TEST(UiQtLayout, Filters) {
  EXPECT_EQ(UiQt::qtFilter(QString::fromUtf8("Páginas Web (*.htm)|*.htm|")),
            QString::fromUtf8("Páginas Web (*.htm)"));
  EXPECT_EQ(UiQt::qtFilter("Base de Datos de Microsoft Access |*.MDB"),
            "Base de Datos de Microsoft Access (*.MDB)");
  EXPECT_EQ(UiQt::qtFilter("Texto|*.txt;*.csv|Todos|*.*|"), "Texto (*.txt *.csv);;Todos (*.*)");
  EXPECT_EQ(UiQt::qtFilter(""), "");
  EXPECT_EQ(UiQt::qtFilter("Solo descripcion"), "Solo descripcion (*)");
}

// The extension is added only when the file name itself has none, and its leading dot is optional.
// A trailing dot on the name is not doubled, a dot in a directory name does not count, and an
// empty extension leaves the path as it was.
TEST(UiQtLayout, DefaultExtension) {
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/testigo", ".htm"), "/tmp/testigo.htm");
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/testigo", "htm"), "/tmp/testigo.htm");
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/testigo.html", ".htm"), "/tmp/testigo.html");
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/testigo.", ".htm"), "/tmp/testigo.htm");
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/a.b/testigo", ".htm"), "/tmp/a.b/testigo.htm");
  EXPECT_EQ(UiQt::withDefaultExtension("/tmp/testigo", ""), "/tmp/testigo");
}

// Every button of each button set 0 to 5 is clicked once and must give back its own answer.
TEST(UiQtBox, EveryButtonGivesItsAnswer) {
  app();
  UiQt ui;
  struct Caso {
    int code;
    QList<int> answers;
  } casos[] = {{0, {1}}, {1, {1, 2}}, {2, {3, 4, 5}}, {3, {6, 7, 2}}, {4, {6, 7}}, {5, {4, 2}}};
  for (const auto &c : casos)
    for (int a : c.answers)
      EXPECT_EQ(clickAnswer(ui, c.code, a), a) << c.code << " " << a;
}

TEST(UiQtBox, ShowsTextTitleIconAndSpanishCaptions) {
  app();
  UiQt ui;
  Seen seen;
  EXPECT_EQ(clickAnswer(ui, 4 + 32 + 256, vb::No, &seen, "Aviso al Operador"), vb::No);
  EXPECT_EQ(seen.title, "Aviso al Operador");
  EXPECT_EQ(seen.text, "texto");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.captions, QStringList({QString::fromUtf8("Sí"), "No"}));
}

// With the title empty, the box shows the application display name; the name set here stays for
// later tests in the same process.
TEST(UiQtBox, EmptyTitleShowsApplicationTitle) {
  app();
  QGuiApplication::setApplicationDisplayName("Recodificador de Cuentas");
  UiQt ui;
  Seen seen;
  clickAnswer(ui, 0, vb::OK, &seen, "");
  EXPECT_EQ(seen.title, "Recodificador de Cuentas");
}

// Enter takes the default button, including a default moved by 256 or 512, and Esc takes Cancel,
// or Ok on an Ok-only box. Codes 2 and 2 + 256 have no cancel either, so pressKey falls back to
// their default, Abort or Retry.
TEST(UiQtBox, EnterTakesDefaultButtonAndEscapeCancels) {
  app();
  UiQt ui;
  EXPECT_EQ(pressKey(ui, 4 + 32 + 256, Qt::Key_Return), vb::No);
  EXPECT_EQ(pressKey(ui, 4 + 32, Qt::Key_Return), vb::Yes);
  EXPECT_EQ(pressKey(ui, 2 + 16 + 512, Qt::Key_Return), vb::Ignore);
  EXPECT_EQ(pressKey(ui, 3, Qt::Key_Escape), vb::Cancel);
  EXPECT_EQ(pressKey(ui, 1, Qt::Key_Escape), vb::Cancel);
  EXPECT_EQ(pressKey(ui, 0, Qt::Key_Escape), vb::OK);
  // Yes/No has no cancel: Esc leaves the box open.
  EXPECT_EQ(pressKey(ui, 4, Qt::Key_Escape), vb::Yes);
  EXPECT_EQ(pressKey(ui, 2, Qt::Key_Escape), vb::Abort);
  EXPECT_EQ(pressKey(ui, 2 + 256, Qt::Key_Escape), vb::Retry);
}

// inputBox shows the prompt, title and prefilled text, and returns the typed text when accepted or
// nullopt when the dialog is rejected.
TEST(UiQtInput, TypedTextOrCancel) {
  app();
  UiQt ui;
  whenModal([](QWidget *w) {
    auto *d = qobject_cast<QInputDialog *>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText(), "ingrese el password:");
    EXPECT_EQ(d->windowTitle(), "Password Access");
    EXPECT_EQ(d->textValue(), "previo");
    d->setTextValue("secreto");
    d->accept();
  });
  EXPECT_EQ(ui.inputBox("ingrese el password:", "Password Access", "previo"),
            std::optional<QString>("secreto"));
  whenModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
  EXPECT_EQ(ui.inputBox("p", "t", ""), std::nullopt);
}

// A save dialog converts the filter, keeps overwrite confirmation on and adds .htm to the chosen
// "testigo". The same request with save off opens an existing-file dialog, whose rejection reports
// cancelled.
TEST(UiQtFile, SaveAppendsDefaultExtensionAndCancelReports) {
  app();
  QTemporaryDir dir;
  UiQt ui;
  zv::FileDialogRequest r;
  r.title = "Guardar testigo";
  r.filter = QString::fromUtf8("Páginas Web (*.htm)|*.htm|");
  r.defaultExtension = ".htm";
  r.flag = true;
  r.save = true;
  r.fileName = dir.filePath("testigo");
  whenModal([](QWidget *w) {
    auto *d = qobject_cast<QFileDialog *>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Guardar testigo");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(d->nameFilters(), QStringList({QString::fromUtf8("Páginas Web (*.htm)")}));
    static_cast<QDialog *>(d)->accept();
  });
  const zv::FileDialogResult res = ui.fileDialog(r);
  EXPECT_FALSE(res.cancelled);
  EXPECT_EQ(res.fileName, dir.filePath("testigo.htm"));

  r.save = false;
  whenModal([](QWidget *w) {
    auto *d = qobject_cast<QFileDialog *>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    d->reject();
  });
  EXPECT_TRUE(ui.fileDialog(r).cancelled);
}

// The window is made active first so a line edit can hold keyboard focus, and doEvents runs
// pending events between sendTab and the check.
TEST(UiQtKeys, SendTabMovesFocus) {
  app();
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *first = new QLineEdit;
  auto *second = new QLineEdit;
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(first->hasFocus());
  UiQt ui;
  ui.sendTab();
  ui.doEvents();
  EXPECT_TRUE(second->hasFocus());
}

// Blank text or an empty quoted pair is not a target: openDocument returns false and the counting
// opener is never called.
TEST(UiQtDocument, EmptyTargetOpensNothing) {
  app();
  int abiertas = 0;
  UiQt ui(nullptr, [&](const QUrl &) { return ++abiertas > 0; });
  EXPECT_FALSE(ui.openDocument("  ", 6));
  EXPECT_FALSE(ui.openDocument("\"\"", 6));
  EXPECT_EQ(abiertas, 0);
}

// A file that exists opens as a local file by its absolute path, quoted for
// the shell or not; anything else as the address it reads as.
TEST(UiQtDocument, OpensTheAddressOfTheTarget) {
  app();
  QTemporaryDir carpeta;
  ASSERT_TRUE(carpeta.isValid());
  const QString testigo = carpeta.filePath("Testigo de la corrida.htm");
  QFile archivo(testigo);
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
  archivo.close();
  const QString local = QUrl::fromLocalFile(testigo).toString();

  struct Caso {
    QString destino, direccion;
  } casos[] = {
      {testigo, local},
      {"\"" + testigo + "\"", local},
      {"  \"" + testigo + "\" ", local},
      {"https://example.com/informe.htm", "https://example.com/informe.htm"},
      {"www.example.com", "http://www.example.com"},
      {carpeta.filePath("no existe.htm"), QUrl::fromLocalFile(carpeta.filePath("no existe.htm")).toString()}};
  for (const Caso &c : casos) {
    QList<QUrl> abiertas;
    UiQt ui(nullptr, [&](const QUrl &u) {
      abiertas << u;
      return true;
    });
    EXPECT_TRUE(ui.openDocument(c.destino, 1)) << c.destino.toStdString();
    ASSERT_EQ(abiertas.size(), 1) << c.destino.toStdString();
    EXPECT_EQ(abiertas[0].toString(), c.direccion) << c.destino.toStdString();
  }
}

// openDocument passes the address to the opener and returns whatever the opener returned.
TEST(UiQtDocument, ReportsWhetherAnApplicationTookIt) {
  app();
  QUrl vista;
  UiQt ui(nullptr, [&](const QUrl &u) {
    vista = u;
    return false;
  });
  EXPECT_FALSE(ui.openDocument("https://example.com/", 1));
  EXPECT_EQ(vista.toString(), "https://example.com/");
}

} // namespace
