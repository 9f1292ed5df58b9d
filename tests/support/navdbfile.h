#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// A navigation database as an earlier rebuild left it: airports OLD1 (runway 09) and OLD2, navaid
// OLDN, waypoint OLDW. False when it could not be written.
bool WriteOldDatabase(const QString& path);

// The identifiers of a table ("airports", "runways", "navaids", "waypoints") in row order, read
// through a connection of its own; {"<unreadable>"} when the table cannot be read.
QStringList TableIdents(const QString& path, const QString& table);

// A Carenado/Aerosoft navigation-data folder (created when missing) with airports G000... (each
// with runway 18), navaids V000... and fixes F000..., numbered from 0, all near Frankfurt.
void WriteCarenadoFolder(const QString& folder, int airports, int navaids, int waypoints);

// Runs the statements, in order, on the file through a connection of its own; false at the first
// that fails.
bool RunStatements(const QString& path, const QStringList& statements);

// Makes the database refuse (abort) every insert of that identifier into the table.
bool RefuseInsert(const QString& path, const QString& table, const QString& ident);

} // namespace testsupport
