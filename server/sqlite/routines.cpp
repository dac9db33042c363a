// The ERP's server routines the report module calls: company context, users and roles, error
// messages, posting inconsistencies, titles, bank balances, stock, indexes and advances.
#include "decimal.h"
#include "pbkdf2.h"
#include "session.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace vorta::server {

namespace {

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Only the 26 ASCII lower-case letters change; every other byte, each byte of a multi-byte UTF-8
// letter included, stays as it is, so "joão" becomes "JOãO".
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A text column that may be NULL (a table built without the reference schema's NOT NULL constraints).
std::optional<std::string> columnText(sqlite3_stmt* st, int column) {
    // A NULL column gives a null pointer, which keeps NULL apart from an empty text; the length is
    // read after the text so it counts the UTF-8 bytes just produced.
    const unsigned char* t = sqlite3_column_text(st, column);
    if (!t)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

// Runs a one-value query with the given arguments bound to ?1, ?2, ... and returns its value as the
// function result (NULL when there is no row). Money comes back on its decimal value.
template <typename Binder> void resultOfQuery(sqlite3_context* ctx, const char* sql, Binder bind) {
    // The statement comes from the session's cache when one is free for this SQL text, so repeated
    // calls skip preparing.
    Statement st(ctx, sql);
    if (!st.ok()) {
        resultError(ctx, st.error());
        return;
    }
    bind(st.get());
    const int rc = st.step();
    // Only the first column of the first row is used; any further rows are left unread.
    if (rc == SQLITE_ROW) {
        sqlite3_value* v = sqlite3_column_value(st.get(), 0);
        // Real values go through normalizeDecimal; integers, text, blobs and NULL pass on
        // unchanged.
        if (sqlite3_value_type(v) == SQLITE_FLOAT)
            sqlite3_result_double(ctx, normalizeDecimal(sqlite3_value_double(v)));
        else
            sqlite3_result_value(ctx, v);
    } else if (rc == SQLITE_DONE) {
        // No row, as for an unknown key, gives NULL rather than an error.
        sqlite3_result_null(ctx);
    } else {
        // Any other step code reports the message step() recorded.
        resultError(ctx, st.error());
    }
}

// ---- company context ---------------------------------------------------------------------------

void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Session& s = sessionOf(ctx);
    // NULL clears the company; any other argument must read as a number.
    if (isNull(argv[0])) {
        s.currentCompany.reset();
    } else {
        // Numeric affinity is applied first, so the text '12' counts as an integer and 'abc' is
        // refused.
        const int t = sqlite3_value_numeric_type(argv[0]);
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
            resultError(ctx, "ORA-06502: PL/SQL: numeric or value error");
            return;
        }
        // Integer and real codes are both kept as a double; fnGetEmpresa turns whole values back
        // into integers.
        s.currentCompany = sqlite3_value_double(argv[0]);
    }
    sqlite3_result_null(ctx);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    const Session& s = sessionOf(ctx);
    // resultNumber gives a whole code back as an integer, so setting 12 reads back 12, not 12.0;
    // with no company set the result is NULL.
    if (s.currentCompany)
        resultNumber(ctx, *s.currentCompany);
    else
        sqlite3_result_null(ctx);
}

// Takes no arguments and always installs the same formats: comma for decimals, dot for grouping,
// day-first dates.
void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**) {
    Session& s = sessionOf(ctx);
    s.decimalChar = ',';
    s.groupChar = '.';
    s.dateFormat = "DD/MM/YYYY";
    sqlite3_result_null(ctx);
}

// ---- users, roles, permissions -----------------------------------------------------------------

bool randomSaltHex(std::string& out) {
    // 16 bytes from SQLite's random source become 32 hex characters; the function always returns
    // true.
    unsigned char salt[16];
    sqlite3_randomness(sizeof salt, salt);
    out = toHex(salt, sizeof salt);
    return true;
}

std::string hashHex(const std::string& password, const std::string& salt, uint32_t iterations) {
    // The hex salt text itself, not the bytes it spells, is the salt PBKDF2 gets, both when
    // storing and when checking, so the two agree.
    const auto h = pbkdf2Sha256(password, salt, iterations);
    // The 32-byte digest becomes 64 hex characters, which checkHash compares as text with the
    // stored hash.
    return toHex(h.data(), h.size());
}

