#include "incomefixture.h"

#include "db/query.h"
#include "db/sqlresource.h"
#include "statements/common/statementbatch.h"

#include <QStringList>

namespace ctb::test {

namespace {

// Reference data: companies, catalogue, warehouses, accounts, kinds. Dates are Julian day numbers.
const char* const kReference = R"SQL(
insert into "vorta_fis.empresa" (codigo_empresa, razao_social) values (1, 'Alfa Distribuidora Ltda'), (2, 'Beta Filial');
select "vorta.define_senha"('TESTE', 'segredo');
select "vorta.logon"('TESTE', 'segredo');
insert into "vorta.usuario_empresa" values ('TESTE', 1), ('TESTE', 2);
select "vorta.pkg_vorta.set_empresa"(1);
insert into "vorta_mat.familia" values (1, 'ALIMENTOS'), (2, 'BEBIDAS');
insert into "vorta_mat.grupo" values (1, 1, 'ARROZ'), (1, 2, 'FEIJAO'), (2, 1, 'SUCOS'), (2, 2, 'AGUAS');
insert into "vorta_mat.material" (codigo_material, descricao, codigo_familia, codigo_grupo, tipo_material, aplicacao_direta) values
  (101, 'ARROZ 5KG', 1, 1, 'P', 0), (102, 'FEIJAO 1KG', 1, 2, 'P', 0), (201, 'SUCO 1L', 2, 1, 'P', 0),
  (202, 'AGUA 500ML', 2, 2, 'P', 0),
  (301, 'SACOLAS', 1, 1, 'C', 0),      -- a consumption material, not for resale
  (302, 'EMBALAGEM', 1, 1, 'P', 1);    -- applied directly, not stocked
insert into "vorta_ven.produto" (codigo_produto, codigo_material) values (1, 101), (2, 102), (3, 201);
insert into "vorta_mat.conversao_unidade" (codigo_material, unidade, fator) values (101, 'SC', 50);
insert into "vorta_mat.almoxarifado" values (1, 1, 'ADMINISTRATIVO'), (4, 1, 'CD 4'), (8, 1, 'CD 8'), (12, 2, 'FILIAL');
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao) values
  (1, 10, 'CLIENTES'), (2, 49, 'EMPRESTIMOS BANCARIOS'), (3, 57, 'FORNECEDORES'), (4, 301, 'SALARIOS'),
  (5, 302, 'ALUGUEIS'), (6, 305, 'COMBUSTIVEIS'), (7, 306, 'FRETES'), (8, 401, 'RECEITAS FINANCEIRAS');
insert into "vorta_ger.objeto_custo" values (1, 'ADMINISTRATIVO'), (2, 'COMERCIAL');
insert into "vorta_fin.especie_movimento" values (1, 'CREDITO', 'C'), (2, 'DEBITO', 'D');
insert into "vorta_fin.historico_bancario" (codigo_historico_bancario, descricao, codigo_empenho, transferencia) values
  (1, 'LANCAMENTO', null, 0), (2, 'RENDIMENTO', 401, 0), (3, 'TRANSFERENCIA', 302, 1);
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, nome) values
  (10, 1, 'BANCO'), (66, 1, 'RESULTADO'), (20, 2, 'BANCO FILIAL');
insert into "vorta_fin.cliente" (codigo_cliente, nome) values (1, 'CLIENTE UM');
insert into "vorta_fin.especie_cobranca" values (1, 'BOLETO');
insert into "vorta_fin.especie_titulo" values (1, 'DUPLICATA');
insert into "vorta_fin.tipo_baixa" values (1, 'PAGAMENTO', 'V'), (2, 'CANCELAMENTO', 'C');
insert into "vorta_mat.fornecedor" (codigo_fornecedor, razao_social) values (1, 'FORNECEDOR UM');
insert into "vorta_mat.categoria_nota_entrada" values (1, 'COMPRA');
insert into "vorta_fin.instrucao_cobranca" values (10, 'ABATIMENTO', 'A', 'A'), (12, 'OUTRA', 'A', 'A'), (36, 'ACORDO', 'A', 'A');
insert into "vorta_fin.ocorrencia_pagar" values (5, 'ABATIMENTO', 1, 'A', 'S'), (6, 'OUTRA', 1, 'A', 'S');
)SQL";

