// The SQLite text of T-SQL expressions and clauses: names lose their owner
// and database prefixes, TOP becomes LIMIT, table hints and OPTION (...) are
// dropped, strings compared with "=" lose trailing blanks, "+" between
// strings becomes "||".
#include "platform/sqlite/TsqlAnalizador.h"

#include "platform/Ado.h"

namespace zv::sqlite::tsql {

namespace {

const QString kLocalNow = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");

} // namespace

const QString &localNowSqlite() { return kLocalNow; }

QString quoteIdent(const QString &name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString quoteString(const QString &value) {
  QString r;
  r.reserve(value.size() + 2);
  r += QLatin1Char('\'');
  r += ado::escapeApostrophes(value);
  r += QLatin1Char('\'');
  return r;
}

namespace {

// The server ignores trailing blanks when it compares text; a literal
// compared with "=" loses them so that a column's index still serves.
QString rtrimBlanks(const QString &s) {
  int n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
    --n;
  return s.left(n);
}

bool needsGap(QChar a, QChar b) {
  auto wordish = [](QChar c) {
    return isIdentifierChar(c) || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('$');
  };
  return wordish(a) && wordish(b);
}

} // namespace

// Appends a token with its leading blanks, or one blank where two words
// would otherwise run together.
void appendToken(QString &out, const QString &lead, const QString &text) {
  if (out.capacity() < 64)
    out.reserve(256);
  if (lead.size() == 1)
    out += lead.front();
  else if (!lead.isEmpty())
    out += lead;
  else if (!out.isEmpty() && !text.isEmpty() && needsGap(out.back(), text.front()))
    out += QLatin1Char(' ');
  out += text;
}

namespace {

const QSet<QString> &tableHints() {
  static const QSet<QString> k = {QStringLiteral("NOLOCK"),
                                  QStringLiteral("READUNCOMMITTED"),
                                  QStringLiteral("READCOMMITTED"),
                                  QStringLiteral("REPEATABLEREAD"),
                                  QStringLiteral("SERIALIZABLE"),
                                  QStringLiteral("HOLDLOCK"),
                                  QStringLiteral("UPDLOCK"),
                                  QStringLiteral("ROWLOCK"),
                                  QStringLiteral("PAGLOCK"),
                                  QStringLiteral("TABLOCK"),
                                  QStringLiteral("TABLOCKX"),
                                  QStringLiteral("XLOCK"),
                                  QStringLiteral("READPAST"),
                                  QStringLiteral("NOWAIT"),
                                  QStringLiteral("FORCESEEK"),
                                  QStringLiteral("INDEX"),
                                  QStringLiteral("NOEXPAND"),
                                  QStringLiteral("FASTFIRSTROW"),
                                  QStringLiteral("KEEPIDENTITY"),
                                  QStringLiteral("KEEPDEFAULTS"),
                                  QStringLiteral("IGNORE_CONSTRAINTS"),
                                  QStringLiteral("IGNORE_TRIGGERS")};
  return k;
}

} // namespace

bool BatchParser::isComparison(int i) const {
  if (!inBatch(i) || tokens_[i].type != Token::Symbol || isAssignment_[i])
    return false;
  const QString &x = tokens_[i].text;
  const QChar a = x.at(0);
  if (x.size() == 1)
    return a == QLatin1Char('=') || a == QLatin1Char('<') || a == QLatin1Char('>');
  const QChar b = x.at(1);
  return (a == QLatin1Char('<') && (b == QLatin1Char('>') || b == QLatin1Char('='))) ||
         (a == QLatin1Char('>') && b == QLatin1Char('=')) ||
         (a == QLatin1Char('!') &&
          (b == QLatin1Char('=') || b == QLatin1Char('<') || b == QLatin1Char('>'))) ||
         (a == QLatin1Char('=') && b == QLatin1Char('='));
}

bool BatchParser::isHintGroup(int open) const {
  if (!isSymbol(open, "("))
    return false;
  const int close = matchingParen_[open];
  if (close == open + 1)
    return false;
  int j = open + 1;
  while (j < close) {
    if (!inBatch(j) || tokens_[j].type != Token::Word || !tableHints().contains(tokens_[j].key))
      return false;
    ++j;
    if (isSymbol(j, "("))
      j = matchingParen_[j] + 1;
    else if (isSymbol(j, "=")) {
      j += 2;
    }
    if (j < close) {
      if (!isSymbol(j, ","))
        return false;
      ++j;
    }
  }
  return true;
}

// Start of the SELECT that a TOP at i belongs to, or -1.
bool BatchParser::topOfSelect(int i) const {
  int p = i - 1;
  if (isKeyword(p, "DISTINCT") || isKeyword(p, "ALL"))
    --p;
  return isKeyword(p, "SELECT");
}

// Owner or database prefix at i ("dbo.", "db.dbo.", "db.."): index of the
// name it qualifies, or -1.
int BatchParser::nameAfterPrefix(int i) const {
  if (!isName(i) || !isSymbol(i + 1, "."))
    return -1;
  if (tokens_[i].text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && isName(i + 2))
    return i + 2;
  if (isSymbol(i + 2, ".") && isName(i + 3))
    return i + 3;
  if (isName(i + 2) && tokens_[i + 2].text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
      isSymbol(i + 3, ".") && isName(i + 4))
    return i + 4;
  return -1;
}

// Translates the tokens [rangeFirst, rangeEnd). A TOP found at this level leaves its
// LIMIT clause in context.limitClause for the caller to place at the scope's end.
QString BatchParser::writeRange(int rangeFirst, int rangeEnd, WriteContext &context, bool &usesTranCount) {
  QString out;
  // Where result items that need a name of their own start in `out`.
  QHash<int, qsizetype> itemStarts;
  for (int i = rangeFirst; i < rangeEnd; ++i) {
    if (unnamedItemFirsts_.contains(i))
      itemStarts.insert(i, out.size());
    writeToken(i, rangeFirst, rangeEnd, context, usesTranCount, out);
    if (!collateAfter_[i])
      continue;
    // SQLite names an unnamed result column by its text: keep that name.
    QString name;
    if (collateAfter_[i] == kCollateNamed)
      name = out.mid(itemStarts.value(unnamedItemFirst_.value(i))).trimmed();
    out += QStringLiteral(" COLLATE NOCASE");
    if (!name.isEmpty())
      out += QStringLiteral(" AS ") + quoteIdent(name);
  }
  return out;
}

// Translates the token at i, or the group it starts; leaves i on the last
// token it used.
void BatchParser::writeToken(int &i, int rangeFirst, int rangeEnd, WriteContext &context, bool &usesTranCount,
                             QString &out) {
  const Token &token = tokens_[i];
  switch (token.type) {
  case Token::Go:
    syntaxError(i);
  case Token::Name:
  case Token::Word: {
    // One SQLite file is one database with one owner: "db.dbo." goes.
    const int p = nameAfterPrefix(i);
    if (p >= 0) {
      if (!token.lead.isEmpty())
        out += token.lead;
      i = p - 1;
      return;
    }
    if (token.type == Token::Name) {
      appendToken(out, token.lead, quoteIdent(token.text));
      return;
    }
    if (context.passThrough) {
      appendToken(out, token.lead, token.text);
      return;
    }
    if (token.key == QLatin1String("COLLATE") && isName(i + 1)) {
      appendToken(out, token.lead, QStringLiteral("COLLATE ") + collationFor(tokens_[i + 1].text));
      ++i;
      return;
    }
    collateAroundKeyword(i, rangeFirst, rangeEnd, out);
    // SQLite locks the whole file and plans queries itself: table hints
    // and OPTION (...) query hints are dropped.
    if (token.key == QLatin1String("WITH") && isHintGroup(i + 1)) {
      i = matchingParen_[i + 1];
      return;
    }
    if (token.key == QLatin1String("OPTION") && isSymbol(i + 1, "(")) {
      i = matchingParen_[i + 1];
      return;
    }
    // SELECT TOP n is SQLite's LIMIT n at the end of that SELECT; TOP 100
    // PERCENT is every row.
    if (token.key == QLatin1String("TOP") && topOfSelect(i)) {
      int j = i + 1;
      QString n;
      if (isSymbol(j, "(")) {
        WriteContext inner;
        n = QLatin1Char('(') + writeRange(j + 1, matchingParen_[j], inner, usesTranCount).trimmed() +
            QLatin1Char(')');
        j = matchingParen_[j] + 1;
      } else if (inBatch(j) && tokens_[j].type == Token::Number) {
        n = tokens_[j].text;
        ++j;
      } else {
        syntaxError(j);
      }
      if (isKeyword(j, "PERCENT")) {
        bool ok = false;
        if (n.remove(QLatin1Char('(')).remove(QLatin1Char(')')).trimmed().toDouble(&ok) < 100 || !ok)
          unsupported(QStringLiteral("TOP ... PERCENT"));
        n.clear();
        ++j;
      }
      if (isKeyword(j, "WITH") && isKeyword(j + 1, "TIES"))
        j += 2;
      if (!n.isEmpty())
        context.limitClause = QStringLiteral(" LIMIT ") + n;
      i = j - 1;
      return;
    }
    if (isSymbol(i + 1, "(")) {
      int next;
      if (rewriteCall(i, out, usesTranCount, &next)) {
        i = next;
        return;
      }
    }
    // #temporary names need quoting in SQLite.
    if (token.text.startsWith(QLatin1Char('#'))) {
      appendToken(out, token.lead, quoteIdent(token.text));
      return;
    }
    appendToken(out, token.lead, token.text);
    return;
  }
  case Token::String: {
    // The server ignores trailing blanks when it compares text; SQLite's
    // NOCASE does not, so a literal compared with "=" or listed in IN (...)
    // loses them (a column's own blanks are the collation's concern).
    bool strip = false;
    if (!context.passThrough) {
      strip = (isComparison(i - 1) && !isConcat(i + 1)) || (isComparison(i + 1) && !isConcat(i - 1)) ||
              (context.inValueList && (isSymbol(i - 1, "(") || isSymbol(i - 1, ",")) &&
               (isSymbol(i + 1, ",") || isSymbol(i + 1, ")")));
    }
    appendToken(out, token.lead, quoteString(strip ? rtrimBlanks(token.text) : token.text));
    return;
  }
  case Token::Number:
    appendToken(out, token.lead, token.text);
    return;
  case Token::Variable:
    if (context.passThrough) {
      appendToken(out, token.lead, token.text);
      return;
    }
    appendToken(out, token.lead, systemVariable(i, usesTranCount));
    return;
  case Token::Symbol: {
    if (token.text == QLatin1String("(")) {
      const int j = matchingParen_[i];
      // "T (NOLOCK)": the old form of a table hint, dropped too.
      if (!context.passThrough && isHintGroup(i) && isName(i - 1) && !isKeyword(i - 1, "IN")) {
        i = j;
        return;
      }
      WriteContext inner;
      inner.passThrough = context.passThrough;
      inner.inValueList = isKeyword(i - 1, "IN");
      const QString inside = writeRange(i + 1, j, inner, usesTranCount);
      appendToken(out, token.lead, QStringLiteral("("));
      out += inside;
      out += inner.limitClause;
      appendToken(out, tokens_[j].lead, QStringLiteral(")"));
      i = j;
      return;
    }
    if (context.passThrough) {
      appendToken(out, token.lead, token.text);
      return;
    }
    if (isComparison(i) && comparesAsBinary(operandBefore(i, rangeFirst), operandAfter(i + 1, rangeEnd)))
      out += QStringLiteral(" COLLATE NOCASE");
    // "+" joins strings on the server; SQLite joins them with "||".
    if (token.text == QLatin1String("+") && (isString(i - 1) || isString(i + 1))) {
      appendToken(out, token.lead, QStringLiteral("||"));
      return;
    }
    // The server's "not less" and "not greater" are SQLite's ">=" and "<=".
    if (token.text == QLatin1String("!<")) {
      appendToken(out, token.lead, QStringLiteral(">="));
      return;
    }
    if (token.text == QLatin1String("!>")) {
      appendToken(out, token.lead, QStringLiteral("<="));
      return;
    }
    if (token.text == QLatin1String(";"))
      syntaxError(i);
    appendToken(out, token.lead, token.text);
    return;
  }
  }
}
} // namespace zv::sqlite::tsql