// Checks name/password against a (name, salt, hash, iteracoes) table. Returns the stored name.
std::optional<std::string> checkHash(sqlite3_context* ctx, const char* sql, const std::string& name,
                                     const std::string& password, std::string* dbError) {
    // dbError is set only when the query cannot be prepared or stepped; an unknown name leaves it
    // empty, which lets callers tell a database failure from a refused login.
    Statement st(ctx, sql);
    if (!st.ok()) {
        *dbError = st.error();
        return std::nullopt;
    }
    sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int rc = st.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            *dbError = st.error();
        return std::nullopt;
    }
    // Columns follow the SELECT order every caller's SQL keeps: name, salt, hash, iterations.
    const auto stored = columnText(st.get(), 0);
    const auto salt = columnText(st.get(), 1);
    const auto hash = columnText(st.get(), 2);
    // A row without salt or hash, or with an iteration count no password was ever stored with (one
    // check would keep the connection busy for seconds), never lets anyone in.
    const int64_t iterations = sqlite3_column_int64(st.get(), 3);
    // A NULL iteration count reads as 0 from sqlite3_column_int64 and so falls under the lower
    // bound.
    if (!stored || !salt || !hash || iterations < 1 || iterations > kMaxPasswordIterations)
        return std::nullopt;
    if (!sameDigest(hashHex(password, *salt, static_cast<uint32_t>(iterations)), *hash))
        return std::nullopt;
    // The name is returned as the row holds it.
    return stored;
}

void fnLogon(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Session& s = sessionOf(ctx);
    std::string dbError;
    std::optional<std::string> user;
    // A NULL name or password skips the lookup, leaving user and dbError empty, so the call ends
    // in the login refusal. The name is upper-cased before the lookup, as storeHash stores it; the
    // password is hashed as given, so its case matters.
    if (!isNull(argv[0]) && !isNull(argv[1]))
        user = checkHash(
            ctx,
            "SELECT usuario, salt, hash, iteracoes FROM \"vorta.usuario\" WHERE usuario = ?1 AND ativo = 1",
            upperAscii(textOf(argv[0])), textOf(argv[1]), &dbError);
    // A database error is raised as itself and leaves the session's current user as it was.
    if (!dbError.empty()) {
        resultError(ctx, dbError);
        return;
    }
    if (!user) {
        // A refused login also drops any user logged on earlier in the session.
        s.user.reset();
        resultError(ctx, "ORA-01017: invalid username/password; logon denied");
        return;
    }
    // The session keeps the stored name, upper-cased.
    s.user = upperAscii(*user);
    // Success returns 1; a failure gives only an error, never a value.
    sqlite3_result_int(ctx, 1);
}

void fnSetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Session& s = sessionOf(ctx);
    // Computed before the NULL check; a NULL role gives an empty text, used only in the error
    // message.
    const std::string role = upperAscii(textOf(argv[0]));
    std::string dbError;
    std::optional<std::string> ok;
    // Unlike the logon query, the role query has no ativo condition, so any role row whose hash
    // matches passes.
    if (!isNull(argv[0]) && !isNull(argv[1]))
        ok = checkHash(ctx, "SELECT papel, salt, hash, iteracoes FROM \"vorta.papel\" WHERE papel = ?1", role,
                       textOf(argv[1]), &dbError);
    if (!dbError.empty()) {
        resultError(ctx, dbError);
        return;
    }
    if (!ok) {
        // The refusal names the upper-cased role.
        resultError(ctx, "ORA-01979: missing or invalid password for role '" + role + "'");
        return;
    }
    // Roles accumulate in the session; nothing in this file removes one.
    s.roles.insert(role);
    sqlite3_result_null(ctx);
}

