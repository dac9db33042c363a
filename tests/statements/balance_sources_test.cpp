// The balance statement's line sources on small fixtures: each source's restrictions, valuation and
// sign, the lines that always print, the company switch, the reference-date rules and the order of
// the lines with their numbering inside each group. Every expected amount is worked out by hand from
// the fixture's rows (working in the comments).

#include "balancefixture.h"

#include <gtest/gtest.h>

namespace ctb::test {
namespace {

const QDate kFimDoAno(2026, 12, 31);

// Checks the lines of one group, in print order, against the expected ones; also that the lines are
// numbered 1..n in print order and carry the group's line count.
void expectGroup(const std::vector<BalanceLine>& all, int grupo, const std::vector<Expected>& expected) {
    const std::vector<BalanceLine> got = BalanceDatabase::group(all, grupo);
    ASSERT_EQ(got.size(), expected.size()) << "grupo " << grupo;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "grupo " << grupo << ", linha " << i + 1);
        EXPECT_EQ(got[i].subgrupo, expected[i].subgrupo);
        EXPECT_EQ(got[i].descricao, expected[i].descricao);
        EXPECT_PRED2(sameMoney, got[i].saldo, expected[i].saldo);
        EXPECT_PRED2(sameMoney, got[i].computado, expected[i].computado);
        if (!expected[i].origem.isEmpty()) {
            EXPECT_EQ(got[i].origem, expected[i].origem);
        }
        EXPECT_EQ(got[i].detalhes1, expected[i].detalhes1);
        EXPECT_EQ(got[i].num, int(i) + 1);
        EXPECT_EQ(got[i].count, int(got.size()));
    }
}

class BalanceSources : public ::testing::Test {
protected:
    BalanceDatabase data;
};

// With nothing but the reference rows, the sources written as plain aggregates still give their
// line: empty amounts, except the sales returns, which count missing parts as 0. The only other line
// is the reference rows' bank account (1,000.00 opening balance).
TEST_F(BalanceSources, OneLineSourcesPrintWithNothingToFind) {
    const auto all = data.balance(1, kFimDoAno);
    const std::vector<std::pair<int, Expected>> table = {
        {1, {101, 1, "CONTA MOVIMENTO", 1000.0, 1000.0, "B", "123-4"}},
        {1, {104, 1, "ANDIANTAMENTO FORNECEDORES", std::nullopt, std::nullopt, "AF"}},
        {1, {105, 9998, "RECEBIMENTOS A REGULARIZAR", std::nullopt, std::nullopt, "B"}},
        {1, {105, 9999, "DEVOLUÇÕES DE COMPRAS", std::nullopt, std::nullopt, "DC"}},
        {1, {199, 9997, "RENEGOCIACOES (TITULOS CONVERTIDOS)", std::nullopt, std::nullopt, "O"}},
        {2, {202, 1, "ADIANTAMENTO CLIENTES", std::nullopt, std::nullopt, "AC"}},
        {2, {202, 2, "CREDITOS NÃO IDENTIFICADOS", std::nullopt, std::nullopt, "CI"}},
        {2, {203, 1, "DEVOLUCOES DE VENDAS", 0.0, 0.0, "DV"}},
    };
    ASSERT_EQ(all.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "linha " << i + 1);
        const auto& [grande, e] = table[i];
        EXPECT_EQ(all[i].grandeGrupo, grande);
        EXPECT_EQ(all[i].grupo, e.grupo);
        EXPECT_EQ(all[i].subgrupo, e.subgrupo);
        EXPECT_EQ(all[i].descricao, e.descricao);
        EXPECT_EQ(all[i].origem, e.origem);
        EXPECT_EQ(all[i].detalhes1, e.detalhes1);
        EXPECT_PRED2(sameMoney, all[i].saldo, e.saldo);
        EXPECT_PRED2(sameMoney, all[i].computado, e.computado);
    }
    EXPECT_EQ(all[2].descricaoGrupo, QStringLiteral("COMPENSAÇÕES"));
    EXPECT_EQ(all[7].descricaoGrupo, QStringLiteral("COMPENSAÇÕES"));
}

