-- Qr_DespesaContabil: credits and debits of the period by accounting account and cost object.
-- :codigo_empresa 0 takes every company. With :listar_objeto_custo 0 no cost object is ever found, so
-- every line falls under SEM OBJETO DE CUSTO; with 1, a code the cost-object table lacks does too.
-- VALOR_TOTAL (credits minus debits of the whole result, the same on every line) feeds Qr_LucroLiquido.
-- The proportions are left empty when VALOR_TOTAL is 0 (credits equal debits): there is nothing to
-- divide by, and the statement still prints.
select pct.codigo_empenho,
       pct.conta_contabil,
       pct.codigo_objeto_custo,
       pct.descricao_objeto_custo,
       pct.credito,
       pct.debito,
       pct.saldo,
       pct.valor_total,
       case when pct.valor_total <> 0 then round(pct.saldo / pct.valor_total * 100, 5) end percentual,
       -- lines of a cost object numbered in the order the statement prints them
       row_number() over (partition by pct.codigo_objeto_custo
                          order by pct.codigo_objeto_custo, pct.descricao_objeto_custo,
                                   pct.codigo_empenho, pct.conta_contabil) linha_objeto_custo,
       case when pct.valor_total <> 0
            then round(pct.saldo_objeto_custo / pct.valor_total * 100, 3) end percentual_objeto_custo
  from (select lin.codigo_empenho,
               lin.conta_contabil,
               lin.codigo_objeto_custo,
               lin.descricao_objeto_custo,
               lin.credito,
               lin.debito,
               lin.saldo,
               nvl(sum(lin.credito) over (), 0) - nvl(sum(lin.debito) over (), 0) valor_total,
               sum(lin.saldo) over (partition by lin.codigo_objeto_custo) saldo_objeto_custo
          from (select x.conta codigo_empenho,
                       x.descricao conta_contabil,
                       x.codigo_objeto_custo,
                       nvl(x.descricao_objeto_custo, 'SEM OBJETO DE CUSTO') descricao_objeto_custo,
                       sum(x.valor_credito) credito,
                       sum(x.valor_debito) debito,
                       nvl(sum(x.valor_credito), 0) - nvl(sum(x.valor_debito), 0) saldo
                  from (
                        /* CONTRA PARTIDA DRE - MOVIMENTO BANCARIO: credits and debits posted straight to an
                           account; transfers, account 66 (the period's profit and loss) and the movements
                           of payments and receipts (origins P and R) are left out */
                        select c.conta,
                               c.descricao,
                               o.codigo_objeto_custo,
                               o.descricao descricao_objeto_custo,
                               decode(e.tipo, 'C', m.valor) valor_credito,
                               decode(e.tipo, 'D', m.valor) valor_debito
                          from vorta_fin.movimento_bancario m
                          join vorta_fin.especie_movimento e on e.codigo_especie_movimento = m.codigo_especie_movimento
                          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
                          join vorta_fin.historico_bancario h on h.codigo_historico_bancario = m.codigo_historico_bancario
                          join vorta_fis.conta_contabil c on c.conta = nvl(m.codigo_empenho, h.codigo_empenho)
                          left join vorta_ger.objeto_custo o
                            on o.codigo_objeto_custo = decode(:listar_objeto_custo, 1, m.codigo_objeto_custo, null)
                         where e.tipo in ('C', 'D')
                           and h.transferencia = 0
                           and cc.sequencial_conta_corrente <> 66
                           and cc.codigo_empresa = decode(:codigo_empresa, 0, cc.codigo_empresa, :codigo_empresa)
                           and m.data + 0 between :data_inicial and :data_final -- read in one pass, not by date
                           and m.origem not in ('P', 'R')

                        union all

                        /* PAGAMENTOS DESPESAS - CONTRA PARTIDA EM DRE: what the period's payments paid of
                           each expense split of their titles; suppliers (57), the loan accounts and
                           advances are left out */
                        select c.conta,
                               c.descricao,
                               o.codigo_objeto_custo,
                               o.descricao descricao_objeto_custo,
                               null valor_credito,
                               pg.valor_liquido * (ctp.valor / t.valor) valor_debito
                          from vorta_fin.pagamento_titulo pg -- the payments lead; each finds its movement by key
                          cross join vorta_fin.movimento_bancario m
                          join vorta_fin.especie_movimento e on e.codigo_especie_movimento = m.codigo_especie_movimento
                          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
                          join vorta_fin.historico_bancario h on h.codigo_historico_bancario = m.codigo_historico_bancario
                          join vorta_fin.titulo_pagar t on t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
                          join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                          join vorta_fis.conta_contabil c on c.conta = ctp.codigo_empenho
                          left join vorta_ger.objeto_custo o
                            on o.codigo_objeto_custo = decode(:listar_objeto_custo, 1, ctp.codigo_objeto_custo, null)
                         where m.sequencial_movimento_bancario = pg.sequencial_movimento_bancario
                           and ctp.codigo_empenho <> 57 -- fixed until a standard marks the financial group as a liability
                           and ctp.codigo_empenho not in (49, 362, 1021, 1006, 1008, 1061, 128) -- loans
                           and t.origem <> 'A'
                           and cc.codigo_empresa = decode(:codigo_empresa, 0, cc.codigo_empresa, :codigo_empresa)
                           and m.data between :data_inicial and :data_final

                        union all

                        /* CONTRA PARTIDA DRE - COMPENSACAO DE ADTO FORNECEDORES: supplier advances split to
                           expense accounts, compensated by the due dates of the period's entry notes */
                        select c.conta,
                               c.descricao,
                               o.codigo_objeto_custo,
                               o.descricao descricao_objeto_custo,
                               null valor_credito,
                               decode(ctp.codigo_empenho, 57, to_number(null), vn.valor_pago * (ctp.valor / t.valor)) valor_debito
                          from vorta_fin.titulo_pagar t
                          join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                          join vorta_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
                          join vorta_fin.adiantamento_fornecedor adf on adf.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                          join vorta_mat.vencimentos_nota vn on vn.sequencial_titulo_pagar = adf.sequencial_titulo_pagar
                          join vorta_mat.nota_entrada n on n.sequencial_nota_entrada = vn.sequencial_nota_entrada
                          join vorta_fis.conta_contabil c on c.conta = ctp.codigo_empenho
                          left join vorta_ger.objeto_custo o
                            on o.codigo_objeto_custo = decode(:listar_objeto_custo, 1, ctp.codigo_objeto_custo, null)
                         where ctp.codigo_empenho <> 57
                           and t.codigo_empresa = decode(:codigo_empresa, 0, t.codigo_empresa, :codigo_empresa)
                           and n.data_entrada between :data_inicial and :data_final
                       ) x
                 group by x.codigo_objeto_custo, x.descricao_objeto_custo, x.conta, x.descricao) lin) pct
 order by pct.codigo_objeto_custo nulls last, pct.descricao_objeto_custo, pct.codigo_empenho, pct.conta_contabil
