// The demo database: deterministic content, volume following the scale, every special case the two
// statements look for present, and no half-written file on failure.
#include "demodata.h"
#include "vorta_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using ctb::demo::DemoOptions;
using ctb::demo::writeDemoDatabase;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    // Creates a uniquely named folder. mkdtemp replaces the trailing XXXXXX of the pattern in
    // place, which is why the pattern is a mutable string, and it creates the folder for its owner
    // only. A failure throws, so no test runs without a folder of its own.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "ctb-demo-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Uses the error_code overloads, so the destructor never throws, even when the folder is
    // already gone. The folder's own bits are reset to full owner rights before remove_all walks
    // it; subfolders keep their own bits.
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    // Builds a path inside the folder without creating anything there.
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }
    // Lists the names of the folder's direct entries, hidden ones included. The order is whatever
    // the file system yields, so callers either count the names or sort them first.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    // Set once by the constructor and never changed, so every path handed out lies under it.
    fs::path path_;
};

// A read-only connection with the server objects installed, logged on as the demo user.
class Db {
public:
    // Opens the file read-only, so no check can change the generated database. It then installs
    // the server objects that the statements call, such as logon, balances and open values. An
    // installation message allocated by the library is copied before it is freed, and the copy is
    // thrown.
    explicit Db(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        char* msg = nullptr;
        if (vorta_sqlite_install(db_, &msg) != SQLITE_OK) {
            std::string text = msg ? msg : "install failed";
            sqlite3_free(msg);
            throw std::runtime_error(text);
        }
    }
    // Closes the handle. Copying is deleted so that two owners never close the same handle.
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // First column of the first row as a number (0 when no row or NULL); throws on an SQL error.
    double number(const std::string& sql) {
        // Stays 0 when the statement returns no row, for example when a HAVING clause filters out
        // its only group. sqlite3_column_double also yields 0.0 for a NULL.
        double v = 0;
        // Reads the first row only: the callback returns false, which makes each stop stepping.
        each(sql, [&](sqlite3_stmt* st) {
            v = sqlite3_column_double(st, 0);
            return false;
        });
        return v;
    }

    // Prepares the statement and hands each row to the callback until the callback returns false
    // or the rows run out; the statement is finalized on every path. The callback gets the live
    // statement, so the column values it reads are valid only during that call.
    template <typename F> void each(const std::string& sql, F&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        int rc;
        // After a break, rc is still SQLITE_ROW, which counts as success below. Only a step that
        // ends with neither ROW nor DONE is an error.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (!row(st))
                break;
        const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
        // The message is read before sqlite3_finalize, so it still describes the failing step.
        const std::string err = failed ? sqlite3_errmsg(db_) : "";
        sqlite3_finalize(st);
        if (failed)
            throw std::runtime_error(err + " in: " + sql);
    }

    // Table names here contain dots, so they are quoted as one identifier. count(*) comes back
    // through number as a double and is cast back to an integer.
    std::int64_t count(const std::string& table) {
        return static_cast<std::int64_t>(number("SELECT count(*) FROM \"" + table + "\""));
    }

    // FNV-1a over every row of every table, tables by name, rows in key order. The users' and roles'
    // salts and hashes are fresh random values on every run and are left out.
    std::map<std::string, std::uint64_t> digests() {
        // Collects every table by name in sorted order, skipping sqlite's internal ones, so the
        // map below gets one entry per user table.
        std::vector<std::string> tables;
        each("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name",
             [&](sqlite3_stmt* st) {
                 tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                 return true;
             });
        std::map<std::string, std::uint64_t> out;
        for (const std::string& t : tables) {
            // All columns by default. For the two account tables only the columns that repeat from
            // run to run are hashed.
            std::string columns = "*";
            if (t == "vorta.usuario")
                columns = "usuario, iteracoes, ativo, nome";
            else if (t == "vorta.papel")
                columns = "papel, iteracoes";
            // The standard 64-bit FNV-1a starting value. Each byte is XORed in and then multiplied
            // by the FNV prime in mix.
            std::uint64_t h = 1469598103934665603ULL;
            auto mix = [&](const void* data, std::size_t n) {
                const auto* p = static_cast<const unsigned char*>(data);
                for (std::size_t i = 0; i < n; ++i)
                    h = (h ^ p[i]) * 1099511628211ULL;
            };
            // ORDER BY rowid fixes the row order, so two files with equal rows inserted in equal
            // order give equal digests.
            each("SELECT " + columns + " FROM \"" + t + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const int type = sqlite3_column_type(st, c);
                    // The storage type is hashed before the bytes. A NULL and an empty text, both
                    // zero bytes long, therefore differ, and so do the integer 5 and the text '5',
                    // which read as the same bytes.
                    mix(&type, sizeof type);
                    const void* blob = sqlite3_column_blob(st, c);
                    // column_blob is called before column_bytes, the order the library needs for
                    // the length to match the bytes returned. A NULL gives a null pointer and zero
                    // bytes, so mix reads nothing.
                    mix(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                }
                return true;
            });
            // One digest per table. An empty table keeps the starting value.
            out[t] = h;
        }
        return out;
    }

    // The raw handle, for tests that bind parameters, which each does not support.
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Writes a database into the folder and turns a false result into an exception carrying the
// writer's message. Callers can then build a Db from the result in one expression.
fs::path writeOrFail(const TempFolder& folder, const std::string& name, const DemoOptions& options) {
    const fs::path path = folder / name;
    std::string error;
    if (!writeDemoDatabase(path.string(), options, &error))
        throw std::runtime_error("demo database not written: " + error);
    return path;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// One default demo database shared by the content tests.
// ------------------------------------------------------------------------------------------------

class DemoContent : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The default-options database is written a single
    // time, and every DemoContent test opens it read-only. The objects are on the heap because
    // they must outlive these static hooks.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        path_ = new fs::path(writeOrFail(*folder_, "demo.db", DemoOptions{}));
    }
    // Deletes the path before the folder. The folder's destructor removes the database file along
    // with the folder.
    static void TearDownTestSuite() {
        delete path_;
        delete folder_;
    }
    static TempFolder* folder_;
    static fs::path* path_;
};
TempFolder* DemoContent::folder_ = nullptr;
fs::path* DemoContent::path_ = nullptr;

// ------------------------------------------------------------------------------------------------
// Every line source of both statements finds rows, including the special cases they single out.
// Each query counts the rows of one case; the product of counts when a case needs several kinds.
// ------------------------------------------------------------------------------------------------