// Bank accounts (source 1), account 66 (source 17) and the movements of account 76 (source 18).
TEST_F(BalanceSources, BanksAndThePeriodResultAccounts) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, saldo_inicial) values (11, 1, 1, 'CONTA ZERADA', '200', '0', 0);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, ativa, saldo_inicial) values (12, 1, 1, 'CONTA INATIVA', '300', '1', 'N', 500);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, incide_fluxo, saldo_inicial) values (13, 1, 1, 'FORA DO FLUXO', '400', '2', 0, 500);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, saldo_inicial) values (14, 2, 2, 'FILIAL', '555', null, 700);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, saldo_inicial) values (66, 1, 9, 'RESULTADO DO PERIODO', '66', null, 0);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, saldo_inicial) values (76, 1, 9, 'AJUSTES DO RESULTADO', '76', null, 0);
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (10, 1, julianday('2026-12-10'), 500);
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (10, 2, julianday('2026-12-31'), 200);
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (10, 1, julianday('2027-01-02'), 50);
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (66, 1, julianday('2026-12-20'), 250);
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor, complemento) values (76, 1, julianday('2026-12-05'), 100, 'AJUSTE B');
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor, complemento) values (76, 2, julianday('2026-12-06'), 40, 'AJUSTE A');
insert into "vorta_fin.movimento_bancario" (sequencial_conta_corrente, codigo_especie_movimento, data, valor, complemento) values (76, 1, julianday('2027-01-05'), 10, 'AJUSTE C')
)SQL"));
    // Account 10 at 31/12: 1,000 opening + 500 credit of 10/12 (before the day) = 1,500, less the
    // 200 debit of the day itself = 1,300; the credit of 02/01/2027 is later. Account 11 is at 0,
    // 12 inactive, 13 out of the cash flow: no lines. Account 14 (company 2, no check digit) 700.
    // Account 66: 250 credited on 20/12; account 76: +100 (credit) and -40 (debit) up to the date,
    // ordered by their texts after the account-66 line, the January movement left out.
    struct Case {
        double company;
        QDate date;
        std::vector<Expected> banks;
        std::vector<Expected> result;
    };
    const std::vector<Case> cases = {
        {1,
         kFimDoAno,
         {{101, 1, "CONTA MOVIMENTO", 1300.0, 1300.0, "B", "123-4"}},
         {{900, 999, "RESULTADO DO PERIODO", 250.0, -250.0, "B", "66"},
          {900, std::nullopt, "AJUSTE A", -40.0, 40.0, "B"},
          {900, std::nullopt, "AJUSTE B", 100.0, -100.0, "B"}}},
        // Company 0 takes every company's accounts: the branch's account (bank 2) after bank 1.
        {0,
         kFimDoAno,
         {{101, 1, "CONTA MOVIMENTO", 1300.0, 1300.0, "B", "123-4"},
          {101, 2, "FILIAL", 700.0, 700.0, "B", "555"}},
         {{900, 999, "RESULTADO DO PERIODO", 250.0, -250.0, "B", "66"},
          {900, std::nullopt, "AJUSTE A", -40.0, 40.0, "B"},
          {900, std::nullopt, "AJUSTE B", 100.0, -100.0, "B"}}},
        // The branch owns neither 66 nor 76.
        {2, kFimDoAno, {{101, 2, "FILIAL", 700.0, 700.0, "B", "555"}}, {}},
        // On 01/12 nothing has moved yet: account 10 at its opening 1,000; account 66 prints its
        // zero balance; no movement of 76 yet.
        {1,
         QDate(2026, 12, 1),
         {{101, 1, "CONTA MOVIMENTO", 1000.0, 1000.0, "B", "123-4"}},
         {{900, 999, "RESULTADO DO PERIODO", 0.0, 0.0, "B", "66"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << c.company << " em " << c.date.toString().toStdString());
        const auto all = data.balance(c.company, c.date);
        expectGroup(all, 101, c.banks);
        expectGroup(all, 900, c.result);
    }
}

// Open sales receivables per collection kind (source 2).
TEST_F(BalanceSources, ClientsOpenReceivablesPerCollectionKind) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, situacao, valor_total) values (5, 1, 'C', 80);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (1, 1, 'F', 1, julianday('2026-11-01'), null, 1000);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (1, julianday('2026-11-10'), 300, 300);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (2, 1, 'F', 1, julianday('2026-12-01'), julianday('2026-12-20'), 200);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (2, julianday('2026-12-20'), 200, 200);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (3, 1, 'F', 2, julianday('2026-12-05'), julianday('2027-01-05'), 500);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (3, julianday('2027-01-05'), 500, 500);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (4, 1, 'F', 2, julianday('2027-01-02'), null, 100);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (5, 1, 'F', 2, julianday('2026-12-01'), null, 80);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (5, 5);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (6, 1, 'F', 3, julianday('2026-12-01'), null, 50);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (6, julianday('2026-12-15'), 50, 50);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (7, 2, 'F', 1, julianday('2026-12-01'), null, 40);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (8, 1, 'D', 1, julianday('2026-12-01'), null, 900)
)SQL"));
    // At 31/12: title 1 1,000 - 300 received = 700 (CARTEIRA); title 2 written off on 20/12: out;
    // title 3 written off after the date: its 500 still open (BOLETO); title 4 issued later: out;
    // title 5 on a cancelled exit note: out; title 6 received in full (nothing open): dropped, so
    // CHEQUE has no line; title 7 belongs to company 2; title 8 is not a sales title.
    // At 31/01/2027 (a future date): title 3 written off (out), title 4 open (100 in BOLETO).
    struct Case {
        double company;
        QDate date;
        std::vector<Expected> lines;
    };
    const std::vector<Case> cases = {
        {1, kFimDoAno, {{102, 1, "CARTEIRA", 700.0, 700.0, "F"}, {102, 2, "BOLETO", 500.0, 500.0, "F"}}},
        {0, kFimDoAno, {{102, 1, "CARTEIRA", 740.0, 740.0, "F"}, {102, 2, "BOLETO", 500.0, 500.0, "F"}}},
        {2, kFimDoAno, {{102, 1, "CARTEIRA", 40.0, 40.0, "F"}}},
        {1,
         QDate(2027, 1, 31),
         {{102, 1, "CARTEIRA", 700.0, 700.0, "F"}, {102, 2, "BOLETO", 100.0, 100.0, "F"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << c.company << " em " << c.date.toString().toStdString());
        expectGroup(data.balance(c.company, c.date), 102, c.lines);
    }
}

// Stock value of warehouses 4 and 8 (source 3).
TEST_F(BalanceSources, StocksPerWarehouseAtAverageCost) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_mat.familia" (codigo_familia, nome) values (1, 'ALIMENTOS');
insert into "vorta_mat.grupo" (codigo_familia, codigo_grupo, nome) values (1, 1, 'GRAOS');
insert into "vorta_mat.material" (codigo_material, descricao, codigo_familia, codigo_grupo, aplicacao_direta) values (1, 'ARROZ', 1, 1, 0);
insert into "vorta_mat.material" (codigo_material, descricao, codigo_familia, codigo_grupo, aplicacao_direta) values (2, 'SEM PRODUTO', 1, 1, 0);
insert into "vorta_mat.material" (codigo_material, descricao, codigo_familia, codigo_grupo, aplicacao_direta) values (3, 'EMBALAGEM', 1, 1, 1);
insert into "vorta_ven.produto" (codigo_produto, codigo_material) values (1, 1);
insert into "vorta_ven.produto" (codigo_produto, codigo_material) values (3, 3);
insert into "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) values (4, 1, 'CENTRAL');
insert into "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) values (8, 1, 'AVANCADO');
insert into "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) values (5, 1, 'EM TRANSITO');
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values (4, 1);
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values (8, 1);
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values (5, 1);
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values (4, 2);
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values (4, 3);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 4, 1, julianday('2026-12-01'), 'E', 10, 10, 100);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 8, 1, julianday('2026-12-05'), 'E', 5, 5, 60);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 4, 1, julianday('2026-12-10'), 'S', 4, 4, 0);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 5, 1, julianday('2026-12-11'), 'E', 1, 1, 12);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 4, 2, julianday('2026-12-01'), 'E', 3, 3, 30);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values (1, 4, 3, julianday('2026-12-01'), 'E', 2, 2, 20)
)SQL"));
    // Average cost of material 1 over the company's warehouses: 10 kg for 100 (10.00/kg), then 5 kg
    // for 60: 15 kg for 160 (10.6667/kg); the exit of 4 kg keeps the average; on 11/12 1 kg for 12 in
    // warehouse 5: 12 kg for 117.3333 + 12 = 129.3333, 10.7778/kg at the year's end.
    // Warehouse 4: 6 kg x 10.7778 = 64.67; warehouse 8: 5 kg x 10.7778 = 53.89. Warehouse 5 is not
    // counted, material 2 has no product row, material 3 is applied directly. On 30/11 nothing has
    // entered: both warehouses print with 0.
    struct Case {
        QDate date;
        std::vector<Expected> lines;
    };
    const std::vector<Case> cases = {
        {kFimDoAno, {{103, 4, "CENTRAL", 64.67, 64.67, "E"}, {103, 8, "AVANCADO", 53.89, 53.89, "E"}}},
        {QDate(2026, 12, 6),
         {{103, 4, "CENTRAL", 106.67, 106.67, "E"}, {103, 8, "AVANCADO", 53.33, 53.33, "E"}}},
        {QDate(2026, 11, 30), {{103, 4, "CENTRAL", 0.0, 0.0, "E"}, {103, 8, "AVANCADO", 0.0, 0.0, "E"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        expectGroup(data.balance(1, c.date), 103, c.lines);
    }
    // Company 2 has no warehouse 4 or 8.
    expectGroup(data.balance(2, kFimDoAno), 103, {});
}

// Receivables of origin 'D': tied to a purchase-return note they form the purchase-return line
// (source 5, all-companies switch, printed as a deduction), otherwise the sundry lines per account
// (source 9, company compared directly).
TEST_F(BalanceSources, PurchaseReturnsAndSundryReceivables) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, valor_total) values (1, 1, 300);
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, valor_total) values (2, 2, 50);
insert into "vorta_mat.nota_devolucao" (sequencial_nota_devolucao, sequencial_nota_saida) values (1, 1);
insert into "vorta_mat.nota_devolucao" (sequencial_nota_devolucao, sequencial_nota_saida) values (2, 2);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (1, 1, 'D', 1, 57, julianday('2026-12-01'), 300);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (1, 1);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (1, julianday('2026-12-10'), 100, 100);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (2, 2, 'D', 1, 57, julianday('2026-12-01'), 50);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (2, 2);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (3, 1, 'D', 1, 402, julianday('2026-12-01'), 80);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (4, 1, 'D', 1, 402, julianday('2026-12-01'), 20);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (4, julianday('2026-12-10'), 20, 20);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (5, 1, 'D', 1, 403, julianday('2026-12-01'), 60);
insert into "vorta_fin.baixa_titulo_receber" (sequencial_titulo_receber, data, valor) values (5, julianday('2026-12-02'), 60);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (6, 2, 'D', 1, 402, julianday('2026-12-01'), 10)
)SQL"));
    // Source 5, company 1: title 1, 300 - 100 received = 200 open: SALDO -200.00, into the result
    // +200.00. Company 0 adds the branch's title 2 (50): -250.00 / +250.00. Company 2: -50.00.
    // Source 9, company 1: account 402 = title 3 (80) + title 4 (nothing open) = 80.00; account 403
    // = title 5 written off in full, a zero total: no line. Company 2: its title 6 (10.00).
    // Company 0 compares directly: no sundry line at all.
    struct Case {
        double company;
        std::vector<Expected> compensacoes;
        std::vector<Expected> diversos;
    };
    const std::vector<Case> cases = {
        {1,
         {{105, 9998, "RECEBIMENTOS A REGULARIZAR", std::nullopt, std::nullopt},
          {105, 9999, "DEVOLUÇÕES DE COMPRAS", -200.0, 200.0, "DC"}},
         {{199, 402, "OUTRAS RECEITAS", 80.0, 80.0, "D"},
          {199, 9997, "RENEGOCIACOES (TITULOS CONVERTIDOS)", std::nullopt, std::nullopt, "O"}}},
        {0,
         {{105, 9998, "RECEBIMENTOS A REGULARIZAR", std::nullopt, std::nullopt},
          {105, 9999, "DEVOLUÇÕES DE COMPRAS", -250.0, 250.0, "DC"}},
         {{199, 9997, "RENEGOCIACOES (TITULOS CONVERTIDOS)", std::nullopt, std::nullopt, "O"}}},
        {2,
         {{105, 9998, "RECEBIMENTOS A REGULARIZAR", std::nullopt, std::nullopt},
          {105, 9999, "DEVOLUÇÕES DE COMPRAS", -50.0, 50.0, "DC"}},
         {{199, 402, "OUTRAS RECEITAS", 10.0, 10.0, "D"},
          {199, 9997, "RENEGOCIACOES (TITULOS CONVERTIDOS)", std::nullopt, std::nullopt, "O"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "empresa " << c.company);
        const auto all = data.balance(c.company, kFimDoAno);
        expectGroup(all, 105, c.compensacoes);
        expectGroup(all, 199, c.diversos);
    }
}

// Receipts to regularise (source 6): received in the reference date's month up to that date, banked
// after it, company 1 whatever the company chosen, not tied to an unidentified credit.
TEST_F(BalanceSources, ReceiptsToRegulariseFollowTheMonthRule) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (1, 1, 'F', 1, 3, 1, 402, julianday('2026-05-01'), 1000);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (2, 2, 'F', 1, 3, 1, 402, julianday('2026-05-01'), 1000);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (3, 1, 'D', 1, 3, 1, 402, julianday('2026-05-01'), 1000);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (4, 1, 'O', 1, 3, 1, 402, julianday('2026-05-01'), 1000);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (1, 10, 1, julianday('2026-06-16'), 1);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (2, 10, 1, julianday('2026-06-14'), 1);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (3, 10, 1, julianday('2026-06-17'), 1);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (1, 1, 1, 1, julianday('2026-06-10'), 100, 100);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (2, 1, 1, 1, julianday('2026-05-31'), 40, 40);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (3, 1, 2, 1, julianday('2026-06-14'), 70, 70);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (4, 4, 3, 1, julianday('2026-06-15'), 55, 55);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (5, 1, 3, 1, julianday('2026-06-12'), 30, 30);
insert into "vorta_fin.credito_identificado" (id_credito_indefinido, id_recebimento_titulo) values (1, 5);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (6, 2, 3, 1, julianday('2026-06-12'), 25, 25);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values (7, 3, 3, 1, julianday('2026-06-12'), 15, 15)
)SQL"));
    // At 15/06: receipt 1 (100, received 10/06, banked 16/06) counts; receipt 2 (received in May)
    // does not; receipt 3 was banked on 14/06; receipt 4 (55, renegotiated title, received on the
    // date itself, banked 17/06) counts; receipt 5 is tied to an unidentified credit; receipt 6 is
    // the branch's; receipt 7 is of a sundry title. 100 + 55 = 155.00 for every company chosen.
    // At 16/06 receipt 1 is banked (not after the date): only receipt 4, 55.00.
    struct Case {
        double company;
        QDate date;
        double amount;
    };
    for (const Case& c : std::vector<Case>{{1, QDate(2026, 6, 15), 155.0},
                                           {2, QDate(2026, 6, 15), 155.0},
                                           {0, QDate(2026, 6, 15), 155.0},
                                           {1, QDate(2026, 6, 16), 55.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << c.company << " em " << c.date.toString().toStdString());
        const auto line = BalanceDatabase::lines(data.balance(c.company, c.date), 105, 9998);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_PRED2(sameMoney, line[0].saldo, c.amount);
        EXPECT_PRED2(sameMoney, line[0].computado, c.amount);
    }
}