// Qr_Relatorio, period 01/03/2026 to 31/03/2026, company 1. Expected (worked by hand):
//
// ESTOQUES (the day before the period is 28/02; the end is 31/03):
//   material 101 in warehouse 4: entry 10/02 qty 10, 100 kg costing 500; exit 15/03 qty 2, 20 kg
//   material 101 in warehouse 8: entry 05/03 qty 6, 60 kg costing 420
//   average cost of 101 over company 1: 28/02 500/100 = 5.00; 31/03 (500+420)/(100+60) = 5.75
//   ARROZ start: qty 10, 100 kg, 100 x 5 = 500.00; end: qty 8+6 = 14, 80+60 = 140 kg,
//   80 x 5.75 + 60 x 5.75 = 805.00
//   left out: 102 in warehouse 1 (not 4 or 8), 301 (consumption), 302 (applied directly), 201 in
//   company 2's warehouse 12, and 202 in warehouse 4 without any stock (its group AGUAS has only zeros)
// COMPRAS (company 1 fixed, closed notes of the period, splits on account 57):
//   note 1 total 1000.00 with titles 600.00 (57: 600) and 400.00 (57: 300, 306: 100)
//   item 101: 10 sacks (50 kg each = 500 kg), 800 + 50 IPI + 30 ST + 40 freight + 20 expenses - 40 = 900
//     900 x 600/1000 x 600/600 = 540; 900 x 400/1000 x 300/400 = 270 -> 810.00, qty 10+10, 1000 kg
//   item 102: 2 kg, 100 -> 100 x 0.6 x 1 = 60; 100 x 0.4 x 0.75 = 30 -> 90.00, qty 4, 4 kg
//   left out: an open note, a note of company 2, a note of April
// VENDAS (titles of origin F of March, company 1):
//   note 5001 (issued, total 1000) items 101 (40 kg, 4 volumes, 600) and 201 (10 kg, 2 volumes, 400)
//   title 300.00: ARROZ 180, SUCOS 120; title 700.00: ARROZ 420, SUCOS 280
//   ARROZ 600.00, 8 volumes, 80 kg; SUCOS 400.00, 4 volumes, 20 kg
//   title 150.00 without a note: TITULOS AVULSOS 150.00, no quantities, no family or group
//   left out: a title of a cancelled note, a title of origin D (40.00, a sundry revenue), a title of
//   company 2, a title of February
// Lines in order: ARROZ (1,1), FEIJAO (1,2), SUCOS (2,1), TITULOS AVULSOS (no codes, last)
// Totals on every line: RECEITAS_VENDAS 600+400+150 = 1150, COMPRAS 810+90 = 900,
// ESTOQUE_INICIAL 500, ESTOQUE_FINAL 805
const char* const kSalesStockPurchases = R"SQL(
insert into "vorta_mat.estoque" (codigo_almoxarifado, codigo_material) values
  (4, 101), (8, 101), (1, 102), (4, 301), (4, 302), (12, 201), (4, 202);
insert into "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor) values
  (1, 4, 101, julianday('2026-02-10'), 'E', 10, 100, 500),
  (1, 4, 101, julianday('2026-03-15'), 'S', 2, 20, 0),
  (1, 8, 101, julianday('2026-03-05'), 'E', 6, 60, 420),
  (1, 1, 102, julianday('2026-02-10'), 'E', 50, 50, 300),
  (1, 4, 301, julianday('2026-02-10'), 'E', 5, 5, 50),
  (1, 4, 302, julianday('2026-02-10'), 'E', 7, 7, 70),
  (2, 12, 201, julianday('2026-02-10'), 'E', 9, 9, 90);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada, codigo_fornecedor, situacao, data_entrada, valor_total) values
  (1, 1, 1, 1, 'F', julianday('2026-03-10'), 1000),
  (2, 1, 1, 1, 'A', julianday('2026-03-11'), 100),
  (3, 2, 1, 1, 'F', julianday('2026-03-12'), 100),
  (4, 1, 1, 1, 'F', julianday('2026-04-02'), 100);