namespace {

// One check: a short description for the failure trace and a statement whose first column is the
// number to test.
struct SpecialCase {
    const char* what;
    const char* sql;
};

// Expands D("2026-12-31") to julianday('2026-12-31') by joining adjacent literals. The raw strings
// close around each use, so the statements compare the date columns with day numbers.
#define D(day) "julianday('" day "')"
// Each entry must yield a number above zero. A product of counts is zero when any one kind is
// missing: 3 directly applied materials times 0 consumption materials gives 0 and fails. HAVING
// turns a partial match into no row at all. Two distinct companies give 2, but a single company
// gives no row, which Db::number reports as 0.
const SpecialCase kSpecialCases[] = {
    // Income statement: stock, purchases, sales.
    {"stock valued in warehouses 4 and 8 of company 1",
     R"(SELECT count(*) FROM "vorta_mat.almoxarifado" al
          JOIN "vorta_mat.estoque" es ON es.codigo_almoxarifado = al.codigo_almoxarifado
          JOIN "vorta_mat.material" m ON m.codigo_material = es.codigo_material
         WHERE al.codigo_almoxarifado IN (4, 8) AND al.codigo_empresa = 1 AND m.tipo_material = 'P'
           AND m.aplicacao_direta <> 1
           AND "vorta_mat.estoque_atual_almoxarifado"(m.codigo_material, al.codigo_almoxarifado, )" D(
         "2025-12-31") R"() > 0
           AND "vorta_mat.estoque_atual_almoxarifado"(m.codigo_material, al.codigo_almoxarifado, )" D("2026-"
                                                                                                      "12-31") R"() > 0
           AND (SELECT quantidade FROM "vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual"(
                    al.codigo_empresa, al.codigo_almoxarifado, m.codigo_material, )" D("2026-06-30") R"()) > 0
           AND "vorta_mat.custo_medio"(m.codigo_material, )" D("2026-12-31") R"(, 1) > 0)"},
    {"stock in warehouses the statements leave out",
     R"(SELECT count(*) FROM "vorta_mat.estoque" es
         WHERE es.codigo_almoxarifado NOT IN (4, 8)
           AND "vorta_mat.estoque_atual_almoxarifado"(es.codigo_material, es.codigo_almoxarifado, )" D(
         "2026-12-31") R"() > 0)"},
    {"directly applied and consumption materials",
     R"(SELECT (SELECT count(*) FROM "vorta_mat.material" WHERE aplicacao_direta = 1)
             * (SELECT count(*) FROM "vorta_mat.material" WHERE tipo_material <> 'P'))"},
    {"a stocked product with no sales product row",
     R"(SELECT count(*) FROM "vorta_mat.material" m
         WHERE m.tipo_material = 'P' AND m.aplicacao_direta = 0
           AND NOT EXISTS (SELECT 1 FROM "vorta_ven.produto" pr WHERE pr.codigo_material = m.codigo_material)
           AND EXISTS (SELECT 1 FROM "vorta_mat.estoque" es
                        WHERE es.codigo_material = m.codigo_material AND es.codigo_almoxarifado IN (4, 8)))"},
    {"closed purchase notes of company 1 with titles split to account 57",
     R"(SELECT count(*) FROM "vorta_mat.nota_entrada" n
          JOIN "vorta_mat.item_entrada" i ON i.sequencial_nota_entrada = n.sequencial_nota_entrada
          JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_nota_entrada = n.sequencial_nota_entrada
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         WHERE ctp.codigo_empenho = 57 AND n.situacao = 'F' AND n.codigo_empresa = 1
           AND n.data_entrada BETWEEN )" D("2026-01-01") " AND " D("2026-12-31") R"(
           AND "vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida"(i.codigo_material, i.quantidade,
                                                                             i.unidade_entrada) > i.quantidade)"},
    {"purchase notes not closed yet",
     R"(SELECT count(*) FROM "vorta_mat.nota_entrada" WHERE situacao <> 'F')"},
    {"a purchase title split between account 57 and an expense",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" t
         WHERE t.origem = 'M'
           AND EXISTS (SELECT 1 FROM "vorta_fin.custo_titulo_pagar" c WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND c.codigo_empenho = 57)
           AND EXISTS (SELECT 1 FROM "vorta_fin.custo_titulo_pagar" c WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND c.codigo_empenho <> 57))"},
    {"sales titles of issued notes with invoice items, for both companies",
     R"(SELECT count(DISTINCT t.codigo_empresa) FROM "vorta_fin.titulo_receber" t
          JOIN "vorta_fin.relacionamento_titulo_receber" rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          JOIN "vorta_mat.nota_saida" ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida
          JOIN "vorta_nfe.nota_fiscal" nfe ON nfe.id_nota_fiscal = ns.id_nota_fiscal
          JOIN "vorta_nfe.item_nota" inf ON inf.id_nota_fiscal = nfe.id_nota_fiscal
         WHERE ns.situacao = 'I' AND t.origem = 'F' AND inf.quantidade > inf.quantidade_volumes
         HAVING count(DISTINCT t.codigo_empresa) = 2)"},
    {"sales titles without an exit note",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t
         WHERE t.origem = 'F' AND t.codigo_empresa = 1 AND NOT EXISTS (
               SELECT 1 FROM "vorta_fin.relacionamento_titulo_receber" rt WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber))"},
    {"cancelled exit notes with their titles",
     R"(SELECT count(*) FROM "vorta_mat.nota_saida" ns
          JOIN "vorta_fin.relacionamento_titulo_receber" rt ON rt.sequencial_nota_saida = ns.sequencial_nota_saida
         WHERE ns.situacao = 'C')"},
    // Income statement: adjustments to the gross profit.
    {"sales returns of company 1 in the period",
     R"(SELECT count(*) FROM "vorta_ven.boletim_ocorrencia_dev" b
          JOIN "vorta_fin.cliente" c ON c.codigo_cliente = b.codigo_cliente
          JOIN "vorta_mat.nota_entrada" ne ON ne.sequencial_nota_entrada = b.sequencial_nota_entrada
         WHERE ne.codigo_empresa = 1 AND ne.data_entrada BETWEEN )" D("2026-01-01") " AND " D("2026-12-31")},
    {"purchase returns on issued exit notes",
     R"(SELECT count(*) FROM "vorta_mat.nota_devolucao" d
          JOIN "vorta_mat.nota_saida" ns ON ns.sequencial_nota_saida = d.sequencial_nota_saida
         WHERE ns.situacao = 'I' AND ns.data_emissao BETWEEN )" D("2026-01-01") " AND " D("2026-12-31")},
    {"cancellation write-offs of sales titles on issued notes",
     R"(SELECT count(*) FROM "vorta_fin.recebimento_fatura" r
          JOIN "vorta_fin.titulo_receber" t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
          JOIN "vorta_fin.tipo_baixa" tb ON tb.codigo_tipo_baixa = r.codigo_tipo_baixa
          JOIN "vorta_fin.relacionamento_titulo_receber" rt ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          JOIN "vorta_mat.nota_saida" ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida
         WHERE tb.tipo <> 'V' AND t.origem IN ('F', 'O', 'D') AND ns.situacao = 'I' AND t.codigo_empresa = 1)"},
    {"rebates and commercial-agreement rebates",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.instrucao_titulo" i
                  JOIN "vorta_fin.instrucao_cobranca" ic ON ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
                 WHERE ic.campo_modificacao = 'A' AND ic.tipo_modificacao = 'A' AND ic.codigo_instrucao_cobranca NOT IN (12, 36)
                   AND to_number(i.complemento) > 0)
             * (SELECT count(*) FROM "vorta_fin.instrucao_titulo" WHERE codigo_instrucao_cobranca = 36))"},
    {"title receipts with discount and with interest",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.recebimento_titulo" WHERE desconto1 > 0)
             * (SELECT count(*) FROM "vorta_fin.recebimento_titulo" WHERE acrescimo1 > 0))"},
    {"receipts made from unidentified credits",
     R"(SELECT count(*) FROM "vorta_fin.recebimento_titulo" r
          JOIN "vorta_fin.credito_identificado" cid ON cid.id_recebimento_titulo = r.id_recebimento_titulo
          JOIN "vorta_fin.credito_indefinido" ci ON ci.id_credito_indefinido = cid.id_credito_indefinido
          JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
         WHERE r.sequencial_movimento_bancario = m.sequencial_movimento_bancario)"},
    {"sundry revenue titles of company 1 with their client, collection kind and account",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t
          JOIN "vorta_fin.cliente" c ON c.codigo_cliente = t.codigo_cliente
          JOIN "vorta_fin.especie_cobranca" es ON es.id_especie_cobranca = t.id_especie_cobranca
          JOIN "vorta_fis.conta_contabil" e ON e.conta = t.codigo_empenho
         WHERE origem = 'D' AND codigo_empresa = 1
           AND data_emissao BETWEEN )" D("2026-01-01") " AND " D("2026-12-31")},
    {"supplier payments with discount and with interest",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.pagamento_titulo" pg
                  JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
                  JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                 WHERE ctp.codigo_empenho = 57 AND t.origem <> 'A' AND pg.desconto1 > 0)
             * (SELECT count(*) FROM "vorta_fin.pagamento_titulo" pg
                  JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
                  JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                 WHERE ctp.codigo_empenho = 57 AND t.origem <> 'A' AND pg.acrescimo1 > 0))"},
    {"cancelled supplier invoices, apart from return-note rebates",
     R"(SELECT count(*) FROM "vorta_fin.pagamento_fatura" pg
          JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_fin.tipo_baixa" tb ON tb.codigo_tipo_baixa = pg.codigo_tipo_baixa
         WHERE ctp.codigo_empenho = 57 AND tb.tipo <> 'V' AND t.origem <> 'A' AND NOT EXISTS (
               SELECT 1 FROM "vorta_mat.nota_devolucao_abatimento" da WHERE da.id_pagamento_fatura = pg.id_pagamento_fatura))"},
    {"a supplier invoice rebated by a return note",
     R"(SELECT count(*) FROM "vorta_mat.nota_devolucao_abatimento" da
          JOIN "vorta_fin.pagamento_fatura" pg ON pg.id_pagamento_fatura = da.id_pagamento_fatura)"},
    {"supplier rebate occurrences",
     R"(SELECT count(*) FROM "vorta_fin.historico_ocorrencia" h
          JOIN "vorta_fin.ocorrencia_pagar" o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar
          JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_titulo_pagar = h.sequencial_titulo_pagar
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         WHERE ctp.codigo_empenho = 57 AND o.atualiza_titulo = 1 AND o.campo_modificacao = 'A'
           AND o.tipo_modificacao = 'S' AND o.id_ocorrencia_pagar = 5 AND CAST(h.complemento AS REAL) > 0)"},
    {"unidentified credits worth other than their movement",
     R"(SELECT count(*) FROM "vorta_fin.credito_indefinido" ci
          JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
         WHERE ci.tipo IN ('A', 'I') AND m.valor <> ci.valor)"},
    // Income statement: expenses.
    {"bank debits and credits booked to result accounts",
     R"(SELECT count(DISTINCT e.tipo) FROM "vorta_fin.movimento_bancario" m
          JOIN "vorta_fin.especie_movimento" e ON e.codigo_especie_movimento = m.codigo_especie_movimento
          JOIN "vorta_fin.historico_bancario" h ON h.codigo_historico_bancario = m.codigo_historico_bancario
          JOIN "vorta_fis.conta_contabil" c ON c.conta = coalesce(m.codigo_empenho, h.codigo_empenho)
          JOIN "vorta_fin.conta_corrente" cc ON cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         WHERE h.transferencia = 0 AND cc.sequencial_conta_corrente <> 66 AND m.origem NOT IN ('P', 'R')
           AND cc.codigo_empresa = 1 HAVING count(DISTINCT e.tipo) = 2)"},
    {"transfers between bank accounts",
     R"(SELECT count(*) FROM "vorta_fin.movimento_bancario" m
          JOIN "vorta_fin.historico_bancario" h ON h.codigo_historico_bancario = m.codigo_historico_bancario
         WHERE h.transferencia = 1)"},
    {"movements with and without a known cost object, and with an unknown one",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.movimento_bancario" m
                 WHERE m.codigo_objeto_custo IS NOT NULL AND NOT EXISTS (
                       SELECT 1 FROM "vorta_ger.objeto_custo" o WHERE o.codigo_objeto_custo = m.codigo_objeto_custo))
             * (SELECT count(*) FROM "vorta_fin.movimento_bancario" m
                  JOIN "vorta_ger.objeto_custo" o ON o.codigo_objeto_custo = m.codigo_objeto_custo)
             * (SELECT count(*) FROM "vorta_fin.movimento_bancario" WHERE codigo_objeto_custo IS NULL AND origem = 'M'))"},
    {"expense titles paid, outside the suppliers' and loan accounts",
     R"(SELECT count(*) FROM "vorta_fin.pagamento_titulo" pg
          JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = pg.sequencial_movimento_bancario
          JOIN "vorta_fin.titulo_pagar" t ON t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_fis.conta_contabil" c ON c.conta = ctp.codigo_empenho
         WHERE ctp.codigo_empenho NOT IN (57, 49, 362, 1021, 1006, 1008, 1061, 128) AND t.origem <> 'A'
           AND ctp.codigo_objeto_custo IS NOT NULL)"},
    {"an advance compensated against an expense by a note of the period",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" t
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_fin.adiantamento_fornecedor" adf ON adf.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_mat.vencimentos_nota" vn ON vn.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_mat.nota_entrada" n ON n.sequencial_nota_entrada = vn.sequencial_nota_entrada
         WHERE ctp.codigo_empenho <> 57 AND vn.valor_pago > 0
           AND n.data_entrada BETWEEN )" D("2026-01-01") " AND " D("2026-12-31")},
    // Balance sheet: banks and the result accounts.
    {"bank accounts in the cash flow with a balance, one without a check digit",
     R"(SELECT count(*) FROM "vorta_fin.conta_corrente" c
         WHERE c.ativa = 'S' AND c.incide_fluxo = 1 AND c.sequencial_conta_corrente NOT IN (66, 76)
           AND c.digito IS NULL AND "vorta_fin.saldo_anterior"(c.sequencial_conta_corrente, )" D(
         "2026-12-15") R"() <> 0)"},
    {"an inactive account, one outside the cash flow and one with a zero balance",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.conta_corrente" WHERE ativa <> 'S')
             * (SELECT count(*) FROM "vorta_fin.conta_corrente" WHERE incide_fluxo = 0)
             * (SELECT count(*) FROM "vorta_fin.conta_corrente" c WHERE c.ativa = 'S' AND c.incide_fluxo = 1
                   AND "vorta_fin.saldo_anterior"(c.sequencial_conta_corrente, )" D(
         "2026-12-15") R"() = 0))"},
    {"the period's result on account 66",
     R"(SELECT "vorta_fin.saldo_anterior"(66, )" D("2026-12-15") R"() <> 0)"},
    {"credit and debit movements of account 76 with their text",
     R"(SELECT count(DISTINCT m.codigo_especie_movimento) FROM "vorta_fin.movimento_bancario" m
         WHERE m.sequencial_conta_corrente = 76 AND m.complemento IS NOT NULL AND m.data <= )" D(
         "2026-12-15") R"(
        HAVING count(DISTINCT m.codigo_especie_movimento) = 2)"},
    // Balance sheet: receivables.
    {"open sales receivables of several collection kinds",
     R"(SELECT count(DISTINCT t.id_especie_cobranca) FROM "vorta_fin.titulo_receber" t
         WHERE t.origem = 'F' AND t.data_emissao <= )" D("2026-12-15") R"(
           AND (t.data_baixa IS NULL OR t.data_baixa > )" D("2026-12-15") R"()
           AND "vorta_fin.pkg_titulo_receber.valor_aberto"(t.sequencial_titulo_receber, )" D(
         "2026-12-15") R"() > 0
        HAVING count(DISTINCT t.id_especie_cobranca) >= 2)"},
    {"an open purchase-return receivable",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t
          JOIN "vorta_fin.relacionamento_titulo_receber" r ON r.sequencial_titulo_receber = t.sequencial_titulo_receber
          JOIN "vorta_mat.nota_devolucao" d ON d.sequencial_nota_saida = r.sequencial_nota_saida
         WHERE t.origem = 'D' AND "vorta_fin.pkg_titulo_receber.valor_aberto"(t.sequencial_titulo_receber, )" D(
         "2026-12-31") R"() > 0)"},
    {"company-1 receipts banked after the day they were received",
     R"(SELECT count(*) FROM "vorta_fin.recebimento_titulo" r
          JOIN "vorta_fin.titulo_receber" t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
          JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = r.sequencial_movimento_bancario
         WHERE t.codigo_empresa = 1 AND t.origem IN ('F', 'O') AND m.data > r.data
           AND r.data BETWEEN )" D("2026-12-01") " AND " D("2026-12-15") R"( AND m.data > )" D("2026-12-15")},
    {"an open loan receivable under a loan contract",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t
          JOIN "vorta_fin.cliente" cl ON cl.codigo_cliente = t.codigo_cliente
          JOIN "vorta_fin.contrato" ct ON ct.id_contrato = t.id_contrato
          JOIN "vorta_fin.tipo_contrato" tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
          JOIN "vorta_fis.conta_contabil" c ON c.conta = t.codigo_empenho
         WHERE tc.tipo = 'CL' AND t.origem = 'T' AND t.codigo_empresa = 1
           AND "vorta_fin.pkg_titulo_receber.valor_aberto"(t.sequencial_titulo_receber, )" D(
         "2026-12-15") R"() > 0)"},
    {"an open renegotiated receivable",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t WHERE t.origem = 'O' AND t.codigo_empresa = 1
           AND "vorta_fin.pkg_titulo_receber.valor_aberto"(t.sequencial_titulo_receber, )" D(
         "2026-12-15") R"() > 0)"},
    {"an open sundry receivable not tied to a return",
     R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t WHERE t.origem = 'D' AND t.codigo_empresa = 1
           AND "vorta_fin.pkg_titulo_receber.valor_aberto"(t.sequencial_titulo_receber, )" D(
         "2026-12-31") R"() > 0
           AND NOT EXISTS (SELECT 1 FROM "vorta_fin.relacionamento_titulo_receber" r
                             JOIN "vorta_mat.nota_devolucao" d ON d.sequencial_nota_saida = r.sequencial_nota_saida
                            WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber))"},
    // Balance sheet: payables.
    {"open supplier payables on account 57",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" t
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         WHERE t.origem = 'M' AND ctp.codigo_empenho = 57 AND t.data_emissao <= )" D("2026-12-15") R"(
           AND "vorta_fin.pkg_titulo_pagar.valor_aberto"(t.sequencial_titulo_pagar, )" D(
         "2026-12-15") R"() > 0)"},
    {"open loan payables on liability groups under loan contracts",
     R"(SELECT count(DISTINCT ctp.codigo_empenho) FROM "vorta_fin.titulo_pagar" t
          JOIN "vorta_fin.contrato" ct ON ct.id_contrato = t.id_contrato
          JOIN "vorta_fin.tipo_contrato" tc ON tc.id_tipo_contrato = ct.id_tipo_contrato
          JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          JOIN "vorta_ger.empenho" e ON e.codigo_empenho = ctp.codigo_empenho
          JOIN "vorta_ger.grupo_empenho" ge ON ge.codigo_grupo_empenho = e.codigo_grupo_empenho
          JOIN "vorta_fis.conta_contabil" cc ON cc.codigo_conta_contabil = e.codigo_conta_contabil
         WHERE t.origem = 'T' AND tc.tipo = 'FO' AND ge.tipo = 'P' AND t.codigo_empresa = 1
           AND ctp.codigo_empenho IN (49, 362, 1021, 1006, 1008)
           AND "vorta_fin.pkg_titulo_pagar.valor_aberto"(t.sequencial_titulo_pagar, )" D(
         "2026-12-15") R"() > 0
        HAVING count(DISTINCT ctp.codigo_empenho) = 5)"},
    {"open sundry payables on a liability group, and paid ones on result groups",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.titulo_pagar" t
                  JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                  JOIN "vorta_ger.empenho" e ON e.codigo_empenho = ctp.codigo_empenho
                  JOIN "vorta_ger.grupo_empenho" ge ON ge.codigo_grupo_empenho = e.codigo_grupo_empenho
                 WHERE t.origem = 'D' AND ge.tipo = 'P'
                   AND "vorta_fin.pkg_titulo_pagar.valor_aberto"(t.sequencial_titulo_pagar, )" D(
         "2026-12-15") R"() > 0)
             * (SELECT count(*) FROM "vorta_fin.titulo_pagar" t
                  JOIN "vorta_fin.custo_titulo_pagar" ctp ON ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                  JOIN "vorta_ger.empenho" e ON e.codigo_empenho = ctp.codigo_empenho
                  JOIN "vorta_ger.grupo_empenho" ge ON ge.codigo_grupo_empenho = e.codigo_grupo_empenho
                 WHERE t.origem = 'D' AND ge.tipo = 'R' AND t.data_baixa IS NOT NULL))"},
    {"open renegotiated payables",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" t WHERE t.origem = 'O' AND t.codigo_empresa = 1
           AND "vorta_fin.pkg_titulo_pagar.valor_aberto"(t.sequencial_titulo_pagar, )" D(
         "2026-12-15") R"() > 0)"},
    // Balance sheet: supplier advances of every kind.
    {"advances paid out, partly compensated by notes",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" tp
         WHERE tp.origem = 'A' AND tp.situacao_aprovacao <> 'R' AND tp.data_baixa <= )" D("2026-12-15") R"(
           AND tp.valor > (SELECT sum(vn.valor_pago) FROM "vorta_mat.vencimentos_nota" vn
                            WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar))"},
    {"an advance reimbursed through a receivable, partly received",
     R"(SELECT count(*) FROM "vorta_fin.adiantamento_resarcimento" ar
          JOIN "vorta_fin.adiantamento_fornecedor" af ON af.id_adiantamento_fornecedor = ar.id_adiantamento_fornecedor
         WHERE "vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento"(af.id_adiantamento_fornecedor, )" D(
         "2026-12-15") R"() > 0)"},
    {"an advance that paid another title",
     R"(SELECT count(*) FROM "vorta_fin.pagamento_tit_com_adiantamento" pta
          JOIN "vorta_fin.transacao_titulo_pagar" tr ON tr.id_transacao_titulo_pagar = pta.id_transacao_titulo_pagar
          JOIN "vorta_fin.titulo_pagar" tp ON tp.sequencial_titulo_pagar = pta.sequencial_titulo_adiantamento
         WHERE tp.origem = 'A'
           AND "vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento"(tp.sequencial_titulo_pagar, )" D(
         "2026-12-15") R"() > 0)"},
    {"an advance compensated through the company's advance occurrence",
     R"(SELECT count(*) FROM "vorta_fin.historico_ocorrencia" ho
          JOIN "vorta_fin.titulo_pagar" tp ON tp.sequencial_titulo_pagar = ho.sequencial_titulo_pagar
          JOIN "vorta_fin.parametros" pr ON pr.codigo_empresa = tp.codigo_empresa
         WHERE tp.origem = 'A' AND ho.id_ocorrencia_pagar = pr.ocorrencia_adiantamento
           AND to_date(replace(ho.complemento, '.', NULL), 'DD/MM/YYYY') <= )" D("2026-12-15")},
    {"an advance compensated by its own entry note",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" tp
          JOIN "vorta_mat.nota_entrada" ne ON ne.sequencial_nota_entrada = tp.sequencial_nota_entrada
         WHERE tp.origem = 'A' AND NOT EXISTS (
               SELECT 1 FROM "vorta_mat.vencimentos_nota" vn WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar))"},
    {"a travel advance, a rejected advance and one not paid out",
     R"(SELECT (SELECT count(*) FROM "vorta_ven.adiantamento_viagem" av
                  JOIN "vorta_fin.adiantamento_fornecedor" af ON af.id_adiantamento_fornecedor = av.id_adiantamento_fornecedor)
             * (SELECT count(*) FROM "vorta_fin.titulo_pagar" WHERE origem = 'A' AND situacao_aprovacao = 'R')
             * (SELECT count(*) FROM "vorta_fin.titulo_pagar" WHERE origem = 'A' AND data_baixa IS NULL))"},
    {"a foreign-currency advance without a closing rate",
     R"(SELECT count(*) FROM "vorta_fin.titulo_pagar" tp, "vorta.config_vorta" c
         WHERE tp.origem = 'A' AND tp.codigo_indice <> c.moeda_nacional AND tp.valor_fechamento_cambio = 0
           AND "vorta_fin.valor_indice"(tp.codigo_indice, tp.data_emissao) > 1)"},
    // Balance sheet: client advances, unidentified credits and sales returns.
    {"a client advance not yet identified at the reference date",
     R"(SELECT count(*) FROM "vorta_fin.credito_indefinido" i
          JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = i.sequencial_movimento_bancario
         WHERE i.tipo = 'A' AND m.data <= )" D("2026-12-15") R"(
           AND ((i.data_identificacao IS NULL AND i.usuario_estorno IS NULL) OR i.data_identificacao > )" D(
         "2026-12-15") ")"},
    {"unidentified credits identified by cheque, by title and given back",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.movimento_cheque_pre" h
                  JOIN "vorta_fin.credito_indefinido" c ON c.sequencial_movimento_bancario = h.sequencial_movimento_bancario
                 WHERE c.tipo = 'I')
             * (SELECT count(*) FROM "vorta_fin.credito_identificado" ci
                  JOIN "vorta_fin.credito_indefinido" c ON c.id_credito_indefinido = ci.id_credito_indefinido
                 WHERE c.tipo = 'I')
             * (SELECT count(*) FROM "vorta_fin.credito_identificado_devolucao" d
                  JOIN "vorta_fin.movimento_bancario" x ON x.sequencial_movimento_bancario = d.sequencial_movimento_bancario))"},
    {"unidentified credits pending and reversed",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.credito_indefinido" c WHERE c.tipo = 'I' AND c.usuario_estorno IS NULL
                   AND NOT EXISTS (SELECT 1 FROM "vorta_fin.credito_identificado" ci WHERE ci.id_credito_indefinido = c.id_credito_indefinido)
                   AND NOT EXISTS (SELECT 1 FROM "vorta_fin.movimento_cheque_pre" h WHERE h.sequencial_movimento_bancario = c.sequencial_movimento_bancario)
                   AND NOT EXISTS (SELECT 1 FROM "vorta_fin.credito_identificado_devolucao" d WHERE d.id_credito_indefinido = c.id_credito_indefinido))
             * (SELECT count(*) FROM "vorta_fin.credito_indefinido" WHERE usuario_estorno IS NOT NULL))"},
    {"credits received by mistake, pending and given back",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.credito_indefinido" WHERE tipo = 'V' AND data_devolucao IS NULL)
             * (SELECT count(*) FROM "vorta_fin.credito_indefinido" WHERE tipo = 'V' AND data_devolucao IS NOT NULL))"},
    {"sales returns rebated, the rebate reversed, compensated and reimbursed",
     R"(SELECT (SELECT count(*) FROM "vorta_fin.instrucao_titulo" i
                  JOIN "vorta_ven.boletim_ocorrencia_dev" b ON b.id_boletim_ocorrencia_dev = i.id_boletim_ocorrencia_dev
                  JOIN "vorta_fin.instrucao_cobranca" ic ON ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
                 WHERE ic.tipo_modificacao = 'A')
             * (SELECT count(*) FROM "vorta_fin.instrucao_titulo" i
                  JOIN "vorta_ven.boletim_ocorrencia_dev" b ON b.id_boletim_ocorrencia_dev = i.id_boletim_ocorrencia_dev
                  JOIN "vorta_fin.instrucao_cobranca" ic ON ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
                 WHERE ic.tipo_modificacao = 'S')
             * (SELECT count(*) FROM "vorta_fin.transacao_receber_pagar" trp
                  JOIN "vorta_fin.transacao_pagar_efetuada" tpe ON tpe.id_transacao_pagamento = trp.id_transacao_pagamento
                  JOIN "vorta_fin.pagamento_fatura" p ON p.id_pagamento_fatura = tpe.id_pagamento_fatura
                  JOIN "vorta_ven.boletim_ocorrencia_dev" b ON b.sequencial_nota_entrada = trp.sequencial_nota_entrada)
             * (SELECT count(*) FROM "vorta_fin.pagamento_titulo" p
                  JOIN "vorta_mat.vencimentos_nota" vn ON vn.sequencial_titulo_pagar = p.sequencial_titulo_pagar
                  JOIN "vorta_ven.boletim_ocorrencia_dev" b ON b.sequencial_nota_entrada = vn.sequencial_nota_entrada))"},
    // Error messages.
    {"a Portuguese message for a unique-key violation",
     R"(SELECT count(*) FROM "vorta.mensagem_erro"
         WHERE "vorta.pkg_erro.mensagem_erro"('ORA-00001: unique constraint (VORTA_FIN.PK_X) violated') LIKE 'Registro duplicado%')"},
};
#undef D

} // namespace

