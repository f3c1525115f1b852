#pragma once
// The parser of one T-SQL batch (tokens up to a GO): it reads each statement
// and writes the SQLite text that carries it out. One class, its members
// defined by concern: statements and batches in TsqlAnalizador.cpp, CREATE,
// ALTER and DROP in TsqlDefinicion.cpp, the text of expressions in
// TsqlExpresiones.cpp, the collation of text comparisons in
// TsqlComparaciones.cpp, built-in functions and @@variables in
// TsqlFunciones.cpp.
#include "platform/sqlite/TsqlLexico.h"
#include "platform/sqlite/TsqlSentencias.h"
#include "platform/sqlite/TsqlTipos.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <utility>
#include <vector>

namespace zv::sqlite::tsql {

// The server's number for messages given as text; also what a statement the
// embedded engine does not carry out fails with.
constexpr int kUnsupported = 50000;

// A batch that does not compile: the server's error number and message.
struct CompileError {
  int native;
  QString message;
};

[[noreturn]] void unsupported(const QString &what);

// Words that start a statement.
const QSet<QString> &statementKeywords();

QString quoteIdent(const QString &name);
QString quoteString(const QString &value);
// Appends a token with its leading blanks, or one blank where two words
// would otherwise run together.
void appendToken(QString &out, const QString &lead, const QString &text);
// GETDATE(): the server's local time as datetime text.
const QString &localNowSqlite();

// How a range of tokens is written.
struct WriteContext {
  QString limitClause;      // a TOP found at this level, as " LIMIT n", for the caller to place at the end
  bool inValueList = false; // inside IN (...): its strings lose trailing blanks
  bool passThrough = false; // a trigger body, already in SQLite's syntax: only names are handled
};

class BatchParser {
public:
  // The batch is tokens [first, end) of `tokens`, read from `source`. The
  // two vectors, one entry a token, are shared by the batches of one text:
  // the parenthesis matching each one, and the "=" that assign in UPDATE SET.
  BatchParser(const QString &source, const std::vector<Token> &tokens, int first, int end,
              std::vector<int> &matchingParen, std::vector<char> &isAssignment)
      : source_(source), tokens_(tokens), first_(first), end_(end), matchingParen_(matchingParen),
        isAssignment_(isAssignment), collateAfter_(tokens.size(), 0) {}

  // The statements of the batch, or the batch marked failed with the error.
  Batch parse();

private:
  // Token indexes are ranges [first, end) throughout; an index outside the
  // batch reads as no token.
  const QString &source_;
  const std::vector<Token> &tokens_;
  int first_, end_;
  std::vector<int> &matchingParen_;
  std::vector<char> &isAssignment_;
  // Tokens after which " COLLATE NOCASE" goes; kCollateNamed also names the
  // result item that ends there, whose first token is in unnamedItemFirst_.
  static constexpr char kCollate = 1;
  static constexpr char kCollateNamed = 2;
  std::vector<char> collateAfter_;
  QHash<int, int> unnamedItemFirst_; // last token of an unnamed result item -> its first
  QSet<int> unnamedItemFirsts_;
  int pieceCount_ = 0;

  // ---- Token tests (here: they run for nearly every token, so they compare
  // the first character before anything else).
  bool inBatch(int i) const { return i >= first_ && i < end_; }
  bool isSymbol(int i, const char *s) const {
    if (!inBatch(i) || tokens_[i].type != Token::Symbol)
      return false;
    const QString &x = tokens_[i].text;
    if (x.at(0) != QLatin1Char(s[0]))
      return false;
    return s[1] == 0 ? x.size() == 1 : (x.size() == 2 && x.at(1) == QLatin1Char(s[1]));
  }
  bool isKeyword(int i, const char *k) const {
    if (!inBatch(i) || tokens_[i].type != Token::Word)
      return false;
    const QString &x = tokens_[i].key;
    return x.at(0) == QLatin1Char(k[0]) && x == QLatin1String(k);
  }
  QString keywordAt(int i) const {
    return inBatch(i) && tokens_[i].type == Token::Word ? tokens_[i].key : QString();
  }
  bool isName(int i) const {
    return inBatch(i) && (tokens_[i].type == Token::Word || tokens_[i].type == Token::Name);
  }
  bool isString(int i) const { return inBatch(i) && tokens_[i].type == Token::String; }
  bool isConcat(int i) const { return isSymbol(i, "+") || isSymbol(i, "||"); }
  bool isStatementKeyword(int i) const {
    return inBatch(i) && tokens_[i].type == Token::Word && statementKeywords().contains(tokens_[i].key);
  }