insert into "vorta_mat.item_entrada" (sequencial_nota_entrada, codigo_material, quantidade, unidade_entrada, valor_mercadoria, valor_ipi, valor_icms_st, valor_frete, despesas_acessorias, desconto_nota) values
  (1, 101, 10, 'SC', 800, 50, 30, 40, 20, 40),
  (1, 102, 2, 'KG', 100, null, null, null, null, null),
  (2, 101, 1, 'KG', 100, null, null, null, null, null),
  (3, 101, 1, 'KG', 100, null, null, null, null, null),
  (4, 101, 1, 'KG', 100, null, null, null, null, null);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, codigo_fornecedor, sequencial_nota_entrada, data_emissao, valor) values
  (1, 1, 'M', 1, 1, julianday('2026-03-10'), 600), (2, 1, 'M', 1, 1, julianday('2026-03-10'), 400),
  (3, 1, 'M', 1, 2, julianday('2026-03-11'), 100), (4, 2, 'M', 1, 3, julianday('2026-03-12'), 100),
  (5, 1, 'M', 1, 4, julianday('2026-04-02'), 100);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values
  (1, 57, 600), (2, 57, 300), (2, 306, 100), (3, 57, 100), (4, 57, 100), (5, 57, 100);
insert into "vorta_nfe.nota_fiscal" (id_nota_fiscal, numero, valor_total) values (900, 5001, 1000), (901, 5002, 500);
insert into "vorta_nfe.item_nota" (id_nota_fiscal, codigo_material, quantidade, quantidade_volumes, total_item) values
  (900, 101, 40, 4, 600), (900, 201, 10, 2, 400), (901, 101, 10, 1, 500);
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, nota_saida, situacao, id_nota_fiscal, data_emissao, valor_total) values
  (1, 1, 5001, 'I', 900, julianday('2026-03-08'), 1000),
  (2, 1, 5002, 'C', 901, julianday('2026-03-09'), 500);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values
  (1, 1, 'F', 1, 1, 1, 10, julianday('2026-03-08'), 300),
  (2, 1, 'F', 1, 1, 1, 10, julianday('2026-03-08'), 700),
  (3, 1, 'F', 1, 1, 1, 10, julianday('2026-03-20'), 150),
  (4, 1, 'F', 1, 1, 1, 10, julianday('2026-03-09'), 500),
  (5, 1, 'D', 1, 1, 1, 10, julianday('2026-03-21'), 40),
  (6, 2, 'F', 1, 1, 1, 10, julianday('2026-03-22'), 90),
  (7, 1, 'F', 1, 1, 1, 10, julianday('2026-02-27'), 60);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (1, 1), (2, 1), (4, 2);
)SQL";

