#pragma once
// The statements of a parsed T-SQL batch: what kind each one is, the SQLite
// text that carries it out, and what the connection needs to act as the
// server would where SQLite has no such statement (transactions counted by
// nesting, trigger switching, RAISERROR, databases as files).
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

namespace zv::sqlite {

// One piece of SQLite text that runs as one prepared statement.
struct SqlPiece {
  QString text;
  int id = 0;                 // index of this piece inside its batch (for caching prepared statements)
  int insertColumnsAt = -1;   // INSERT without a column list: where one may be placed
  bool usesTranCount = false; // binds $zv_trancount
};

enum class Kind {
  Query, // SELECT
  Insert,
  Update,
  Delete,
  Ddl,        // CREATE/DROP/ALTER that runs as plain SQLite text
  DropTable,  // also forgets the table's disabled triggers
  Truncate,   // delete every row without firing triggers, restart the identity
  AddColumns, // ALTER TABLE ... ADD
  BeginTran,
  CommitTran,
  RollbackTran,
  SetOption, // SET NOCOUNT/XACT_ABORT/...; option in `option`, value in `on`
  If,        // condition in sql[0], then body[0], else body[1]
  Block,     // BEGIN ... END
  DisableTriggers,
  EnableTriggers,
  CreateDatabase,
  DropDatabase,
  Use,
  NoOp,
  Failure,    // fails when it runs: `native` and `message`
  RaiseError, // RAISERROR: `message` at `severity`; an error from 11 up, and the batch goes on
  Return      // ends the batch
};

struct Statement {
  Kind kind = Kind::NoOp;
  QString verb;                // first keyword in upper case (SELECT, INSERT, ...)
  QString table;               // object the statement targets, as named
  QVector<SqlPiece> sql;       // SQLite text to run, in order
  QString option;              // SetOption: the option (upper case); databases: the name; CREATE
                               // INDEX: the index; CREATE TRIGGER: the trigger; DROP: what is dropped
  bool on = false;             // SetOption: ON
  QStringList names;           // trigger names (empty: all), dropped objects, added columns
  QVector<bool> flags;         // AddColumns, one per added column: nullable with a default that
                               // existing rows do not take (no WITH VALUES)
  std::vector<Statement> body; // If: then [, else]; Block: the statements
  int native = 0;              // Failure, RaiseError: the server's error number
  QString message;             // Failure, RaiseError
  int severity = 0;            // RaiseError
  QString source;              // the T-SQL text of the statement
};

// Statements up to a GO line. A batch that does not compile runs nothing.
struct Batch {
  std::vector<Statement> statements;
  int pieces = 0; // SqlPieces in the whole batch, nested statements included
  bool failed = false;
  int native = 0; // failed: the server's error number and message
  QString message;
};

} // namespace zv::sqlite