// Runs every special-case statement against the shared database. SCOPED_TRACE names the case in
// any failure. ASSERT_NO_THROW ends the test at the first statement that errors, while EXPECT_GT
// lets the remaining cases run after a zero.
TEST_F(DemoContent, EveryLineSourceAndSpecialCaseFindsRows) {
    Db db(*path_);
    for (const SpecialCase& c : kSpecialCases) {
        SCOPED_TRACE(c.what);
        double found = 0;
        ASSERT_NO_THROW(found = db.number(c.sql)) << c.what;
        EXPECT_GT(found, 0) << c.what;
    }
}

TEST_F(DemoContent, OnlyTheFirstCompanyHasALogoAndItIsAWindowsBitmap) {
    Db db(*path_);
    // Company 1's logo bytes. They are copied because the blob pointer is only valid until the
    // next step.
    std::vector<unsigned char> logo;
    bool secondIsNull = false;
    db.each(R"(SELECT codigo_empresa, logotipo FROM "vorta_fis.empresa" ORDER BY codigo_empresa)",
            [&](sqlite3_stmt* st) {
                // Only company 1's blob is kept. Every other row overwrites the flag, so the flag
                // reflects the last other company in key order.
                if (sqlite3_column_int(st, 0) == 1) {
                    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
                    logo.assign(p, p + sqlite3_column_bytes(st, 1));
                } else {
                    secondIsNull = sqlite3_column_type(st, 1) == SQLITE_NULL;
                }
                return true;
            });
    EXPECT_TRUE(secondIsNull);
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Requiring more keeps
    // every u32 read below inside the buffer; the last one reads offsets 22 to 25.
    ASSERT_GT(logo.size(), 54u);
    // Reads a little-endian 32-bit field at the given offset, which is the byte order of the
    // bitmap format.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(logo[at] | logo[at + 1] << 8 | logo[at + 2] << 16 |
                                          logo[at + 3] << 24);
    };
    EXPECT_EQ(logo[0], 'B');
    EXPECT_EQ(logo[1], 'M');
    // The size field at offset 2 must equal the length of the whole blob.
    EXPECT_EQ(u32(2), logo.size()) << "file size field";
    // Pixels start right after the two headers, with nothing between them.
    EXPECT_EQ(u32(10), 54u) << "pixel data offset";
    EXPECT_EQ(u32(14), 40u) << "info header size";
    const std::uint32_t width = u32(18), height = u32(22);
    // A 16-bit field at offset 28. The value 24 means three bytes per pixel.
    EXPECT_EQ(logo[28] | logo[29] << 8, 24) << "bits per pixel";
    // Each pixel row is padded to a multiple of 4 bytes. Width 10 gives 30 bytes, rounded up to
    // 32, and height 5 then gives 54 + 32 * 5 = 214 bytes in total.
    EXPECT_EQ(54 + ((width * 3 + 3) & ~3u) * height, logo.size()) << "rows padded to 4 bytes";
}

