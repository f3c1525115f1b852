// The T-SQL tokenizer: nested comments, N'...' strings, [names] and "names"
// with doubled closing characters, @variables, and GO alone on its line.
#include "platform/sqlite/TsqlLexico.h"

namespace zv::sqlite {

// ASCII characters are decided by the explicit list, so '#', '$' and '@' continue a name, and
// "@a@b" reads as one token; any other character counts when Qt calls it a letter or number.
bool isIdentifierChar(QChar c) {
  const char16_t u = c.unicode();
  if (u < 128)
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '#' || u == '$' || u == '@';
  return c.isLetterOrNumber();
}

namespace {
// '$' cannot start a word and becomes a Symbol token; digits and '@' never reach this test because
// the number and variable branches come first.
bool isIdentifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

// A word's key: most words of a batch are written in upper case already, and
// then share the word's own text.
QString enMayusculas(const QString &w) {
  // Any non-ASCII or lower-case ASCII character forces toUpper; otherwise the argument itself is
  // returned, so the key shares the text's data, e.g. SELECT keeps one string while Select gets a
  // new one.
  for (const QChar c : w)
    if (c.unicode() >= 128 || (c.unicode() >= 'a' && c.unicode() <= 'z'))
      return w.toUpper();
  return w;
}
} // namespace

std::vector<Token> tokenizeTsql(const QString &s, QString *error, int *native) {
  std::vector<Token> out;
  const int n = s.size();
  // About one token in five characters: no moving them as they come.
  out.reserve(std::size_t(n / 4 + 8));
  int i = 0;
  QString lead;
  auto fail = [&](int code, const QString &msg) {
    if (error)
      *error = msg;
    if (native)
      *native = code;
  };
  // Reads a quoted string or name from `from` up to its closing character,
  // where a doubled closing character stands for itself; returns the position
  // after the close, or -1 when the text ends first.
  auto readQuoted = [&](int from, QChar close, QString *value) {
    value->clear();
    // Most have no doubled closing character: one copy of the run.
    const qsizetype first = s.indexOf(close, from);
    // Fast path: the first closing character exists and is not doubled. Otherwise the scan below
    // starts again at from, e.g. 'it''s' gives it's, and a text with no close runs to the end and
    // gives -1.
    if (first >= 0 && (first + 1 >= n || s.at(first + 1) != close)) {
      *value = s.mid(from, first - from);
      return int(first) + 1;
    }
    int j = from;
    while (j < n) {
      if (s.at(j) == close) {
        if (j + 1 < n && s.at(j + 1) == close) {
          *value += close;
          j += 2;
          continue;
        }
        return j + 1;
      }
      *value += s.at(j++);
    }
    return -1;
  };
  while (i < n) {
    const QChar c = s.at(i);
    if (c.isSpace()) {
      const int st = i;
      while (i < n && s.at(i).isSpace())
        ++i;
      // Most tokens follow one blank: share one text for it.
      static const QString blanks[] = {QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("\n"),
                                       QStringLiteral("\r\n ")};
      const QStringView run = QStringView(s).mid(st, i - st);
      bool shared = false;
      if (lead.isEmpty())
        for (const QString &b : blanks)
          if (run == b) {
            lead = b;
            shared = true;
            break;
          }
      if (!shared)
        lead += run;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
      // The newline is left unread so that it enters the next token's lead, which the GO test
      // below relies on.
      while (i < n && s.at(i) != QLatin1Char('\n'))
        ++i;
      lead += QLatin1Char(' ');
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
      // Comments nest in T-SQL.
      int depth = 0;
      int j = i;
      while (j < n) {
        if (s.at(j) == QLatin1Char('/') && j + 1 < n && s.at(j + 1) == QLatin1Char('*')) {
          ++depth;
          j += 2;
        } else if (s.at(j) == QLatin1Char('*') && j + 1 < n && s.at(j + 1) == QLatin1Char('/')) {
          j += 2;
          if (--depth == 0)
            break;
        } else {
          ++j;
        }
      }
      if (depth > 0) {
        fail(113, QStringLiteral("Missing end comment mark '*/'."));
        return out;
      }
      i = j;
      lead += QLatin1Char(' ');
      continue;
    }
    Token t;
    t.pos = i;
    t.lead = lead;
    // Blanks and comments read since the last token go with the token that follows them.
    lead.clear();
    if (c == QLatin1Char('\'') ||
        ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s.at(i + 1) == QLatin1Char('\''))) {
      t.type = Token::String;
      // An N or n prefix is skipped together with the opening quote; text holds only the unescaped
      // value.
      const int start = (c == QLatin1Char('\'')) ? i + 1 : i + 2;
      const int j = readQuoted(start, QLatin1Char('\''), &t.text);
      if (j < 0) {
        fail(105,
             QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(s.mid(start)));
        return out;
      }
      i = j;
    } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
      t.type = Token::Name;
      const int j = readQuoted(i + 1, close, &t.text);
      if (j < 0) {
        fail(105,
             QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(s.mid(i + 1)));
        return out;
      }
      i = j;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
      t.type = Token::Number;
      int j = i;
      // After 0x every identifier character is taken, not only hex digits, so 0x1Fg is one token.
      if (c == QLatin1Char('0') && j + 1 < n &&
          (s.at(j + 1) == QLatin1Char('x') || s.at(j + 1) == QLatin1Char('X'))) {
        j += 2;
        while (j < n && isIdentifierChar(s.at(j)))
          ++j;
      } else {
        while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
          ++j;
        // The exponent is taken only when a digit follows e and its optional sign: 2E-3 is one
        // token, while in 2Ex the E starts the following word Ex.
        if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
          int k = j + 1;
          if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            ++k;
          if (k < n && s.at(k).isDigit()) {
            j = k;
            while (j < n && s.at(j).isDigit())
              ++j;
          }
        }
      }
      t.text = s.mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('@')) {
      t.type = Token::Variable;
      int j = i + 1;
      // A second @ stays in the text, so @@TRANCOUNT is one variable whose key is that upper-case
      // text.
      if (j < n && s.at(j) == QLatin1Char('@'))
        ++j;
      while (j < n && isIdentifierChar(s.at(j)))
        ++j;
      t.text = s.mid(i, j - i);
      t.key = t.text.toUpper();
      i = j;
    } else if (isIdentifierStart(c)) {
      t.type = Token::Word;
      int j = i + 1;
      while (j < n && isIdentifierChar(s.at(j)))
        ++j;
      t.text = s.mid(i, j - i);
      t.key = enMayusculas(t.text);
      i = j;
      if (t.key == QLatin1String("GO")) {
        // A GO alone on its line separates batches.
        const bool lineStart = out.empty() ? true : t.lead.contains(QLatin1Char('\n'));
        int k = j;
        while (k < n && s.at(k) != QLatin1Char('\n') && s.at(k).isSpace())
          ++k;
        // Only blanks may follow GO on its line, up to a newline, the end of the text or a "--"
        // comment; anything else keeps it a plain word.
        const bool lineEnd = k >= n || s.at(k) == QLatin1Char('\n') ||
                             (s.at(k) == QLatin1Char('-') && k + 1 < n && s.at(k + 1) == QLatin1Char('-'));
        if (lineStart && lineEnd)
          t.type = Token::Go;
      }
    } else {
      t.type = Token::Symbol;
      static const char *two[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", "=="};
      int len = 1;
      for (const char *op : two)
        if (i + 1 < n && s.at(i) == QLatin1Char(op[0]) && s.at(i + 1) == QLatin1Char(op[1]))
          len = 2;
      // Built once on first use: each one-character ASCII symbol then shares one of these strings
      // instead of a new copy.
      static const std::vector<QString> single = [] {
        std::vector<QString> v(128);
        for (int ch = 0; ch < 128; ++ch)
          v[std::size_t(ch)] = QString(QChar(ch));
        return v;
      }();
      t.text = (len == 1 && c.unicode() < 128) ? single[c.unicode()] : s.mid(i, len);
      i += len;
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  return out;
}

} // namespace zv::sqlite