  // ---- Statements and batches (TsqlAnalizador.cpp)
  // Throws error 102, "Incorrect syntax near" the token.
  [[noreturn]] void syntaxError(int i) const;
  void expectSymbol(int i, const char *s) const;
  QString sourceText(int first, int end) const;
  void matchParentheses();
  SqlPiece makePiece(const QString &text, bool usesTranCount = false);
  // [db.][owner.]name at i: the name (owner and database dropped) and its
  // SQLite text; returns the token after it.
  int readObjectName(int i, QString *name, QString *sqliteText = nullptr) const;
  QString nameAt(int i) const;
  // [first, end) split at the commas outside parentheses.
  std::vector<std::pair<int, int>> splitCommas(int first, int end) const;
  std::vector<std::pair<int, int>> callArguments(int open) const;
  // T-SQL needs no ";" between statements: a statement ends where the next
  // statement's first word stands.
  int simpleStatementEnd(int i, const QString &verb) const;
  // End of a statement that runs to a ";", a GO or the end of the batch.
  int endAtSemicolonOrGo(int i) const;
  // A trigger written in SQLite's syntax ends with the END of its body.
  int triggerEnd(int i) const;
  Statement parseStatement(int &i, bool inBlock);
  // RAISERROR ('text', severity, state) [WITH LOG | NOWAIT | SETERROR, ...]
  void parseRaiseError(Statement &st, int i, int end);
  void parseInsert(Statement &st, int i, int end);
  void parseUpdate(Statement &st, int i, int end);
  void parseDelete(Statement &st, int i, int end);
  // Marks the "=" of "SET col = value" so that its value keeps its blanks.
  void markAssignments(int k, int end);
  int parseIf(Statement &st, int i, bool inBlock);
  int parseBegin(Statement &st, int i);
  void parseSet(Statement &st, int i, int end);

  // ---- CREATE, ALTER and DROP (TsqlDefinicion.cpp)
  struct ColumnConstraint {
    enum Type { Text, PrimaryKey } type = Text;
    QString name;
    QString text; // Text: the SQLite clause, its CONSTRAINT name included
  };
  struct ColumnDef {
    QString name;
    QString type; // as declared, with its arguments
    TipoColumna info;
    bool identity = false;
    bool notNull = false;
    bool caseSensitive = false; // a _CS or _BIN collation
    bool hasDefault = false;
    bool withValues = false; // DEFAULT ... WITH VALUES: existing rows take it
    QVector<ColumnConstraint> constraints;
  };
  struct TableConstraint {
    enum Type { PrimaryKey, Other } type = Other;
    QString name;
    QStringList columns;
    QString text; // Other: the SQLite clause after the name
  };
  int parseCreate(Statement &st, int i);
  QStringList parseColumnList(int open, QString *sqliteText) const;
  // REFERENCES table [(columns)]: its SQLite text; returns the token after it.
  int parseReferences(int j, QString *sqliteText) const;
  QString parseDefault(int j, int end, int *next);
  ColumnDef parseColumn(int first, int end, const QString &table);
  // Text of a column for CREATE TABLE or ADD COLUMN.
  QString columnSqlite(const ColumnDef &c, bool identityHere, bool otherIdentity, bool forcedNotNull,
                       bool notNullAsCheck) const;
  void parseCreateTable(Statement &st, int k, int end);
  TableConstraint parseTableConstraint(int j, int end, const QString &name, const QString &table);
  void parseCreateIndex(Statement &st, int k, int end, bool unique);
  void parseCreateView(Statement &st, int k, int end);
  void parseDrop(Statement &st, int i, int end);
  int parseAlter(Statement &st, int i);
  void parseAddColumns(Statement &st, int k, int end);

