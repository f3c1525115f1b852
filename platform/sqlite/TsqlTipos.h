#pragma once
// Declared column types: what a SQL Server type name means to the program
// (the ADO type code and size a recordset reports, and how values come back),
// and which SQLite type a CAST or CONVERT to it becomes.
#include <QString>

namespace zv::sqlite {

// What a declared column type means to the program (ADO view of it).
struct TipoColumna {
  QString base;          // lower-case type name: "varchar", "int" ...
  int adoType = 200;     // ADO type code
  long definedSize = 0;  // declared length for text, byte size otherwise
  int length = -1;       // declared length of char/varchar/nchar/nvarchar, -1 for none or max
  bool text = false;     // compares as text (gets COLLATE NOCASE)
  bool decimal = false;  // decimal/numeric/money: values come back as double
  bool floating = false; // float/real
  bool bit = false;
  bool date = false; // datetime family: values come back as QDateTime
};
TipoColumna tipoDeclarado(const QString &declared);

// CAST(value AS declared) in SQLite's terms. SQLite has only the storage
// classes INTEGER, REAL and TEXT: a text type of declared length also cuts
// the value to that length, as the server does; a date stays text.
QString sqliteCast(const QString &value, const QString &declared);

} // namespace zv::sqlite