void storeHash(sqlite3_context* ctx, const char* sql, sqlite3_value** argv) {
    // Only a NULL name, an empty name or a NULL password is refused; an empty password is hashed
    // like any other.
    if (isNull(argv[0]) || isNull(argv[1]) || textOf(argv[0]).empty()) {
        resultError(ctx, "ORA-01935: missing user or role name");
        return;
    }
    std::string salt;
    // A fresh salt on every call, so setting the same password twice stores two different hashes.
    randomSaltHex(salt);
    const std::string hash = hashHex(textOf(argv[1]), salt, kPasswordIterations);
    // Upper-cased so fnLogon and fnSetRole, which upper-case the name they look up, find the row.
    const std::string name = upperAscii(textOf(argv[0]));
    Statement st(ctx, sql);
    if (!st.ok()) {
        resultError(ctx, st.error());
        return;
    }
    sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 3, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    // The count is stored in each row and checkHash reads it back from that row, so rows hashed
    // with a different count stay checkable.
    sqlite3_bind_int64(st.get(), 4, kPasswordIterations);
    // The upsert yields no rows, so anything but SQLITE_DONE is an error.
    if (st.step() != SQLITE_DONE)
        resultError(ctx, st.error());
    else
        sqlite3_result_null(ctx);
}

void fnDefineSenha(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A new row takes the table's defaults for columns other than the four bound ones, and fnLogon
    // accepts a user only where ativo is 1; on an existing row only salt, hash and iteracoes
    // change.
    storeHash(ctx,
              "INSERT INTO \"vorta.usuario\" (usuario, salt, hash, iteracoes) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (usuario) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
              "iteracoes = excluded.iteracoes",
              argv);
}

void fnDefineSenhaPapel(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The same upsert on the role table, keyed on papel.
    storeHash(ctx,
              "INSERT INTO \"vorta.papel\" (papel, salt, hash, iteracoes) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (papel) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
              "iteracoes = excluded.iteracoes",
              argv);
}

void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Session& s = sessionOf(ctx);
    // No logged-on user or a NULL company gives 0, not an error.
    if (!s.user || isNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    Statement st(ctx, "SELECT 1 FROM \"vorta.usuario_empresa\" WHERE usuario = ?1 AND codigo_empresa = ?2");
    if (!st.ok()) {
        resultError(ctx, st.error());
        return;
    }
    sqlite3_bind_text(st.get(), 1, s.user->data(), static_cast<int>(s.user->size()), SQLITE_TRANSIENT);
    // The company argument is bound with its own type, so it is compared under SQLite's usual type
    // rules.
    sqlite3_bind_value(st.get(), 2, argv[0]);
    const int rc = st.step();
    // A row means permission (1), no row means none (0); only a step failure becomes an error.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
    else
        resultError(ctx, st.error());
}

// ---- error messages and posting inconsistencies --------------------------------------------------

void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL in, NULL out.
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Takes the first pattern found inside the raw text ignoring case (SQLite's lower() folds
    // ASCII letters only), lowest prioridade first, then lowest id; empty patterns are skipped.
    // E.g. "ORA-00001: unique constraint" with patterns "unique" at priority 2 and "ora-00001" at
    // priority 1 gives the priority-1 message.
    Statement st(ctx, "SELECT mensagem FROM \"vorta.mensagem_erro\" "
                      "WHERE padrao <> '' AND instr(lower(?1), lower(padrao)) > 0 "
                      "ORDER BY prioridade, id_mensagem_erro LIMIT 1");
    if (!st.ok()) { // no message table: the raw text is the message
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    sqlite3_bind_value(st.get(), 1, argv[0]);
    // No matching pattern returns the raw text unchanged.
    if (st.step() == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st.get(), 0));
    else
        sqlite3_result_value(ctx, argv[0]);
}

void fnRegistraInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Each argument is copied into a HeldValue because SQLite's argument values are valid only
    // during this call; the copies wait in the session until fnGravaInconsistencia writes them or
    // fnZeraInconsistencia drops them.
    std::vector<HeldValue> row;
    for (int i = 0; i < argc; ++i)
        row.push_back(HeldValue::of(argv[i]));
    sessionOf(ctx).pendingInconsistencies.push_back(std::move(row));
    sqlite3_result_null(ctx);
}

void fnFalhaContabilizacao(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Always ends in an error, never a value; a NULL text is replaced by a fixed description after
    // the prefix.
    resultError(ctx, "CTB_ONLINE: " +
                         (isNull(argv[0]) ? std::string("falha na contabilizacao") : textOf(argv[0])));
}