// Checks the stored credentials and the logon function together. The settings supply the demo user
// and password, and company permissions appear only after a successful logon.
TEST_F(DemoContent, DemoUserLogsOnWithItsPasswordAndSeesBothCompanies) {
    Db db(*path_);
    const std::string user = ctb::demo::demoUserFromSettings();
    const std::string password = ctb::demo::demoPasswordFromSettings();
    // The password is stored only as a salted hash.
    db.each(R"(SELECT usuario, salt, hash FROM "vorta.usuario")", [&](sqlite3_stmt* st) {
        // No column of any user row may contain the plain password.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).find(password),
                      std::string::npos);
        return true;
    });
    // A wrong password makes the logon function raise an SQL error, which Db::each turns into
    // std::runtime_error.
    EXPECT_THROW(db.number("SELECT \"vorta.logon\"('" + user + "', 'not-the-password')"), std::runtime_error);
    // Before any logon, the permission function answers 0 for company 1.
    EXPECT_EQ(db.number(R"(SELECT "vorta.permissao_empresa"(1))"), 0) << "no company before a logon";

    // The real logon binds both values as parameters, so the password's characters need no quoting
    // in SQL. SQLITE_TRANSIENT makes the library take its own copy.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), R"(SELECT "vorta.logon"(?, ?))", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, password.c_str(), -1, SQLITE_TRANSIENT);
    // A row means the logon accepted the credentials. A failing step would end with an error code
    // instead, and the library's message is printed.
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(db.handle());
    sqlite3_finalize(st);
    // After the logon the connection has permission 1 for each of companies 1 and 2, giving a sum
    // of 2.
    EXPECT_EQ(db.number(R"(SELECT "vorta.permissao_empresa"(1) + "vorta.permissao_empresa"(2))"), 2);
    // A company the user was not given stays at 0.
    EXPECT_EQ(db.number(R"(SELECT "vorta.permissao_empresa"(3))"), 0);
}

