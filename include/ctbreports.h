/*
 * ctbreports.h - the C interface of libctbreports.so, the financial statements module.
 *
 * The module runs inside a Qt 6 host program, on the host's user-interface thread, and uses the host's
 * QApplication. Every argument is a machine word (uintptr_t); an argument marked "ignored" may hold
 * anything.
 *
 * Calling order (all calls from the host's user-interface thread):
 *   1. load the library (dlopen / QLibrary). The module creates its module-wide objects, none shown, and
 *      fixes its short date format to "dd/mm/yyyy". If the process has no QApplication yet, the objects
 *      are created as soon as one exists.
 *   2. write the connection parameter rows of this session into the session table "vorta.vorta_session"
 *      (name = "*BDE*" + parameter name, c_value = value, n_value = position), on the connection handed
 *      over next. The module reads LANGUAGE (1 Portuguese, 2 Spanish, 3 English; 1 when absent, empty or
 *      not a number) and DEFAULT COMPANY.
 *   3. DBSync(0, (uintptr_t)&database, 0) where `database` is the host's open QSqlDatabase (QSQLITE).
 *      The module attaches to that very connection (it never closes it), reads and deletes the "*BDE*"
 *      rows, replaces its parameter list with them and selects the language. When the host has no
 *      QApplication, DBSync creates one (it is deleted again by LibExit). DBSync may be called again:
 *      every open dataset of the module is closed, the handle attached again and the rows imported again
 *      (none written since gives an empty list and language 1).
 *   4. any number of report exports. The second argument is the modal flag: only its lowest byte counts,
 *      0 is false and any other value true.
 *        - modal: the module reads the server's clock; when it differs from the workstation's by more
 *          than three hours a warning is shown instead of the form. The call returns once the form is
 *          closed (or the warning answered); the form is freed before returning.
 *        - modeless: the form is shown and the call returns at once; each call opens a further instance.
 *          Closing such a form only hides it; it is freed by LibExit.
 *      A report export called before DBSync makes the module open a database connection of its own from
 *      its deployment settings.
 *   5. LibExit(). Report forms still open (modeless ones) are closed and freed first, then the module's
 *      exception handler is removed and the module-wide objects are freed in creation order. After it the
 *      only thing left to do is unloading; any other call fails.
 *   6. unload the library (dlclose / QLibrary::unload). Unloading without LibExit is a host error: the
 *      module reports it on stderr and frees what it still safely can.
 *
 * Errors: no C++ exception ever leaves an export. A call that fails writes the reason to stderr
 * ("ctbreports: <export> failed: <reason>") and keeps it for LastErrorMessage(). Reasons include a null
 * handle, a closed connection or one of another database engine, a missing session table, a failed query,
 * a report form that cannot be created, a call after LibExit.
 */
#ifndef CTBREPORTS_H
#define CTBREPORTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Attaches the module to the host's database session; `handle` is the address of the host's open
 * QSqlDatabase. */
void DBSync(uintptr_t ignored1, uintptr_t handle, uintptr_t ignored3);

/* Opens the income statement form ("Demonstrativo do Resultado do Exercício"). */
void Ex_F_RDemonstrativoResultadoExercicio(uintptr_t ignored, uintptr_t modal);

/* Opens the financial balance sheet form ("Balanço Patrimonial (Financeiro)"). */
void Ex_F_RBalancoPatrimonialFinanceiro(uintptr_t ignored, uintptr_t modal);

/* Frees everything the module holds; afterwards the library may only be unloaded. */
void LibExit(void);

/* The outcome of the most recent call into the module: an empty text when it succeeded, otherwise the
 * reason it failed, UTF-8. The text belongs to the module and stays valid until the next call. */
const char* LastErrorMessage(void);

/* Function pointer types, for hosts that look the exports up at run time. */
typedef void (*CtbDBSyncFn)(uintptr_t, uintptr_t, uintptr_t);
typedef void (*CtbReportExportFn)(uintptr_t, uintptr_t);
typedef void (*CtbLibExitFn)(void);
typedef const char* (*CtbLastErrorMessageFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* CTBREPORTS_H */