void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    Session& s = sessionOf(ctx);
    for (const auto& row : s.pendingInconsistencies) {
        // Asking for the same SQL on each row gets the cached statement back, since the previous
        // row's Statement returned it when destroyed.
        Statement st(ctx, "INSERT INTO \"vorta_fis.inconsistencia_contabilizacao\" "
                          "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!st.ok()) {
            resultError(ctx, st.error());
            return;
        }
        // The held values bind to ?1, ?2, ... in the order registra_inconsistencia received them.
        for (size_t i = 0; i < row.size(); ++i)
            row[i].bind(st.get(), static_cast<int>(i + 1));
        // On a failure the function returns before clearing, so the whole queue stays, rows
        // already inserted by this call included.
        if (st.step() != SQLITE_DONE) {
            resultError(ctx, st.error());
            return;
        }
    }
    // The queue is emptied only after every row is written.
    s.pendingInconsistencies.clear();
    sqlite3_result_null(ctx);
}

void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    // Drops the queued rows without writing them.
    sessionOf(ctx).pendingInconsistencies.clear();
    sqlite3_result_null(ctx);
}

// ---- titles, bank accounts, indexes, advances ---------------------------------------------------

// (key, date) routines: NULL key or date gives NULL; ?1 the key, ?2 the end of the date's day (what
// happened "at" a day counts), or its start for balances "before" the day.
void keyDateQuery(sqlite3_context* ctx, sqlite3_value** argv, const char* sql,
                  double (*bound)(double) = dayEnd) {
    // Both key and date must be non-NULL.
    if (resultNullOnNullArgument(ctx, 2, argv))
        return;
    // dateArgument has already set the error when the date cannot be read.
    const auto date = dateArgument(ctx, argv[1]);
    if (!date)
        return;
    // With dayEnd, a date at any hour of day D gives the midnight starting D+1, so "data < ?2"
    // takes in all of D; dayStart gives D's own midnight and leaves D out.
    const double limit = bound(*date);
    resultOfQuery(ctx, sql, [&](sqlite3_stmt* st) {
        // The key is bound with its own type; the limit is bound as a real julian day and compared
        // numerically with the tables' data columns.
        sqlite3_bind_value(st, 1, argv[0]);
        sqlite3_bind_double(st, 2, limit);
    });
}

void fnValorAbertoReceber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Title value minus receipts, invoice receipts and write-offs dated up to the end of the day.
    // E.g. a title of 100 with a receipt of 30 that day and a write-off of 10 the next day gives
    // 70. An unknown title gives no row and so NULL.
    keyDateQuery(ctx, argv,
                 "SELECT t.valor"
                 " - coalesce((SELECT total(r.valor_bruto) FROM \"vorta_fin.recebimento_titulo\" r"
                 "   WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber AND r.data < ?2), 0)"
                 " - coalesce((SELECT total(f.valor_bruto) FROM \"vorta_fin.recebimento_fatura\" f"
                 "   WHERE f.sequencial_titulo_receber = t.sequencial_titulo_receber AND f.data < ?2), 0)"
                 " - coalesce((SELECT total(b.valor) FROM \"vorta_fin.baixa_titulo_receber\" b"
                 "   WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber AND b.data < ?2), 0)"
                 " FROM \"vorta_fin.titulo_receber\" t WHERE t.sequencial_titulo_receber = ?1");
}

void fnValorAbertoPagar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The payable side: title value minus payments, invoice payments and write-offs dated up to
    // the end of the day.
    keyDateQuery(ctx, argv,
                 "SELECT t.valor"
                 " - coalesce((SELECT total(p.valor_bruto) FROM \"vorta_fin.pagamento_titulo\" p"
                 "   WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data < ?2), 0)"
                 " - coalesce((SELECT total(f.valor_bruto) FROM \"vorta_fin.pagamento_fatura\" f"
                 "   WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND f.data < ?2), 0)"
                 " - coalesce((SELECT total(b.valor) FROM \"vorta_fin.baixa_titulo_pagar\" b"
                 "   WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND b.data < ?2), 0)"
                 " FROM \"vorta_fin.titulo_pagar\" t WHERE t.sequencial_titulo_pagar = ?1");
}

void fnSaldoAnterior(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Uses dayStart, so movements on the day itself are left out. E.g. saldo_inicial 500 with
    // credits of 200 and debits of 50 before that day gives 650; with no movements sum() gives
    // NULL and coalesce leaves the initial balance.
    keyDateQuery(ctx, argv,
                 "SELECT c.saldo_inicial + coalesce((SELECT sum(s.valor_credito) - sum(s.valor_debito)"
                 " FROM \"vorta_fin.saldo_conta\" s"
                 " WHERE s.sequencial_conta_corrente = c.sequencial_conta_corrente AND s.data < ?2), 0)"
                 " FROM \"vorta_fin.conta_corrente\" c WHERE c.sequencial_conta_corrente = ?1",
                 dayStart);
}