// Loans granted (source 7) and renegotiated receivables (source 8): the company is compared
// directly, so company 0 selects nothing.
TEST_F(BalanceSources, LoansReceivableAndRenegotiatedReceivables) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, id_contrato, data_emissao, valor) values (1, 1, 'T', 1, 128, 1, julianday('2026-10-01'), 1000);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (1, julianday('2026-12-10'), 400, 400);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, id_contrato, data_emissao, valor) values (2, 1, 'T', 1, 128, 2, julianday('2026-10-01'), 500);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, id_contrato, data_emissao, valor) values (3, 1, 'T', 1, 403, 1, julianday('2026-10-01'), 300);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (3, julianday('2026-11-10'), 300, 300);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, id_contrato, data_emissao, valor) values (4, 2, 'T', 1, 128, 1, julianday('2026-10-01'), 50);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, valor) values (5, 1, 'O', 1, julianday('2026-10-01'), 250);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor) values (6, 1, 'O', 1, julianday('2026-10-01'), julianday('2026-11-01'), 30);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, valor) values (7, 1, 'O', 2, julianday('2026-10-01'), 75);
insert into "vorta_fin.baixa_titulo_receber" (sequencial_titulo_receber, data, valor) values (7, julianday('2026-11-01'), 75);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, valor) values (8, 2, 'O', 1, julianday('2026-10-01'), 20)
)SQL"));
    // Loans, company 1: title 1 1,000 - 400 = 600 on account 128; title 2 is on a loan taken
    // (contract type 'FO'); title 3 on account 403 is received in full, a zero total: no line.
    // Company 2: title 4, 50.00. Renegotiations, company 1: title 5 250; title 6 written off;
    // title 7 written down to nothing (dropped): 250.00. Company 2: title 8, 20.00.
    struct Case {
        double company;
        std::vector<Expected> loans;
        std::optional<double> renegotiated;
    };
    const std::vector<Case> cases = {
        {1, {{180, 128, "EMPRESTIMOS A FUNCIONARIOS", 600.0, 600.0, "T"}}, 250.0},
        {2, {{180, 128, "EMPRESTIMOS A FUNCIONARIOS", 50.0, 50.0, "T"}}, 20.0},
        {0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "empresa " << c.company);
        const auto all = data.balance(c.company, kFimDoAno);
        expectGroup(all, 180, c.loans);
        const auto renegotiated = BalanceDatabase::lines(all, 199, 9997);
        ASSERT_EQ(renegotiated.size(), 1u);
        EXPECT_PRED2(sameMoney, renegotiated[0].saldo, c.renegotiated);
    }
}

