#pragma once
// Reading of the command line pairs "@Clave=valor;" and the small text rules
// of the start-up: server-name normalisation, INI section, and the start-up's
// names for the data-access layer's blank trimming and Val.
#include "db/TextoSql.h"

#include <QString>

namespace zv::startup {

// Value of one key of the command line. The key is searched case-insensitively
// at its first occurrence; the value runs to the next ";" (when none follows,
// only as many characters as the key is long are taken). Every "=" is removed
// and blanks are trimmed. An absent key gives "" and, when asked, presente=false.
QString ValorParametro(const QString &linea, const QString &clave, bool *presente = nullptr);

// "tcp/SRV01:1433" -> "SRV01": what follows the first "/", then what precedes
// the first ":".
QString NormalizarServidor(const QString &servidor);

// INI section of a workstation and system user: upper-cased "EQUIPO|USUARIO",
// cut to 50 characters when longer.
QString SeccionIni(const QString &equipo, const QString &usuario);

// The number a text starts with (Val: "12abc" -> 12, "abc" -> 0), as
// db::texto::valorNumerico reads it.
inline double ValorNumerico(const QString &texto) { return db::texto::valorNumerico(texto); }
// The same, as a whole number (fraction dropped); 0 beyond 64 bits.
long long ValorEntero(const QString &texto);

// Blanks only (not tabs or line breaks), as db::texto::recortarBlancos.
inline QString RecortarBlancos(const QString &texto) { return db::texto::recortarBlancos(texto); }

} // namespace zv::startup