void fnValorIndice(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The latest index value dated on or before the given day; none gives NULL.
    keyDateQuery(ctx, argv,
                 "SELECT valor FROM \"vorta_fin.valor_indice\" WHERE codigo_indice = ?1 AND data < ?2"
                 " ORDER BY data DESC LIMIT 1");
}

void fnValorCompensacaoAdiantamento(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // total() yields 0.0 when nothing matches, so an advance with no compensations gives 0, not
    // NULL.
    keyDateQuery(ctx, argv,
                 "SELECT total(valor) FROM \"vorta_fin.compensacao_adiantamento\""
                 " WHERE sequencial_titulo_pagar = ?1 AND data < ?2");
}

void fnValorRessarcimento(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Each reimbursing receivable issued before the bound adds its value minus its open amount.
    // The open amount comes from calling, inside the query, the receivable valor_aberto routine
    // registered in this file, with ?2 - 1, one day before the bound.
    keyDateQuery(
        ctx, argv,
        "SELECT total(tr.valor - \"vorta_fin.pkg_titulo_receber.valor_aberto\"(tr.sequencial_titulo_receber, "
        "?2 - 1))"
        " FROM \"vorta_fin.adiantamento_resarcimento\" ar"
        " JOIN \"vorta_fin.titulo_receber\" tr ON tr.sequencial_titulo_receber = ar.sequencial_titulo_receber"
        " WHERE ar.id_adiantamento_fornecedor = ?1 AND tr.data_emissao < ?2");
}

// ---- stock ---------------------------------------------------------------------------------------

// The result of a stock routine: the answer kept for `key` when there is one, else what `read` gives
// (kept when there is a key). `read` returns nullopt after setting the function's error.
template <typename Read>
void resultOfStock(sqlite3_context* ctx, const std::optional<StockKey>& key, Read read) {
    // Kept answers are looked up per connection handle as well as per key.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    StockMemo& memo = sessionOf(ctx).stock;
    if (key) {
        // A kept answer is returned without touching the tables.
        if (const HeldValue* kept = memo.find(db, *key)) {
            kept->result(ctx);
            return;
        }
    }
    const std::optional<HeldValue> answer = read();
    // read() has already set the error; nothing is kept.
    if (!answer)
        return;
    // Only answers with a key are kept, so calls with non-integer codes read the tables every
    // time.
    if (key)
        memo.keep(db, *key, *answer);
    answer->result(ctx);
}

void fnEstoqueAtualAlmoxarifado(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Material, warehouse and date must all be non-NULL.
    if (resultNullOnNullArgument(ctx, 3, argv))
        return;
    const auto date = dateArgument(ctx, argv[2]);
    if (!date)
        return;
    const double end = dayEnd(*date);
    // The key is built from material and warehouse, with no company; any code that is not an
    // integer gives no key.
    const auto key = stockKey(StockKey::WarehouseWeight, argv[0], argv[1], nullptr, end);
    resultOfStock(ctx, key, [&]() -> std::optional<HeldValue> {
        // Entries ('E') add their weight; every other type, NULL included, subtracts it: entries
        // of 10 and 4 and an exit of 3 give 11.
        Statement st(
            ctx,
            "SELECT total(CASE tipo WHEN 'E' THEN peso ELSE -peso END) FROM \"vorta_mat.movimento_estoque\""
            " WHERE codigo_material = ?1 AND codigo_almoxarifado = ?2 AND data < ?3");
        if (!st.ok()) {
            resultError(ctx, st.error());
            return std::nullopt;
        }
        sqlite3_bind_value(st.get(), 1, argv[0]);
        sqlite3_bind_value(st.get(), 2, argv[1]);
        sqlite3_bind_double(st.get(), 3, end);
        // An aggregate without GROUP BY gives one row, so anything other than SQLITE_ROW is an
        // error.
        if (st.step() != SQLITE_ROW) {
            resultError(ctx, st.error());
            return std::nullopt;
        }
        HeldValue total; // total() is always a real number
        total.type = SQLITE_FLOAT;
        // The real total is normalized as resultOfQuery normalizes reals.
        total.d = normalizeDecimal(sqlite3_column_double(st.get(), 0));
        return total;
    });
}

