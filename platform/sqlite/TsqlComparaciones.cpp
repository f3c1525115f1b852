// Where text comparisons need COLLATE NOCASE said. The server compares text
// by the database's collation, without case, wherever it stands; SQLite
// compares with a bare column's declared collation (NOCASE, see the tables'
// definitions) and anything else as BINARY unless told otherwise. So
// comparisons, IN, BETWEEN, CASE, GROUP BY, ORDER BY, DISTINCT and UNION of
// expressions are told, and a bare column keeps its own so that its index
// still serves.
#include "platform/sqlite/TsqlAnalizador.h"

namespace zv::sqlite::tsql {

// Words that cannot be part of an operand.
const QSet<QString> &BatchParser::operandStops() {
  static const QSet<QString> k = [] {
    QSet<QString> s = statementKeywords();
    for (const char *w :
         {"AND",      "OR",      "NOT",    "WHEN",   "THEN",  "CASE",  "WHERE", "ON",     "HAVING",
          "DISTINCT", "ALL",     "TOP",    "FROM",   "BY",    "GROUP", "ORDER", "IN",     "BETWEEN",
          "LIKE",     "IS",      "EXISTS", "AS",     "ASC",   "DESC",  "UNION", "EXCEPT", "INTERSECT",
          "JOIN",     "INNER",   "LEFT",   "RIGHT",  "OUTER", "CROSS", "FULL",  "VALUES", "INTO",
          "ESCAPE",   "COLLATE", "WITH",   "OPTION", "ANY",   "SOME"})
      s.insert(QLatin1String(w));
    return s;
  }();
  return k;
}

bool BatchParser::isArithmetic(int i) const {
  return isSymbol(i, "+") || isSymbol(i, "-") || isSymbol(i, "*") || isSymbol(i, "/") || isSymbol(i, "%") ||
         isSymbol(i, "||") || isSymbol(i, "&") || isSymbol(i, "|") || isSymbol(i, "^");
}

bool BatchParser::isSign(int i) const { return isSymbol(i, "-") || isSymbol(i, "+") || isSymbol(i, "~"); }

bool BatchParser::isOperandStop(int i) const {
  return inBatch(i) && tokens_[i].type == Token::Word && operandStops().contains(tokens_[i].key);
}

// A function name followed by its argument list.
bool BatchParser::isCall(int i) const {
  return isName(i) && isSymbol(i + 1, "(") &&
         (tokens_[i].type == Token::Name || !isOperandStop(i) || isKeyword(i, "LEFT") ||
          isKeyword(i, "RIGHT"));
}

int BatchParser::caseEnd(int i, int rangeEnd) const {
  int depth = 0;
  for (int j = i; j < rangeEnd; ++j) {
    if (isSymbol(j, "("))
      j = matchingParen_[j];
    else if (isKeyword(j, "CASE"))
      ++depth;
    else if (isKeyword(j, "END") && --depth == 0)
      return j;
  }
  return -1;
}

int BatchParser::caseStart(int i, int rangeFirst) const {
  int depth = 0;
  for (int j = i; j >= rangeFirst; --j) {
    if (isSymbol(j, ")"))
      j = matchingParen_[j];
    else if (isKeyword(j, "END"))
      ++depth;
    else if (isKeyword(j, "CASE") && --depth == 0)
      return j;
  }
  return -1;
}

// End (exclusive) of the term that starts at i, or -1.
int BatchParser::termAfter(int i, int rangeEnd) const {
  if (i >= rangeEnd)
    return -1;
  if (isSymbol(i, "("))
    return matchingParen_[i] + 1;
  if (isKeyword(i, "CASE")) {
    const int end = caseEnd(i, rangeEnd);
    return end < 0 ? -1 : end + 1;
  }
  const Token &t = tokens_[i];
  if (t.type == Token::String || t.type == Token::Number || t.type == Token::Variable || isKeyword(i, "NULL"))
    return i + 1;
  if (isCall(i))
    return matchingParen_[i + 1] + 1;
  if (!isName(i) || isOperandStop(i))
    return -1;
  while (i + 2 < rangeEnd && isSymbol(i + 1, ".") && isName(i + 2))
    i += 2;
  return i + 1;
}

// Start of the term that ends at i, or -1.
int BatchParser::termBefore(int i, int rangeFirst) const {
  if (i < rangeFirst)
    return -1;
  if (isSymbol(i, ")")) {
    const int open = matchingParen_[i];
    if (open < rangeFirst)
      return -1;
    return open - 1 >= rangeFirst && isCall(open - 1) ? open - 1 : open;
  }
  if (isKeyword(i, "END"))
    return caseStart(i, rangeFirst);
  const Token &t = tokens_[i];
  if (t.type == Token::String || t.type == Token::Number || t.type == Token::Variable || isKeyword(i, "NULL"))
    return i;
  if (!isName(i) || isOperandStop(i))
    return -1;
  while (i - 2 >= rangeFirst && isSymbol(i - 1, ".") && isName(i - 2))
    i -= 2;
  return i;
}

void BatchParser::classifyOperand(Operand &o) const {
  int rangeFirst = o.first, rangeEnd = o.end;
  while (isSymbol(rangeFirst, "(") && matchingParen_[rangeFirst] == rangeEnd - 1) {
    ++rangeFirst;
    --rangeEnd;
  }
  if (rangeEnd - rangeFirst == 2 && isSign(rangeFirst) && tokens_[rangeFirst + 1].type == Token::Number)
    ++rangeFirst;
  if (rangeEnd - rangeFirst == 1) {
    const Token &t = tokens_[rangeFirst];
    o.numeric = t.type == Token::Number || t.type == Token::Variable || isKeyword(rangeFirst, "NULL");
    o.constant = o.numeric || t.type == Token::String;
  }
  if (rangeFirst < rangeEnd && isName(rangeFirst) && !isOperandStop(rangeFirst) &&
      !isKeyword(rangeFirst, "NULL") && !isKeyword(rangeFirst, "CURRENT_TIMESTAMP")) {
    int k = rangeFirst;
    while (k + 2 < rangeEnd && isSymbol(k + 1, ".") && isName(k + 2))
      k += 2;
    o.column = k + 1 == rangeEnd;
  }
}

// The operand that starts at i: terms joined by arithmetic or "||".
BatchParser::Operand BatchParser::operandAfter(int i, int rangeEnd) const {
  Operand o;
  int j = i;
  while (j < rangeEnd && isSign(j))
    ++j;
  while (true) {
    j = termAfter(j, rangeEnd);
    if (j < 0)
      return {};
    while (j + 1 < rangeEnd && isKeyword(j, "COLLATE") && isName(j + 1)) {
      o.collated = true;
      j += 2;
    }
    if (j >= rangeEnd || !isArithmetic(j))
      break;
    ++j;
    while (j < rangeEnd && isSign(j))
      ++j;
  }
  o.first = i;
  o.end = j;
  classifyOperand(o);
  return o;
}

// The operand that ends just before i.
BatchParser::Operand BatchParser::operandBefore(int i, int rangeFirst) const {
  Operand o;
  int j = i - 1;
  int start = -1;
  while (true) {
    while (j - 1 >= rangeFirst && isKeyword(j - 1, "COLLATE") && isName(j)) {
      o.collated = true;
      j -= 2;
    }
    const int s = termBefore(j, rangeFirst);
    if (s < 0)
      break;
    start = s;
    int k = s - 1;
    while (k >= rangeFirst && isArithmetic(k))
      --k;
    if (k == s - 1)
      break;
    // Operators with no term before them were signs.
    if (termBefore(k, rangeFirst) < 0) {
      start = k + 1;
      break;
    }
    j = k;
  }
  if (start < 0)
    return {};
  o.first = start;
  o.end = i;
  classifyOperand(o);
  return o;
}

// Whether a comparison of the two needs NOCASE said: neither brings a
// collation and both may be text.
bool BatchParser::comparesAsBinary(const Operand &a, const Operand &b) {
  return a.first >= 0 && b.first >= 0 && !a.column && !b.column && !a.numeric && !b.numeric && !a.collated &&
         !b.collated;
}

bool BatchParser::groupsAsBinary(const Operand &a) {
  return a.first >= 0 && !a.column && !a.constant && !a.collated;
}

// The collation a T-SQL collation name stands for here.
bool BatchParser::isCaseSensitiveCollation(const QString &name) {
  const QString n = name.toUpper();
  return n.contains(QLatin1String("_CS")) || n.endsWith(QLatin1String("_BIN")) ||
         n.endsWith(QLatin1String("_BIN2"));
}

// A case-sensitive collation still ignores trailing blanks: SQLite's RTRIM.
QString BatchParser::collationFor(const QString &name) {
  return isCaseSensitiveCollation(name) ? QStringLiteral("RTRIM") : QStringLiteral("NOCASE");
}

// Words that start or carry a comparison, grouping or ordering: says
// COLLATE NOCASE before the word, or marks where it goes further on.
void BatchParser::collateAroundKeyword(int i, int rangeFirst, int rangeEnd, QString &out) {
  const QString &keyword = tokens_[i].key;
  const bool notIn =
      keyword == QLatin1String("NOT") && (isKeyword(i + 1, "IN") || isKeyword(i + 1, "BETWEEN"));
  const bool plainIn =
      (keyword == QLatin1String("IN") || keyword == QLatin1String("BETWEEN")) && !isKeyword(i - 1, "NOT");
  if (notIn || plainIn) {
    const int op = notIn ? i + 1 : i;
    const Operand left = operandBefore(i, rangeFirst);
    if (left.first < 0 || left.column || left.numeric || left.collated)
      return;
    if (isKeyword(op, "IN")) {
      // x IN (SELECT y ...) compares as x = y: a bare y brings its collation.
      if (!isSymbol(op + 1, "(") || subqueryColumn(op + 1))
        return;
      out += QStringLiteral(" COLLATE NOCASE");
      return;
    }
    const Operand low = operandAfter(op + 1, rangeEnd);
    if (low.first < 0 || !isKeyword(low.end, "AND"))
      return;
    const Operand high = operandAfter(low.end + 1, rangeEnd);
    if (high.first < 0)
      return;
    if (!low.column && !high.column) {
      out += QStringLiteral(" COLLATE NOCASE");
      return;
    }
    for (const Operand &bound : {low, high})
      if (comparesAsBinary(left, bound))
        collateAfter_[bound.end - 1] = kCollate;
    return;
  }
  if (keyword == QLatin1String("CASE") && !isKeyword(i + 1, "WHEN")) {
    const Operand base = operandAfter(i + 1, rangeEnd);
    if (base.first >= 0 && isKeyword(base.end, "WHEN") && !base.column && !base.numeric && !base.collated)
      collateAfter_[base.end - 1] = kCollate;
    return;
  }
  if (keyword == QLatin1String("BY") && (isKeyword(i - 1, "GROUP") || isKeyword(i - 1, "ORDER"))) {
    // ORDER BY 1 or ORDER BY a name orders by that result item: by its
    // collation, BINARY for an expression. The names are the first SELECT's.
    std::vector<Item> items;
    if (isKeyword(i - 1, "ORDER"))
      for (int j = rangeFirst; j < i; ++j) {
        if (isSymbol(j, "(")) {
          j = matchingParen_[j];
        } else if (isKeyword(j, "SELECT")) {
          items = selectItems(j + 1, i);
          break;
        }
      }
    int j = i + 1;
    while (true) {
      const Operand term = operandAfter(j, rangeEnd);
      if (term.first < 0)
        return;
      const Item *item = orderedItem(term.first, term.end, items);
      if (item ? groupsAsBinary(item->expr) : groupsAsBinary(term))
        collateAfter_[term.end - 1] = kCollate;
      j = term.end;
      if (isKeyword(j, "ASC") || isKeyword(j, "DESC"))
        ++j;
      if (!isSymbol(j, ","))
        return;
      ++j;
    }
  }
  if (keyword == QLatin1String("DISTINCT")) {
    if (isSymbol(i - 1, "(")) { // COUNT(DISTINCT x)
      const Operand arg = operandAfter(i + 1, rangeEnd);
      if (groupsAsBinary(arg))
        collateAfter_[arg.end - 1] = kCollate;
      return;
    }
    if (isKeyword(i - 1, "SELECT"))
      collateItems(i, rangeEnd);
    return;
  }
  if (keyword == QLatin1String("SELECT") && !isKeyword(i + 1, "DISTINCT") &&
      dedupCompound(rangeFirst, rangeEnd))
    collateItems(i + 1, rangeEnd);
}

// Whether the subquery in the group at `open` returns one bare column.
bool BatchParser::subqueryColumn(int open) const {
  const int close = matchingParen_[open];
  int j = open + 1;
  if (!isKeyword(j, "SELECT"))
    return false;
  ++j;
  if (isKeyword(j, "DISTINCT") || isKeyword(j, "ALL"))
    ++j;
  if (isKeyword(j, "TOP"))
    j = isSymbol(j + 1, "(") ? matchingParen_[j + 1] + 1 : j + 2;
  const Operand item = operandAfter(j, close);
  return item.first >= 0 && item.column;
}

// The result items of the SELECT list that starts at j.
std::vector<BatchParser::Item> BatchParser::selectItems(int j, int rangeEnd) const {
  std::vector<Item> out;
  if (isKeyword(j, "DISTINCT") || isKeyword(j, "ALL"))
    ++j;
  if (isKeyword(j, "TOP")) {
    j = isSymbol(j + 1, "(") ? matchingParen_[j + 1] + 1 : j + 2;
    if (isKeyword(j, "PERCENT"))
      ++j;
    if (isKeyword(j, "WITH") && isKeyword(j + 1, "TIES"))
      j += 2;
  }
  while (j < rangeEnd) {
    Item it;
    if (isSymbol(j, "*")) {
      it.next = j + 1;
    } else if (isName(j) && isSymbol(j + 1, ".") && isSymbol(j + 2, "*")) {
      it.next = j + 3;
    } else {
      it.expr = operandAfter(j, rangeEnd);
      if (it.expr.first < 0)
        break;
      it.next = it.expr.end;
      if (isKeyword(it.next, "AS") && isName(it.next + 1)) {
        it.name = tokens_[it.next + 1].text;
        it.next += 2;
      } else if (isName(it.next) && !isOperandStop(it.next)) {
        it.name = tokens_[it.next].text;
        ++it.next;
      }
    }
    out.push_back(it);
    if (!isSymbol(it.next, ","))
      break;
    j = it.next + 1;
  }
  return out;
}

// Result items that de-duplicate (DISTINCT, UNION) compare by NOCASE; an
// unnamed one keeps the name SQLite gave it.
void BatchParser::collateItems(int j, int rangeEnd) {
  for (const Item &it : selectItems(j, rangeEnd)) {
    if (!groupsAsBinary(it.expr))
      continue;
    const int last = it.expr.end - 1;
    collateAfter_[last] = it.name.isEmpty() ? kCollateNamed : kCollate;
    if (it.name.isEmpty()) {
      unnamedItemFirst_.insert(last, it.expr.first);
      unnamedItemFirsts_.insert(it.expr.first);
    }
  }
}

// Whether [rangeFirst, rangeEnd) joins SELECTs with an operator that drops repeated rows.
bool BatchParser::dedupCompound(int rangeFirst, int rangeEnd) const {
  for (int j = rangeFirst; j < rangeEnd; ++j) {
    if (isSymbol(j, "("))
      j = matchingParen_[j];
    else if ((isKeyword(j, "UNION") && !isKeyword(j + 1, "ALL")) || isKeyword(j, "EXCEPT") ||
             isKeyword(j, "INTERSECT"))
      return true;
  }
  return false;
}

// The ORDER BY term [tb, te) names a result item by position or name: that
// item, or null.
const BatchParser::Item *BatchParser::orderedItem(int tb, int te, const std::vector<Item> &items) const {
  if (te != tb + 1)
    return nullptr;
  const Token &t = tokens_[tb];
  if (t.type == Token::Number) {
    bool ok = false;
    const int n = t.text.toInt(&ok);
    return ok && n >= 1 && n <= int(items.size()) ? &items[std::size_t(n - 1)] : nullptr;
  }
  if (!isName(tb) || isOperandStop(tb))
    return nullptr;
  for (const Item &it : items)
    if (it.name.compare(t.text, Qt::CaseInsensitive) == 0)
      return &it;
  return nullptr;
}
} // namespace zv::sqlite::tsql