  // ---- The SQLite text of expressions (TsqlExpresiones.cpp)
  // Writes the tokens [first, end). A TOP found at this level leaves its
  // LIMIT clause in context.limitClause for the caller to place at the end.
  QString writeRange(int first, int end, WriteContext &context, bool &usesTranCount);
  // Writes the token at i, or the group it starts; leaves i on the last
  // token it used.
  void writeToken(int &i, int rangeFirst, int rangeEnd, WriteContext &context, bool &usesTranCount,
                  QString &out);
  bool isComparison(int i) const;
  bool isHintGroup(int open) const;
  // Whether the TOP at i belongs to a SELECT.
  bool topOfSelect(int i) const;
  // Owner or database prefix at i ("dbo.", "db.dbo.", "db.."): index of the
  // name it qualifies, or -1.
  int nameAfterPrefix(int i) const;

  // ---- Built-in functions and @@variables (TsqlFunciones.cpp)
  QString writeArgument(const std::pair<int, int> &argument, bool &usesTranCount);
  QString writeCast(int typeFirst, int typeEnd, const QString &value) const;
  // Rewrites a function call at i (name) with its argument list at i+1.
  // Returns false when the call goes through unchanged.
  bool rewriteCall(int i, QString &out, bool &usesTranCount, int *next);
  QString systemVariable(int i, bool &usesTranCount) const;

  // ---- Collation of text comparisons (TsqlComparaciones.cpp)
  struct Operand {
    int first = -1, end = -1; // tokens [first, end); first < 0: not an operand this code reads
    bool column = false;      // a bare column: brings its declared collation
    bool constant = false;    // one literal, variable or NULL
    bool numeric = false;     // a number, variable or NULL: never compared as text
    bool collated = false;    // says COLLATE itself
  };
  struct Item {
    Operand expr; // first < 0 for * and t.*
    int next = 0; // the token after the item and its name
    QString name; // the name it is given, "" for none
  };
  // Words that cannot be part of an operand.
  static const QSet<QString> &operandStops();
  bool isArithmetic(int i) const;
  bool isSign(int i) const;
  bool isOperandStop(int i) const;
  // A function name followed by its argument list.
  bool isCall(int i) const;
  int caseEnd(int i, int end) const;
  int caseStart(int i, int first) const;
  // End (exclusive) of the term that starts at i, or -1.
  int termAfter(int i, int end) const;
  // Start of the term that ends at i, or -1.
  int termBefore(int i, int first) const;
  void classifyOperand(Operand &o) const;
  // The operand that starts at i: terms joined by arithmetic or "||".
  Operand operandAfter(int i, int end) const;
  // The operand that ends just before i.
  Operand operandBefore(int i, int first) const;
  // Whether a comparison of the two needs NOCASE said: neither brings a
  // collation and both may be text.
  static bool comparesAsBinary(const Operand &a, const Operand &b);
  static bool groupsAsBinary(const Operand &a);
  // Whether a T-SQL collation name tells case (_CS, _BIN, _BIN2).
  static bool isCaseSensitiveCollation(const QString &name);
  // The collation a T-SQL collation name stands for here.
  static QString collationFor(const QString &name);
  // Words that start or carry a comparison, grouping or ordering: says
  // COLLATE NOCASE before the word, or marks where it goes further on.
  void collateAroundKeyword(int i, int rangeFirst, int rangeEnd, QString &out);
  // Whether the subquery in the group at `open` returns one bare column.
  bool subqueryColumn(int open) const;
  // The result items of the SELECT list that starts at j.
  std::vector<Item> selectItems(int j, int end) const;
  // Result items that de-duplicate (DISTINCT, UNION) compare by NOCASE; an
  // unnamed one keeps the name SQLite gave it.
  void collateItems(int j, int end);
  // Whether [first, end) joins SELECTs with an operator that drops repeated rows.
  bool dedupCompound(int first, int end) const;
  // The ORDER BY term [termFirst, termEnd) names a result item by position or
  // name: that item, or null.
  const Item *orderedItem(int termFirst, int termEnd, const std::vector<Item> &items) const;
};

} // namespace zv::sqlite::tsql