// ------------------------------------------------------------------------------------------------
// Determinism and volume
// ------------------------------------------------------------------------------------------------

TEST(DemoGeneration, SameSeedWritesTheSameRowsAndAnotherSeedOtherRows) {
    // Writes three databases into one folder. a and b come from equal options and must have equal
    // digests table by table. c comes from the next seed and must differ in the listed tables.
    TempFolder folder;
    DemoOptions options;
    // The temporary Db lives only until its digests are taken, so each connection closes before
    // the next file is written.
    const auto first = Db(writeOrFail(folder, "a.db", options)).digests();
    const auto second = Db(writeOrFail(folder, "b.db", options)).digests();
    // Guards against a pass that checks nothing: with no tables, the loop below would compare
    // nothing.
    ASSERT_FALSE(first.empty());
    for (const auto& [table, digest] : first) {
        // The table must exist in the second file before its digest is compared. at() would throw
        // otherwise.
        ASSERT_TRUE(second.count(table)) << table;
        EXPECT_EQ(digest, second.at(table)) << table;
    }
    // Only the three listed tables are required to change. Other tables may stay equal under
    // another seed. at() throws, failing the test, if a listed table is missing from either file.
    options.seed += 1;
    const auto other = Db(writeOrFail(folder, "c.db", options)).digests();
    for (const char* table :
         {"vorta_fin.titulo_receber", "vorta_fin.movimento_bancario", "vorta_mat.movimento_estoque"})
        EXPECT_NE(first.at(table), other.at(table)) << table;
}

