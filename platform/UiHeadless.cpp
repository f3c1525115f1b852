// User-interface services without a window: messages printed to standard
// error and answered by the caller's policies.
#include "platform/UiHeadless.h"

#include <QCoreApplication>

#include <cstdio>

namespace zv {

namespace {

// Writes the line as UTF-8 with a newline and flushes at once, so each message shows before any
// answer comes back or the program goes on.
void print(const QString &line) {
  const QByteArray utf8 = line.toUtf8() + '\n';
  std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
  std::fflush(stderr);
}

} // namespace

int UiHeadless::defaultAnswer(int buttons) {
  // Rows follow the button set in the low three bits, columns the default button; for instance set
  // 4 (Yes, No) with the second-button flag gives No.
  static const int answers[6][3] = {{vb::OK, vb::OK, vb::OK},           {vb::OK, vb::Cancel, vb::Cancel},
                                    {vb::Abort, vb::Retry, vb::Ignore}, {vb::Yes, vb::No, vb::Cancel},
                                    {vb::Yes, vb::No, vb::No},          {vb::Retry, vb::Cancel, vb::Cancel}};
  int set = buttons & 7;
  // Sets 6 and 7 have no row and answer like OK only.
  if (set > 5)
    set = 0;
  const int which = (buttons & vb::DefaultButton3) ? 2 : (buttons & vb::DefaultButton2) ? 1 : 0;
  return answers[set][which];
}

QString UiHeadless::line(const QString &title, const QString &text) {
  QString flat = text;
  // CR LF is replaced first so it counts as one break: "a\r\nb" becomes "a | b", not "a |  | b".
  flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  flat.replace(u'\r', u'\n');
  flat.replace(QStringLiteral("\n"), QStringLiteral(" | "));
  QString t = title;
  if (t.isEmpty())
    t = QCoreApplication::applicationName();
  return t.isEmpty() ? flat : t + QStringLiteral(": ") + flat;
}

int UiHeadless::msgBox(const QString &text, int buttons, const QString &title) {
  print(context_ + line(title, text));
  // The policy gets the text as given, line breaks and all; only the printed copy is flattened and
  // prefixed with the context.
  return messages_ ? messages_(text, buttons, title) : defaultAnswer(buttons);
}

std::optional<QString> UiHeadless::inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) {
  print(context_ + line(title, prompt));
  return inputs_ ? inputs_(prompt, title, defaultText) : std::optional<QString>(defaultText);
}

FileDialogResult UiHeadless::fileDialog(const FileDialogRequest &request) {
  print(line(request.title, request.filter));
  return files_ ? files_(request) : FileDialogResult{};
}

bool UiHeadless::openDocument(const QString &target, int showCode) {
  // Recorded before the policy runs, so documents() lists it even when no policy is set.
  documentsOpened_ << target;
  return documents_ ? documents_(target, showCode) : false;
}

void UiHeadless::doEvents() {
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}

} // namespace zv