// Qr_DespesaContabil, March 2026, company 1. Expected (worked by hand):
// CONTRA PARTIDA DRE - MOVIMENTO BANCARIO
//   debit 1000.00 on 302 ALUGUEIS (the movement's own account), cost object 1
//   credit 250.00 on 401 (the history's account), no cost object
//   left out: a transfer (5000), account 66 (7000), origins P (300) and R (350), February (900),
//   company 2 (800; counted when every company is asked for)
// PAGAMENTOS DESPESAS - CONTRA PARTIDA EM DRE (payment 500.00 of a title of 500.00, movement of origin P)
//   split 301 of 300.00, cost object 2: 500 x 300/500 = 300.00
//   split 302 of 200.00, cost object 99 (not in the cost-object table): 200.00, falls under SEM OBJETO
//   left out: a title split to 57 (80), one split to the loan account 49 (90), an advance title (70)
// CONTRA PARTIDA DRE - COMPENSACAO DE ADTO FORNECEDORES
//   advance of 1000.00 split 1000.00 to 305, cost object 1, compensated 400.00 by a note of 20/03:
//   400 x 1000/1000 = 400.00
//   left out: an advance split to 57 (60), a compensation by a note of April (30)
// Breakdown off, one cost object, by account: 301 D 300, 302 D 1200, 305 D 400, 401 C 250
//   SALDO -300, -1200, -400, 250; VALOR_TOTAL 250 - 1900 = -1650
//   PERCENTUAL -300/-1650*100 = 18.181818.. -> 18.18182; -1200/-1650 -> 72.72727; -400/-1650 -> 24.24242;
//   250/-1650 -> -15.15152; LINHA 1..4; PERCENTUAL_OBJETO_CUSTO -1650/-1650*100 = 100
// Breakdown on: object 1 (302 D 1000, 305 D 400), object 2 (301 D 300), none (302 D 200, 401 C 250)
const char* const kExpenses = R"SQL(
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, codigo_historico_bancario, data, valor, codigo_empenho, codigo_objeto_custo, origem) values
  (1, 10, 2, 1, julianday('2026-03-05'), 1000, 302, 1, 'M'),
  (2, 10, 1, 2, julianday('2026-03-06'), 250, null, null, 'M'),
  (3, 10, 2, 3, julianday('2026-03-07'), 5000, 302, 1, 'M'),
  (4, 66, 2, 1, julianday('2026-03-07'), 7000, 302, 1, 'M'),
  (5, 10, 2, 1, julianday('2026-03-08'), 300, 302, 1, 'P'),
  (6, 10, 1, 1, julianday('2026-03-08'), 350, 401, null, 'R'),
  (7, 10, 2, 1, julianday('2026-02-27'), 900, 302, 1, 'M'),
  (8, 20, 2, 1, julianday('2026-03-09'), 800, 302, null, 'M'),
  (10, 10, 2, 1, julianday('2026-03-12'), 500, null, null, 'P'),
  (11, 10, 2, 1, julianday('2026-03-12'), 80, null, null, 'P'),
  (12, 10, 2, 1, julianday('2026-03-12'), 90, null, null, 'P'),
  (13, 10, 2, 1, julianday('2026-03-12'), 70, null, null, 'P');
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, codigo_fornecedor, data_emissao, valor) values
  (11, 1, 'D', 1, julianday('2026-03-01'), 500), (12, 1, 'M', 1, julianday('2026-03-01'), 80),
  (13, 1, 'T', 1, julianday('2026-03-01'), 90), (14, 1, 'A', 1, julianday('2026-03-01'), 70),
  (21, 1, 'A', 1, julianday('2026-02-01'), 1000), (22, 1, 'A', 1, julianday('2026-02-01'), 60),
  (23, 1, 'A', 1, julianday('2026-02-01'), 30);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor) values
  (11, 301, 2, 300), (11, 302, 99, 200), (12, 57, null, 80), (13, 49, null, 90), (14, 301, null, 70),
  (21, 305, 1, 1000), (22, 57, null, 60), (23, 305, 1, 30);
insert into "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido) values
  (11, 10, 1, julianday('2026-03-12'), 500, 500), (12, 11, 1, julianday('2026-03-12'), 80, 80),
  (13, 12, 1, julianday('2026-03-12'), 90, 90), (14, 13, 1, julianday('2026-03-12'), 70, 70);
insert into "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, codigo_fornecedor, valor_adiantamento) values
  (1, 21, 1, 1000), (2, 22, 1, 60), (3, 23, 1, 30);
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, situacao, data_entrada, valor_total) values
  (21, 1, 1, 'F', julianday('2026-03-20'), 400), (22, 1, 1, 'F', julianday('2026-03-20'), 60),
  (23, 1, 1, 'F', julianday('2026-04-03'), 30);
insert into "vorta_mat.vencimentos_nota" (sequencial_nota_entrada, sequencial_titulo_pagar, valor, valor_pago) values
  (21, 21, 400, 400), (22, 22, 60, 60), (23, 23, 30, 30);
)SQL";