TEST(DemoGeneration, ScaleTwoRoughlyDoublesTheMovements) {
    TempFolder folder;
    DemoOptions options;
    Db one(writeOrFail(folder, "one.db", options));
    // The same options with double the scale, written beside the first file so both stay open
    // together.
    options.scale = 2;
    Db two(writeOrFail(folder, "two.db", options));
    for (const char* table :
         {"vorta_fin.movimento_bancario", "vorta_fin.titulo_receber", "vorta_fin.titulo_pagar",
          "vorta_fin.recebimento_titulo", "vorta_fin.pagamento_titulo", "vorta_mat.nota_saida",
          "vorta_mat.nota_entrada", "vorta_mat.movimento_estoque", "vorta_nfe.item_nota"}) {
        // Counts are converted to double so the ratio below is not integer division.
        const double a = static_cast<double>(one.count(table));
        const double b = static_cast<double>(two.count(table));
        // A zero count at scale 1 would make the ratio meaningless, so the test stops before
        // dividing.
        ASSERT_GT(a, 0) << table;
        // The growth must lie strictly between 1.6 and 2.4. For example, 500 rows becoming 1000
        // gives 2.0 and passes; 500 becoming 1250 gives 2.5 and fails.
        EXPECT_GT(b / a, 1.6) << table << ": " << a << " -> " << b;
        EXPECT_LT(b / a, 2.4) << table << ": " << a << " -> " << b;
    }
}