// Open payables on account 57 per cost split (source 10), a liability: the result takes minus the
// amount.
TEST_F(BalanceSources, SuppliersValuedPerCostSplit) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (1, 1, 'M', julianday('2026-12-01'), 1000);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (1, 57, 700);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (1, 58, 300);
insert into "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, data, valor_bruto, valor_liquido) values (1, julianday('2026-12-15'), 400, 400);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (2, 1, 'M', julianday('2026-12-01'), 300);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (2, 57, 300);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, data_baixa, valor) values (3, 1, 'M', julianday('2026-12-01'), julianday('2026-12-20'), 500);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (3, 57, 500);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (4, 2, 'M', julianday('2026-12-01'), 90);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (4, 57, 90);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (5, 1, 'M', julianday('2026-12-01'), 100);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (5, 57, 33.33);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (5, 58, 66.67);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (6, 1, 'D', julianday('2026-12-01'), 70);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (6, 57, 70)
)SQL"));
    // Company 1: title 1 has 1,000 - 400 = 600 open, its account-57 share 700/1,000: 420.00 (the
    // freight share on 58 is not counted); title 2 300.00; title 3 written off; title 5 100 x
    // 33.33/100 = 33.33; title 6 is a sundry title. 420 + 300 + 33.33 = 753.33.
    // Company 0 adds the branch's title 4: 843.33.
    for (const auto& [company, amount] :
         std::vector<std::pair<double, double>>{{1, 753.33}, {0, 843.33}, {2, 90.0}}) {
        SCOPED_TRACE(testing::Message() << "empresa " << company);
        expectGroup(data.balance(company, kFimDoAno), 201, {{201, 57, "FORNECEDORES", amount, -amount, "M"}});
    }
}