// Qr_LucroBrutoAtualizado, March 2026, company 1 (its four totals bound as 1150, 500, 900, 805).
// Expected (worked by hand):
//   DEVOLUCAO VENDAS: a client's return note of 120.00 (left out: company 2, April)       120.00
//   DEVOLUCAO COMPRAS: an issued return note of 70.00 of company 2 (every company counts;
//     left out: a cancelled one, one of April)                                             70.00
//   BAIXA TIPO CANCELAMENTO: an invoice receipt of 45.00 written off by cancellation
//     (left out: one settled with money, one of a title of a cancelled note, origin T)      45.00
//   ABATIMENTOS: instruction 10 of 12.50, and 3.00 on a title of company 2 (every company;
//     left out: instruction 12)                                                              15.50
//   ABATIMENTOS - ACORDO COMERCIAL: instruction 36 of 7.00                                   7.00
//   LIQUIDACOES - RECEBER: discounts 2 + 1 = 3.00, interest 4 + 0.50 = 4.50
//     (left out: the receipt made from an unidentified credit)
//   LIQUIDACOES - ADTO CLIENTES E CREDITOS INDEFINIDOS: that receipt, interest 20 - discount 10 = 10.00
//     JUROS_COBRADOS 4.50 + 10.00                                                            14.50
//   OUTRAS RECEITAS: a sundry title of 80.00 (left out: company 2)                          80.00
//   LIQUIDACOES FORNECEDORES: a payment of a title of 1000.00 split 800.00 to 57, discounts 10 + 5:
//     round(15 x 0.8, 2) = 12.00; interest 3 + 1 = 4.00 (left out: an advance title)
//   BAIXA CANCELAMENTO - FORNECEDORES: 50.00 cancelled, round(50 x 0.8, 2) = 40.00
//     (left out: one settled with money, one rebated by a purchase-return note)              40.00
//   ABATIMENTOS - FORNECEDORES: occurrence 5 of 25.00, round(25 x 0.8, 2) = 20.00
//     (left out: occurrence 6)          DESCONTOS_OBTIDOS 12.00 + 20.00                       32.00
//   CREDITOS INDEFINIDOS - DIFERENCA: a movement of 110.00 carrying a credit of 100.00 = 10.00
//     (left out: a credit of kind V)                                                          10.00
// RECEITA_LIQUIDA 1150 - 120 = 1030; CMV 500 + 900 - 70 - 805 = 525; LUCRO_BRUTO 1030 - 525 = 505
// LUCRO_BRUTO_ATUALIZADO 505 - 3 + 14.50 - 15.50 - 7 - 45 + 40 + 32 - 4 + 80 + 10 = 607.00
const char* const kAdjustments = R"SQL(
insert into "vorta_mat.nota_entrada" (sequencial_nota_entrada, codigo_empresa, situacao, data_entrada, valor_total) values
  (31, 1, 'F', julianday('2026-03-08'), 120), (32, 2, 'F', julianday('2026-03-08'), 11), (33, 1, 'F', julianday('2026-04-08'), 13);
insert into "vorta_ven.boletim_ocorrencia_dev" (sequencial_nota_entrada, codigo_cliente) values (31, 1), (32, 1), (33, 1);
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, nota_saida, situacao, data_emissao, valor_total) values
  (31, 2, 7001, 'I', julianday('2026-03-09'), 70), (32, 1, 7002, 'C', julianday('2026-03-09'), 17),
  (33, 1, 7003, 'I', julianday('2026-04-09'), 19), (34, 1, 7004, 'C', julianday('2026-01-09'), 100);
insert into "vorta_mat.nota_devolucao" (sequencial_nota_saida, codigo_fornecedor) values (31, 1), (32, 1), (33, 1);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values
  (31, 1, 'F', 1, 1, 1, 10, julianday('2026-01-10'), 1000),
  (32, 1, 'F', 1, 1, 1, 10, julianday('2026-01-10'), 100),
  (33, 1, 'T', 1, 1, 1, 10, julianday('2026-01-10'), 100),
  (34, 2, 'F', 1, 1, 1, 10, julianday('2026-01-10'), 100),
  (35, 1, 'D', 1, 1, 1, 10, julianday('2026-03-03'), 80),
  (36, 2, 'D', 1, 1, 1, 10, julianday('2026-03-03'), 23);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (32, 34);
insert into "vorta_fin.recebimento_fatura" (sequencial_titulo_receber, codigo_tipo_baixa, data, valor_bruto) values
  (31, 2, julianday('2026-03-11'), 45), (31, 1, julianday('2026-03-11'), 46), (32, 2, julianday('2026-03-11'), 47),
  (33, 2, julianday('2026-03-11'), 48);
insert into "vorta_fin.instrucao_titulo" (sequencial_titulo_receber, codigo_instrucao_cobranca, data, complemento) values
  (31, 10, julianday('2026-03-12'), '12.5'), (34, 10, julianday('2026-03-12'), '3'),
  (31, 36, julianday('2026-03-12'), '7'), (31, 12, julianday('2026-03-12'), '100');
