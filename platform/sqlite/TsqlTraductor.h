#pragma once
// Splits the SQL Server (T-SQL) batches this program sends into statements
// and rewrites each one into SQLite's dialect. The connection (ConexionSqlite)
// runs the result; the bench and tests read the rewritten text directly.
//
// The work is spread by concern: TsqlLexico (tokens), TsqlSentencias (the
// parsed statements), TsqlAnalizador (statements and batches) with
// TsqlDefinicion (CREATE, ALTER, DROP), TsqlExpresiones (the SQLite text of
// expressions), TsqlComparaciones (where text comparisons need NOCASE said),
// TsqlFunciones (built-in functions and @@variables) and TsqlTipos (types).
#include "platform/sqlite/TsqlLexico.h"
#include "platform/sqlite/TsqlSentencias.h"
#include "platform/sqlite/TsqlTipos.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zv::sqlite {

class TsqlTraductor {
public:
  // Splits and translates a text that may hold several GO-separated batches.
  std::vector<Batch> analizar(const QString &text) const;

  // The SQLite statements of a text, flattened in the order they run when
  // every IF holds: transaction control comes out as BEGIN/COMMIT/ROLLBACK,
  // session settings, trigger switching, RAISERROR and RETURN are left out. Throws
  // std::runtime_error when the text does not compile.
  QStringList sentenciasSqlite(const QString &text) const;

  // Tokens of a text (see tokenizeTsql).
  static std::vector<Token> tokenize(const QString &text, QString *error = nullptr, int *native = nullptr);
};

} // namespace zv::sqlite