// Client advances (source 11): not identified by the date, less what their movement received,
// cashed as pre-dated cheques or gave back by then.
TEST_F(BalanceSources, ClientAdvancesLessWhatTheirMovementReceived) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, saldo_inicial) values (14, 2, 2, 'FILIAL', '555', 0);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, data_emissao, valor) values (1, 1, 'F', julianday('2026-11-01'), 1000);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (1, 10, 1, julianday('2026-12-01'), 500);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (1, 1, 'A', 500);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, sequencial_movimento_bancario, data, valor_bruto, valor_liquido) values (1, 1, julianday('2026-12-10'), 150, 150);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, sequencial_movimento_bancario, data, valor_bruto, valor_liquido) values (1, 1, julianday('2027-01-10'), 99, 99);
insert into "vorta_fin.movimento_cheque_pre" (sequencial_movimento_bancario, data, valor_liquido) values (1, julianday('2026-12-11'), 50);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (2, 10, 2, julianday('2026-12-20'), 30);
insert into "vorta_fin.credito_identificado_devolucao" (id_credito_indefinido, sequencial_movimento_bancario) values (1, 2);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (3, 10, 1, julianday('2026-12-05'), 400);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor, data_identificacao) values (2, 3, 'A', 400, julianday('2027-01-10'));
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (4, 10, 1, julianday('2026-12-05'), 300);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor, data_identificacao) values (3, 4, 'A', 300, julianday('2026-12-06'));
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (5, 10, 1, julianday('2026-12-05'), 200);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor, usuario_estorno) values (4, 5, 'A', 200, 'FULANO');
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (6, 10, 1, julianday('2027-01-03'), 100);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (5, 6, 'A', 100);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (7, 14, 1, julianday('2026-12-05'), 60);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (6, 7, 'A', 60);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (8, 10, 1, julianday('2026-12-05'), 45);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (7, 8, 'I', 45)
)SQL"));
    // Company 1 at 31/12: credit 1, 500 less 150 received on its movement by the date (the 99 of
    // January is later), 50 of pre-dated cheque and the 30 given back = 270; credit 2, identified
    // after the date, counts in full, 400; credit 3 was identified on 06/12, credit 4 reversed,
    // credit 5 moved in January, credit 6 is the branch's, credit 7 is not an advance ('I').
    // 270 + 400 = 670.00, into the result -670.00. Company 0: + 60 = 730.00.
    // At 15/12 credit 1 has 500 - 150 - 50 = 300 (the return is of 20/12): 300 + 400 = 700.00.
    struct Case {
        double company;
        QDate date;
        double amount;
    };
    for (const Case& c :
         std::vector<Case>{{1, kFimDoAno, 670.0}, {0, kFimDoAno, 730.0}, {1, QDate(2026, 12, 15), 700.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << c.company << " em " << c.date.toString().toStdString());
        const auto line = BalanceDatabase::lines(data.balance(c.company, c.date), 202, 1);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_PRED2(sameMoney, line[0].saldo, c.amount);
        EXPECT_PRED2(sameMoney, line[0].computado, -c.amount);
    }
}