// ------------------------------------------------------------------------------------------------
// Writing the file: never over someone's data, never half-written
// ------------------------------------------------------------------------------------------------

TEST(DemoFile, RefusesToReplaceANonEmptyFileUnlessAsked) {
    TempFolder folder;
    const fs::path path = folder / "demo.db";
    // The temporary stream is flushed and closed at the end of the statement, so the file holds
    // the text before the write is tried.
    std::ofstream(path) << "precious data";
    std::string error;
    // The overload taking a bare scale of 1 sets no overwrite, so it must refuse the non-empty
    // file and say why.
    EXPECT_FALSE(writeDemoDatabase(path.string(), 1, &error));
    EXPECT_FALSE(error.empty());
    std::string kept;
    // Reads the first line back to prove the refused write left the contents untouched.
    std::getline(std::ifstream(path), kept);
    EXPECT_EQ(kept, "precious data");
    // Exactly one entry, the original file: a refused write leaves no temporary file behind.
    EXPECT_EQ(folder.entries().size(), 1u) << "no temporary file left behind";

    DemoOptions options;
    options.overwrite = true;
    // With overwrite set, the same path is replaced by a full database.
    ASSERT_TRUE(writeDemoDatabase(path.string(), options, &error)) << error;
    EXPECT_GT(Db(path).count("vorta_fin.titulo_receber"), 0);
    // After replacing, there is still one entry: the new database took the old file's name, and no
    // temporary file stayed.
    EXPECT_EQ(folder.entries().size(), 1u);
}

// An empty file at the path holds nothing to lose, so even the call without overwrite replaces it.
TEST(DemoFile, AnEmptyFileAtThePathIsReplaced) {
    TempFolder folder;
    const fs::path path = folder / "demo.db";
    // Creates a zero-length file. The stream closes at the end of the statement.
    std::ofstream{path};
    std::string error;
    ASSERT_TRUE(writeDemoDatabase(path.string(), 1, &error)) << error;
    EXPECT_GT(Db(path).count("vorta_fis.empresa"), 0);
}

// Each target must make the write fail with a message. The targets are a missing parent folder,
// which must not be created; a parent that is a regular file; a location in /proc, where no file
// can be created; and a path that names a folder.
TEST(DemoFile, UnwritableTargetsFailCleanly) {
    TempFolder folder;
    std::ofstream(folder / "plainfile") << "x";
    const std::pair<const char*, fs::path> targets[] = {
        {"a folder that does not exist", folder / "missing" / "demo.db"},
        {"a path under a plain file", folder / "plainfile" / "demo.db"},
        {"a folder of the kernel's pseudo file system", fs::path("/proc/ctb-demo-test.db")},
        {"an existing folder", folder.path()},
    };
    for (const auto& [what, path] : targets) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(writeDemoDatabase(path.string(), 1, &error));
        EXPECT_FALSE(error.empty());
    }
    // The failed writes created no folder, left the plain file a plain file, and added no entry
    // beside it.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_regular_file(folder / "plainfile"));
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST(DemoFile, AReadOnlyFolderGetsNoFile) {
    // Permission bits do not stop the superuser, so running as root would make the check
    // meaningless.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind the superuser";
    TempFolder folder;
    fs::create_directory(folder / "ro");
    // Read and search only, with no write. The writer can see the folder but cannot create a file
    // in it.
    fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(writeDemoDatabase((folder / "ro" / "demo.db").string(), 1, &error));
    EXPECT_FALSE(error.empty());
    // Restores the owner's rights before the folder is inspected and removed.
    fs::permissions(folder / "ro", fs::perms::owner_all);
    // Neither the database nor a temporary file appeared in the read-only folder.
    EXPECT_TRUE(fs::is_empty(folder / "ro"));
}

// Simulates a failure in the middle of generation by throwing from the progress callback.
TEST(DemoFile, AFailureHalfwayLeavesNothingBehind) {
    TempFolder folder;
    const fs::path path = folder / "demo.db";
    DemoOptions options;
    std::vector<std::string> stages;
    // Records every stage name and throws once month 6 is reported. The writer passes the
    // exception's text back through error.
    options.onProgress = [&](const std::string& stage) {
        stages.push_back(stage);
        if (stage == "month 6")
            throw std::runtime_error("disk full");
    };
    std::string error;
    EXPECT_FALSE(writeDemoDatabase(path.string(), options, &error));
    EXPECT_NE(error.find("disk full"), std::string::npos) << error;
    // The last stage reported is month 6, so generation stopped at the throw and did not carry on.
    EXPECT_EQ(stages.back(), "month 6");
    // The folder is empty: the partial temporary file was removed and no database was published.
    EXPECT_TRUE(folder.entries().empty()) << "neither the database nor its temporary file may remain";
}

// A killed writer leaves its hidden temporary file behind; the next writer removes it, but never the
// temporary file of a writer still at work (it holds the file's lock) nor files of other names.
TEST(DemoFile, LeftoversOfAKilledWriterAreRemovedByTheNext) {
    TempFolder folder;
    const auto touch = [&](const std::string& name) { std::ofstream(folder / name) << "partial"; };
    touch(".demo.db.Ab12Cd");  // a dead writer's
    touch(".demo.db.Ef34Gh");  // a live writer's, locked below
    touch(".demo.db.keep");    // not a temporary name
    touch(".other.db.Ij56Kl"); // another database's
    // Opens the live writer's file and takes an exclusive non-blocking flock on it, as a running
    // writer would hold. The ASSERTs make sure the lock is really held before the writer runs.
    const int live = ::open((folder / ".demo.db.Ef34Gh").c_str(), O_RDWR);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

    DemoOptions options;
    // Every progress call throws, so the writer fails at the first stage it reports. The listing
    // below shows what the writer removed anyway.
    options.onProgress = [](const std::string&) { throw std::runtime_error("stopped"); };
    std::string error;
    EXPECT_FALSE(writeDemoDatabase((folder / "demo.db").string(), options, &error));
    ::close(live);
    auto names = folder.entries();
    std::sort(names.begin(), names.end());
    // Only the dead writer's file is gone. The locked file, the file whose suffix is not a
    // temporary name and the other database's file remain, and no demo.db or temporary file of
    // this write was left.
    EXPECT_EQ(names, (std::vector<std::string>{".demo.db.Ef34Gh", ".demo.db.keep", ".other.db.Ij56Kl"}));
}

