-- Qr_LucroBrutoAtualizado: gross profit and its adjustments, one row.
-- Thirteen sources each fill one or two of the sixteen measures (the others stay null); the outer level
-- adds them up. :receitas_vendas, :estoque_inicial, :compras and :estoque_final are the totals of
-- Qr_Relatorio. "The sales-note chain" below is the exit note reached through the title's note
-- relations, kept only while issued (a title without a note passes).
select sum(x.receitas_vendas) receitas_vendas,
       sum(x.devolucao_vendas) devolucao_vendas,
       nvl(sum(x.receitas_vendas), 0) - nvl(sum(x.devolucao_vendas), 0) receita_liquida,
       sum(x.estoque_inicial) estoque_inicial,
       sum(x.compras) compras,
       sum(x.devolucao_compras) devolucao_compras,
       sum(x.estoque_final) estoque_final,
       nvl(sum(x.estoque_inicial), 0) + nvl(sum(x.compras), 0) - nvl(sum(x.devolucao_compras), 0) -
           nvl(sum(x.estoque_final), 0) cmv,
       (nvl(sum(x.receitas_vendas), 0) - nvl(sum(x.devolucao_vendas), 0)) -
           (nvl(sum(x.estoque_inicial), 0) + nvl(sum(x.compras), 0) - nvl(sum(x.devolucao_compras), 0) -
            nvl(sum(x.estoque_final), 0)) lucro_bruto,
       nvl(sum(x.descontos_concedidos), 0) descontos_concedidos,
       nvl(sum(x.juros_cobrados), 0) juros_cobrados,
       nvl(sum(x.abatimento_concedido), 0) abatimento_concedido,
       nvl(sum(x.abatimento_acordo), 0) abatimento_acordo,
       nvl(sum(x.baixa_cancelamento), 0) baixa_cancelamento,
       nvl(sum(x.baixa_cancelamento_pagar), 0) baixa_cancelamento_pagar,
       nvl(sum(x.descontos_obtidos), 0) descontos_obtidos,
       nvl(sum(x.juros_pagos), 0) juros_pagos,
       nvl(sum(x.receitas_diversas), 0) receitas_diversas,
       nvl(sum(x.ajustes_cc), 0) ajustes_cc,
       (nvl(sum(x.receitas_vendas), 0) - nvl(sum(x.devolucao_vendas), 0)) -
           (nvl(sum(x.estoque_inicial), 0) + nvl(sum(x.compras), 0) - nvl(sum(x.devolucao_compras), 0) -
            nvl(sum(x.estoque_final), 0))
           - nvl(sum(x.descontos_concedidos), 0)
           + nvl(sum(x.juros_cobrados), 0)
           - nvl(sum(x.abatimento_concedido), 0)
           - nvl(sum(x.abatimento_acordo), 0)
           - nvl(sum(x.baixa_cancelamento), 0)
           + nvl(sum(x.baixa_cancelamento_pagar), 0)
           + nvl(sum(x.descontos_obtidos), 0)
           - nvl(sum(x.juros_pagos), 0)
           + nvl(sum(x.receitas_diversas), 0)
           + nvl(sum(x.ajustes_cc), 0) lucro_bruto_atualizado
  from (
        /* VALORES PARAMETRIZADOS */
        select :receitas_vendas receitas_vendas, null devolucao_vendas, :estoque_inicial estoque_inicial,
               :compras compras, null devolucao_compras, :estoque_final estoque_final,
               null descontos_concedidos, null juros_cobrados, null abatimento_concedido, null abatimento_acordo,
               null baixa_cancelamento, null baixa_cancelamento_pagar, null descontos_obtidos, null juros_pagos,
               null receitas_diversas, null ajustes_cc
          from dual

        union all

        /* DEVOLUCAO VENDAS: entry notes of the clients' returns */
        select null, sum(ne.valor_total), null, null, null, null,
               null, null, null, null, null, null, null, null, null, null
          from vorta_ven.boletim_ocorrencia_dev b
          join vorta_fin.cliente c on c.codigo_cliente = b.codigo_cliente
          join vorta_mat.nota_entrada ne on ne.sequencial_nota_entrada = b.sequencial_nota_entrada
         where ne.data_entrada between :data_inicial and :data_final
           and ne.codigo_empresa = :codigo_empresa

        union all

        /* DEVOLUCAO COMPRAS: issued exit notes returning goods to suppliers, of every company */
        select null, null, null, null, sum(ns.valor_total), null,
               null, null, null, null, null, null, null, null, null, null
          from vorta_mat.nota_devolucao d
          join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = d.sequencial_nota_saida
          left join vorta_mat.fornecedor f on f.codigo_fornecedor = d.codigo_fornecedor
         where ns.situacao = 'I'
           and ns.data_emissao between :data_inicial and :data_final

        union all

        /* BAIXA TIPO CANCELAMENTO: invoice receipts that write titles off without money */
        select null, null, null, null, null, null,
               null, null, null, null, sum(r.valor_bruto), null, null, null, null, null
          from vorta_fin.recebimento_fatura r
          cross join vorta_fin.titulo_receber t -- the period's receipts lead; each finds its title by key
          join vorta_fin.especie_titulo et on et.sequencial_especie_titulo = t.sequencial_especie_titulo
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = r.codigo_tipo_baixa
         where t.sequencial_titulo_receber = r.sequencial_titulo_receber
           and nvl(ns.situacao, 'I') = 'I'
           and tb.tipo <> 'V'
           and t.origem in ('F', 'O', 'D')
           and t.codigo_empresa = :codigo_empresa
           and r.data between :data_inicial and :data_final

        union all

        /* ABATIMENTOS: rebates granted by title instructions, of every company (the commercial
           agreement, 36, has its own line; 12 is not a rebate) */
        select null, null, null, null, null, null,
               null, null, sum(to_number(i.complemento)), null, null, null, null, null, null, null
          from vorta_fin.instrucao_titulo i
          cross join vorta_fin.titulo_receber t -- the period's instructions lead; each finds its title by key
          join vorta_fin.instrucao_cobranca ic on ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where t.sequencial_titulo_receber = i.sequencial_titulo_receber
           and nvl(ns.situacao, 'I') = 'I'
           and t.origem in ('F', 'O', 'D')
           and i.data between :data_inicial and :data_final
           and ic.campo_modificacao = 'A'
           and ic.tipo_modificacao = 'A'
           and ic.codigo_instrucao_cobranca not in (12, 36)

        union all

        /* ABATIMENTOS - ACORDO COMERCIAL: rebates of the commercial agreement, of every company */
        select null, null, null, null, null, null,
               null, null, null, sum(to_number(i.complemento)), null, null, null, null, null, null
          from vorta_fin.instrucao_titulo i
          cross join vorta_fin.titulo_receber t -- the period's instructions lead; each finds its title by key
          join vorta_fin.instrucao_cobranca ic on ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where t.sequencial_titulo_receber = i.sequencial_titulo_receber
           and nvl(ns.situacao, 'I') = 'I'
           and t.origem in ('F', 'O', 'D')
           and i.data between :data_inicial and :data_final
           and ic.campo_modificacao = 'A'
           and ic.tipo_modificacao = 'A'
           and ic.codigo_instrucao_cobranca = 36

        union all

        /* LIQUIDACOES - RECEBER: discounts granted and interest charged on the period's receipts; the
           receipts made from unidentified credits have their own line below */
        select null, null, null, null, null, null,
               sum(r.desconto1 + r.desconto2), sum(r.acrescimo1 + r.acrescimo2),
               null, null, null, null, null, null, null, null
          from vorta_fin.recebimento_titulo r
          join vorta_fin.titulo_receber t on t.sequencial_titulo_receber = r.sequencial_titulo_receber
          join vorta_fin.especie_titulo et on et.sequencial_especie_titulo = t.sequencial_especie_titulo
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = r.codigo_tipo_baixa
          join vorta_fin.movimento_bancario m on m.sequencial_movimento_bancario = r.sequencial_movimento_bancario
          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where nvl(ns.situacao, 'I') = 'I'
           and t.codigo_empresa = :codigo_empresa
           and t.origem in ('F', 'O', 'D', 'T')
           and r.data between :data_inicial and :data_final
           and not exists (select 1
                             from vorta_fin.credito_identificado cid
                            where cid.id_recebimento_titulo = r.id_recebimento_titulo)

        union all

        /* OUTRAS RECEITAS: sundry receivable titles issued in the period */
        select null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, sum(t.valor), null
          from vorta_fin.titulo_receber t
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where nvl(ns.situacao, 'I') = 'I'
           and t.origem = 'D'
           and t.data_emissao between :data_inicial and :data_final
           and t.codigo_empresa = :codigo_empresa

        union all

        /* LIQUIDACOES FORNECEDORES: discounts obtained (by the title's share on account 57) and interest
           paid on the period's payments of supplier titles */
        select null, null, null, null, null, null,
               null, null, null, null, null, null,
               sum(round((pg.desconto1 + pg.desconto2) * (ctp.valor / t.valor), 2)),
               sum(pg.acrescimo1 + pg.acrescimo2),
               null, null
          from vorta_fin.pagamento_titulo pg
          join vorta_fin.titulo_pagar t on t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
          join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join vorta_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join vorta_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join vorta_fin.movimento_bancario m on m.sequencial_movimento_bancario = pg.sequencial_movimento_bancario
          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
          join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = pg.codigo_tipo_baixa
         where ctp.codigo_empenho = 57 -- fixed until a standard marks the financial group as a liability
           and t.origem <> 'A'
           and t.codigo_empresa = :codigo_empresa
           and pg.data between :data_inicial and :data_final

        union all

        /* LIQUIDACOES - ADTO CLIENTES E CREDITOS INDEFINIDOS: interest less discounts of the receipts
           made from unidentified credits */
        select null, null, null, null, null, null,
               null, sum(r.acrescimo1 + r.acrescimo2) - sum(r.desconto1 + r.desconto2),
               null, null, null, null, null, null, null, null
          from vorta_fin.credito_identificado cid -- the few identified credits lead; each finds its
          cross join vorta_fin.recebimento_titulo r -- receipt and the receipt its title by key
          cross join vorta_fin.titulo_receber t
          join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
          join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = r.codigo_tipo_baixa
          join vorta_fin.credito_indefinido ci on ci.id_credito_indefinido = cid.id_credito_indefinido
          join vorta_fin.movimento_bancario m on m.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where r.id_recebimento_titulo = cid.id_recebimento_titulo
           and t.sequencial_titulo_receber = r.sequencial_titulo_receber
           and nvl(ns.situacao, 'I') = 'I'
           and t.codigo_empresa = :codigo_empresa
           and t.origem in ('F', 'O', 'D')
           and r.data between :data_inicial and :data_final

        union all

        /* BAIXA CANCELAMENTO - FORNECEDORES (exceto conversoes e devolucoes): invoice payments that write
           supplier titles off without money, by the title's share on account 57; invoices rebated by a
           purchase-return note are left out */
        select null, null, null, null, null, null,
               null, null, null, null, null,
               sum(round(pg.valor_bruto * (ctp.valor / t.valor), 2)),
               null, null, null, null
          from vorta_fin.pagamento_fatura pg
          join vorta_fin.titulo_pagar t on t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
          join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join vorta_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join vorta_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = pg.codigo_tipo_baixa
         where ctp.codigo_empenho = 57 -- fixed until a standard marks the financial group as a liability
           and tb.tipo <> 'V'
           and not exists (select 1
                             from vorta_mat.nota_devolucao_abatimento da
                            where da.id_pagamento_fatura = pg.id_pagamento_fatura)
           and t.origem <> 'A'
           and t.codigo_empresa = :codigo_empresa
           and pg.data between :data_inicial and :data_final

        union all

        /* ABATIMENTOS - FORNECEDORES: rebates the suppliers granted (occurrence 5), by the title's share on
           account 57 */
        select null, null, null, null, null, null,
               null, null, null, null, null, null,
               sum(round(to_number(h.complemento) * (ctp.valor / t.valor), 2)),
               null, null, null
          from vorta_fin.historico_ocorrencia h
          join vorta_fin.titulo_pagar t on t.sequencial_titulo_pagar = h.sequencial_titulo_pagar
          join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join vorta_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join vorta_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join vorta_fin.ocorrencia_pagar o on o.id_ocorrencia_pagar = h.id_ocorrencia_pagar
         where ctp.codigo_empenho = 57 -- fixed until a standard marks the financial group as a liability
           and t.origem <> 'A'
           and t.codigo_empresa = :codigo_empresa
           and o.atualiza_titulo = 1
           and o.campo_modificacao = 'A'
           and o.tipo_modificacao = 'S'
           and o.id_ocorrencia_pagar = 5
           and h.data between :data_inicial and :data_final

        union all

        /* CREDITOS INDEFINIDOS - DIFERENCA: bank movements worth more or less than the unidentified
           credit or client advance they carry */
        select null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, null,
               m.valor - ci.valor
          from vorta_fin.credito_indefinido ci -- the few credits lead; each finds its movement by key
          cross join vorta_fin.movimento_bancario m
          join vorta_fin.especie_movimento e on e.codigo_especie_movimento = m.codigo_especie_movimento
          join vorta_fin.historico_bancario h on h.codigo_historico_bancario = m.codigo_historico_bancario
          join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where m.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
           and cc.codigo_empresa = :codigo_empresa
           and ci.tipo in ('A', 'I')
           and m.data between :data_inicial and :data_final
       ) x