// Unidentified credits (source 12): each credit's value less its identification events by the date;
// credits fully identified, given back or reversed drop out.
TEST_F(BalanceSources, UnidentifiedCreditsLessTheirIdentifications) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, data_emissao, valor) values (1, 1, 'F', julianday('2026-11-01'), 1000);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (1, 10, 1, julianday('2026-12-01'), 300);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (1, 1, 'I', 300);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, data, valor_bruto, valor_liquido) values (1, 1, 1, julianday('2026-12-05'), 100, 100);
insert into "vorta_fin.credito_identificado" (id_credito_indefinido, id_recebimento_titulo) values (1, 1);
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, data, valor_bruto, valor_liquido) values (2, 1, 1, julianday('2027-01-05'), 50, 50);
insert into "vorta_fin.credito_identificado" (id_credito_indefinido, id_recebimento_titulo) values (1, 2);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (2, 10, 1, julianday('2026-12-02'), 80);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (2, 2, 'I', 80);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (3, 10, 1, julianday('2026-12-03'), 120);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (3, 3, 'I', 120);
insert into "vorta_fin.movimento_cheque_pre" (sequencial_movimento_bancario, data, valor_liquido) values (3, julianday('2026-12-10'), 120);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (4, 10, 1, julianday('2026-12-03'), 90);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor, usuario_estorno) values (4, 4, 'I', 90, 'FULANO');
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (5, 10, 1, julianday('2026-12-03'), 40);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (5, 5, 'V', 40);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (6, 10, 1, julianday('2026-12-03'), 70);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor, data_devolucao) values (6, 6, 'V', 70, julianday('2026-12-10'));
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (7, 10, 1, julianday('2026-12-03'), 60);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (7, 7, 'I', 60);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (8, 10, 2, julianday('2026-12-15'), 25);
insert into "vorta_fin.credito_identificado_devolucao" (id_credito_indefinido, sequencial_movimento_bancario) values (7, 8);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (9, 10, 1, julianday('2027-01-02'), 500);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (9, 9, 'I', 500);
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor) values (10, 10, 1, julianday('2026-12-03'), 33);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, tipo, valor) values (10, 10, 'A', 33)
)SQL"));
    // At 31/12: credit 1, 300 less the receipt of 05/12 (100; the January one is later) = 200;
    // credit 2, nothing identified (pending) = 80; credit 3 cashed in full by cheque: 0, dropped;
    // credit 4 reversed; credit 5 received by mistake, still pending = 40; credit 6 given back on
    // 10/12: 0, dropped; credit 7, 60 less 25 given back = 35; credit 9 moved in January; credit 10
    // is a client advance. 200 + 80 + 40 + 35 = 355.00.
    // At 09/12 credit 3's cheque (10/12) and credit 6's return are later and credit 7's return
    // (15/12) too: 200 + 80 + 120 + 40 + 70 + 60 = 570.00.
    for (const auto& [date, amount] :
         std::vector<std::pair<QDate, double>>{{kFimDoAno, 355.0}, {QDate(2026, 12, 9), 570.0}}) {
        SCOPED_TRACE(date.toString().toStdString());
        const auto line = BalanceDatabase::lines(data.balance(1, date), 202, 2);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_PRED2(sameMoney, line[0].saldo, amount);
        EXPECT_PRED2(sameMoney, line[0].computado, -amount);
    }
}