// Perpetual weighted average cost per stock unit over the company's warehouses: each entry adds its
// weight and cost, each exit takes weight out at the average of the moment.
std::optional<HeldValue> readAverageCost(sqlite3_context* ctx, sqlite3_value* material,
                                         sqlite3_value* company, double end) {
    // Ordered by date, then id, so movements of one day are applied in id order, which decides the
    // average when entries and exits share a day.
    Statement st(ctx, "SELECT tipo, peso, valor FROM \"vorta_mat.movimento_estoque\""
                      " WHERE codigo_material = ?1 AND codigo_empresa = ?2 AND data < ?3"
                      " ORDER BY data, id_movimento_estoque");
    if (!st.ok()) {
        resultError(ctx, st.error());
        return std::nullopt;
    }
    sqlite3_bind_value(st.get(), 1, material);
    sqlite3_bind_value(st.get(), 2, company);
    sqlite3_bind_double(st.get(), 3, end);
    // weight and value are the stock on hand; average stays empty until an entry brings the weight
    // above zero.
    double weight = 0, value = 0;
    std::optional<double> average;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        // A movement without a type counts as an exit, as in the warehouse weight above.
        const unsigned char* tipo = sqlite3_column_text(st.get(), 0);
        // Only the exact text 'E' is an entry.
        const bool entry = tipo && std::string_view(reinterpret_cast<const char*>(tipo)) == "E";
        const double w = sqlite3_column_double(st.get(), 1);
        // Trace: in 10 kg worth 100 gives an average of 10; in 10 kg worth 200 gives 20 kg, 300,
        // average 15; out 5 kg gives 15 kg, 225, average still 15; in 5 kg worth 100 gives 20 kg,
        // 325, average 16.25.
        if (entry) {
            weight += w;
            value += sqlite3_column_double(st.get(), 2);
            if (weight > 0)
                average = value / weight;
        } else if (average) {
            weight -= w;
            // Value leaves at the current average, so exits never move the average; only entries
            // do.
            value -= *average * w;
            if (weight <= 0) { // stock ran out: the next entry starts afresh, the last average stays
                weight = 0;
                value = 0;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        resultError(ctx, st.error());
        return std::nullopt;
    }
    HeldValue cost; // NULL while nothing ever came in
    if (average) {
        cost.type = SQLITE_FLOAT;
        cost.d = normalizeDecimal(*average);
    }
    return cost;
}

void fnCustoMedio(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Arguments are material, date and company, in that order; all three must be non-NULL.
    if (resultNullOnNullArgument(ctx, 3, argv))
        return;
    const auto date = dateArgument(ctx, argv[1]);
    if (!date)
        return;
    const double end = dayEnd(*date);
    // The key is built from material and company, with no warehouse.
    const auto key = stockKey(StockKey::AverageCost, argv[0], nullptr, argv[2], end);
    resultOfStock(ctx, key, [&] { return readAverageCost(ctx, argv[0], argv[2], end); });
}

// The quantity in the material's stock unit: as it is when no unit is given or the unit is the
// stock unit, else times the unit's factor (the material's own before the general one). The answer of
// the query for one material and unit is kept in the session while the database does not change;
// the multiplication is SQLite's, as the query would make it.
constexpr const char* kConversionSql =
    "SELECT CASE"
    " WHEN ?3 IS NULL OR upper(trim(?3)) = (SELECT upper(trim(m.unidade_estoque))"
    "      FROM \"vorta_mat.material\" m WHERE m.codigo_material = ?1) THEN ?2"
    " ELSE ?2 * (SELECT c.fator FROM \"vorta_mat.conversao_unidade\" c"
    "      WHERE (c.codigo_material = ?1 OR c.codigo_material IS NULL) AND c.unidade = trim(?3)"
    "      ORDER BY c.codigo_material IS NULL LIMIT 1) END";

// What the query above finds for a material and unit without the quantity: 1 for the stock unit (or
// no unit), else the factor, or NULL.
constexpr const char* kConversionLookupSql =
    "SELECT ?2 IS NULL OR coalesce(upper(trim(?2)) = (SELECT upper(trim(m.unidade_estoque))"
    "      FROM \"vorta_mat.material\" m WHERE m.codigo_material = ?1), 0),"
    " (SELECT c.fator FROM \"vorta_mat.conversao_unidade\" c"
    "      WHERE (c.codigo_material = ?1 OR c.codigo_material IS NULL) AND c.unidade = trim(?2)"
    "      ORDER BY c.codigo_material IS NULL LIMIT 1)";

bool isNumber(int type) {
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A number as the function's result; a real one on its decimal value, as resultOfQuery gives it.
void resultNumberValue(sqlite3_context* ctx, sqlite3_value* v) {
    // Gives the kept-lookup path the same result type and rounding as the query path through
    // resultOfQuery.
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        sqlite3_result_double(ctx, normalizeDecimal(sqlite3_value_double(v)));
    else
        sqlite3_result_value(ctx, v);
}

// quantity * factor with SQLite's arithmetic: integers stay integers unless the product overflows.
void resultProduct(sqlite3_context* ctx, sqlite3_value* quantity, const HeldValue& factor) {
    // A missing factor gives NULL, as multiplying by an empty subquery does in the query.
    if (factor.type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Two integers stay an integer: 3 times 4 gives the integer 12.
    if (sqlite3_value_type(quantity) == SQLITE_INTEGER && factor.type == SQLITE_INTEGER) {
        int64_t product = 0;
        // On int64 overflow the product falls through to the real computation below.
        if (!__builtin_mul_overflow(sqlite3_value_int64(quantity), factor.i, &product)) {
            sqlite3_result_int64(ctx, product);
            return;
        }
    }
    const double q = sqlite3_value_double(quantity);
    const double f = factor.type == SQLITE_INTEGER ? static_cast<double>(factor.i) : factor.d;
    const double product = q * f;
    // A NaN product, such as an infinite quantity times a factor of 0, gives NULL.
    if (std::isnan(product))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, normalizeDecimal(product));
}

void fnQuantidadeConvertida(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL quantity makes both branches of the query NULL, so no lookup is needed.
    if (isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Kept lookups only for what they can answer exactly: a whole material code, a unit as text, a
    // quantity that is a number and a factor that is a number or none.
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER || !isNumber(sqlite3_value_type(argv[1])) ||
        sqlite3_value_type(argv[2]) != SQLITE_TEXT) {
        // Arguments the kept lookup does not cover (a material that is not an integer, a quantity
        // that is not a number, a unit that is not text, NULL included) run the full query every
        // time.
        resultOfQuery(ctx, kConversionSql, [&](sqlite3_stmt* st) {
            sqlite3_bind_value(st, 1, argv[0]);
            sqlite3_bind_value(st, 2, argv[1]);
            sqlite3_bind_value(st, 3, argv[2]);
        });
        return;
    }
    ConversionMemo& memo = sessionOf(ctx).conversions;
    const int64_t material = sqlite3_value_int64(argv[0]);
    // A view into the argument's text, valid only during this call; keep() below stores an owned
    // copy.
    const std::string_view unit(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])),
                                static_cast<size_t>(sqlite3_value_bytes(argv[2])));
    const ConversionFound* found =
        memo.find(sqlite3_context_db_handle(ctx), ConversionKeyView{material, unit});
    // Holds a fresh lookup; found may point at it until the function returns.
    ConversionFound looked;
    if (!found) {
        Statement st(ctx, kConversionLookupSql);
        if (!st.ok()) {
            resultError(ctx, st.error());
            return;
        }
        // The material is known to be an integer here, so it is bound as one.
        sqlite3_bind_int64(st.get(), 1, material);
        sqlite3_bind_value(st.get(), 2, argv[2]);
        if (st.step() != SQLITE_ROW) {
            resultError(ctx, st.error());
            return;
        }
        // The first column is 1 when the trimmed unit equals the stock unit ignoring case, else 0;
        // through coalesce it is also 0 when the material does not exist.
        looked.stockUnit = sqlite3_column_int(st.get(), 0) != 0;
        looked.factor = HeldValue::of(sqlite3_column_value(st.get(), 1));
        // The factor's type matters only when the unit is not the stock unit, since a stock-unit
        // result never uses it.
        if (!looked.stockUnit && looked.factor.type != SQLITE_NULL && !isNumber(looked.factor.type)) {
            // A factor kept as text or bytes: the query multiplies it as SQLite does.
            resultOfQuery(ctx, kConversionSql, [&](sqlite3_stmt* q) {
                sqlite3_bind_value(q, 1, argv[0]);
                sqlite3_bind_value(q, 2, argv[1]);
                sqlite3_bind_value(q, 3, argv[2]);
            });
            return;
        }
        // The lookup is kept without the quantity, so later calls for the same material and unit
        // reuse it whatever the quantity.
        memo.keep(sqlite3_context_db_handle(ctx), ConversionKey{material, std::string(unit)}, looked);
        found = &looked;
    }
    // The stock unit passes the quantity through; any other unit multiplies it by the factor.
    if (found->stockUnit)
        resultNumberValue(ctx, argv[1]);
    else
        resultProduct(ctx, argv[1], found->factor);
}

