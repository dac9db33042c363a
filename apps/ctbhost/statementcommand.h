#pragma once
// The statements ctbhost runs without a window, one sub-command each:
//
//   ctbhost income --db FILE --company N --from DD/MM/YYYY --to DD/MM/YYYY [--breakdown]
//                  (--pdf FILE | --json FILE | --xlsx FILE) [--user NAME]
//
// The user's password is read from CTB_PASSWORD (for the demo database the demo settings apply).
// A run logs on and hands the module its connection as the ERP would, creates the statement's form
// without showing it and runs it through the form's own code (statements/common/statementbatch.h).
// A statement joins by adding its row to the table in statementcommand.cpp.

#include <QStringList>

namespace ctbhost {

// True when `word` names a statement sub-command.
bool isStatementCommand(const QString& word);

// The usage lines of every statement sub-command, for --help.
QString statementUsage();

// Runs `ctbhost <statement> <options...>` (args[0] is the program, args[1] the sub-command) and returns
// the process status: 0 done, 1 the run failed or ended with a message, 2 bad options.
int runStatementCommand(const QStringList& args);

} // namespace ctbhost