// Sales returns (source 13): return notes of company 1, less rebate instructions, plus reversed
// instructions, less what was compensated against or paid on payables of the returned notes.
TEST_F(BalanceSources, SalesReturnsStillToSettle) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.instrucao_cobranca" (codigo_instrucao_cobranca, descricao, tipo_modificacao) values (10, 'ABATIMENTO', 'A');
insert into "vorta_fin.instrucao_cobranca" (codigo_instrucao_cobranca, descricao, tipo_modificacao) values (11, 'ESTORNO', 'S');
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, codigo_cliente, data_entrada, valor_total) values (1, 1, 1, julianday('2026-12-05'), 500);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, codigo_cliente, data_entrada, valor_total) values (2, 2, 1, julianday('2026-12-05'), 300);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, codigo_cliente, data_entrada, valor_total) values (3, 1, 1, julianday('2027-01-05'), 999);
insert into "vorta_ven.boletim_ocorrencia_dev" (id_boletim_ocorrencia_dev, sequencial_nota_entrada, codigo_cliente) values (1, 1, 1);
insert into "vorta_ven.boletim_ocorrencia_dev" (id_boletim_ocorrencia_dev, sequencial_nota_entrada, codigo_cliente) values (2, 2, 1);
insert into "vorta_ven.boletim_ocorrencia_dev" (id_boletim_ocorrencia_dev, sequencial_nota_entrada, codigo_cliente) values (3, 3, 1);
insert into "vorta_fin.instrucao_titulo" (codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, data, complemento) values (10, 1, julianday('2026-12-06'), '120.50');
insert into "vorta_fin.instrucao_titulo" (codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, data, complemento) values (11, 1, julianday('2026-12-07'), '20');
insert into "vorta_fin.instrucao_titulo" (codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, data, complemento) values (10, 1, julianday('2027-01-07'), '7');
insert into "vorta_fin.instrucao_titulo" (codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, data, complemento) values (10, 2, julianday('2026-12-06'), '9');
insert into "vorta_fin.pagamento_fatura" (id_pagamento_fatura, data, valor_bruto, valor_liquido) values (1, julianday('2026-12-08'), 100, 100);
insert into "vorta_fin.pagamento_fatura" (id_pagamento_fatura, data, valor_bruto, valor_liquido) values (2, julianday('2027-01-08'), 11, 11);
insert into "vorta_fin.transacao_receber_pagar" (id_transacao_pagamento, sequencial_nota_entrada) values (1, 1);
insert into "vorta_fin.transacao_receber_pagar" (id_transacao_pagamento, sequencial_nota_entrada) values (1, 1);
insert into "vorta_fin.transacao_pagar_efetuada" (id_transacao_pagamento, id_pagamento_fatura) values (1, 1);
insert into "vorta_fin.transacao_pagar_efetuada" (id_transacao_pagamento, id_pagamento_fatura) values (1, 2);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (9, 1, 'D', julianday('2026-12-05'), 50);
insert into "vorta_mat.vencimentos_nota" (sequencial_nota_entrada, sequencial_titulo_pagar, valor) values (1, 9, 50);
insert into "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, data, valor_bruto, valor_liquido) values (9, julianday('2026-12-09'), 50, 50)
)SQL"));
    // Return note 1 (company 1) 500.00; note 2 is the branch's, note 3 enters in January.
    // Rebate instructions on note 1 by the date: 120.50 (the January one is later; the one on
    // note 2 is of the branch): -120.50; reversed instruction +20.00; invoice payment 1 compensated
    // against the note (the pair listed twice counts once; payment 2 is of January): -100.00; the
    // payable of the note paid 50.00: -50.00. 500 - 120.50 + 20 - 100 - 50 = 249.50, for any
    // company chosen.
    for (const double company : {1.0, 2.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "empresa " << company);
        expectGroup(data.balance(company, kFimDoAno), 203,
                    {{203, 1, "DEVOLUCOES DE VENDAS", 249.50, -249.50, "DV"}});
    }
}

// Loans taken (source 14), sundry payables (source 15) and renegotiated payables (source 16): only
// cost splits on liability expense groups count for 14 and 15; 16 gives one line per account under
// one subgroup, so its lines tie on subgroup and detail and are told apart by their amounts.
TEST_F(BalanceSources, LoansAndSundryPayables) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, id_contrato, data_emissao, valor) values (1, 1, 'T', 2, julianday('2026-10-01'), 1000);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (1, 1006, 1000);
insert into "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, data, valor_bruto, valor_liquido) values (1, julianday('2026-11-01'), 250, 250);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, id_contrato, data_emissao, valor) values (2, 1, 'T', 1, julianday('2026-10-01'), 800);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (2, 1006, 800);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, id_contrato, data_emissao, valor) values (3, 1, 'T', 2, julianday('2026-10-01'), 600);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (3, 700, 600);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (4, 1, 'D', julianday('2026-10-01'), 300);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (4, 501, 200);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (4, 700, 100);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (5, 2, 'D', julianday('2026-10-01'), 45);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (5, 501, 45);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (6, 1, 'D', julianday('2026-10-01'), 35);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (7, 1, 'O', julianday('2026-10-01'), 400);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (7, 501, 400);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (8, 1, 'O', julianday('2026-10-01'), 90);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (8, 700, 90)
)SQL"));
    // Loans taken, company 1: title 1, 1,000 - 250 paid = 750 on account 1006; title 2 is on a loan
    // granted; title 3's split is on a result group. Sundry: title 4, split 501 = 300 x 200/300 =
    // 200.00 (its split on 700 is a result group); title 5 is the branch's; title 6 has no split
    // (no group: taken as a result group). Renegotiated: title 7, 400 on account 501, and title 8,
    // 90 on account 700 (no group restriction): two lines 9996, the smaller first.
    const auto all = data.balance(1, kFimDoAno);
    expectGroup(all, 280, {{280, 1006, "CAPITAL DE GIRO", 750.0, -750.0, "T"}});
    expectGroup(all, 299,
                {{299, 501, "IMPOSTOS A RECOLHER", 200.0, -200.0, "D"},
                 {299, 9996, "RENEGOCIACOES (TITULOS CONVERTIDOS)", 90.0, -90.0, "O"},
                 {299, 9996, "RENEGOCIACOES (TITULOS CONVERTIDOS)", 400.0, -400.0, "O"}});
    // The company is compared directly: company 0 finds none of them.
    const auto todas = data.balance(0, kFimDoAno);
    expectGroup(todas, 280, {});
    expectGroup(todas, 299, {});
}