// One entry of the registration table: the SQL function name, its fixed argument count and the
// callback.
struct Routine {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

int registerRoutines(sqlite3* db, Session* session) {
    // The names contain dots, so SQL must quote them as identifiers, as fnValorRessarcimento's
    // query does.
    const Routine routines[] = {
        {"vorta.pkg_vorta.set_empresa", 1, guarded<fnSetEmpresa>},
        {"vorta.set_nls_parameters", 0, guarded<fnSetNls>},
        {"vorta.logon", 2, guarded<fnLogon>},
        {"vorta.set_role", 2, guarded<fnSetRole>},
        {"vorta.define_senha", 2, guarded<fnDefineSenha>},
        {"vorta.define_senha_papel", 2, guarded<fnDefineSenhaPapel>},
        {"vorta.permissao_empresa", 1, guarded<fnPermissaoEmpresa>},
        {"vorta.pkg_erro.mensagem_erro", 1, guarded<fnMensagemErro>},
        {"vorta_fis.pkg_inconsistencia_contabil.registra_inconsistencia", 6,
         guarded<fnRegistraInconsistencia>},
        {"vorta_fis.pkg_inconsistencia_contabil.falha_contabilizacao", 1, guarded<fnFalhaContabilizacao>},
        {"vorta_fis.pkg_inconsistencia_contabil.grava_inconsistencia", 0, guarded<fnGravaInconsistencia>},
        {"vorta_fis.pkg_inconsistencia_contabil.zera_inconsistencia", 0, guarded<fnZeraInconsistencia>},
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 2, guarded<fnValorAbertoReceber>},
        {"vorta_fin.pkg_titulo_pagar.valor_aberto", 2, guarded<fnValorAbertoPagar>},
        {"vorta_fin.saldo_anterior", 2, guarded<fnSaldoAnterior>},
        {"vorta_fin.valor_indice", 2, guarded<fnValorIndice>},
        {"vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento", 2,
         guarded<fnValorCompensacaoAdiantamento>},
        {"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento", 2, guarded<fnValorRessarcimento>},
        {"vorta_mat.estoque_atual_almoxarifado", 3, guarded<fnEstoqueAtualAlmoxarifado>},
        {"vorta_mat.custo_medio", 3, guarded<fnCustoMedio>},
        {"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida", 3, guarded<fnQuantidadeConvertida>},
    };
    for (const Routine& r : routines) {
        // Each routine gets the session as user data and no destructor, so none of these
        // registrations frees it.
        const int rc = sqlite3_create_function_v2(db, r.name, r.args, SQLITE_UTF8, session, r.fn, nullptr,
                                                  nullptr, nullptr);
        // Stops at the first failure; routines registered before it stay registered.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// The session owner: registered last with the destructor that frees the session when the
// connection closes. Its presence also tells that a connection is already installed.
int registerSessionOwner(sqlite3* db, Session* session) {
    // SQLite runs the destructor when this function is replaced or deleted, or when the connection
    // closes, freeing the session all routines share; it is the only registration here that
    // carries one.
    return sqlite3_create_function_v2(db, "vorta.pkg_vorta.get_empresa", 0, SQLITE_UTF8, session,
                                      guarded<fnGetEmpresa>, nullptr, nullptr,
                                      [](void* p) { delete static_cast<Session*>(p); });
}

} // namespace vorta::server
