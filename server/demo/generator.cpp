/*
 * Generates one year of demo ERP rows through a SqlWriter, deterministically from the seed and
 * scale in DemoOptions. A single Generator writes reference data, then loans, then twelve months
 * of sales, purchases, expenses and result movements, then special cases such as returns,
 * renegotiations, advances, credits and cancellations, and finally treasury transfers. Alongside
 * the rows it keeps stock levels per material and warehouse, the open amount of every title and
 * every bank flow, so later steps can pick open titles, take only stock that exists and compute
 * account balances. Row ids come from counter members, and the order of calls fixes both the
 * random draws and those counters.
 */
#include "generator.h"

#include "bitmap.h"
#include "prng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ctb::demo {

namespace {

// ------------------------------------------------------------------------------------------------
// Fixed codes of the demo ERP
// ------------------------------------------------------------------------------------------------

constexpr int kYear = 2026;
constexpr int kMainCompany = 1;   // the distributor's head office: everything happens here
constexpr int kBranchCompany = 2; // a smaller branch without a logo

// Accounting accounts (the "conta" code, equal to the expense code of titles and cost splits).
enum Conta : int {
    // Each conta code doubles as an expense (empenho) code: writeAccounts inserts it as the conta
    // of a conta_contabil row and as the key of a vorta_ger.empenho row, so a cost split naming
    // kFretes names the account too.
    kClientes = 10,
    kEmprestimosBancarios = 49,
    kFornecedores = 57, // the suppliers' account the statements name as a fixed number
    kEmprestimoFuncionarios = 128,
    kSalarios = 301,
    kAluguel = 302,
    kEnergia = 303,
    kTelefone = 304,
    kCombustivel = 305,
    kFretes = 306,
    kManutencao = 307,
    kTarifas = 308,
    kMaterialEscritorio = 309,
    kImpostosTaxas = 310,
    kEmprestimoSocios = 362,
    kReceitasFinanceiras = 401,
    kOutrasReceitas = 402,
    kAlugueisRecebidos = 403,
    kTransferencias = 450,
    kImpostosRecolher = 501,
    kParcelamentoTributos = 502,
    kApuracaoResultado = 600,
    // The loan accounts that writeLoans books its contracts on; kMutuo is the loan granted to the
    // related company, in the asset group.
    kCapitalGiro = 1006,
    kFiname = 1008,
    kFinanciamentoVeiculos = 1021,
    kMutuo = 1061,
};

// Expense groups.
enum GrupoEmpenho : int { kGrupoAtivo = 1, kGrupoPassivo = 2, kGrupoDespesas = 3, kGrupoReceitas = 4 };

// Bank accounts.
enum ContaCorrente : int {
    // These are sequencial_conta_corrente keys; openingCents gives each its saldo_inicial, and
    // rebalanceAccounts keeps working floors only for 1 to 4, 20 and 21.
    kContaBB = 1,
    kContaItau = 2,
    kContaBradesco = 3,
    kContaCaixa = 4,
    kContaAplicacao = 5, // not in the cash flow
    kContaEncerrada = 6, // inactive
    kContaZerada = 7,    // active, never moved: balance 0
    kContaFilialCaixa = 20,
    kContaFilialSantander = 21,
    kContaResultado = 66, // the period's profit and loss
    kContaAjustes = 76,   // result adjustments, listed movement by movement
};

// Movement kinds and bank histories.
enum Especie : int { kCredito = 1, kDebito = 2 };
// Codes of vorta_fin.historico_bancario rows; writeBanks ties most of them to an expense code and
// flags 3 and 12 as transfers.
enum Historico : int {
    kHistRecebimento = 1,
    kHistPagamento = 2,
    kHistTransferencia = 3,
    kHistTarifa = 4,
    kHistFolha = 5,
    kHistAluguel = 6,
    kHistEnergia = 7,
    kHistTelefone = 8,
    kHistRendimento = 9,
    kHistCreditoCliente = 10,
    kHistApuracao = 11,
    kHistLiberacaoEmprestimo = 12,
    kHistCombustivel = 13,
    kHistImpostos = 14,
    kHistDevolucaoCredito = 15,
    kHistOutrasReceitas = 16,
    kHistManutencao = 17,
};

// settleByMoney always records kBaixaNormal; cancellation and return are the types passed to
// settleByInvoice, and writeParties gives the four the tipo letters V, C, R and D.
enum TipoBaixa : int {
    kBaixaNormal = 1,
    kBaixaCancelamento = 2,
    kBaixaRenegociacao = 3,
    kBaixaDevolucao = 4
};
// How a receivable is collected: receiptAccount turns it into the receiving bank account, and
// settleNormally into the days before the money lands.
enum EspecieCobranca : int { kCarteira = 1, kBoleto = 2, kChequePre = 3 };
enum EspecieTitulo : int { kDuplicata = 1, kPromissoria = 2, kContrato = 3, kRecibo = 4, kNotaDebito = 5 };
// writeParties gives 20 the tipo_modificacao 'S' and every other instruction 'A'; 1 changes field
// 'V', the rest field 'A'.
enum Instrucao : int {
    kInstrProrrogacao = 1,
    kInstrAbatimento = 10,
    kInstrAbatimentoDevolucao = 12,
    kInstrEstornoAbatimento = 20,
    kInstrAcordoComercial = 36,
};
// kOcorrAdiantamento is also the advance occurrence that writeConfiguration stores in each
// company's vorta_fin.parametros row.
enum Ocorrencia : int { kOcorrProrrogacao = 3, kOcorrAbatimento = 5, kOcorrAdiantamento = 7 };
// Entry note categories: resale purchases, office consumption, client returns, and the service
// notes that compensate supplier advances.
enum Categoria : int { kCatRevenda = 1, kCatConsumo = 2, kCatDevolucaoVenda = 3, kCatServicos = 4 };
// kReal is the national currency of vorta.config_vorta and gets the value 1.0 each month; the
// other two follow random walks.
enum Indice : int { kReal = 1, kDolar = 2, kEuro = 3 };
// 99 is used on one of the expense bills and on the Itaú tariffs, so those rows name a cost object
// with no row behind it.
enum ObjetoCusto : int { kObjAdministrativo = 1, kObjComercial = 2, kObjLogistica = 3, kObjDiretoria = 4 };
constexpr int kObjetoInexistente = 99; // a cost object code that the cost-object table does not hold

// Client records of parties that are not customers: a receivable always names a client.
constexpr int kClienteFornecedores = 96; // suppliers that owe the company (returns, reimbursed advances)
// These codes sit below the first customer code 101, and randomClient only draws from 101 up, so
// none of them receives a sales title.
constexpr int kClienteReciclagem = 97;
constexpr int kClienteSeguradora = 98;
constexpr int kClienteFuncionario = 99;
constexpr int kClienteLigada = 100;

// Warehouses. Only 4 and 8 count for the statements' stock.
constexpr int kAlmoxAdministrativo = 1;
// Sales of company 1 leave from 4 or 8 (4 is listed twice), purchases restock only 4, 8 and 12,
// warehouse 5 holds only its opening stock, and 1 only consumption goods.
constexpr int kAlmoxCentral = 4;
constexpr int kAlmoxTransito = 5;
constexpr int kAlmoxAvancado = 8;
constexpr int kAlmoxFilial = 12;

// ------------------------------------------------------------------------------------------------
// Catalogue
// ------------------------------------------------------------------------------------------------

struct ProductDef {
    // familia and grupo key the vorta_mat.grupo rows; writePurchaseNote also derives a note's
    // supplier from familia as 201 + 2 × (familia − 1) plus 0 or 1.
    int familia;
    int grupo;
    const char* descricao;
    const char* unidade;    // purchase unit (box, bundle, piece)
    double kgPerUnit;       // weight of one purchase unit in the stock unit (kg)
    std::int64_t costCents; // cost of one purchase unit in January
    char tipo;              // 'P' product for resale, 'C' consumption
    int aplicacaoDireta;    // 1: consumed directly, not stocked
    bool sold;              // has a sales product row
};

// The index is the material code (materialCode gives 1001 + index), so the order is part of the
// data: writeMonthlyPurchases names 25 and 26 (paper, toner), writeSupplierAdvances index 9
// (sugar), and a sale's product index is recovered as material − 1001.
constexpr std::array kProducts = {
    ProductDef{1, 1, "ARROZ TIPO 1 5KG FD 6", "FD", 30.0, 12000, 'P', 0, true},
    ProductDef{1, 1, "FEIJAO CARIOCA 1KG FD 10", "FD", 10.0, 6500, 'P', 0, true},
    ProductDef{1, 1, "FEIJAO PRETO 1KG FD 10", "FD", 10.0, 7200, 'P', 0, true},
    ProductDef{1, 1, "ARROZ PARBOILIZADO 5KG FD 6", "FD", 30.0, 12800, 'P', 0, false},
    ProductDef{1, 2, "MACARRAO ESPAGUETE 500G CX 20", "CX", 10.0, 4200, 'P', 0, true},
    ProductDef{1, 2, "MACARRAO PARAFUSO 500G CX 20", "CX", 10.0, 4300, 'P', 0, true},
    ProductDef{1, 2, "LASANHA 500G CX 12", "CX", 6.0, 5100, 'P', 0, true},
    ProductDef{1, 3, "OLEO DE SOJA 900ML CX 20", "CX", 18.0, 13800, 'P', 0, true},
    ProductDef{1, 3, "AZEITE EXTRA VIRGEM 500ML CX 12", "CX", 6.0, 29000, 'P', 0, true},
    ProductDef{1, 4, "ACUCAR CRISTAL 5KG FD 6", "FD", 30.0, 11000, 'P', 0, true},
    ProductDef{1, 4, "CAFE TORRADO 500G CX 20", "CX", 10.0, 19500, 'P', 0, true},
    ProductDef{2, 1, "REFRIGERANTE COLA 2L FD 6", "FD", 12.6, 3900, 'P', 0, true},
    ProductDef{2, 1, "REFRIGERANTE GUARANA 2L FD 6", "FD", 12.6, 3500, 'P', 0, true},
    ProductDef{2, 2, "SUCO DE UVA 1L CX 12", "CX", 12.5, 9800, 'P', 0, true},
    ProductDef{2, 2, "SUCO DE LARANJA 1L CX 12", "CX", 12.5, 7900, 'P', 0, true},
    ProductDef{2, 3, "AGUA MINERAL 500ML FD 12", "FD", 6.2, 1100, 'P', 0, true},
    ProductDef{2, 3, "AGUA MINERAL 1,5L FD 6", "FD", 9.3, 1250, 'P', 0, true},
    ProductDef{3, 1, "SABAO EM PO 1KG CX 20", "CX", 20.0, 16500, 'P', 0, true},
    ProductDef{3, 1, "DETERGENTE LIQUIDO 500ML CX 24", "CX", 12.5, 4800, 'P', 0, true},
    ProductDef{3, 2, "DESINFETANTE 2L CX 6", "CX", 12.4, 3600, 'P', 0, true},
    ProductDef{3, 2, "AGUA SANITARIA 1L CX 12", "CX", 12.3, 2900, 'P', 0, true},
    ProductDef{4, 1, "QUEIJO MUSSARELA PECA 4KG", "PC", 4.0, 11200, 'P', 0, true},
    ProductDef{4, 1, "QUEIJO PRATO PECA 3KG", "PC", 3.0, 9300, 'P', 0, true},
    ProductDef{4, 2, "LEITE UHT INTEGRAL 1L CX 12", "CX", 12.4, 5400, 'P', 0, true},
    ProductDef{4, 2, "LEITE EM PO 400G CX 24", "CX", 9.6, 28000, 'P', 0, true},
    ProductDef{9, 1, "PAPEL A4 CX 10 RESMAS", "CX", 25.0, 25000, 'C', 0, false},
    ProductDef{9, 1, "TONER PARA IMPRESSORA", "UN", 1.0, 38000, 'C', 0, false},
    ProductDef{9, 2, "FILME STRETCH ROLO 4KG", "RL", 4.0, 6500, 'P', 1, false},
    ProductDef{9, 2, "CAIXA DE PAPELAO REFORCADA", "UN", 0.5, 300, 'P', 1, false},
};

// Index 0 gives 1001, the last entry, index 28, gives 1029.
int materialCode(std::size_t index) {
    return 1001 + static_cast<int>(index);
}

// 25 of the 29 products qualify; only these are drawn for sales notes and restocked. The two 'C'
// items live in warehouse 1, while the two direct-use packaging items still get estoque rows and
// opening stock but are never sold or reordered.
bool stocked(const ProductDef& p) {
    return p.tipo == 'P' && p.aplicacaoDireta == 0;
}

// ------------------------------------------------------------------------------------------------
// Helpers
// ------------------------------------------------------------------------------------------------

int daysInMonth(int year, int month) {
    // Subtracts the n of the first of this month from that of the first of the next; for month 12
    // the next is January of year + 1, so December gives 31.
    return Day::of(month == 12 ? year + 1 : year, month % 12 + 1, 1).n - Day::of(year, month, 1).n;
}

// The absolute value is split first so the remainder stays positive: 123456 cents gives "1234.56",
// −5 gives "-0.05".
std::string money2(Money m) {
    const std::int64_t a = m.cents < 0 ? -m.cents : m.cents;
    std::string s = std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") + std::to_string(a % 100);
    return m.cents < 0 ? "-" + s : s;
}

// Zero-pads day and month: 10 August 2026 gives "10/08/2026".
std::string ddmmyyyy(Day d) {
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(d.dayOfMonth()) + "/" + two(d.month()) + "/" + std::to_string(d.year());
}

// Portuguese month abbreviations indexed by month − 1, used in complementos and title numbers.
const char* kMonthNames[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                             "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

// Splits an amount into n installments, the last taking the remainder.
std::vector<Money> installments(Money total, int n) {
    std::vector<Money> parts;
    // Each part is the truncated share and the last takes the rest: 10001 cents in 3 gives 3333,
    // 3333 and 3335. Callers pass n from 1 to 4.
    const std::int64_t each = total.cents / n;
    for (int i = 0; i < n; ++i)
        parts.push_back(Money{i + 1 == n ? total.cents - each * (n - 1) : each});
    return parts;
}

// The defaulted three-way comparison orders by material, then warehouse, so the key can index
// std::map.
struct StockKey {
    int material;
    int almox;
    auto operator<=>(const StockKey&) const = default;
};

// Running balance of one material in one warehouse; stockExit removes weight and value in the same
// proportion as quantity.
struct StockLevel {
    double quantidade = 0; // purchase units
    double peso = 0;       // kg
    double valor = 0;      // cost
};

// What later special cases need from a non-cancelled sale: its titles in installment order, the
// first item's material and unit price, and the warehouse the goods left, where a client return
// puts them back.
struct SaleRecord {
    int company;
    int cliente;
    Day day;
    std::vector<std::int64_t> titles;
    int material;
    double unitPrice; // cents per unit
    int almox;
};

// Holds all state of one generation; its sequences and in-memory ledgers start at zero only on
// construction, so one Generator serves one run().
class Generator {
public:
    // Keeps references to the writer, the options and the credentials, which must outlive it; the
    // random stream is seeded from options.seed.
    Generator(SqlWriter& out, const DemoOptions& options, const Credentials& credentials)
        : out_(out), options_(options), rng_(options.seed), scale_(options.scale), credentials_(credentials) {
    }

    // Order matters twice: every step consumes draws from the one random stream, so moving a step
    // changes all later data; and later steps read what earlier ones left, sales drawing on stock
    // and the special cases picking from sales_, purchaseNotes_ and open titles before the
    // ordinary settlement of queued titles.
    void run() {
        progress("reference data");
        writeConfiguration();
        writeCompaniesAndUsers();
        writeErrorMessages();
        writeAccounts();
        writeCatalogue();
        writeParties();
        writeBanks();
        writeOpeningStock();
        progress("loans");
        writeLoans();
        // Within a month sales come first, so they draw on the level the previous restocking left;
        // purchases then refill each warehouse towards its target.
        for (int month = 1; month <= 12; ++month) {
            progress("month " + std::to_string(month));
            writeMonthlySales(kMainCompany, month, 150);
            writeMonthlySales(kBranchCompany, month, 35);
            writeLooseTitles(month);
            // Marks where this month's notes start in purchaseNotes_; at this point only company
            // 1's deliveries follow it, so returns pick from those.
            const std::size_t firstNote = purchaseNotes_.size();
            writeMonthlyPurchases(kMainCompany, month);
            // Returned right after the month's deliveries, so later sales see the stock they left.
            writePurchaseReturns(firstNote);
            writeMonthlyPurchases(kBranchCompany, month);
            writeExpenseBills(month);
            writeBankExpenses(month);
            writeSundryReceivables(month);
            writeResultAccounts(month);
        }
        progress("returns");
        writeSalesReturns();
        writeRenegotiations();
        progress("advances and credits");
        writeSupplierAdvances();
        writeClientAdvances();
        writeUnidentifiedCredits();
        writeCancellationWriteOffs();
        progress("cash transfers");
        // Last because it reads flows_, which must already hold every bank movement of the year.
        rebalanceAccounts();
    }

private:
    // An exception thrown by the hook is not caught here and leaves run() at once.
    void progress(const std::string& stage) {
        if (options_.onProgress)
            options_.onProgress(stage);
    }

    // -------------------------------------------------------------------------------------------
    // Reference data
    // -------------------------------------------------------------------------------------------

    void writeConfiguration() {
        // A single configuration row naming index 1 as the national currency.
        out_.insert("vorta.config_vorta", {{"id_config", 1}, {"moeda_nacional", kReal}});
        out_.insert("vorta_fin.indice", {{"codigo_indice", kReal}, {"descricao", "REAL"}});
        out_.insert("vorta_fin.indice", {{"codigo_indice", kDolar}, {"descricao", "DOLAR COMERCIAL"}});
        out_.insert("vorta_fin.indice", {{"codigo_indice", kEuro}, {"descricao", "EURO"}});
        // Monthly closing rates from mid-2025 on.
        double dolar = 5.42;
        double euro = 6.05;
        // 19 monthly rows from June 2025: i = 0 gives 2025 + 5/12 = 2025, month 6; i = 7 gives
        // 2026, month 1; i = 18 gives 2026 + 23/12 = 2027? no: 23/12 is 1, so 2026, month 12.
        for (int i = 0; i < 19; ++i) {
            const int year = 2025 + (5 + i) / 12;
            const int month = (5 + i) % 12 + 1;
            const Day d = Day::of(year, month, 1);
            // Each month adds range(−12, 14) hundredths to the dollar (range(−12, 15) for the
            // euro) and rounds to four decimals.
            dolar = std::round((dolar + static_cast<double>(rng_.range(-12, 14)) / 100.0) * 10000) / 10000;
            euro = std::round((euro + static_cast<double>(rng_.range(-12, 15)) / 100.0) * 10000) / 10000;
            out_.insert("vorta_fin.valor_indice", {{"codigo_indice", kReal}, {"data", d}, {"valor", 1.0}});
            out_.insert("vorta_fin.valor_indice", {{"codigo_indice", kDolar}, {"data", d}, {"valor", dolar}});
            out_.insert("vorta_fin.valor_indice", {{"codigo_indice", kEuro}, {"data", d}, {"valor", euro}});
        }
        // Each company gets a parametros row naming the advance occurrence, which
        // writeSupplierAdvances uses for one compensation.
        for (int company : {kMainCompany, kBranchCompany})
            out_.insert("vorta_fin.parametros",
                        {{"codigo_empresa", company}, {"ocorrencia_adiantamento", kOcorrAdiantamento}});
    }

    void writeCompaniesAndUsers() {
        // The logo is stored as a blob: 54 header bytes plus 96 rows of 720 bytes, 69174 bytes in
        // all.
        out_.insert("vorta_fis.empresa", {{"codigo_empresa", kMainCompany},
                                          {"razao_social", "Vorta Distribuidora de Alimentos Ltda"},
                                          {"nome_fantasia", "VORTA ALIMENTOS"},
                                          {"cnpj", "12.345.678/0001-90"},
                                          {"logotipo", Blob(makeLogoBitmap(240, 96))}});
        out_.insert("vorta_fis.empresa",
                    {{"codigo_empresa", kBranchCompany},
                     {"razao_social", "Vorta Distribuidora de Alimentos Ltda - Filial Recife"},
                     {"nome_fantasia", "VORTA RECIFE"},
                     {"cnpj", "12.345.678/0002-71"},
                     {"logotipo", Null{}}});
        // The users' and role's hashes are made by the server's own routines, with a fresh salt each.
        out_.run("SELECT \"vorta.define_senha\"(?, ?)", {credentials_.user, credentials_.password});
        out_.run("SELECT \"vorta.define_senha_papel\"(?, ?)", {"VORTA_USER", credentials_.rolePassword});
        // The name is matched upper-cased, the form the loop below builds for usuario_empresa;
        // that loop changes only ASCII a to z, so "Demo" becomes "DEMO" while other characters
        // stay.
        out_.run("UPDATE \"vorta.usuario\" SET nome = ? WHERE usuario = upper(?)",
                 {"Usuario de demonstracao", credentials_.user});
        std::string upperUser = credentials_.user;
        for (char& c : upperUser)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        for (int company : {kMainCompany, kBranchCompany})
            out_.insert("vorta.usuario_empresa", {{"usuario", upperUser}, {"codigo_empresa", company}});
    }

    // Pairs error text patterns with Portuguese messages: Oracle codes at priority 10, SQLite
    // constraint and lock messages at 50, missing objects at 60, syntax errors at 70.
    void writeErrorMessages() {
        struct Msg {
            const char* padrao;
            const char* mensagem;
            int prioridade;
        };
        static constexpr Msg kMessages[] = {
            {"ORA-00001", "Registro duplicado: já existe um registro com esta chave.", 10},
            {"ORA-01400", "Campo obrigatório não informado.", 10},
            {"ORA-01407", "Campo obrigatório não pode ficar vazio.", 10},
            {"ORA-02291", "Registro relacionado não encontrado: verifique os códigos informados.", 10},
            {"ORA-02292", "Registro não pode ser excluído: existem registros dependentes dele.", 10},
            {"ORA-01476", "Divisão por zero no cálculo do relatório: verifique os valores do período.", 10},
            {"ORA-01722", "Número inválido.", 10},
            {"ORA-01843", "Mês inválido na data informada.", 10},
            {"ORA-01847", "Dia do mês inválido na data informada.", 10},
            {"ORA-01861", "Data em formato inválido.", 10},
            {"ORA-12899", "Valor maior que o tamanho do campo.", 10},
            {"ORA-00054", "Registro em uso por outro usuário. Tente novamente em instantes.", 10},
            {"ORA-00942", "Tabela ou visão inexistente ou sem permissão de acesso.", 10},
            {"ORA-01017", "Usuário ou senha inválidos.", 10},
            {"ORA-01979", "Senha do papel de acesso inválida.", 10},
            {"ORA-01031", "Privilégios insuficientes para esta operação.", 10},
            {"ORA-03113", "A conexão com o banco de dados foi interrompida.", 10},
            {"ORA-12541", "Servidor de banco de dados não encontrado.", 10},
            {"UNIQUE constraint failed", "Registro duplicado: já existe um registro com esta chave.", 50},
            {"NOT NULL constraint failed", "Campo obrigatório não informado.", 50},
            {"FOREIGN KEY constraint failed", "Operação viola um relacionamento entre registros.", 50},
            {"CHECK constraint failed", "Valor não permitido para o campo.", 50},
            {"database is locked", "Banco de dados em uso por outro processo. Tente novamente em instantes.",
             50},
            {"no such table", "Tabela ou visão inexistente.", 60},
            {"no such column", "Coluna inexistente na consulta.", 60},
            {"no such function", "Função inexistente no banco de dados.", 60},
            {"syntax error", "Erro de sintaxe no comando SQL.", 70},
        };
        // Ids run from 1 to 27 in table order.
        int id = 1;
        for (const Msg& m : kMessages)
            out_.insert("vorta.mensagem_erro", {{"id_mensagem_erro", id++},
                                                {"padrao", m.padrao},
                                                {"mensagem", m.mensagem},
                                                {"prioridade", m.prioridade}});
    }

    void writeAccounts() {
        struct Grupo {
            int codigo;
            const char* descricao;
            const char* tipo;
        };
        // The expense and revenue groups share tipo 'R'.
        for (const Grupo& g :
             {Grupo{kGrupoAtivo, "ATIVO CIRCULANTE", "A"}, Grupo{kGrupoPassivo, "PASSIVO", "P"},
              Grupo{kGrupoDespesas, "DESPESAS OPERACIONAIS", "R"}, Grupo{kGrupoReceitas, "RECEITAS", "R"}})
            out_.insert("vorta_ger.grupo_empenho",
                        {{"codigo_grupo_empenho", g.codigo}, {"descricao", g.descricao}, {"tipo", g.tipo}});

        struct Acc {
            int conta;
            const char* descricao;
            int grupo;
        };
        static constexpr Acc kAccounts[] = {
            {kClientes, "CLIENTES", kGrupoAtivo},
            {kEmprestimosBancarios, "EMPRESTIMOS BANCARIOS", kGrupoPassivo},
            {kFornecedores, "FORNECEDORES", kGrupoPassivo},
            {kEmprestimoFuncionarios, "EMPRESTIMOS A FUNCIONARIOS", kGrupoAtivo},
            {kSalarios, "SALARIOS E ENCARGOS", kGrupoDespesas},
            {kAluguel, "ALUGUEIS", kGrupoDespesas},
            {kEnergia, "ENERGIA ELETRICA", kGrupoDespesas},
            {kTelefone, "TELEFONE E INTERNET", kGrupoDespesas},
            {kCombustivel, "COMBUSTIVEIS", kGrupoDespesas},
            {kFretes, "FRETES E CARRETOS", kGrupoDespesas},
            {kManutencao, "MANUTENCAO DE VEICULOS", kGrupoDespesas},
            {kTarifas, "TARIFAS BANCARIAS", kGrupoDespesas},
            {kMaterialEscritorio, "MATERIAL DE ESCRITORIO", kGrupoDespesas},
            {kImpostosTaxas, "IMPOSTOS E TAXAS", kGrupoDespesas},
            {kEmprestimoSocios, "EMPRESTIMOS DE SOCIOS", kGrupoPassivo},
            {kReceitasFinanceiras, "RECEITAS FINANCEIRAS", kGrupoReceitas},
            {kOutrasReceitas, "OUTRAS RECEITAS OPERACIONAIS", kGrupoReceitas},
            {kAlugueisRecebidos, "ALUGUEIS RECEBIDOS", kGrupoReceitas},
            {kTransferencias, "TRANSFERENCIAS ENTRE CONTAS", kGrupoAtivo},
            {kImpostosRecolher, "IMPOSTOS A RECOLHER", kGrupoPassivo},
            {kParcelamentoTributos, "PARCELAMENTO DE TRIBUTOS", kGrupoPassivo},
            {kApuracaoResultado, "APURACAO DO RESULTADO", kGrupoReceitas},
            {kCapitalGiro, "EMPRESTIMO CAPITAL DE GIRO", kGrupoPassivo},
            {kFiname, "FINANCIAMENTO FINAME", kGrupoPassivo},
            {kFinanciamentoVeiculos, "FINANCIAMENTO DE VEICULOS", kGrupoPassivo},
            {kMutuo, "MUTUO COM EMPRESAS LIGADAS", kGrupoAtivo},
        };
        // The account's surrogate key numbers from 5001 in table order while the empenho row keeps
        // the conta code and points back to it: kClientes gets 5001, kMutuo 5026.
        int surrogate = 5001;
        for (const Acc& a : kAccounts) {
            out_.insert("vorta_fis.conta_contabil", {{"codigo_conta_contabil", surrogate},
                                                     {"conta", a.conta},
                                                     {"descricao", a.descricao},
                                                     {"codigo_grupo_empenho", a.grupo}});
            out_.insert("vorta_ger.empenho", {{"codigo_empenho", a.conta},
                                              {"descricao", a.descricao},
                                              {"codigo_grupo_empenho", a.grupo},
                                              {"codigo_conta_contabil", surrogate}});
            ++surrogate;
        }
        struct Obj {
            int codigo;
            const char* descricao;
        };
        for (const Obj& o : {Obj{kObjAdministrativo, "ADMINISTRATIVO"}, Obj{kObjComercial, "COMERCIAL"},
                             Obj{kObjLogistica, "LOGISTICA"}, Obj{kObjDiretoria, "DIRETORIA"}})
            out_.insert("vorta_ger.objeto_custo",
                        {{"codigo_objeto_custo", o.codigo}, {"descricao", o.descricao}});
    }

    void writeCatalogue() {
        struct Fam {
            int codigo;
            const char* nome;
        };
        for (const Fam& f : {Fam{1, "MERCEARIA"}, Fam{2, "BEBIDAS"}, Fam{3, "LIMPEZA"},
                             Fam{4, "FRIOS E LATICINIOS"}, Fam{9, "USO E CONSUMO"}})
            out_.insert("vorta_mat.familia", {{"codigo_familia", f.codigo}, {"nome", f.nome}});
        struct Grp {
            int familia;
            int grupo;
            const char* nome;
        };
        for (const Grp& g : {Grp{1, 1, "ARROZ E FEIJAO"}, Grp{1, 2, "MASSAS"}, Grp{1, 3, "OLEOS E AZEITES"},
                             Grp{1, 4, "ACUCAR E CAFE"}, Grp{2, 1, "REFRIGERANTES"}, Grp{2, 2, "SUCOS"},
                             Grp{2, 3, "AGUAS MINERAIS"}, Grp{3, 1, "SABOES E DETERGENTES"},
                             Grp{3, 2, "DESINFETANTES"}, Grp{4, 1, "QUEIJOS"}, Grp{4, 2, "LEITES"},
                             Grp{9, 1, "MATERIAL DE ESCRITORIO"}, Grp{9, 2, "EMBALAGENS"}})
            out_.insert("vorta_mat.grupo",
                        {{"codigo_familia", g.familia}, {"codigo_grupo", g.grupo}, {"nome", g.nome}});

        // Conversions 1 and 2 name no material; each material then gets its own purchase-unit
        // factor from id 3 on, e.g. 'FD' with 30 for rice in bundles of six 5 kg bags.
        out_.insert("vorta_mat.conversao_unidade",
                    {{"id_conversao", 1}, {"codigo_material", Null{}}, {"unidade", "KG"}, {"fator", 1.0}});
        out_.insert(
            "vorta_mat.conversao_unidade",
            {{"id_conversao", 2}, {"codigo_material", Null{}}, {"unidade", "TON"}, {"fator", 1000.0}});
        int conversion = 3;
        int produto = 1;
        for (std::size_t i = 0; i < kProducts.size(); ++i) {
            const ProductDef& p = kProducts[i];
            // Every material is stocked in kilograms, which is why stock movements carry
            // quantidade in purchase units and peso in kg.
            out_.insert("vorta_mat.material", {{"codigo_material", materialCode(i)},
                                               {"descricao", p.descricao},
                                               {"codigo_familia", p.familia},
                                               {"codigo_grupo", p.grupo},
                                               {"tipo_material", std::string(1, p.tipo)},
                                               {"aplicacao_direta", p.aplicacaoDireta},
                                               {"unidade_estoque", "KG"},
                                               {"codigo_objeto_custo", Null{}}});
            out_.insert("vorta_mat.conversao_unidade", {{"id_conversao", conversion++},
                                                        {"codigo_material", materialCode(i)},
                                                        {"unidade", p.unidade},
                                                        {"fator", p.kgPerUnit}});
            // Product codes count only sold products, so they part from the material index after
            // the first unsold one: index 3 has none and material 1005 is product 4.
            if (p.sold)
                out_.insert("vorta_ven.produto", {{"codigo_produto", produto++},
                                                  {"codigo_material", materialCode(i)},
                                                  {"descricao", p.descricao}});
        }

        struct Alm {
            int codigo;
            int empresa;
            const char* nome;
        };
        for (const Alm& a : {Alm{kAlmoxAdministrativo, kMainCompany, "ALMOXARIFADO ADMINISTRATIVO"},
                             Alm{kAlmoxCentral, kMainCompany, "CENTRO DE DISTRIBUICAO - MATRIZ"},
                             Alm{kAlmoxTransito, kMainCompany, "MERCADORIA EM TRANSITO"},
                             Alm{kAlmoxAvancado, kMainCompany, "DEPOSITO AVANCADO - ZONA NORTE"},
                             Alm{kAlmoxFilial, kBranchCompany, "DEPOSITO FILIAL RECIFE"}})
            out_.insert("vorta_mat.almoxarifado",
                        {{"codigo_almoxarifado", a.codigo}, {"codigo_empresa", a.empresa}, {"nome", a.nome}});

        // Consumption items get a stock row only in warehouse 1; every other product gets one in
        // 4, 8, 5 and 12, with a minimum of 20 purchase units in kg, 600 for rice.
        for (std::size_t i = 0; i < kProducts.size(); ++i) {
            const ProductDef& p = kProducts[i];
            if (p.tipo == 'C') {
                out_.insert("vorta_mat.estoque", {{"codigo_almoxarifado", kAlmoxAdministrativo},
                                                  {"codigo_material", materialCode(i)}});
                continue;
            }
            for (int almox : {kAlmoxCentral, kAlmoxAvancado, kAlmoxTransito, kAlmoxFilial})
                out_.insert("vorta_mat.estoque", {{"codigo_almoxarifado", almox},
                                                  {"codigo_material", materialCode(i)},
                                                  {"estoque_minimo", p.kgPerUnit * 20}});
        }

        out_.insert("vorta_mat.categoria_nota_entrada",
                    {{"sequencial_categoria_entrada", kCatRevenda}, {"descricao", "COMPRA PARA REVENDA"}});
        out_.insert("vorta_mat.categoria_nota_entrada", {{"sequencial_categoria_entrada", kCatConsumo},
                                                         {"descricao", "COMPRA PARA USO E CONSUMO"}});
        out_.insert("vorta_mat.categoria_nota_entrada", {{"sequencial_categoria_entrada", kCatDevolucaoVenda},
                                                         {"descricao", "DEVOLUCAO DE VENDA"}});
        out_.insert("vorta_mat.categoria_nota_entrada",
                    {{"sequencial_categoria_entrada", kCatServicos}, {"descricao", "SERVICOS TOMADOS"}});
    }

    void writeParties() {
        static constexpr const char* kClientNames[] = {
            "SUPERMERCADO BOA COMPRA LTDA", "MERCADINHO SAO JORGE",      "ATACADAO DO POVO LTDA",
            "PADARIA PAO DOURADO",          "RESTAURANTE SABOR MINEIRO", "MERCEARIA DONA MARIA",
            "SUPERMERCADO CENTRAL",         "EMPORIO DA VILA",           "HOTEL BEIRA MAR LTDA",
            "LANCHONETE PONTO CERTO",       "MINIMERCADO BOM PRECO",     "COMERCIAL IRMAOS SILVA",
            "SUPERMERCADO NOVA ERA",        "CANTINA ESCOLAR ABC",       "DISTRIBUIDORA NORTE SUL",
            "BAR E RESTAURANTE DO ZE",      "SUPERMERCADO FAMILIA",      "HORTIFRUTI VERDE VIDA",
            "CONVENIENCIA 24 HORAS",        "COZINHA INDUSTRIAL ALFA",
        };
        struct Other {
            int codigo;
            const char* nome;
        };
        for (const Other& o : {Other{kClienteFornecedores, "FORNECEDORES - CONTAS A RECEBER"},
                               Other{kClienteReciclagem, "RECICLADORA ECO LTDA"},
                               Other{kClienteSeguradora, "SEGURADORA PROTEGE SA"},
                               Other{kClienteFuncionario, "FUNCIONARIOS - EMPRESTIMOS"},
                               Other{kClienteLigada, "VORTA LOGISTICA LTDA"}})
            out_.insert("vorta_fin.cliente",
                        {{"codigo_cliente", o.codigo}, {"nome", o.nome}, {"cnpj_cpf", Null{}}});
        // 20 names times scale/2 + 1: scale 1 gives 20 customers, 2 and 3 give 40, 4 gives 60.
        clientCount_ = static_cast<int>(std::size(kClientNames)) * std::max(1, scale_ / 2 + 1);
        for (int i = 0; i < clientCount_; ++i) {
            const std::size_t n = std::size(kClientNames);
            std::string nome = kClientNames[static_cast<std::size_t>(i) % n];
            // Names repeat with a store suffix after the first 20: i = 25 gives the sixth name
            // plus " - LOJA 2".
            if (static_cast<std::size_t>(i) >= n)
                nome += " - LOJA " + std::to_string(static_cast<std::size_t>(i) / n + 1);
            // Customer codes start at 101; the document number steps by 7919 from 10000000 so each
            // customer's differs.
            out_.insert("vorta_fin.cliente", {{"codigo_cliente", 101 + i},
                                              {"nome", nome},
                                              {"cnpj_cpf", std::to_string(10000000 + 7919 * i) + "/0001"}});
        }
        static constexpr const char* kSupplierNames[] = {
            "CEREALISTA VALE DO SUL LTDA",  "MASSAS ITALIANAS SA",        "OLEOS VEGETAIS BRASIL SA",
            "USINA ACUCAREIRA SANTA RITA",  "CAFE SERRA ALTA LTDA",       "BEBIDAS TROPICAL SA",
            "SUCOS DO VALE LTDA",           "AGUAS DA FONTE LTDA",        "QUIMICA LIMPA TUDO SA",
            "LATICINIOS BOA VACA LTDA",     "PAPELARIA ESCRITORIO TOTAL", "TRANSPORTADORA RAPIDA LTDA",
            "IMOBILIARIA CENTRO LTDA",      "CIA ENERGETICA ESTADUAL",    "TELECOM BRASIL SA",
            "AUTO POSTO RODOVIA",           "OFICINA MECANICA PESADA",    "EMBALAGENS NORDESTE LTDA",
            "IMPORTADORA AZEITES DO PORTO", "PREFEITURA MUNICIPAL",
        };
        // Supplier codes 201 to 220 follow table order; the code below names 211 for office
        // supplies, 212 and 215 to 217 for bills, 218 and 219 as lenders, 220 for taxes.
        for (std::size_t i = 0; i < std::size(kSupplierNames); ++i)
            out_.insert("vorta_mat.fornecedor",
                        {{"codigo_fornecedor", 201 + static_cast<int>(i)},
                         {"razao_social", kSupplierNames[i]},
                         {"cnpj", std::to_string(20000000 + 104729 * static_cast<int>(i)) + "/0001"}});

        out_.insert("vorta_fin.especie_cobranca",
                    {{"id_especie_cobranca", kCarteira}, {"descricao", "CARTEIRA"}});
        out_.insert("vorta_fin.especie_cobranca",
                    {{"id_especie_cobranca", kBoleto}, {"descricao", "BOLETO BANCARIO"}});
        out_.insert("vorta_fin.especie_cobranca",
                    {{"id_especie_cobranca", kChequePre}, {"descricao", "CHEQUE PRE-DATADO"}});
        struct Esp {
            int codigo;
            const char* descricao;
        };
        for (const Esp& e :
             {Esp{kDuplicata, "DUPLICATA"}, Esp{kPromissoria, "NOTA PROMISSORIA"}, Esp{kContrato, "CONTRATO"},
              Esp{kRecibo, "RECIBO"}, Esp{kNotaDebito, "NOTA DE DEBITO"}})
            out_.insert("vorta_fin.especie_titulo",
                        {{"sequencial_especie_titulo", e.codigo}, {"descricao", e.descricao}});
        struct Tb {
            int codigo;
            const char* descricao;
            const char* tipo;
        };
        for (const Tb& t :
             {Tb{kBaixaNormal, "LIQUIDACAO NORMAL", "V"}, Tb{kBaixaCancelamento, "CANCELAMENTO", "C"},
              Tb{kBaixaRenegociacao, "RENEGOCIACAO", "R"}, Tb{kBaixaDevolucao, "DEVOLUCAO", "D"}})
            out_.insert("vorta_fin.tipo_baixa",
                        {{"codigo_tipo_baixa", t.codigo}, {"descricao", t.descricao}, {"tipo", t.tipo}});
        struct Ic {
            int codigo;
            const char* descricao;
            const char* campo;
            const char* tipo;
        };
        for (const Ic& i : {Ic{kInstrProrrogacao, "PRORROGACAO DE VENCIMENTO", "V", "A"},
                            Ic{kInstrAbatimento, "CONCESSAO DE ABATIMENTO", "A", "A"},
                            Ic{kInstrAbatimentoDevolucao, "ABATIMENTO POR DEVOLUCAO", "A", "A"},
                            Ic{kInstrEstornoAbatimento, "ESTORNO DE ABATIMENTO", "A", "S"},
                            Ic{kInstrAcordoComercial, "ABATIMENTO - ACORDO COMERCIAL", "A", "A"}})
            out_.insert("vorta_fin.instrucao_cobranca", {{"codigo_instrucao_cobranca", i.codigo},
                                                         {"descricao", i.descricao},
                                                         {"campo_modificacao", i.campo},
                                                         {"tipo_modificacao", i.tipo}});
        struct Oc {
            int codigo;
            const char* descricao;
            int atualiza;
            const char* campo;
            const char* tipo;
        };
        for (const Oc& o : {Oc{kOcorrProrrogacao, "PRORROGACAO DE VENCIMENTO", 1, "V", "A"},
                            Oc{kOcorrAbatimento, "ABATIMENTO CONCEDIDO PELO FORNECEDOR", 1, "A", "S"},
                            Oc{kOcorrAdiantamento, "COMPENSACAO DE ADIANTAMENTO", 1, "A", "S"}})
            out_.insert("vorta_fin.ocorrencia_pagar", {{"id_ocorrencia_pagar", o.codigo},
                                                       {"descricao", o.descricao},
                                                       {"atualiza_titulo", o.atualiza},
                                                       {"campo_modificacao", o.campo},
                                                       {"tipo_modificacao", o.tipo}});
        // Type 1 is used for the loans granted and 2 for the loans taken in writeLoans.
        out_.insert("vorta_fin.tipo_contrato",
                    {{"id_tipo_contrato", 1}, {"descricao", "EMPRESTIMO CONCEDIDO"}, {"tipo", "CL"}});
        out_.insert("vorta_fin.tipo_contrato",
                    {{"id_tipo_contrato", 2}, {"descricao", "EMPRESTIMO TOMADO"}, {"tipo", "FO"}});
        out_.insert("vorta_fin.tipo_contrato",
                    {{"id_tipo_contrato", 3}, {"descricao", "CONTRATO DE LOCACAO"}, {"tipo", "LO"}});
    }

    void writeBanks() {
        struct Bank {
            int codigo;
            const char* nome;
        };
        for (const Bank& b : {Bank{1, "BANCO DO BRASIL SA"}, Bank{33, "BANCO SANTANDER BRASIL SA"},
                              Bank{104, "CAIXA ECONOMICA FEDERAL"}, Bank{237, "BANCO BRADESCO SA"},
                              Bank{341, "ITAU UNIBANCO SA"}, Bank{999, "CONTROLE INTERNO"}})
            out_.insert("vorta_fin.banco", {{"codigo_banco", b.codigo}, {"nome", b.nome}});
        struct Ag {
            int seq;
            int banco;
            const char* numero;
            const char* nome;
        };
        // Agency 4 of bank 999 holds the internal accounts: cash, result (66) and adjustments
        // (76).
        for (const Ag& a :
             {Ag{1, 1, "1234-5", "AGENCIA CENTRO"}, Ag{2, 341, "0456", "AGENCIA AV PAULISTA"},
              Ag{3, 237, "2211-0", "AGENCIA INDUSTRIAL"}, Ag{4, 999, "0001", "TESOURARIA"},
              Ag{5, 104, "0789", "AGENCIA RECIFE ANTIGO"}, Ag{6, 33, "3344", "AGENCIA BOA VIAGEM"}})
            out_.insert("vorta_fin.agencia", {{"sequencial_agencia", a.seq},
                                              {"codigo_banco", a.banco},
                                              {"numero_agencia", a.numero},
                                              {"nome", a.nome}});
        struct Acc {
            int seq;
            int empresa;
            int agencia;
            const char* nome;
            const char* numero;
            const char* digito;
            const char* ativa;
            int fluxo;
        };
        // saldo_inicial comes from openingCents, which gives 0 to the closed, never-moved, result
        // and adjustment accounts; digito is NULL where none is given.
        for (const Acc& a : {
                 Acc{kContaBB, kMainCompany, 1, "BB - CONTA MOVIMENTO", "45001", "7", "S", 1},
                 Acc{kContaItau, kMainCompany, 2, "ITAU - COBRANCA", "12877", "3", "S", 1},
                 Acc{kContaBradesco, kMainCompany, 3, "BRADESCO - PAGAMENTOS", "998877", nullptr, "S", 1},
                 Acc{kContaCaixa, kMainCompany, 4, "CAIXA GERAL", "1", nullptr, "S", 1},
                 Acc{kContaAplicacao, kMainCompany, 2, "ITAU - APLICACAO CDB", "12877", "4", "S", 0},
                 Acc{kContaEncerrada, kMainCompany, 1, "BB - CONTA ENCERRADA", "39002", "1", "N", 1},
                 Acc{kContaZerada, kMainCompany, 3, "BRADESCO - CONTA GARANTIA", "771100", "0", "S", 1},
                 Acc{kContaFilialCaixa, kBranchCompany, 5, "CEF - FILIAL RECIFE", "3001", "2", "S", 1},
                 Acc{kContaFilialSantander, kBranchCompany, 6, "SANTANDER - FILIAL", "13004455", "9", "S", 1},
                 Acc{kContaResultado, kMainCompany, 4, "RESULTADO DO PERIODO", "66", nullptr, "S", 1},
                 Acc{kContaAjustes, kMainCompany, 4, "AJUSTES DE RESULTADO", "76", nullptr, "S", 1},
             })
            out_.insert("vorta_fin.conta_corrente", {{"sequencial_conta_corrente", a.seq},
                                                     {"codigo_empresa", a.empresa},
                                                     {"sequencial_agencia", a.agencia},
                                                     {"nome", a.nome},
                                                     {"numero_conta", a.numero},
                                                     {"digito", a.digito ? Value(a.digito) : Value(Null{})},
                                                     {"ativa", a.ativa},
                                                     {"incide_fluxo", a.fluxo},
                                                     {"saldo_inicial", Money{openingCents(a.seq)}}});

        out_.insert("vorta_fin.especie_movimento",
                    {{"codigo_especie_movimento", kCredito}, {"descricao", "CREDITO"}, {"tipo", "C"}});
        out_.insert("vorta_fin.especie_movimento",
                    {{"codigo_especie_movimento", kDebito}, {"descricao", "DEBITO"}, {"tipo", "D"}});
        struct Hist {
            int codigo;
            const char* descricao;
            int empenho; // 0: none
            int transferencia;
        };
        // Credit histories 10 and 15 carry no expense code; a movement on them or any other
        // history may still name its own, as writeBankExpenses does with kHistCombustivel.
        for (const Hist& h :
             {Hist{kHistRecebimento, "RECEBIMENTO DE TITULOS", kClientes, 0},
              Hist{kHistPagamento, "PAGAMENTO DE TITULOS", kFornecedores, 0},
              Hist{kHistTransferencia, "TRANSFERENCIA ENTRE CONTAS", kTransferencias, 1},
              Hist{kHistTarifa, "TARIFAS BANCARIAS", kTarifas, 0},
              Hist{kHistFolha, "FOLHA DE PAGAMENTO", kSalarios, 0},
              Hist{kHistAluguel, "ALUGUEL", kAluguel, 0}, Hist{kHistEnergia, "ENERGIA ELETRICA", kEnergia, 0},
              Hist{kHistTelefone, "TELEFONE E INTERNET", kTelefone, 0},
              Hist{kHistRendimento, "RENDIMENTO DE APLICACAO", kReceitasFinanceiras, 0},
              Hist{kHistCreditoCliente, "CREDITO EM CONTA A IDENTIFICAR", 0, 0},
              Hist{kHistApuracao, "APURACAO DO RESULTADO", kApuracaoResultado, 0},
              Hist{kHistLiberacaoEmprestimo, "LIBERACAO DE EMPRESTIMO", kCapitalGiro, 1},
              Hist{kHistCombustivel, "COMBUSTIVEIS", kCombustivel, 0},
              Hist{kHistImpostos, "IMPOSTOS E TAXAS", kImpostosTaxas, 0},
              Hist{kHistDevolucaoCredito, "DEVOLUCAO DE CREDITO", 0, 0},
              Hist{kHistOutrasReceitas, "OUTRAS RECEITAS", kOutrasReceitas, 0},
              Hist{kHistManutencao, "MANUTENCAO DE VEICULOS", kManutencao, 0}})
            out_.insert("vorta_fin.historico_bancario",
                        {{"codigo_historico_bancario", h.codigo},
                         {"descricao", h.descricao},
                         {"codigo_empenho", h.empenho ? Value(h.empenho) : Value(Null{})},
                         {"transferencia", h.transferencia}});
    }

    // -------------------------------------------------------------------------------------------
    // Bank movements and stock ledger
    // -------------------------------------------------------------------------------------------

    std::int64_t movement(int conta, Day day, Especie especie, Historico historico, Money valor,
                          const char* origem, Value empenho = Null{}, Value objeto = Null{},
                          std::string complemento = {}, std::string documento = {}) {
        // Every bank movement passes here, so flows_ mirrors movimento_bancario: credits as
        // positive and debits as negative cents, summed per account by rebalanceAccounts.
        const std::int64_t id = ++seqMovimento_;
        flows_.push_back(Flow{conta, day, especie == kCredito ? valor.cents : -valor.cents});
        // Empty documento and complemento are stored as NULL, not as empty text.
        out_.insert("vorta_fin.movimento_bancario",
                    {{"sequencial_movimento_bancario", id},
                     {"sequencial_conta_corrente", conta},
                     {"codigo_especie_movimento", static_cast<int>(especie)},
                     {"codigo_historico_bancario", static_cast<int>(historico)},
                     {"data", day},
                     {"valor", valor},
                     {"codigo_empenho", empenho},
                     {"codigo_objeto_custo", objeto},
                     {"origem", origem},
                     {"documento", documento.empty() ? Value(Null{}) : Value(documento)},
                     {"complemento", complemento.empty() ? Value(Null{}) : Value(complemento)}});
        return id;
    }

    // operator[] creates a zero level on first use, so an exit from a warehouse never filled finds
    // nothing to take.
    StockLevel& level(int material, int almox) { return stock_[StockKey{material, almox}]; }

    // The level keeps the unrounded value while the row rounds it to cents. Stock values are in
    // currency units (cents divided by 100), not Money.
    void stockEntry(int company, int almox, int material, Day day, double quantidade, double peso,
                    double valor, const std::string& documento) {
        StockLevel& l = level(material, almox);
        l.quantidade += quantidade;
        l.peso += peso;
        l.valor += valor;
        out_.insert("vorta_mat.movimento_estoque", {{"id_movimento_estoque", ++seqMovEstoque_},
                                                    {"codigo_empresa", company},
                                                    {"codigo_almoxarifado", almox},
                                                    {"codigo_material", material},
                                                    {"data", day},
                                                    {"tipo", "E"},
                                                    {"quantidade", quantidade},
                                                    {"peso", peso},
                                                    {"valor", std::round(valor * 100) / 100},
                                                    {"documento", documento}});
    }

    // Takes at most what the warehouse holds; returns the quantity taken.
    double stockExit(int company, int almox, int material, Day day, double quantidade,
                     const std::string& documento) {
        StockLevel& l = level(material, almox);
        // Only whole units on hand can leave: asking 12 with 7.6 left takes 7.
        quantidade = std::min(quantidade, std::floor(l.quantidade));
        // Nothing taken writes no row; sales callers then drop the item.
        if (quantidade <= 0)
            return 0;
        // Weight and value leave in proportion, an average cost: taking 3 of 10 units worth 1000
        // removes 300 and 30% of the weight.
        const double share = quantidade / l.quantidade;
        const double peso = l.peso * share;
        const double valor = l.valor * share;
        l.quantidade -= quantidade;
        l.peso -= peso;
        l.valor -= valor;
        out_.insert("vorta_mat.movimento_estoque", {{"id_movimento_estoque", ++seqMovEstoque_},
                                                    {"codigo_empresa", company},
                                                    {"codigo_almoxarifado", almox},
                                                    {"codigo_material", material},
                                                    {"data", day},
                                                    {"tipo", "S"},
                                                    {"quantidade", quantidade},
                                                    {"peso", std::round(peso * 1000) / 1000},
                                                    {"valor", std::round(valor * 100) / 100},
                                                    {"documento", documento}});
        return quantidade;
    }

    // Stock target per warehouse, in purchase units.
    double target(int almox) const {
        // Purchase units per product per unit of scale: 120 in warehouse 4, 50 in 8 and 12, 8
        // anywhere else (transit).
        switch (almox) {
        case kAlmoxCentral:
            return 120.0 * scale_;
        case kAlmoxAvancado:
            return 50.0 * scale_;
        case kAlmoxFilial:
            return 50.0 * scale_;
        default:
            return 8.0 * scale_;
        }
    }

    // 0.4% a month from January: rice at 12000 cents costs 12528 in December; month 0, used for
    // the opening stock, gives 0.996 times, 11952.
    std::int64_t unitCost(std::size_t product, int month) const {
        return static_cast<std::int64_t>(
            std::llround(static_cast<double>(kProducts[product].costCents) * (1.0 + 0.004 * (month - 1))));
    }

    void writeOpeningStock() {
        const Day opening = Day::of(kYear - 1, 12, 31);
        for (std::size_t i = 0; i < kProducts.size(); ++i) {
            const ProductDef& p = kProducts[i];
            // Consumption items open with 10 units at their January cost in warehouse 1; resale
            // items get a randomised quantity in each of four warehouses.
            if (p.tipo == 'C') {
                stockEntry(kMainCompany, kAlmoxAdministrativo, materialCode(i), opening, 10, 10 * p.kgPerUnit,
                           10.0 * static_cast<double>(p.costCents) / 100.0, "SALDO INICIAL");
                continue;
            }
            for (int almox : {kAlmoxCentral, kAlmoxAvancado, kAlmoxTransito, kAlmoxFilial}) {
                const int company = almox == kAlmoxFilial ? kBranchCompany : kMainCompany;
                // Target times 0.8 + 0.4 × unit(), rounded, valued at 98% of the month-0 cost: 120
                // units of rice give 120 × 119.52 × 0.98 = 14055.55.
                const double q = std::round(target(almox) * (0.8 + 0.4 * rng_.unit()));
                stockEntry(company, almox, materialCode(i), opening, q, q * p.kgPerUnit,
                           q * static_cast<double>(unitCost(i, 0)) / 100.0 * 0.98, "SALDO INICIAL");
            }
        }
    }

    // -------------------------------------------------------------------------------------------
    // Receivables and their settlement
    // -------------------------------------------------------------------------------------------

    Day randomDay(int month, int from = 1, int to = 31) {
        // The upper bound is clamped to the month's length: to = 31 in February gives at most the
        // 28th.
        const int last = std::min(to, daysInMonth(kYear, month));
        return Day::of(kYear, month, static_cast<int>(rng_.range(from, last)));
    }

    // Draws only among the customers writeParties created, 101 to 100 + clientCount_.
    int randomClient() { return 101 + static_cast<int>(rng_.range(0, clientCount_ - 1)); }
    int randomSupplier(int from = 0, int to = 9) { return 201 + static_cast<int>(rng_.range(from, to)); }

    // Writes an open title in reais with no settlement date and registers its full value in
    // receivables_, which every settlement then reduces; cliente 0 is stored as NULL.
    std::int64_t receivable(int company, const char* origem, int cliente, Day emissao, Day vencimento,
                            Money valor, int cobranca, int especie, int empenho, const std::string& numero,
                            Value contrato = Null{}) {
        const std::int64_t id = ++seqTituloReceber_;
        out_.insert("vorta_fin.titulo_receber", {{"sequencial_titulo_receber", id},
                                                 {"codigo_empresa", company},
                                                 {"numero_titulo", numero},
                                                 {"origem", origem},
                                                 {"codigo_cliente", cliente ? Value(cliente) : Value(Null{})},
                                                 {"id_especie_cobranca", cobranca},
                                                 {"sequencial_especie_titulo", especie},
                                                 {"codigo_empenho", empenho},
                                                 {"id_contrato", contrato},
                                                 {"codigo_indice", kReal},
                                                 {"valor_fechamento_cambio", 0.0},
                                                 {"data_emissao", emissao},
                                                 {"data_vencimento", vencimento},
                                                 {"data_baixa", Null{}},
                                                 {"valor", valor}});
        // Settlements read this copy: a due-date extension moves the copy's vencimento, not the
        // row's.
        receivables_[id] = OpenTitle{company, valor, vencimento, cliente, cobranca};
        return id;
    }

    // -------------------------------------------------------------------------------------------
    // Settling titles: receivables and payables keep the same books
    // -------------------------------------------------------------------------------------------

    struct OpenTitle {
        // party is the client of a receivable or the supplier of a payable; cobranca stays 0 for
        // payables.
        int company = 0;
        // Can go below zero when a settlement exceeds what is left; the title is closed all the
        // same.
        Money open{0};
        Day vencimento{};
        int party = 0;
        int cobranca = 0;
        bool closed = false;
    };

    // The books of one side: the title table and its three settlement tables, each with its id column,
    // the titles followed while the year is written and the settlement tables' id sequences.
    struct Ledger {
        const char* titles;
        const char* titleKey;
        const char* byMoney;
        const char* byMoneyKey;
        const char* byInvoice;
        const char* byInvoiceKey;
        const char* byWriteOff;
        const char* byWriteOffKey;
        std::map<std::int64_t, OpenTitle>& open;
        // Per-side counters for the three settlement tables, so receipts and payments each number
        // from 1.
        std::int64_t moneySettlements = 0;
        std::int64_t invoiceSettlements = 0;
        std::int64_t writeOffs = 0;
    };

    // Writes data_baixa and marks the copy closed; settleByMoney calls it whenever the open amount
    // reaches zero or less, reduceOpen only when not yet closed.
    void closeTitle(Ledger& l, std::int64_t id, Day day) {
        out_.run(std::string("UPDATE \"") + l.titles + "\" SET data_baixa = ? WHERE " + l.titleKey + " = ?",
                 {day, id});
        l.open[id].closed = true;
    }

    // Money that reached a title through bank movement `movimento`: `bruto` of the title, paid less
    // the discount and plus the interest. Returns the settlement's id.
    std::int64_t settleByMoney(Ledger& l, std::int64_t titulo, std::int64_t movimento, Day day, Money bruto,
                               Money desconto, Money acrescimo) {
        // valor_liquido is what moved in the bank: bruto 1000.00 with a 10.00 discount gives
        // 990.00. Only bruto comes off the open amount, so a discounted receipt still closes the
        // title.
        const std::int64_t id = ++l.moneySettlements;
        out_.insert(l.byMoney, {{l.byMoneyKey, id},
                                {l.titleKey, titulo},
                                {"sequencial_movimento_bancario", movimento},
                                {"codigo_tipo_baixa", kBaixaNormal},
                                {"data", day},
                                {"valor_bruto", bruto},
                                {"valor_liquido", bruto - desconto + acrescimo},
                                {"desconto1", desconto},
                                {"desconto2", Money{0}},
                                {"acrescimo1", acrescimo},
                                {"acrescimo2", Money{0}}});
        OpenTitle& t = l.open[titulo];
        t.open = t.open - bruto;
        if (t.open.cents <= 0)
            closeTitle(l, titulo, day);
        return id;
    }

    // Settles part of a title by something that is not money (rebate, compensation, renegotiation,
    // cancellation), recorded in the write-off ledger.
    void writeOff(Ledger& l, std::int64_t titulo, Day day, Money valor, const char* motivo) {
        // A write-off row has no bank movement; reduceOpen then closes the title on the
        // write-off's date if nothing is left.
        out_.insert(l.byWriteOff, {{l.byWriteOffKey, ++l.writeOffs},
                                   {l.titleKey, titulo},
                                   {"data", day},
                                   {"valor", valor},
                                   {"motivo", motivo}});
        reduceOpen(l, titulo, day, valor);
    }

    // An invoice settlement (cancellation, compensation, return note) settles a title by itself.
    std::int64_t settleByInvoice(Ledger& l, std::int64_t titulo, int tipoBaixa, Day day, Money valor) {
        // valor_liquido is 0 because no money moves; the whole valor counts against the open
        // amount.
        const std::int64_t id = ++l.invoiceSettlements;
        out_.insert(l.byInvoice, {{l.byInvoiceKey, id},
                                  {l.titleKey, titulo},
                                  {"codigo_tipo_baixa", tipoBaixa},
                                  {"data", day},
                                  {"valor_bruto", valor},
                                  {"valor_liquido", Money{0}}});
        reduceOpen(l, titulo, day, valor);
        return id;
    }

    // The title's state after a settlement recorded elsewhere; closed on the day nothing is left open.
    void reduceOpen(Ledger& l, std::int64_t titulo, Day day, Money valor) {
        // The same closing rule as money settlements, but a title closed before is not closed
        // again.
        OpenTitle& t = l.open[titulo];
        t.open = t.open - valor;
        if (t.open.cents <= 0 && !t.closed)
            closeTitle(l, titulo, day);
    }

    // Branch titles reach Santander by boleto, its cash account otherwise; head-office boletos
    // land on Itaú, pre-dated cheques on BB, the rest in cash.
    int receiptAccount(int company, int cobranca) {
        if (company == kBranchCompany)
            return cobranca == kBoleto ? kContaFilialSantander : kContaFilialCaixa;
        switch (cobranca) {
        case kBoleto:
            return kContaItau;
        case kChequePre:
            return kContaBB;
        default:
            return kContaCaixa;
        }
    }

    // Receives `bruto` of a title on `day`, with discount or interest, through a new bank movement
    // (or through `movimento` when the money came in on an existing one). Returns the receipt's id.
    std::int64_t receive(std::int64_t titulo, Day day, Money bruto, Money desconto, Money acrescimo,
                         std::int64_t movimento = 0, int bankDelay = 0) {
        // With movimento 0 a credit of bruto − desconto + acrescimo is booked bankDelay days after
        // the receipt; identifyWithTitle passes the credit's own movement instead, so no second
        // movement is written.
        if (movimento == 0) {
            const OpenTitle& t = receivables_[titulo];
            movimento = movement(receiptAccount(t.company, t.cobranca), day.plus(bankDelay), kCredito,
                                 kHistRecebimento, bruto - desconto + acrescimo, "R", Null{}, Null{},
                                 "RECEBIMENTO TITULO " + std::to_string(titulo));
        }
        return settleByMoney(receivableBook_, titulo, movimento, day, bruto, desconto, acrescimo);
    }

    void settleReceivable(std::int64_t titulo, Day day, Money valor, const char* motivo) {
        writeOff(receivableBook_, titulo, day, valor, motivo);
    }

    void invoiceReceipt(std::int64_t titulo, int tipoBaixa, Day day, Money valor) {
        settleByInvoice(receivableBook_, titulo, tipoBaixa, day, valor);
    }

    // The amount travels as text in complemento; boletim ties a return rebate to its return
    // report.
    void instruction(std::int64_t titulo, int codigo, Day day, Money valor, Value boletim = Null{}) {
        out_.insert("vorta_fin.instrucao_titulo", {{"id_instrucao_titulo", ++seqInstrucao_},
                                                   {"sequencial_titulo_receber", titulo},
                                                   {"codigo_instrucao_cobranca", codigo},
                                                   {"id_boletim_ocorrencia_dev", boletim},
                                                   {"data", day},
                                                   {"complemento", money2(valor)}});
    }

    // The ordinary life of a receivable: received around its due date (early with a discount, late with
    // interest), some with a rebate first; titles due after the year stay open.
    void settleNormally(std::int64_t titulo) {
        OpenTitle& t = receivables_[titulo];
        if (t.closed)
            return;
        const Day yearEnd = Day::of(kYear, 12, 31);
        // roll below 3 grants a rebate ten days before due, when that day is within the year; roll
        // 0 files it as a commercial agreement, 1 and 2 as a plain rebate.
        const int roll = static_cast<int>(rng_.range(0, 99));
        if (roll < 3 && t.vencimento.plus(-10) <= yearEnd) {
            // A rebate granted before the due date.
            const Money abatimento = scaled(t.open, 0.03 + 0.01 * static_cast<double>(rng_.range(0, 5)));
            // 3% of the open amount plus 1% per step of range(0, 5).
            const int codigo = roll == 0 ? kInstrAcordoComercial : kInstrAbatimento;
            instruction(titulo, codigo, t.vencimento.plus(-10), abatimento);
            settleReceivable(titulo, t.vencimento.plus(-10), abatimento, "ABATIMENTO");
        }
        // On a chance(2) draw an extension is filed three days before the old due date and the
        // copy's due date moves 15 days later.
        if (rng_.chance(2)) {
            instruction(titulo, kInstrProrrogacao, t.vencimento.plus(-3), Money{0});
            t.vencimento = t.vencimento.plus(15);
        }
        // Receipt from 6 days early to 12 late: more than 2 early takes 1%, more than 3 late adds
        // 0.033% a day, so 10 days late on 5000.00 adds 16.50.
        const int delay = static_cast<int>(rng_.range(-6, 12));
        const Day day = t.vencimento.plus(delay);
        if (day > yearEnd)
            return; // still open at the end of the year
        Money desconto{0}, acrescimo{0};
        if (delay < -2)
            desconto = scaled(t.open, 0.01);
        else if (delay > 3)
            acrescimo = scaled(t.open, 0.00033 * delay);
        // Boleto money reaches the bank a day after the receipt, cheques two, so the movement may
        // fall in the next month or year.
        const int bankDelay = t.cobranca == kBoleto ? 1 : (t.cobranca == kChequePre ? 2 : 0);
        receive(titulo, day, t.open, desconto, acrescimo, 0, bankDelay);
    }

    // -------------------------------------------------------------------------------------------
    // Sales
    // -------------------------------------------------------------------------------------------

    void writeMonthlySales(int company, int month, int perMonth) {
        // perMonth × scale note attempts a month.
        const int count = perMonth * scale_;
        const std::vector<int> almoxes = company == kMainCompany
                                             ? std::vector<int>{kAlmoxCentral, kAlmoxCentral, kAlmoxAvancado}
                                             : std::vector<int>{kAlmoxFilial};
        for (int n = 0; n < count; ++n) {
            const Day day = randomDay(month, 1, 28);
            const int cliente = randomClient();
            const int almox = almoxes[static_cast<std::size_t>(
                rng_.range(0, static_cast<std::int64_t>(almoxes.size()) - 1))];
            // A cancelled note takes no stock, keeps its drawn volumes, has its titles written and
            // then cancelled, and never enters sales_.
            const bool cancelled = rng_.chance(2);
            // The exit note number is shared with the purchase-return notes and starts at 120001.
            const int numero = ++numeroNotaSaida_;
            const std::string doc = "NF " + std::to_string(numero);

            struct Item {
                int material;
                double volumes;
                double peso;
                Money total;
            };
            std::vector<Item> items;
            const int lines = static_cast<int>(rng_.range(1, 4));
            for (int k = 0; k < lines; ++k) {
                std::size_t p;
                // Redraws until a stocked product comes up.
                do {
                    p = static_cast<std::size_t>(
                        rng_.range(0, static_cast<std::int64_t>(kProducts.size()) - 1));
                } while (!stocked(kProducts[p]));
                double volumes = static_cast<double>(rng_.range(1, 12));
                // A short warehouse may yield fewer volumes or none; an item with nothing taken is
                // left off the note.
                if (!cancelled)
                    volumes = stockExit(company, almox, materialCode(p), day, volumes, doc);
                if (volumes <= 0)
                    continue;
                // Month's cost marked up by 34% plus 10% × unit(), in cents per unit: rice in
                // March costs 12096 and sells from 16208.64 up.
                const double price = static_cast<double>(unitCost(p, month)) * (1.34 + 0.10 * rng_.unit());
                items.push_back(Item{materialCode(p), volumes, volumes * kProducts[p].kgPerUnit,
                                     Money{std::llround(price * volumes)}});
            }
            // A note whose items were all short is skipped, and its drawn number stays unused.
            if (items.empty())
                continue;
            Money total{0};
            for (const Item& i : items)
                total = total + i.total;

            // The access key joins "2626", 12345678000190 + company and 100000000 + number:
            // company 1, note 120001 gives 2626 12345678000191 100120001.
            const std::int64_t nf = ++seqNotaFiscal_;
            out_.insert("vorta_nfe.nota_fiscal",
                        {{"id_nota_fiscal", nf},
                         {"numero", numero},
                         {"chave_acesso", "2626" + std::to_string(12345678000190LL + company) +
                                              std::to_string(100000000 + numero)},
                         {"data_emissao", day},
                         {"valor_total", total}});
            // quantidade holds the weight in kg and quantidade_volumes the purchase units.
            for (const Item& i : items)
                out_.insert("vorta_nfe.item_nota", {{"id_item_nota", ++seqItemNota_},
                                                    {"id_nota_fiscal", nf},
                                                    {"codigo_material", i.material},
                                                    {"quantidade", i.peso},
                                                    {"quantidade_volumes", i.volumes},
                                                    {"total_item", i.total}});
            const std::int64_t ns = ++seqNotaSaida_;
            out_.insert("vorta_mat.nota_saida", {{"sequencial_nota_saida", ns},
                                                 {"codigo_empresa", company},
                                                 {"nota_saida", numero},
                                                 {"situacao", cancelled ? "C" : "I"},
                                                 {"id_nota_fiscal", nf},
                                                 {"codigo_cliente", cliente},
                                                 {"data_emissao", day},
                                                 {"valor_total", total}});

            // Notes above 1500.00 may split into 1 to 3 installments, each due 28 days after the
            // last; smaller ones have one.
            const int parcelas = total.cents > 150000 ? static_cast<int>(rng_.range(1, 3)) : 1;
            const int roll = static_cast<int>(rng_.range(0, 99));
            // roll below 20 is carteira, below 85 boleto, the rest pre-dated cheque.
            const int cobranca = roll < 20 ? kCarteira : (roll < 85 ? kBoleto : kChequePre);
            const auto parts = installments(total, parcelas);
            SaleRecord sale{company, cliente, day, {}, items.front().material, 0, almox};
            for (int k = 0; k < parcelas; ++k) {
                const std::int64_t t = receivable(
                    company, "F", cliente, day, day.plus(28 * (k + 1)), parts[static_cast<std::size_t>(k)],
                    cobranca, kDuplicata, kClientes, std::to_string(numero) + "/" + std::to_string(k + 1));
                out_.insert("vorta_fin.relacionamento_titulo_receber",
                            {{"id_relacionamento_titulo_receber", ++seqRelacionamento_},
                             {"sequencial_titulo_receber", t},
                             {"sequencial_nota_saida", ns}});
                sale.titles.push_back(t);
                if (cancelled) {
                    // The note was cancelled: its titles are cancelled the next day.
                    invoiceReceipt(t, kBaixaCancelamento, day.plus(1), parts[static_cast<std::size_t>(k)]);
                }
            }
            if (cancelled)
                continue;
            const Item& first = items.front();
            // Cents per volume of the first item only, later used to value client returns: 48000
            // for 3 volumes gives 16000.
            sale.unitPrice = static_cast<double>(first.total.cents) / first.volumes;
            sales_.push_back(sale);
            // Titles are queued rather than settled so special cases can claim them first; the
            // ordinary settlement at the end skips any they closed.
            pendingSaleTitles_.insert(pendingSaleTitles_.end(), sale.titles.begin(), sale.titles.end());
        }
        // Settlement is decided after the special cases had their pick (see settleRemainingSales).
    }

    // Sales titles with no exit note (services, freight charged apart): a line of their own in the
    // statement, "TITULOS AVULSOS".
    void writeLooseTitles(int month) {
        // 3 × scale head-office boleto titles and one branch carteira title a month; the "AV-"
        // number is the id the title is about to get, read before receivable increments the
        // counter.
        for (int n = 0; n < 3 * scale_; ++n) {
            const Day day = randomDay(month, 1, 28);
            const Money valor{rng_.range(250'00, 4800'00)};
            const std::int64_t t =
                receivable(kMainCompany, "F", randomClient(), day, day.plus(30), valor, kBoleto, kRecibo,
                           kClientes, "AV-" + std::to_string(seqTituloReceber_ + 1));
            pendingSaleTitles_.push_back(t);
        }
        const Day day = randomDay(month, 1, 28);
        const std::int64_t t = receivable(kBranchCompany, "F", randomClient(), day, day.plus(30),
                                          Money{rng_.range(300'00, 1500'00)}, kCarteira, kRecibo, kClientes,
                                          "AV-" + std::to_string(seqTituloReceber_ + 1));
        pendingSaleTitles_.push_back(t);
    }

    // -------------------------------------------------------------------------------------------
    // Purchases and payables
    // -------------------------------------------------------------------------------------------

    std::int64_t payable(int company, const char* origem, int fornecedor, Day emissao, Day vencimento,
                         Money valor, Value notaEntrada, const std::string& numero, Value contrato = Null{},
                         int indice = kReal, double cambio = 0.0, const char* aprovacao = "A") {
        // fornecedor 0 stores a NULL supplier, used for refunds owed to clients; indice and cambio
        // let advances be in foreign currency.
        const std::int64_t id = ++seqTituloPagar_;
        out_.insert("vorta_fin.titulo_pagar",
                    {{"sequencial_titulo_pagar", id},
                     {"codigo_empresa", company},
                     {"numero_titulo", numero},
                     {"origem", origem},
                     {"codigo_fornecedor", fornecedor ? Value(fornecedor) : Value(Null{})},
                     {"sequencial_nota_entrada", notaEntrada},
                     {"sequencial_especie_titulo", kDuplicata},
                     {"id_contrato", contrato},
                     {"codigo_indice", indice},
                     {"valor_fechamento_cambio", cambio},
                     {"situacao_aprovacao", aprovacao},
                     {"data_emissao", emissao},
                     {"data_vencimento", vencimento},
                     {"data_baixa", Null{}},
                     {"valor", valor}});
        payables_[id] = OpenTitle{company, valor, vencimento, fornecedor, 0};
        return id;
    }

    // Callers make the splits add up to the title: 1000.00 with freight gives 900.00 to suppliers
    // and 100.00 to freight.
    void costSplit(std::int64_t titulo, int empenho, Value objeto, Money valor) {
        out_.insert("vorta_fin.custo_titulo_pagar", {{"id_custo_titulo_pagar", ++seqCusto_},
                                                     {"sequencial_titulo_pagar", titulo},
                                                     {"codigo_empenho", empenho},
                                                     {"codigo_objeto_custo", objeto},
                                                     {"valor", valor}});
    }

    // Branch payments leave its cash account; head-office ones leave Bradesco on a chance(70)
    // draw, BB otherwise.
    int paymentAccount(int company) {
        if (company == kBranchCompany)
            return kContaFilialCaixa;
        return rng_.chance(70) ? kContaBradesco : kContaBB;
    }

    // Unlike receive, a payment always books a new debit movement on the payment date itself.
    std::int64_t pay(std::int64_t titulo, Day day, Money bruto, Money desconto, Money acrescimo) {
        const std::int64_t mov = movement(paymentAccount(payables_[titulo].company), day, kDebito,
                                          kHistPagamento, bruto - desconto + acrescimo, "P", Null{}, Null{},
                                          "PAGAMENTO TITULO " + std::to_string(titulo));
        return settleByMoney(payableBook_, titulo, mov, day, bruto, desconto, acrescimo);
    }

    void settlePayable(std::int64_t titulo, Day day, Money valor, const char* motivo) {
        writeOff(payableBook_, titulo, day, valor, motivo);
    }

    std::int64_t invoicePayment(std::int64_t titulo, int tipoBaixa, Day day, Money valor) {
        return settleByInvoice(payableBook_, titulo, tipoBaixa, day, valor);
    }

    // Paid around the due date; some with a supplier rebate first; due after the year: still open.
    void payNormally(std::int64_t titulo) {
        OpenTitle& t = payables_[titulo];
        if (t.closed)
            return;
        const Day yearEnd = Day::of(kYear, 12, 31);
        // On a chance(3) draw a 2% supplier rebate is recorded five days before due, both as an
        // occurrence and as a write-off.
        if (rng_.chance(3) && t.vencimento.plus(-5) <= yearEnd) {
            const Money abatimento = scaled(t.open, 0.02);
            out_.insert("vorta_fin.historico_ocorrencia", {{"id_historico_ocorrencia", ++seqHistOcorrencia_},
                                                           {"sequencial_titulo_pagar", titulo},
                                                           {"id_ocorrencia_pagar", kOcorrAbatimento},
                                                           {"data", t.vencimento.plus(-5)},
                                                           {"complemento", money2(abatimento)}});
            settlePayable(titulo, t.vencimento.plus(-5), abatimento, "ABATIMENTO");
        }
        // Payment from 4 days early to 6 late: more than 2 early takes 1.5%, more than 2 late adds
        // 0.05% a day, so 5 days late on 2000.00 adds 5.00.
        const int delay = static_cast<int>(rng_.range(-4, 6));
        const Day day = t.vencimento.plus(delay);
        if (day > yearEnd)
            return;
        Money desconto{0}, acrescimo{0};
        if (delay < -2)
            desconto = scaled(t.open, 0.015);
        else if (delay > 2)
            acrescimo = scaled(t.open, 0.0005 * delay);
        // Pays what is still open after any rebate, which closes the title.
        pay(titulo, day, t.open, desconto, acrescimo);
    }

    std::int64_t entryNote(int company, int categoria, Value fornecedor, Value cliente, Day emissao,
                           Day entrada, Money total, const char* situacao = "F") {
        // numero_nota is 50000 + the id; situacao defaults to 'F', and writePurchaseNote passes
        // 'A' for notes still being checked.
        const std::int64_t id = ++seqNotaEntrada_;
        out_.insert("vorta_mat.nota_entrada", {{"sequencial_nota_entrada", id},
                                               {"codigo_empresa", company},
                                               {"sequencial_categoria_entrada", categoria},
                                               {"codigo_fornecedor", fornecedor},
                                               {"codigo_cliente", cliente},
                                               {"numero_nota", 50000 + static_cast<int>(id)},
                                               {"situacao", situacao},
                                               {"data_emissao", emissao},
                                               {"data_entrada", entrada},
                                               {"valor_total", total}});
        return id;
    }

    struct EntryItem {
        std::size_t product;
        double quantidade;
        Money mercadoria, ipi, st, frete, despesas, desconto;
        // 1000.00 of goods with 5% IPI and a 3% discount gives 1020.00.
        Money total() const { return mercadoria + ipi + st + frete + despesas - desconto; }
    };

    // unidade_entrada is the purchase unit, so quantidade is in purchase units here, not kg.
    void writeEntryItems(std::int64_t nota, const std::vector<EntryItem>& items) {
        for (const EntryItem& i : items)
            out_.insert("vorta_mat.item_entrada", {{"sequencial_item_entrada", ++seqItemEntrada_},
                                                   {"sequencial_nota_entrada", nota},
                                                   {"codigo_material", materialCode(i.product)},
                                                   {"quantidade", i.quantidade},
                                                   {"unidade_entrada", kProducts[i.product].unidade},
                                                   {"valor_mercadoria", i.mercadoria},
                                                   {"valor_ipi", i.ipi},
                                                   {"valor_icms_st", i.st},
                                                   {"valor_frete", i.frete},
                                                   {"despesas_acessorias", i.despesas},
                                                   {"desconto_nota", i.desconto}});
    }

    // Restocks every warehouse of the company back to its target; a note per supplier batch.
    void writeMonthlyPurchases(int company, int month) {
        const std::vector<int> almoxes = company == kMainCompany
                                             ? std::vector<int>{kAlmoxCentral, kAlmoxAvancado}
                                             : std::vector<int>{kAlmoxFilial};
        for (int almox : almoxes) {
            std::vector<EntryItem> batch;
            // Each batch of up to four items becomes one note, its supplier taken from the first
            // item's family.
            auto flush = [&]() {
                if (batch.empty())
                    return;
                writePurchaseNote(company, month, almox, batch);
                batch.clear();
            };
            // The restocking comes in one delivery per unit of scale, so the notes grow with the volume.
            std::vector<double> missing(kProducts.size(), 0.0);
            // Computed once before the deliveries: a target scaled by 0.9 + 0.2 × unit() minus the
            // level on hand, e.g. 126 drawn with 40 held gives 86.
            for (std::size_t p = 0; p < kProducts.size(); ++p)
                if (stocked(kProducts[p]))
                    missing[p] = std::round(target(almox) * (0.9 + 0.2 * rng_.unit())) -
                                 level(materialCode(p), almox).quantidade;
            for (int delivery = 0; delivery < scale_; ++delivery)
                for (std::size_t p = 0; p < kProducts.size(); ++p) {
                    // Shortfalls below scale units are not reordered, nor is stock already above
                    // target.
                    if (!stocked(kProducts[p]) || missing[p] < scale_)
                        continue;
                    // Each delivery brings floor(missing / scale), the last the remainder: 86 at
                    // scale 3 gives 28, 28 and 30.
                    const double q = delivery + 1 == scale_
                                         ? missing[p] - std::floor(missing[p] / scale_) * (scale_ - 1)
                                         : std::floor(missing[p] / scale_);
                    EntryItem item{
                        p,
                        q,
                        Money{static_cast<std::int64_t>(std::llround(q * static_cast<double>(unitCost(p, month))))},
                        {},
                        {},
                        {},
                        {},
                        {}};
                    // Cleaning goods (family 3) carry 5% IPI, drinks (family 2) 12% ICMS-ST.
                    if (kProducts[p].familia == 3)
                        item.ipi = scaled(item.mercadoria, 0.05);
                    if (kProducts[p].familia == 2)
                        item.st = scaled(item.mercadoria, 0.12);
                    if (rng_.chance(30))
                        item.frete = scaled(item.mercadoria, 0.02);
                    if (rng_.chance(10))
                        item.despesas = Money{rng_.range(10'00, 80'00)};
                    if (rng_.chance(15))
                        item.desconto = scaled(item.mercadoria, 0.03);
                    batch.push_back(item);
                    if (batch.size() >= 4)
                        flush();
                }
            flush();
        }
        // Office supplies: a consumption note whose titles go to an expense account.
        if (company == kMainCompany) {
            for (int n = 0; n < scale_; ++n) {
                // Paper (index 25) or toner (26), 1 to 4 units at the month's cost, into warehouse
                // 1, paid through one payable to supplier 211.
                const std::size_t p = rng_.chance(50) ? 25 : 26;
                std::vector<EntryItem> items{
                    EntryItem{p, static_cast<double>(rng_.range(1, 4)), {}, {}, {}, {}, {}, {}}};
                // The other fields stay zero, so total() equals the goods value.
                items[0].mercadoria =
                    Money{static_cast<std::int64_t>(items[0].quantidade) * unitCost(p, month)};
                const Day day = randomDay(month, 5, 25);
                const std::int64_t nota =
                    entryNote(company, kCatConsumo, 211, Null{}, day, day, items[0].total());
                writeEntryItems(nota, items);
                stockEntry(company, kAlmoxAdministrativo, materialCode(p), day, items[0].quantidade,
                           items[0].quantidade * kProducts[p].kgPerUnit, items[0].total().value(),
                           "NE " + std::to_string(nota));
                const std::int64_t t = payable(company, "M", 211, day, day.plus(30), items[0].total(), nota,
                                               "NE" + std::to_string(nota) + "/1");
                costSplit(t, kMaterialEscritorio, kObjAdministrativo, items[0].total());
                payNormally(t);
            }
        }
    }

    void writePurchaseNote(int company, int month, int almox, const std::vector<EntryItem>& items) {
        Money total{0};
        for (const EntryItem& i : items)
            total = total + i.total();
        // Family 2 gives supplier 203 or 204, family 4 gives 207 or 208.
        const int fornecedor = 201 + static_cast<int>(kProducts[items.front().product].familia - 1) * 2 +
                               static_cast<int>(rng_.range(0, 1));
        // Issued between the 16th and 26th, entered 0 to 2 days later.
        const Day emissao = randomDay(month, 16, 26);
        const Day entrada = emissao.plus(static_cast<int>(rng_.range(0, 2)));
        // A few notes are still being checked at the receiving dock: not closed, no titles, no stock.
        const bool aberta = rng_.chance(2);
        const std::int64_t nota =
            entryNote(company, kCatRevenda, fornecedor, Null{}, emissao, entrada, total, aberta ? "A" : "F");
        writeEntryItems(nota, items);
        // Open notes keep their items but add no stock, no purchaseNotes_ entry and no titles.
        if (aberta)
            return;
        for (const EntryItem& i : items)
            stockEntry(company, almox, materialCode(i.product), entrada, i.quantidade,
                       i.quantidade * kProducts[i.product].kgPerUnit, i.total().value(),
                       "NE " + std::to_string(nota));
        // Only closed notes are recorded, so returns pick notes whose goods arrived.
        purchaseNotes_.push_back(PurchaseNote{nota, company, fornecedor, entrada, total, almox,
                                              items.front().product, items.front().quantidade});
        // Above 20000.00 three installments, above 5000.00 two, else one, due every 30 days from
        // issue: 25000.00 gives 8333.33, 8333.33 and 8333.34.
        const int parcelas = total.cents > 20000'00 ? 3 : (total.cents > 5000'00 ? 2 : 1);
        const auto parts = installments(total, parcelas);
        for (int k = 0; k < parcelas; ++k) {
            const Money v = parts[static_cast<std::size_t>(k)];
            // The title number reuses the note number: note 12, installment 2 gives "50012/2".
            const std::int64_t t = payable(company, "M", fornecedor, emissao, emissao.plus(30 * (k + 1)), v,
                                           nota, std::to_string(50000 + nota) + "/" + std::to_string(k + 1));
            if (rng_.chance(8)) {
                // Freight charged on the supplier's invoice goes to the freight expense.
                const Money frete = scaled(v, 0.1);
                costSplit(t, kFornecedores, Null{}, v - frete);
                costSplit(t, kFretes, kObjLogistica, frete);
            } else {
                costSplit(t, kFornecedores, Null{}, v);
            }
            pendingPayables_.push_back(t);
        }
    }

    // Bills for services and utilities (sundry payables) paid through titles: expense lines.
    void writeExpenseBills(int month) {
        struct Bill {
            int fornecedor;
            int empenho;
            int objeto;
            std::int64_t centsMin, centsMax;
        };
        // Supplier 217 appears twice, once with a real cost object and once with 99.
        static constexpr Bill kBills[] = {
            {212, kFretes, kObjLogistica, 3500'00, 9000'00},
            {215, kTelefone, kObjComercial, 900'00, 1400'00},
            {216, kCombustivel, kObjLogistica, 4000'00, 8500'00},
            {217, kManutencao, kObjLogistica, 1200'00, 6000'00},
            {217, kManutencao, kObjetoInexistente, 300'00, 900'00},
        };
        for (int n = 0; n < scale_; ++n)
            for (const Bill& b : kBills) {
                const Day day = randomDay(month, 1, 20);
                const Money v{rng_.range(b.centsMin, b.centsMax)};
                const std::int64_t t = payable(kMainCompany, "D", b.fornecedor, day, day.plus(15), v, Null{},
                                               "FAT-" + std::to_string(seqTituloPagar_ + 1));
                // Half of the freight bills split 60/40 between logistics and commercial, the
                // second part taking the remainder so both add up to the bill.
                if (b.empenho == kFretes && rng_.chance(50)) {
                    costSplit(t, b.empenho, kObjLogistica, scaled(v, 0.6));
                    costSplit(t, b.empenho, kObjComercial, v - scaled(v, 0.6));
                } else {
                    costSplit(t, b.empenho, b.objeto, v);
                }
                payNormally(t);
            }
        // Taxes in installments: a liability expense group, listed under the sundry payables.
        if (month == 3) {
            // In March, 20 installments of 4850.00 × scale due on the 10th: k = 1 falls in April
            // 2026, k = 10 in January 2027, k = 20 in November 2027; only the nine due in 2026 can
            // be paid.
            for (int k = 1; k <= 20; ++k) {
                const Day emissao = Day::of(kYear, 3, 10);
                const Money v{4850'00 * scale_};
                const std::int64_t t = payable(kMainCompany, "D", 220, emissao,
                                               Day::of(kYear + (2 + k) / 12, (2 + k) % 12 + 1, 10), v, Null{},
                                               "PARC-TRIB " + std::to_string(k) + "/20");
                costSplit(t, kParcelamentoTributos, Null{}, v);
                payNormally(t);
            }
        }
        // Taxes payable this month, paid next month.
        const Day emissao = Day::of(kYear, month, 28);
        // Issued on the 28th and due 17 days later; December's falls in January 2027 and stays
        // open.
        const Money iss{rng_.range(2200'00, 3600'00) * scale_};
        const std::int64_t t = payable(kMainCompany, "D", 220, emissao, emissao.plus(17), iss, Null{},
                                       "ICMS " + std::string(kMonthNames[month - 1]));
        costSplit(t, kImpostosRecolher, Null{}, iss);
        payNormally(t);
    }

    // Expenses and revenues booked straight on bank accounts.
    void writeBankExpenses(int month) {
        // Payroll is split over the four cost objects on the 5th, each from BB.
        const Day payday = Day::of(kYear, month, 5);
        for (int obj : {kObjAdministrativo, kObjComercial, kObjLogistica, kObjDiretoria})
            movement(kContaBB, payday, kDebito, kHistFolha, Money{rng_.range(3500'00, 7500'00) * scale_}, "M",
                     Null{}, obj, "FOLHA " + std::string(kMonthNames[month - 1]));
        movement(kContaBB, Day::of(kYear, month, 10), kDebito, kHistAluguel, Money{8500'00 * scale_}, "M",
                 Null{}, kObjAdministrativo, "ALUGUEL GALPAO");
        movement(kContaBB, Day::of(kYear, month, 12), kDebito, kHistEnergia,
                 Money{rng_.range(2600'00, 3900'00) * scale_}, "M", Null{}, kObjLogistica,
                 "CONTA DE ENERGIA");
        movement(kContaBradesco, Day::of(kYear, month, 15), kDebito, kHistImpostos,
                 Money{rng_.range(600'00, 1500'00)}, "M", Null{}, Null{}, "TAXAS MUNICIPAIS");
        // Month-end tariffs on three accounts; only Itaú's names cost object 99.
        for (int conta : {kContaBB, kContaItau, kContaBradesco})
            movement(conta, Day::of(kYear, month, daysInMonth(kYear, month)), kDebito, kHistTarifa,
                     Money{rng_.range(80'00, 420'00)}, "M", Null{},
                     conta == kContaItau ? Value(kObjetoInexistente) : Value(Null{}), "TARIFAS");
        // An expense on a history without an expense code, the movement naming its own.
        movement(kContaCaixa, randomDay(month, 1, 28), kDebito, kHistCombustivel,
                 Money{rng_.range(150'00, 480'00)}, "M", kManutencao, kObjLogistica, "PECAS REPOSICAO");
        // Yield on the investment account scales with the volume; BB's small remunerated yield
        // does not.
        movement(kContaAplicacao, Day::of(kYear, month, daysInMonth(kYear, month)), kCredito, kHistRendimento,
                 Money{rng_.range(2400'00, 3100'00) * scale_}, "M", Null{}, Null{}, "RENDIMENTO CDB");
        movement(kContaBB, Day::of(kYear, month, daysInMonth(kYear, month)), kCredito, kHistRendimento,
                 Money{rng_.range(50'00, 120'00)}, "M", Null{}, Null{}, "RENDIMENTO CONTA REMUNERADA");
        movement(kContaFilialCaixa, Day::of(kYear, month, 5), kDebito, kHistFolha,
                 Money{rng_.range(4000'00, 6000'00) * scale_}, "M", Null{}, kObjComercial, "FOLHA FILIAL");
        movement(kContaFilialCaixa, Day::of(kYear, month, 10), kDebito, kHistAluguel, Money{2600'00 * scale_},
                 "M", Null{}, kObjAdministrativo, "ALUGUEL LOJA RECIFE");
    }

    // Rent received from a subtenant and other sundry revenue: receivables of origin 'D'.
    void writeSundryReceivables(int month) {
        // Rent from customer 118, which always exists since at least 20 customers are made; due on
        // the 10th.
        const Day day = Day::of(kYear, month, 1);
        const std::int64_t aluguel =
            receivable(kMainCompany, "D", 118, day, day.plus(9), Money{3800'00 * scale_}, kBoleto, kRecibo,
                       kAlugueisRecebidos, "ALUGUEL " + std::string(kMonthNames[month - 1]));
        settleNormally(aluguel);
        // Scrap sales in March, June, September and December.
        if (month % 3 == 0) {
            const Day d = randomDay(month, 5, 25);
            const std::int64_t sucata = receivable(kMainCompany, "D", kClienteReciclagem, d, d.plus(20),
                                                   Money{rng_.range(700'00, 2500'00)}, kCarteira, kRecibo,
                                                   kOutrasReceitas, "VENDA SUCATA " + std::to_string(month));
            settleNormally(sucata);
        }
        if (month == 11 || month == 12) {
            // Sundry receivables still open at the end of the year.
            const Day d = Day::of(kYear, month, 20);
            // Due in February 2027, so they stay open.
            receivable(kMainCompany, "D", kClienteSeguradora, d, Day::of(kYear + 1, 2, 20),
                       Money{rng_.range(1500'00, 4000'00)}, kCarteira, kRecibo, kOutrasReceitas,
                       "REEMBOLSO SEGURADORA " + std::to_string(month));
        }
    }

    // The profit-and-loss accounts: 66 carries the period's result, 76 the adjustments listed one by one.
    void writeResultAccounts(int month) {
        // Account 66 gets one result movement on the month's last day, a credit on a chance(80)
        // draw and a debit otherwise; 76 gets a debit in even months and a credit in odd ones.
        const Day last = Day::of(kYear, month, daysInMonth(kYear, month));
        const Money resultado{rng_.range(15000'00, 45000'00) * scale_};
        movement(kContaResultado, last, rng_.chance(80) ? kCredito : kDebito, kHistApuracao, resultado, "M",
                 Null{}, Null{},
                 "APURACAO " + std::string(kMonthNames[month - 1]) + "/" + std::to_string(kYear));
        if (month % 2 == 0) {
            movement(kContaAjustes, last, kDebito, kHistApuracao, Money{rng_.range(800'00, 3200'00)}, "M",
                     Null{}, Null{}, "AJUSTE DE INVENTARIO " + std::string(kMonthNames[month - 1]));
        } else {
            movement(kContaAjustes, last, kCredito, kHistApuracao, Money{rng_.range(500'00, 2500'00)}, "M",
                     Null{}, Null{}, "RECUPERACAO DE DESPESAS " + std::string(kMonthNames[month - 1]));
        }
    }

    // -------------------------------------------------------------------------------------------
    // Loans
    // -------------------------------------------------------------------------------------------

    std::int64_t contract(int tipo, const std::string& numero, Day data) {
        // Contract ids count from 1 over loans taken and granted alike.
        const std::int64_t id = ++seqContrato_;
        out_.insert("vorta_fin.contrato",
                    {{"id_contrato", id}, {"id_tipo_contrato", tipo}, {"numero", numero}, {"data", data}});
        return id;
    }

    void writeLoans() {
        struct Taken {
            const char* numero;
            int empenho;
            int fornecedor; // the lender, kept as a supplier
            Day liberacao;
            int parcelas;
            std::int64_t parcelaCents;
        };
        const Day yearEnd = Day::of(kYear, 12, 31);
        // Each loan taken is credited to BB on release at 85% of its installments' sum: 24 ×
        // 12500.00 = 300000.00 releases 255000.00.
        for (const Taken& l :
             {Taken{"CCB 2025/0147", kCapitalGiro, 218, Day::of(2025, 6, 16), 24, 12500'00},
              Taken{"FINAME 778899", kFiname, 218, Day::of(kYear, 3, 2), 36, 6900'00},
              Taken{"CDC VEICULOS 4411", kFinanciamentoVeiculos, 218, Day::of(2025, 9, 1), 48, 3150'00},
              Taken{"CCB 2026/0031", kEmprestimosBancarios, 218, Day::of(kYear, 7, 10), 12, 8800'00},
              Taken{"MUTUO SOCIOS 01/2026", kEmprestimoSocios, 219, Day::of(kYear, 2, 1), 1, 50000'00}}) {
            const std::int64_t ct = contract(2, l.numero, l.liberacao);
            const Money parcela{l.parcelaCents * scale_};
            movement(kContaBB, l.liberacao, kCredito, kHistLiberacaoEmprestimo,
                     scaled(parcela, l.parcelas * 0.85), "M", Null{}, Null{},
                     std::string("LIBERACAO ") + l.numero);
            for (int k = 1; k <= l.parcelas; ++k) {
                // Installments follow every 30 days from release; the single-installment loan is
                // due 1 February 2028 and stays open.
                const Day venc = l.parcelas == 1 ? Day::of(kYear + 2, 2, 1) : l.liberacao.plus(30 * k);
                const std::int64_t t = payable(
                    kMainCompany, "T", l.fornecedor, l.liberacao, venc, parcela, Null{},
                    std::string(l.numero) + " " + std::to_string(k) + "/" + std::to_string(l.parcelas), ct);
                costSplit(t, l.empenho, Null{}, parcela);
                // Any installment due by 31 December is paid on its due date with 1.2% interest,
                // including those of 2025 releases that fell due in 2025.
                if (venc <= yearEnd) {
                    // Installments carry the contract's interest on top.
                    pay(t, venc, parcela, Money{0}, scaled(parcela, 0.012));
                }
            }
        }
        // A loan to an employee and a loan to a related company: loans receivable.
        struct Granted {
            const char* numero;
            int empenho;
            int cliente;
            Day data;
            int parcelas;
            std::int64_t parcelaCents;
        };
        for (const Granted& g :
             {Granted{"EMP FUNC 2026/003", kEmprestimoFuncionarios, kClienteFuncionario,
                      Day::of(kYear, 4, 15), 10, 600'00},
              Granted{"MUTUO LIGADAS 2026", kMutuo, kClienteLigada, Day::of(kYear, 8, 1), 6, 15000'00}}) {
            const std::int64_t ct = contract(1, g.numero, g.data);
            const Money parcela{g.parcelaCents * scale_};
            // The whole loan leaves BB on the grant date: 10 × 600.00 = 6000.00 on 15 April for
            // the employee.
            movement(kContaBB, g.data, kDebito, kHistTransferencia, scaled(parcela, g.parcelas), "M", Null{},
                     Null{}, std::string("CONCESSAO ") + g.numero);
            for (int k = 1; k <= g.parcelas; ++k) {
                const std::int64_t t =
                    receivable(kMainCompany, "T", g.cliente, g.data, g.data.plus(30 * k), parcela, kCarteira,
                               kContrato, g.empenho, std::string(g.numero) + " " + std::to_string(k), ct);
                settleNormally(t);
            }
        }
    }

    // -------------------------------------------------------------------------------------------
    // Special cases, once the year's sales and purchases exist
    // -------------------------------------------------------------------------------------------

    // Picks a company-1 sale whose first title is still unsettled, or -1.
    std::int64_t pickOpenSale(int company, int fromMonth, int toMonth) {
        // Up to 400 random draws for a sale of the company and month range whose first title is
        // not in used_, marking it; it does not check that the title is still open, so callers do.
        for (int tries = 0; tries < 400; ++tries) {
            const std::size_t i =
                static_cast<std::size_t>(rng_.range(0, static_cast<std::int64_t>(sales_.size()) - 1));
            const SaleRecord& s = sales_[i];
            if (s.company != company || s.day.month() < fromMonth || s.day.month() > toMonth ||
                used_.count(s.titles.front()))
                continue;
            used_.insert(s.titles.front());
            return static_cast<std::int64_t>(i);
        }
        return -1;
    }

    // Returns from clients: an entry note of the returned goods with its return report, and what the
    // company gave back for it: a rebate on the client's title, a compensation against a payable to the
    // client, a reimbursement paid to the client, or nothing yet.
    void writeSalesReturns() {
        // 36 × scale attempts; the loop stops at the first failed pick.
        const int count = 36 * scale_;
        for (int n = 0; n < count; ++n) {
            const std::int64_t pick = pickOpenSale(kMainCompany, 1, 11);
            if (pick < 0)
                break;
            const SaleRecord& s = sales_[static_cast<std::size_t>(pick)];
            // Back from material code to product index: 1005 gives 4.
            const std::size_t product = static_cast<std::size_t>(s.material - 1001);
            const double volumes = static_cast<double>(rng_.range(1, 3));
            // Priced at the sale's unit price: 16000 cents × 2 volumes gives 320.00.
            const Money valor{static_cast<std::int64_t>(std::llround(s.unitPrice * volumes))};
            const Day day = s.day.plus(static_cast<int>(rng_.range(2, 12)));
            const std::int64_t ne =
                entryNote(kMainCompany, kCatDevolucaoVenda, Null{}, s.cliente, day, day, valor);
            writeEntryItems(ne, {EntryItem{product, volumes, valor, {}, {}, {}, {}, {}}});
            // The goods return to the warehouse they left, valued at the return month's cost
            // rather than the sale price.
            stockEntry(kMainCompany, s.almox, s.material, day, volumes,
                       volumes * kProducts[product].kgPerUnit,
                       volumes * static_cast<double>(unitCost(product, day.month())) / 100.0,
                       "DEV " + std::to_string(ne));
            const std::int64_t bo = ++seqBoletim_;
            out_.insert("vorta_ven.boletim_ocorrencia_dev", {{"id_boletim_ocorrencia_dev", bo},
                                                             {"sequencial_nota_entrada", ne},
                                                             {"codigo_cliente", s.cliente},
                                                             {"data", day}});
            const std::int64_t titulo = s.titles.front();
            // Cases rotate with n: 0 and 1 rebate the title, 2 compensate through a payable, 3
            // refund in money, 4 stay pending.
            const int kind = n % 5;
            if (kind <= 1) {
                // Rebate on the client's open title.
                const Money abat = std::min(valor, receivables_[titulo].open);
                if (abat.cents <= 0)
                    continue;
                instruction(titulo, kInstrAbatimentoDevolucao, day.plus(1), abat, bo);
                settleReceivable(titulo, day.plus(1), abat, "ABATIMENTO POR DEVOLUCAO");
                // Only n = 5 gets the reversal; it is an instruction row, and the rebate's
                // write-off stays.
                if (n == 5) {
                    // A rebate given by mistake and reversed.
                    instruction(titulo, kInstrEstornoAbatimento, day.plus(3), abat, bo);
                }
            } else if (kind == 2) {
                // A payable to the client compensated through an invoice payment.
                const std::int64_t tp = payable(kMainCompany, "D", 0, day, day.plus(20), valor, Null{},
                                                "DEV-" + std::to_string(ne));
                // The due-date row ties the refund payable to the return note; valor_pago stays
                // NULL because it is settled by compensation, not money.
                out_.insert("vorta_mat.vencimentos_nota", {{"id_vencimento_nota", ++seqVencimento_},
                                                           {"sequencial_nota_entrada", ne},
                                                           {"sequencial_titulo_pagar", tp},
                                                           {"data_vencimento", day.plus(20)},
                                                           {"valor", valor},
                                                           {"valor_pago", Null{}}});
                // Before the client's title comes due, so its ordinary receipt takes only the rest.
                const Day when = day.plus(static_cast<int>(rng_.range(3, 8)));
                // Closes the refund payable without money; the transaction rows then link it, the
                // return note and the client's title.
                const std::int64_t pf = invoicePayment(tp, kBaixaDevolucao, when, valor);
                const std::int64_t tr = ++seqTransacao_;
                out_.insert("vorta_fin.transacao_titulo_pagar",
                            {{"id_transacao_titulo_pagar", tr}, {"data", when}, {"valor", valor}});
                out_.insert("vorta_fin.transacao_pagar_efetuada",
                            {{"id_transacao_pagar_efetuada", ++seqTransacaoEfetuada_},
                             {"id_transacao_pagamento", tr},
                             {"id_pagamento_fatura", pf}});
                out_.insert("vorta_fin.transacao_receber_pagar",
                            {{"id_transacao_receber_pagar", ++seqTransacaoRP_},
                             {"id_transacao_pagamento", tr},
                             {"sequencial_nota_entrada", ne},
                             {"sequencial_titulo_receber", titulo}});
                const Money comp = std::min(valor, receivables_[titulo].open);
                if (comp.cents > 0)
                    settleReceivable(titulo, when, comp, "COMPENSACAO DEVOLUCAO");
            } else if (kind == 3) {
                // Reimbursed to the client in money.
                const std::int64_t tp = payable(kMainCompany, "D", 0, day, day.plus(10), valor, Null{},
                                                "DEV-" + std::to_string(ne));
                out_.insert("vorta_mat.vencimentos_nota", {{"id_vencimento_nota", ++seqVencimento_},
                                                           {"sequencial_nota_entrada", ne},
                                                           {"sequencial_titulo_pagar", tp},
                                                           {"data_vencimento", day.plus(10)},
                                                           {"valor", valor},
                                                           {"valor_pago", valor}});
                // Paid out 5 to 12 days after the return.
                pay(tp, day.plus(static_cast<int>(rng_.range(5, 12))), valor, Money{0}, Money{0});
            }
            // kind 4: nothing given back yet, the return stays pending.
        }
    }

    // Goods sent back to suppliers: an exit note tied to a return note, and a receivable from the supplier.
    void writePurchaseReturns(std::size_t firstNote) {
        // At most scale returns a month, each drawn among the notes added since firstNote.
        for (int k = 0; k < scale_ && firstNote < purchaseNotes_.size(); ++k) {
            const PurchaseNote& pn = purchaseNotes_[static_cast<std::size_t>(rng_.range(
                static_cast<std::int64_t>(firstNote), static_cast<std::int64_t>(purchaseNotes_.size()) - 1))];
            if (pn.company != kMainCompany)
                continue;
            // Counts returns across the whole year, so n % 4 picks each one's case.
            const int n = purchaseReturns_++;
            const Money valor = scaled(pn.total, 0.05 + 0.01 * static_cast<double>(rng_.range(0, 10)));
            const Day day = pn.entrada.plus(static_cast<int>(rng_.range(2, 10)));
            // A tenth of the first item's quantity leaves, at least one unit: 86 gives 8.
            const int numero = ++numeroNotaSaida_;
            // Damaged goods of the note's first item go back to the supplier.
            stockExit(kMainCompany, pn.almox, materialCode(pn.product), day,
                      std::max(1.0, std::floor(pn.quantidade * 0.1)), "DEVC " + std::to_string(numero));
            // The exit note has no invoice and no client.
            const std::int64_t ns = ++seqNotaSaida_;
            out_.insert("vorta_mat.nota_saida", {{"sequencial_nota_saida", ns},
                                                 {"codigo_empresa", kMainCompany},
                                                 {"nota_saida", numero},
                                                 {"situacao", "I"},
                                                 {"id_nota_fiscal", Null{}},
                                                 {"codigo_cliente", Null{}},
                                                 {"data_emissao", day},
                                                 {"valor_total", valor}});
            const std::int64_t nd = ++seqNotaDevolucao_;
            out_.insert("vorta_mat.nota_devolucao", {{"sequencial_nota_devolucao", nd},
                                                     {"sequencial_nota_saida", ns},
                                                     {"sequencial_nota_entrada", pn.nota},
                                                     {"codigo_fornecedor", pn.fornecedor}});
            // The supplier's debt is a debit note receivable from the shared supplier party 96.
            const std::int64_t t =
                receivable(kMainCompany, "D", kClienteFornecedores, day, day.plus(30), valor, kCarteira,
                           kNotaDebito, kFornecedores, "ND " + std::to_string(numero));
            out_.insert("vorta_fin.relacionamento_titulo_receber",
                        {{"id_relacionamento_titulo_receber", ++seqRelacionamento_},
                         {"sequencial_titulo_receber", t},
                         {"sequencial_nota_saida", ns}});
            // n % 4 == 0 offsets the debit against a supplier invoice when one fits; 3 stays open;
            // the rest, and a 0 with no fitting invoice, are settled normally.
            if (n % 4 == 0) {
                // Abated from one of the supplier's invoices: an invoice payment by return note.
                std::int64_t target = 0;
                // The first open head-office payable of the same supplier, in id order, larger
                // than the return and due more than 8 days after it.
                for (const auto& [id, tp] : payables_)
                    if (!tp.closed && tp.party == pn.fornecedor && tp.company == kMainCompany &&
                        tp.open.cents > valor.cents && tp.vencimento.plus(-5) > day.plus(3)) {
                        target = id;
                        break;
                    }
                if (target) {
                    const std::int64_t pf = invoicePayment(target, kBaixaDevolucao, day.plus(3), valor);
                    out_.insert("vorta_mat.nota_devolucao_abatimento",
                                {{"id_nota_devolucao_abatimento", ++seqNDA_},
                                 {"sequencial_nota_devolucao", nd},
                                 {"id_pagamento_fatura", pf},
                                 {"valor", valor}});
                    // The receivable is written off the same day, and continue skips its ordinary
                    // receipt.
                    settleReceivable(t, day.plus(3), valor, "ABATIMENTO EM FATURA");
                    continue;
                }
            }
            if (n % 4 != 3)
                settleNormally(t);
            // every fourth stays open: a purchase-return receivable for the balance sheet
        }
    }

    // Client titles renegotiated: the old titles are written off and new ones (origin 'O') issued.
    void writeRenegotiations() {
        for (int n = 0; n < 6 * scale_; ++n) {
            const std::int64_t pick = pickOpenSale(kMainCompany, 2, 10);
            if (pick < 0)
                break;
            const SaleRecord& s = sales_[static_cast<std::size_t>(pick)];
            Money total{0};
            // The new schedule starts 20 days after the first title's due date.
            const Day day = receivables_[s.titles.front()].vencimento.plus(20);
            // All the sale's titles join used_, so no later case picks them; each still open is
            // written off in full.
            for (std::int64_t t : s.titles) {
                used_.insert(t);
                const Money open = receivables_[t].open;
                if (open.cents <= 0)
                    continue;
                total = total + open;
                settleReceivable(t, day, open, "RENEGOCIACAO");
            }
            // Open sum plus 4% in four promissory notes due monthly: 1000.00 becomes four of
            // 260.00.
            const auto parts = installments(scaled(total, 1.04), 4);
            for (int k = 0; k < 4; ++k) {
                const std::int64_t t =
                    receivable(kMainCompany, "O", s.cliente, day, day.plus(30 * (k + 1)),
                               parts[static_cast<std::size_t>(k)], kBoleto, kPromissoria, kClientes,
                               "RENEG " + std::to_string(n + 1) + "/" + std::to_string(k + 1));
                settleNormally(t);
            }
        }
        // Renegotiated payables: a supplier's overdue titles converted into a new schedule.
        for (int n = 0; n < 2; ++n) {
            // June for supplier 203 with 18000.00 and October for 204 with 25000.00, times scale,
            // six monthly titles each.
            const Day day = Day::of(kYear, 6 + 4 * n, 15);
            const Money v{(18000'00 + 7000'00 * n) * scale_};
            for (int k = 1; k <= 6; ++k) {
                const std::int64_t t =
                    payable(kMainCompany, "O", 203 + n, day, day.plus(30 * k), scaled(v, 1.0 / 6), Null{},
                            "CONV " + std::to_string(n + 1) + "/" + std::to_string(k));
                costSplit(t, kFornecedores, Null{}, scaled(v, 1.0 / 6));
                payNormally(t);
            }
        }
    }

    // -------------------------------------------------------------------------------------------
    // Supplier advances
    // -------------------------------------------------------------------------------------------

    struct Advance {
        std::int64_t titulo;
        std::int64_t adiantamento;
    };

    // Writes the advance payable (origin 'A', due two days after issue), its cost split and its
    // adiantamento_fornecedor row; when paid, the full title is paid on its due date and closes.
    // Splits go to suppliers with no cost object, others to logistics.
    Advance advance(int fornecedor, Day emissao, Money valor, bool paid = true, const char* aprovacao = "A",
                    int indice = kReal, double cambio = 0.0, Value nota = Null{},
                    int empenho = kFornecedores) {
        const std::int64_t t =
            payable(kMainCompany, "A", fornecedor, emissao, emissao.plus(2), valor, nota,
                    "ADTO-" + std::to_string(seqTituloPagar_ + 1), Null{}, indice, cambio, aprovacao);
        costSplit(t, empenho, empenho == kFornecedores ? Value(Null{}) : Value(kObjLogistica), valor);
        const std::int64_t af = ++seqAdiantamento_;
        out_.insert("vorta_fin.adiantamento_fornecedor", {{"id_adiantamento_fornecedor", af},
                                                          {"sequencial_titulo_pagar", t},
                                                          {"codigo_fornecedor", fornecedor},
                                                          {"data", emissao},
                                                          {"valor_adiantamento", valor}});
        if (paid) {
            // The advance is paid out; the title is thereby written off.
            pay(t, emissao.plus(2), valor, Money{0}, Money{0});
        }
        return Advance{t, af};
    }

    // A service entry note whose due-date row points at the advance's title with the consumed part
    // as valor_pago; the in-memory advance title is not touched.
    std::int64_t compensateWithNote(const Advance& a, int fornecedor, Day entrada, Money notaValor,
                                    Money pago) {
        const std::int64_t ne =
            entryNote(kMainCompany, kCatServicos, fornecedor, Null{}, entrada, entrada, notaValor);
        out_.insert("vorta_mat.vencimentos_nota", {{"id_vencimento_nota", ++seqVencimento_},
                                                   {"sequencial_nota_entrada", ne},
                                                   {"sequencial_titulo_pagar", a.titulo},
                                                   {"data_vencimento", entrada},
                                                   {"valor", notaValor},
                                                   {"valor_pago", pago}});
        return ne;
    }

    void writeSupplierAdvances() {
        const Money base{25000'00 * scale_};
        // Fully compensated by a note: consumed, no balance left.
        {
            const Advance a = advance(201, Day::of(kYear, 2, 3), base);
            compensateWithNote(a, 201, Day::of(kYear, 2, 20), base, base);
        }
        // Partly compensated by a note: the remainder is still advanced.
        {
            const Advance a = advance(202, Day::of(kYear, 4, 6), base);
            // 60% of 25000.00, 15000.00, is consumed and 10000.00 stays advanced.
            compensateWithNote(a, 202, Day::of(kYear, 5, 4), scaled(base, 0.6), scaled(base, 0.6));
        }
        // Advance for freight, compensated by the carrier's service note: an expense of the period.
        {
            const Advance a = advance(212, Day::of(kYear, 3, 2), Money{8000'00 * scale_}, true, "A", kReal,
                                      0.0, Null{}, kFretes);
            // The note is 8000.00 but only 5000.00 is marked as paid by the advance.
            compensateWithNote(a, 212, Day::of(kYear, 3, 25), Money{8000'00 * scale_},
                               Money{5000'00 * scale_});
        }
        // Compensated later than the usual reference date: counts fully until December.
        {
            const Advance a = advance(203, Day::of(kYear, 10, 1), base);
            compensateWithNote(a, 203, Day::of(kYear, 12, 28), base, base);
        }
        // Partly reimbursed by the supplier through a receivable, itself partly received.
        {
            const Advance a = advance(204, Day::of(kYear, 5, 11), base);
            // Half the advance, 12500.00, becomes a receivable due 30 June; 60% of it, 7500.00, is
            // received that day, leaving 5000.00 open.
            const Money back = scaled(base, 0.5);
            const std::int64_t tr = receivable(kMainCompany, "D", kClienteFornecedores, Day::of(kYear, 6, 1),
                                               Day::of(kYear, 6, 30), back, kBoleto, kNotaDebito,
                                               kFornecedores, "RESSARC ADTO " + std::to_string(a.titulo));
            out_.insert("vorta_fin.adiantamento_resarcimento",
                        {{"id_adiantamento_resarcimento", ++seqRessarcimento_},
                         {"id_adiantamento_fornecedor", a.adiantamento},
                         {"sequencial_titulo_receber", tr}});
            receive(tr, Day::of(kYear, 6, 30), scaled(back, 0.6), Money{0}, Money{0});
        }
        // Compensated with another advance title: the advance paid a supplier's goods title.
        {
            const Advance a = advance(205, Day::of(kYear, 6, 2), base);
            std::int64_t paidTitle = 0;
            // First open payable of supplier 205, other than the advance, due more than five days
            // after 8 July.
            for (const auto& [id, tp] : payables_)
                if (!tp.closed && tp.party == 205 && tp.company == kMainCompany && id != a.titulo &&
                    tp.vencimento.plus(-5) > Day::of(kYear, 7, 8)) {
                    paidTitle = id;
                    break;
                }
            // Without one, a 70% payable with no cost split is made for the compensation.
            if (paidTitle == 0)
                paidTitle = payable(kMainCompany, "M", 205, Day::of(kYear, 6, 10), Day::of(kYear, 7, 10),
                                    scaled(base, 0.7), Null{}, "AVULSO 205");
            const Money used = std::min(scaled(base, 0.7), payables_[paidTitle].open);
            const std::int64_t tr = ++seqTransacao_;
            out_.insert("vorta_fin.transacao_titulo_pagar",
                        {{"id_transacao_titulo_pagar", tr}, {"data", Day::of(kYear, 7, 8)}, {"valor", used}});
            out_.insert("vorta_fin.pagamento_tit_com_adiantamento",
                        {{"id_pagamento_tit_com_adiantamento", ++seqPTA_},
                         {"sequencial_titulo_adiantamento", a.titulo},
                         {"sequencial_titulo_pagar", paidTitle},
                         {"id_transacao_titulo_pagar", tr},
                         {"valor_pago", used}});
            out_.insert("vorta_fin.compensacao_adiantamento",
                        {{"id_compensacao_adiantamento", ++seqCompensacao_},
                         {"sequencial_titulo_pagar", a.titulo},
                         {"sequencial_titulo_compensado", paidTitle},
                         {"data", Day::of(kYear, 7, 8)},
                         {"valor", used}});
            settlePayable(paidTitle, Day::of(kYear, 7, 8), used, "PAGO COM ADIANTAMENTO");
        }
        // Compensated through the advance occurrence of the company's parameters.
        {
            // Compensated by occurrence: the complemento holds the date as text, and the
            // compensation names no title, for 40% of the advance.
            const Advance a = advance(206, Day::of(kYear, 7, 1), base);
            out_.insert("vorta_fin.historico_ocorrencia", {{"id_historico_ocorrencia", ++seqHistOcorrencia_},
                                                           {"sequencial_titulo_pagar", a.titulo},
                                                           {"id_ocorrencia_pagar", kOcorrAdiantamento},
                                                           {"data", Day::of(kYear, 8, 10)},
                                                           {"complemento", ddmmyyyy(Day::of(kYear, 8, 10))}});
            out_.insert("vorta_fin.compensacao_adiantamento",
                        {{"id_compensacao_adiantamento", ++seqCompensacao_},
                         {"sequencial_titulo_pagar", a.titulo},
                         {"sequencial_titulo_compensado", Null{}},
                         {"data", Day::of(kYear, 8, 10)},
                         {"valor", scaled(base, 0.4)}});
        }
        // Compensated by the title's own entry note (no due dates on it).
        {
            const Money notaValor = scaled(base, 0.75);
            // 40 units of sugar (index 9) worth 75% of the advance enter warehouse 4 before the
            // advance naming that note is issued.
            std::vector<EntryItem> items{EntryItem{9, 40, notaValor, {}, {}, {}, {}, {}}};
            const std::int64_t ne = entryNote(kMainCompany, kCatRevenda, 207, Null{}, Day::of(kYear, 8, 20),
                                              Day::of(kYear, 8, 21), notaValor);
            writeEntryItems(ne, items);
            stockEntry(kMainCompany, kAlmoxCentral, materialCode(9), Day::of(kYear, 8, 21), 40,
                       40 * kProducts[9].kgPerUnit, notaValor.value(), "NE " + std::to_string(ne));
            advance(207, Day::of(kYear, 8, 3), base, true, "A", kReal, 0.0, ne);
        }
        // In dollars, with no closing rate: converted by the index of its issue date; not compensated.
        advance(219, Day::of(kYear, 9, 14), Money{4000'00 * scale_}, true, "A", kDolar, 0.0);
        // In euros at a closing rate.
        advance(219, Day::of(kYear, 10, 5), Money{2500'00 * scale_}, true, "A", kEuro, 6.1834);
        // A travel advance: never part of the supplier advances.
        {
            // A fixed 3500.00, not scaled.
            const Advance a = advance(208, Day::of(kYear, 4, 22), Money{3500'00});
            out_.insert("vorta_ven.adiantamento_viagem", {{"id_adiantamento_viagem", 1},
                                                          {"id_adiantamento_fornecedor", a.adiantamento},
                                                          {"data", Day::of(kYear, 4, 22)},
                                                          {"valor", Money{3500'00}}});
        }
        // Not paid out yet, and a rejected one: neither counts.
        advance(209, Day::of(kYear, 12, 1), base, false);
        // Approval 'R' instead of the default 'A'.
        advance(210, Day::of(kYear, 9, 1), base, true, "R");
        // Further ordinary advances, each compensated by one or two later notes.
        for (int n = 0; n < 4 * scale_; ++n) {
            // Month at most 10 so month + 2 stays within the year; both compensating notes are
            // always issued by supplier 201.
            const int month = static_cast<int>(rng_.range(1, 10));
            const Money v{rng_.range(5000'00, 20000'00)};
            const Advance a = advance(201 + static_cast<int>(rng_.range(0, 9)), randomDay(month, 1, 20), v);
            // First note covers 50% plus 10% per step of range(0, 5); the optional second covers
            // the rest.
            const Money first = scaled(v, 0.5 + 0.1 * static_cast<double>(rng_.range(0, 5)));
            compensateWithNote(a, 201, randomDay(month + 1, 1, 28), first, first);
            if (rng_.chance(50))
                compensateWithNote(a, 201, randomDay(month + 2, 1, 28), v - first, v - first);
        }
    }

    // -------------------------------------------------------------------------------------------
    // Client advances and unidentified credits
    // -------------------------------------------------------------------------------------------

    std::int64_t credit(int conta, Day day, Money movimento, Money valor, const char* tipo, Value cliente,
                        Value identificacao = Null{}, Value devolucao = Null{}, Value estorno = Null{}) {
        // Books a credit movement of movimento, which may exceed valor by a bank fee, and a
        // credito_indefinido row of valor; both documents name the movement id, since
        // seqMovimento_ + 1 is read before movement increments it.
        const std::int64_t mov =
            movement(conta, day, kCredito, kHistCreditoCliente, movimento, "C", Null{}, Null{},
                     "CREDITO NAO IDENTIFICADO", "DEP " + std::to_string(seqMovimento_ + 1));
        const std::int64_t id = ++seqCreditoIndefinido_;
        out_.insert("vorta_fin.credito_indefinido", {{"id_credito_indefinido", id},
                                                     {"sequencial_movimento_bancario", mov},
                                                     {"codigo_cliente", cliente},
                                                     {"tipo", tipo},
                                                     {"valor", valor},
                                                     {"data_identificacao", identificacao},
                                                     {"data_devolucao", devolucao},
                                                     {"usuario_estorno", estorno},
                                                     {"documento", "DEP " + std::to_string(mov)}});
        lastCreditMovement_ = mov;
        return id;
    }

    // Receives an open sales title from the money of an unidentified credit.
    void identifyWithTitle(std::int64_t creditId, std::int64_t mov, std::int64_t titulo, Day day,
                           Money valor) {
        // Received through the credit's movement: no new bank movement, and the identification row
        // ties the credit to the receipt.
        const std::int64_t r = receive(titulo, day, valor, Money{0}, Money{0}, mov);
        out_.insert("vorta_fin.credito_identificado", {{"id_credito_identificado", ++seqCreditoIdentificado_},
                                                       {"id_credito_indefinido", creditId},
                                                       {"id_recebimento_titulo", r},
                                                       {"data", day},
                                                       {"valor", valor}});
    }

    // An unsettled company-1 sales title already issued on `day` whose ordinary receipt comes later.
    std::int64_t openSaleTitleAt(Day day, Money atLeast) {
        // Up to 2000 draws for a head-office sale issued by day, not in used_, open by at least
        // atLeast and due at least 7 days after day; used_ only keeps other cases off it, and the
        // ordinary receipt later takes what is left.
        for (int tries = 0; tries < 2000; ++tries) {
            const SaleRecord& s =
                sales_[static_cast<std::size_t>(rng_.range(0, static_cast<std::int64_t>(sales_.size()) - 1))];
            const std::int64_t t = s.titles.front();
            const OpenTitle& o = receivables_[t];
            if (s.company != kMainCompany || used_.count(t) || o.closed || o.open < atLeast || s.day > day ||
                o.vencimento.plus(-7) < day)
                continue;
            used_.insert(t);
            return t;
        }
        return 0;
    }

    // Each pickOpenSale call marks its pick used even when it is rejected here.
    std::int64_t openSaleTitle(int fromMonth, int toMonth, Money atLeast) {
        for (int tries = 0; tries < 400; ++tries) {
            const std::int64_t pick = pickOpenSale(kMainCompany, fromMonth, toMonth);
            if (pick < 0)
                return 0;
            const std::int64_t t = sales_[static_cast<std::size_t>(pick)].titles.front();
            if (!receivables_[t].closed && receivables_[t].open >= atLeast)
                return t;
        }
        return 0;
    }

    void writeClientAdvances() {
        // Months cycle 1 to 11; n % 4 == 0 is used in full and identified after 25 days, 1 is
        // identified on 30 December, the others stay unidentified.
        for (int n = 0; n < 8 * scale_; ++n) {
            const int month = 1 + n % 11;
            const Day day = randomDay(month, 1, 20);
            const Money valor{rng_.range(2000'00, 9000'00)};
            const int cliente = randomClient();
            const bool fullyUsed = n % 4 == 0;
            const bool later = n % 4 == 1; // identified after the usual reference dates
            const Value identificacao =
                fullyUsed ? Value(day.plus(25)) : (later ? Value(Day::of(kYear, 12, 30)) : Value(Null{}));
            // A bank fee taken off some deposits: the credit is worth less than the movement.
            const Money movimento = n % 3 == 0 ? valor + Money{rng_.range(1'00, 15'00)} : valor;
            // Every third deposit carries a fee of range(1'00, 15'00) on the movement.
            const std::int64_t ci = credit(kContaItau, day, movimento, valor, "A", cliente, identificacao);
            const std::int64_t mov = lastCreditMovement_;
            const Day when = day.plus(static_cast<int>(rng_.range(3, 20)));
            const std::int64_t t = openSaleTitleAt(when, Money{100'00});
            // The credit stays even when no title is found.
            if (t == 0)
                continue;
            // The whole credit up to the title's open amount, or half of that.
            const Money used = fullyUsed ? std::min(valor, receivables_[t].open)
                                         : scaled(std::min(valor, receivables_[t].open), 0.5);
            identifyWithTitle(ci, mov, t, when, used);
        }
    }

    void writeUnidentifiedCredits() {
        for (int n = 0; n < 12 * scale_; ++n) {
            const int month = 1 + n % 12;
            const Day day = randomDay(month, 1, 25);
            const Money valor{rng_.range(800'00, 6000'00)};
            // Cases by n % 6: 0 and 1 identified by a title receipt, 2 a pre-dated cheque, 3
            // returned, 4 pending with every other one reversed, 5 received by mistake.
            const int kind = n % 6;
            if (kind == 0 || kind == 1) {
                // Identified by receipts of one title: fully (the receipt takes all) or in part.
                const Money movimento = kind == 0 ? valor : valor + Money{5'50};
                // Kind 1's movement is 5.50 above the credit; the credit is written even when no
                // title turns up.
                const std::int64_t t = openSaleTitleAt(day.plus(4), Money{50'00});
                const std::int64_t ci = credit(kContaItau, day, movimento, valor, "I", Null{},
                                               kind == 0 ? Value(day.plus(4)) : Value(Null{}));
                if (t == 0)
                    continue;
                // Kind 0 uses the whole credit up to the open amount, kind 1 40% of that.
                const Money used = kind == 0 ? std::min(valor, receivables_[t].open)
                                             : scaled(std::min(valor, receivables_[t].open), 0.4);
                identifyWithTitle(ci, lastCreditMovement_, t, day.plus(4), used);
            } else if (kind == 2) {
                // Identified as a pre-dated cheque deposit.
                credit(kContaBB, day, valor, valor, "I", Null{});
                // The cheque row nets 70% of the credit six days later.
                out_.insert("vorta_fin.movimento_cheque_pre",
                            {{"id_movimento_cheque_pre", ++seqChequePre_},
                             {"sequencial_movimento_bancario", lastCreditMovement_},
                             {"data", day.plus(6)},
                             {"valor_liquido", scaled(valor, 0.7)}});
            } else if (kind == 3) {
                // Returned to the depositor through a debit movement.
                const std::int64_t ci = credit(kContaBB, day, valor, valor, "I", Null{});
                // Returned nine days after the deposit.
                const std::int64_t back = movement(kContaBB, day.plus(9), kDebito, kHistDevolucaoCredito,
                                                   valor, "D", Null{}, Null{}, "DEVOLUCAO DE CREDITO");
                out_.insert("vorta_fin.credito_identificado_devolucao",
                            {{"id_credito_identificado_dev", ++seqCreditoDevolucao_},
                             {"id_credito_indefinido", ci},
                             {"sequencial_movimento_bancario", back}});
            } else if (kind == 4) {
                // Still pending; every other one reversed by a user (then it no longer counts).
                credit(kContaItau, day, valor, valor, "I", Null{}, Null{}, Null{},
                       n % 12 == 4 ? Value("FINANCEIRO01") : Value(Null{}));
            } else {
                // Received by mistake: pending, or given back.
                const bool back = n % 12 == 5;
                // n % 12 == 5 is given back after seven days with a debit; n % 12 == 11 stays
                // pending.
                credit(kContaBB, day, valor, valor, "V", Null{}, Null{},
                       back ? Value(day.plus(7)) : Value(Null{}));
                if (back)
                    movement(kContaBB, day.plus(7), kDebito, kHistDevolucaoCredito, valor, "D", Null{},
                             Null{}, "DEVOLUCAO CREDITO INDEVIDO");
            }
        }
    }

    // Titles written off without money (a client that closed down): the cancellation write-offs.
    void writeCancellationWriteOffs() {
        for (int n = 0; n < 10 * scale_; ++n) {
            // Up to 10 × scale head-office titles from months 1 to 10 are cancelled 45 days after
            // due for their whole open amount.
            const std::int64_t t = openSaleTitle(1, 10, Money{1'00});
            if (t == 0)
                break;
            const Day day = receivables_[t].vencimento.plus(45);
            invoiceReceipt(t, kBaixaCancelamento, day, receivables_[t].open);
        }
        // Supplier invoices cancelled (a disputed delivery): cancellation write-offs of payables.
        int done = 0;
        // Payables to cancel are chosen deterministically: open, head-office, id divisible by 37,
        // at most 4 × scale, seven days before due.
        for (std::int64_t id : pendingPayables_) {
            if (done >= 4 * scale_)
                break;
            OpenTitle& t = payables_[id];
            if (t.closed || t.company != kMainCompany || id % 37 != 0)
                continue;
            const Day day = t.vencimento.plus(-7);
            invoicePayment(id, kBaixaCancelamento, day, t.open);
            ++done;
        }
        // Everything not taken by a special case follows the ordinary settlement.
        for (std::int64_t id : pendingPayables_)
            payNormally(id);
        // Runs after every special case, so only what is still open gets a receipt or payment.
        for (std::int64_t id : pendingSaleTitles_)
            settleNormally(id);
    }

    // Treasury: at the start of each month, money is moved from the richest operating account to any that
    // would otherwise end the month below its working floor (receipts land mostly on the collection
    // account, payments leave mostly from the others).
    void rebalanceAccounts() {
        struct Group {
            int company;
            std::vector<std::pair<int, std::int64_t>> floors; // account, floor in cents
        };
        const std::int64_t s = scale_;
        // Floors per operating account in cents, scaled; the investment, closed, zero and result
        // accounts have none.
        const Group groups[] = {
            {kMainCompany,
             {{kContaBB, 60000'00 * s},
              {kContaItau, 40000'00 * s},
              {kContaBradesco, 60000'00 * s},
              {kContaCaixa, 3000'00 * s}}},
            {kBranchCompany, {{kContaFilialCaixa, 25000'00 * s}, {kContaFilialSantander, 10000'00 * s}}},
        };
        for (const Group& g : groups) {
            std::map<int, std::int64_t> opening;
            for (const auto& [conta, floor] : g.floors)
                opening[conta] = openingCents(conta);
            for (int month = 1; month <= 12; ++month) {
                const Day start = Day::of(kYear, month, 1);
                const Day end = Day::of(kYear, month, daysInMonth(kYear, month));
                // Rebuilt each month from the opening balances plus every flow up to the month's
                // end, including earlier transfers and 2025 loan flows.
                std::map<int, std::int64_t> balance = opening;
                for (const Flow& f : flows_)
                    if (f.day <= end && balance.count(f.conta))
                        balance[f.conta] += f.cents;
                for (const auto& [conta, floor] : g.floors) {
                    // Accounts at or above their floor are left; the others are checked in order
                    // against balances already updated by earlier transfers this month.
                    if (balance[conta] >= floor)
                        continue;
                    // Strict comparison: on a tie the first account in floor order stays the
                    // source.
                    int richest = 0;
                    for (const auto& [other, otherFloor] : g.floors)
                        if (other != conta && (richest == 0 || balance[other] > balance[richest]))
                            richest = other;
                    // Tops up to the floor plus 5000.00 × scale, dated the 1st: BB at 40000.00
                    // against 60000.00 receives 25000.00 at scale 1.
                    const Money need{floor - balance[conta] + 5000'00 * s};
                    movement(richest, start, kDebito, kHistTransferencia, need, "T", Null{}, Null{},
                             "TRANSF ENTRE CONTAS");
                    movement(conta, start, kCredito, kHistTransferencia, need, "T", Null{}, Null{},
                             "TRANSF ENTRE CONTAS");
                    balance[richest] -= need.cents;
                    balance[conta] += need.cents;
                }
                // Cash takings above the till's ceiling are deposited in the bank at the month's end.
                if (g.company == kMainCompany && balance[kContaCaixa] > 20000'00 * s) {
                    // Cash above 20000.00 × scale is brought down to 10000.00 × scale: 26000.00
                    // deposits 16000.00; the next month's rebuild sees it through flows_.
                    const Money deposit{balance[kContaCaixa] - 10000'00 * s};
                    movement(kContaCaixa, end, kDebito, kHistTransferencia, deposit, "T", Null{}, Null{},
                             "DEPOSITO DO CAIXA");
                    movement(kContaBB, end, kCredito, kHistTransferencia, deposit, "T", Null{}, Null{},
                             "DEPOSITO DO CAIXA");
                }
            }
        }
    }

    // Also the saldo_inicial that writeBanks writes, so the treasury starts from the same balances
    // as the rows.
    std::int64_t openingCents(int conta) const {
        switch (conta) {
        case kContaBB:
            return 185000'00LL * scale_;
        case kContaItau:
            return 92000'00LL * scale_;
        case kContaBradesco:
            return 60000'00LL * scale_;
        case kContaCaixa:
            return 5000'00LL * scale_;
        case kContaAplicacao:
            return 300000'00LL * scale_;
        case kContaFilialCaixa:
            return 40000'00LL * scale_;
        case kContaFilialSantander:
            return 15000'00LL * scale_;
        default:
            return 0;
        }
    }

    // One bank movement's signed effect in cents on its account.
    struct Flow {
        int conta;
        Day day;
        std::int64_t cents;
    };

    // A closed company purchase note, kept so the month's returns can send back part of it.
    struct PurchaseNote {
        std::int64_t nota;
        int company;
        int fornecedor;
        Day entrada;
        Money total;
        int almox;
        std::size_t product; // first item: what a return sends back
        double quantidade;
    };

    SqlWriter& out_;
    const DemoOptions& options_;
    // The single random stream; every draw in any method advances it, so one more draw anywhere
    // changes all later data.
    SplitMix64 rng_;
    int scale_;
    const Credentials& credentials_;
    // Set by writeParties, which run() calls before anything draws a customer.
    int clientCount_ = 0;

    std::map<StockKey, StockLevel> stock_;
    std::map<std::int64_t, OpenTitle> receivables_;
    std::map<std::int64_t, OpenTitle> payables_;
    // Declared after receivables_ and payables_, whose references they hold; each names its side's
    // title and settlement tables and key columns.
    Ledger receivableBook_{
        "vorta_fin.titulo_receber",       "sequencial_titulo_receber",    "vorta_fin.recebimento_titulo",
        "id_recebimento_titulo",          "vorta_fin.recebimento_fatura", "id_recebimento_fatura",
        "vorta_fin.baixa_titulo_receber", "id_baixa_titulo_receber",      receivables_};
    Ledger payableBook_{
        "vorta_fin.titulo_pagar",       "sequencial_titulo_pagar",    "vorta_fin.pagamento_titulo",
        "id_pagamento_titulo",          "vorta_fin.pagamento_fatura", "id_pagamento_fatura",
        "vorta_fin.baixa_titulo_pagar", "id_baixa_titulo_pagar",      payables_};
    // Only non-cancelled sales, in creation order.
    std::vector<SaleRecord> sales_;
    std::vector<PurchaseNote> purchaseNotes_;
    std::vector<std::int64_t> pendingSaleTitles_;
    std::vector<std::int64_t> pendingPayables_;
    // Titles claimed by a special case, so no other case picks them.
    std::set<std::int64_t> used_;
    std::vector<Flow> flows_;
    int purchaseReturns_ = 0;
    std::int64_t lastCreditMovement_ = 0;

    // Each counter is the last id handed out, pre-incremented, so ids start at 1.
    std::int64_t seqMovimento_ = 0, seqMovEstoque_ = 0, seqTituloReceber_ = 0, seqTituloPagar_ = 0;
    std::int64_t seqInstrucao_ = 0, seqRelacionamento_ = 0;
    std::int64_t seqNotaFiscal_ = 0, seqItemNota_ = 0, seqNotaSaida_ = 0, seqNotaEntrada_ = 0,
                 seqItemEntrada_ = 0;
    std::int64_t seqCusto_ = 0, seqHistOcorrencia_ = 0, seqContrato_ = 0, seqBoletim_ = 0, seqVencimento_ = 0;
    std::int64_t seqTransacao_ = 0, seqTransacaoEfetuada_ = 0, seqTransacaoRP_ = 0, seqNotaDevolucao_ = 0;
    std::int64_t seqNDA_ = 0, seqAdiantamento_ = 0, seqRessarcimento_ = 0, seqPTA_ = 0, seqCompensacao_ = 0;
    std::int64_t seqCreditoIndefinido_ = 0, seqCreditoIdentificado_ = 0, seqChequePre_ = 0,
                 seqCreditoDevolucao_ = 0;
    // The first exit note is 120001; sales and purchase-return notes share the sequence.
    int numeroNotaSaida_ = 120000;
};

} // namespace

// One Generator per call, discarded afterwards.
void generateDemoRows(SqlWriter& out, const DemoOptions& options, const Credentials& credentials) {
    Generator(out, options, credentials).run();
}

} // namespace ctb::demo