// Supplier advances (source 4): what is still open of each advance paid out by the date, from the
// six kinds of rows (note due dates, another title, the advance occurrence, the title's own note,
// reimbursements and the title itself), counting only what is dated by the reference date.
TEST_F(BalanceSources, SupplierAdvancesStillOpen) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.ocorrencia_pagar" (id_ocorrencia_pagar, descricao) values (5, 'COMPENSACAO DE ADIANTAMENTO');
insert into "vorta_fin.parametros" (codigo_empresa, ocorrencia_adiantamento) values (1, 5);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, data_entrada, data_emissao, valor_total) values (11, 1, julianday('2026-11-10'), julianday('2026-11-10'), 300);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, data_entrada, data_emissao, valor_total) values (12, 1, julianday('2027-01-10'), julianday('2027-01-10'), 200);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, data_entrada, data_emissao, valor_total) values (13, 1, julianday('2026-11-15'), julianday('2026-11-15'), 400);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, data_entrada, data_emissao, valor_total) values (14, 1, julianday('2026-12-01'), julianday('2026-12-01'), 100);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (1, 1, 'A1', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 1000);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (1, 1, 1000);
insert into "vorta_mat.vencimentos_nota" (sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago) values (11, 1, 300, 300);
insert into "vorta_mat.vencimentos_nota" (sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago) values (12, 1, 200, 200);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (2, 1, 'A2', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 400);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (2, 2, 400);
insert into "vorta_mat.vencimentos_nota" (sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago) values (13, 2, 400, 400);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (3, 1, 'A3', 'A', 1, 1, julianday('2026-11-01'), null, 999);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, situacao_aprovacao, data_emissao, data_baixa, valor) values (4, 1, 'A4', 'A', 1, 1, 'R', julianday('2026-11-01'), julianday('2026-11-01'), 888);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (5, 1, 'A5', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 777);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (5, 5, 777);
insert into "vorta_ven.adiantamento_viagem" (id_adiantamento_fornecedor, valor) values (5, 777);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, valor_fechamento_cambio, data_emissao, data_baixa, valor) values (6, 1, 'A6', 'A', 1, 2, 0, julianday('2026-10-01'), julianday('2026-10-01'), 100);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (6, 6, 100);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, valor_fechamento_cambio, data_emissao, data_baixa, valor) values (7, 1, 'A7', 'A', 1, 3, 6, julianday('2026-10-01'), julianday('2026-10-01'), 50);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (8, 1, 'A8', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 600);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (8, 8, 600);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_indice, data_emissao, valor) values (101, 1, 'R', 1, julianday('2026-12-01'), 600);
insert into "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido) values (101, julianday('2026-12-10'), 250, 250);
insert into "vorta_fin.adiantamento_resarcimento" (id_adiantamento_fornecedor, sequencial_titulo_receber) values (8, 101);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (9, 1, 'A9', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 200);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (9, 9, 200);
insert into "vorta_fin.historico_ocorrencia" (sequencial_titulo_pagar, id_ocorrencia_pagar, complemento) values (9, 5, '20/12/2026');
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, sequencial_nota_entrada, data_emissao, data_baixa, valor) values (10, 1, 'A10', 'A', 1, 1, 14, julianday('2026-11-01'), julianday('2026-11-01'), 150);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (11, 1, 'A11', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 500);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento) values (11, 11, 500);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, valor) values (50, 1, 'M50', 'M', 1, 1, julianday('2026-11-20'), 120);
insert into "vorta_fin.transacao_titulo_pagar" (id_transacao_titulo_pagar, data, valor) values (1, julianday('2026-12-05'), 120);
insert into "vorta_fin.pagamento_tit_com_adiantamento" (sequencial_titulo_adiantamento, sequencial_titulo_pagar, id_transacao_titulo_pagar, valor_pago) values (11, 50, 1, 120);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, numero_titulo, origem, codigo_fornecedor, codigo_indice, data_emissao, data_baixa, valor) values (12, 2, 'A12', 'A', 1, 1, julianday('2026-11-01'), julianday('2026-11-01'), 70)
)SQL"));
    // Per advance title (company 1), at 31/12:
    //   A1  1,000 less the note due date paid on 10/11 (300; the one of 10/01/2027 is later) = 700
    //   A2  400 fully compensated by a note on 15/11: dropped
    //   A3  not paid out, A4 rejected, A5 a travel advance: not counted
    //   A6  US$ 100 without a closing rate, at the index value 5.00 of its issue date = 500
    //   A7  EUR 50 at its closing rate 6.00 = 300 (no advance row: the title itself)
    //   A8  600 less what its reimbursing receivable received (600 - 350 open = 250) = 350
    //   A9  200 compensated in full by the advance occurrence dated 20/12: dropped
    //   A10 150 less its own entry note of 100 = 50
    //   A11 500 less the title it paid on 05/12 (120) = 380
    //   A12 is the branch's (70).
    // 700 + 500 + 300 + 350 + 50 + 380 = 2,280.00. At 15/12 the occurrence of A9 is later: + 200 =
    // 2,480.00. Company 0: 2,280 + 70 = 2,350.00; company 2: 70.00.
    struct Case {
        double company;
        QDate date;
        double amount;
    };
    for (const Case& c : std::vector<Case>{{1, kFimDoAno, 2280.0},
                                           {1, QDate(2026, 12, 15), 2480.0},
                                           {0, kFimDoAno, 2350.0},
                                           {2, kFimDoAno, 70.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << c.company << " em " << c.date.toString().toStdString());
        expectGroup(data.balance(c.company, c.date), 104,
                    {{104, 1, "ANDIANTAMENTO FORNECEDORES", c.amount, c.amount, "AF"}});
    }
}

} // namespace
} // namespace ctb::test