insert into "vorta_fin.movimento_bancario" (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, codigo_historico_bancario, data, valor, origem) values
  (40, 10, 1, 1, julianday('2026-03-15'), 98.5, 'R'),
  (41, 10, 1, 1, julianday('2026-03-14'), 110, 'I'),
  (42, 10, 2, 1, julianday('2026-03-16'), 989, 'P'),
  (43, 10, 1, 1, julianday('2026-03-14'), 50, 'I'),
  (44, 10, 2, 1, julianday('2026-03-16'), 10, 'P');
insert into "vorta_fin.recebimento_titulo" (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2) values
  (1, 31, 40, 1, julianday('2026-03-15'), 100, 101.5, 2, 1, 4, 0.5),
  (2, 31, 40, 1, julianday('2026-03-15'), 100, 110, 10, 0, 20, 0);
insert into "vorta_fin.credito_indefinido" (id_credito_indefinido, sequencial_movimento_bancario, codigo_cliente, tipo, valor) values
  (1, 41, 1, 'I', 100), (2, 43, 1, 'V', 40);
insert into "vorta_fin.credito_identificado" (id_credito_indefinido, id_recebimento_titulo, valor) values (1, 2, 100);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, codigo_fornecedor, data_emissao, valor) values
  (31, 1, 'M', 1, julianday('2026-02-01'), 1000), (32, 1, 'A', 1, julianday('2026-02-01'), 100);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (31, 57, 800), (32, 57, 100);
insert into "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa, data, valor_bruto, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2) values
  (31, 42, 1, julianday('2026-03-16'), 1000, 989, 10, 5, 3, 1),
  (32, 44, 1, julianday('2026-03-16'), 10, 10, 1, 1, 1, 1);
insert into "vorta_fin.pagamento_fatura" (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto) values
  (1, 31, 2, julianday('2026-03-17'), 50), (2, 31, 1, julianday('2026-03-17'), 51), (3, 31, 2, julianday('2026-03-17'), 52);
insert into "vorta_mat.nota_devolucao_abatimento" (id_pagamento_fatura, valor) values (3, 52);
insert into "vorta_fin.historico_ocorrencia" (sequencial_titulo_pagar, id_ocorrencia_pagar, data, complemento) values
  (31, 5, julianday('2026-03-18'), '25'), (31, 6, julianday('2026-03-18'), '26');
)SQL";

} // namespace

IncomeDatabase::IncomeDatabase() {
    script(QString::fromUtf8(kReference));
}

void IncomeDatabase::script(const QString& sql) {
    QString statement;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        const QString code = line.section(QStringLiteral("--"), 0, 0);
        statement += code + QLatin1Char('\n');
        if (code.trimmed().endsWith(QLatin1Char(';'))) {
            exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        exec(statement);
}

void IncomeDatabase::insertSalesStockPurchases() {
    script(QString::fromUtf8(kSalesStockPurchases));
}
void IncomeDatabase::insertExpenses() {
    script(QString::fromUtf8(kExpenses));
}
void IncomeDatabase::insertAdjustments() {
    script(QString::fromUtf8(kAdjustments));
}

std::unique_ptr<TQuery> openStatement(const QString& file, const QVariantMap& params) {
    auto query = std::make_unique<TQuery>();
    loadSqlResource(*query, QStringLiteral(":/statements/income/") + file);
    for (auto it = params.begin(); it != params.end(); ++it) {
        TParam& param = query->paramByName(it.key());
        if (it.value().typeId() == QMetaType::QDate)
            param.setAsDate(it.value().toDate());
        else if (it.value().typeId() == QMetaType::Int &&
                 it.key().compare(QStringLiteral("listar_objeto_custo"), Qt::CaseInsensitive) == 0)
            param.setAsInteger(it.value().toInt());
        else
            param.setAsFloat(it.value().toDouble());
    }
    query->open();
    return query;
}

std::string decimal(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return "null";
    return statements::jsonNumber(value.toDouble()).toStdString();
}

std::string decimal(TQuery& query, const char* column) {
    return decimal(query.fieldByName(QLatin1String(column)).value());
}

} // namespace ctb::test