TEST(DemoFile, ScaleOutsideItsRangeIsRefused) {
    TempFolder folder;
    // 0, -1 and 1001 lie outside the accepted range. Scales 1 and 2 are accepted by the tests
    // above.
    for (int scale : {0, -1, 1001}) {
        std::string error;
        // Each refusal returns false with a message.
        EXPECT_FALSE(writeDemoDatabase((folder / "demo.db").string(), scale, &error)) << scale;
        EXPECT_FALSE(error.empty());
    }
    // None of the refused calls created a database or a temporary file.
    EXPECT_TRUE(folder.entries().empty());
}

// The generated books hold together: each query counts violations and must find none.
TEST_F(DemoContent, BooksHoldTogether) {
    // Each statement counts rows that break a bookkeeping rule. Money uses a tolerance of 0.005
    // and stock one of 0.0001, so floating-point residue is not counted. Stock is a running sum
    // per material and warehouse in date order: 'E' rows add and the others subtract. The
    // 2030-01-01 date lies after the 2026 period used elsewhere. The month check walks the first
    // days of February 2026 through January 2027, twelve dates, over six bank accounts.
    const SpecialCase kViolations[] = {
        {"stock below zero at some moment, movements taken in date order",
         R"(SELECT count(*) FROM (
                SELECT sum(CASE tipo WHEN 'E' THEN quantidade ELSE -quantidade END)
                       OVER (PARTITION BY codigo_material, codigo_almoxarifado
                             ORDER BY data, tipo, id_movimento_estoque ROWS UNBOUNDED PRECEDING) AS q
                  FROM "vorta_mat.movimento_estoque") WHERE q < -0.0001)"},
        {"receivables written off while still open at that date",
         R"(SELECT count(*) FROM "vorta_fin.titulo_receber"
             WHERE data_baixa IS NOT NULL
               AND abs("vorta_fin.pkg_titulo_receber.valor_aberto"(sequencial_titulo_receber, data_baixa)) > 0.005)"},
        {"payables written off while still open at that date",
         R"(SELECT count(*) FROM "vorta_fin.titulo_pagar"
             WHERE data_baixa IS NOT NULL
               AND abs("vorta_fin.pkg_titulo_pagar.valor_aberto"(sequencial_titulo_pagar, data_baixa)) > 0.005)"},
        {"titles settled beyond their value",
         R"(SELECT (SELECT count(*) FROM "vorta_fin.titulo_receber"
                     WHERE "vorta_fin.pkg_titulo_receber.valor_aberto"(sequencial_titulo_receber, julianday('2030-01-01')) < -0.005)
                 + (SELECT count(*) FROM "vorta_fin.titulo_pagar"
                     WHERE "vorta_fin.pkg_titulo_pagar.valor_aberto"(sequencial_titulo_pagar, julianday('2030-01-01')) < -0.005))"},
        {"fully settled titles without a write-off date",
         R"(SELECT count(*) FROM "vorta_fin.titulo_receber" WHERE data_baixa IS NULL
               AND abs("vorta_fin.pkg_titulo_receber.valor_aberto"(sequencial_titulo_receber, julianday('2030-01-01'))) < 0.005)"},
        {"operating bank accounts overdrawn at a month's end",
         R"(WITH RECURSIVE m(d) AS (SELECT julianday('2026-02-01') UNION ALL
                                    SELECT julianday(date(d, '+1 month')) FROM m WHERE d < julianday('2027-01-01'))
            SELECT count(*) FROM m, "vorta_fin.conta_corrente" c
             WHERE c.sequencial_conta_corrente IN (1, 2, 3, 4, 20, 21)
               AND "vorta_fin.saldo_anterior"(c.sequencial_conta_corrente, m.d) < 0)"},
        {"title receipts whose bank movement is not a credit of the receipt's net value",
         R"(SELECT count(*) FROM "vorta_fin.recebimento_titulo" r
              JOIN "vorta_fin.movimento_bancario" m ON m.sequencial_movimento_bancario = r.sequencial_movimento_bancario
             WHERE m.codigo_especie_movimento <> 1
                OR (NOT EXISTS (SELECT 1 FROM "vorta_fin.credito_indefinido" ci
                                 WHERE ci.sequencial_movimento_bancario = m.sequencial_movimento_bancario)
                    AND abs(m.valor - r.valor_liquido) > 0.005))"},
        {"receivables without their client, collection kind or account",
         R"(SELECT count(*) FROM "vorta_fin.titulo_receber" t
             WHERE NOT EXISTS (SELECT 1 FROM "vorta_fin.cliente" c WHERE c.codigo_cliente = t.codigo_cliente)
                OR NOT EXISTS (SELECT 1 FROM "vorta_fin.especie_cobranca" e WHERE e.id_especie_cobranca = t.id_especie_cobranca)
                OR NOT EXISTS (SELECT 1 FROM "vorta_fis.conta_contabil" c WHERE c.conta = t.codigo_empenho))"},
        {"notes whose total differs from their items",
         R"(SELECT count(*) FROM "vorta_nfe.nota_fiscal" nf
             WHERE abs(nf.valor_total - (SELECT sum(total_item) FROM "vorta_nfe.item_nota" i
                                          WHERE i.id_nota_fiscal = nf.id_nota_fiscal)) > 0.005)"},
    };
    Db db(*path_);
    for (const SpecialCase& c : kViolations) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that a 0 can only come from the statement itself.
        double found = -1;
        ASSERT_NO_THROW(found = db.number(c.sql)) << c.what;
        // Exactly 0 is required. Any violating row fails the case, and the trace names the rule
        // that broke.
        EXPECT_EQ(found, 0) << c.what;
    }
}

// The summary filled in by the writer must match the file: its row count for each table and its
// number of tables.
TEST(DemoFile, SummaryCountsTheRowsOfEveryTable) {
    TempFolder folder;
    ctb::demo::DemoSummary summary;
    std::string error;
    const fs::path path = folder / "demo.db";
    // The fourth argument asks the writer to fill in the summary.
    ASSERT_TRUE(writeDemoDatabase(path.string(), DemoOptions{}, &error, &summary)) << error;
    Db db(path);
    // Rows written by the bank movements' trigger and by the server's password routine count too.
    ASSERT_GT(summary.rowsPerTable["vorta_fin.saldo_conta"], 0);
    ASSERT_EQ(summary.rowsPerTable["vorta.usuario"], 1);
    // Each count in the summary must equal a fresh count(*) in the written file. A table name
    // unknown to the file makes count throw, which fails the test.
    for (const auto& [table, rows] : summary.rowsPerTable)
        EXPECT_EQ(rows, db.count(table)) << table;
    // digests has one entry for each table of the file. Equal sizes, together with the loop above,
    // mean the summary covers exactly the file's tables.
    EXPECT_EQ(summary.rowsPerTable.size(), db.digests().size());
}
