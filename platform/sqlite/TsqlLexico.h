#pragma once
// Tokens of a T-SQL text: the words, bracketed names, literals, variables and
// symbols the parser reads, each with the blanks that stood before it so that
// the SQLite text written from them keeps the statement's layout.
#include <QString>
#include <vector>

namespace zv::sqlite {

// One lexical token of a T-SQL text.
struct Token {
  enum Type { Word, Name, String, Number, Variable, Symbol, Go };
  Type type = Word;
  QString text; // Word/Number/Variable/Symbol: as written; Name: unquoted; String: unescaped value
  QString key;  // Word: upper case text
  QString lead; // blanks before the token (comments folded into one blank)
  int pos = 0;  // offset in the source text
  int end = 0;  // offset just after the token
};

// Tokens of a text; stops at the first unclosed quote or comment and reports
// it through `error` and `native` (left alone when the text is whole).
std::vector<Token> tokenizeTsql(const QString &text, QString *error = nullptr, int *native = nullptr);

// Characters of an unquoted T-SQL name after its first.
bool isIdentifierChar(QChar c);

} // namespace zv::sqlite
